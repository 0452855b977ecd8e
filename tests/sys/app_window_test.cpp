/*
 * Checks an AppWindow against a test display whose desktop is 1024x768: hidden at creation, shown
 * and centred by its first resize, a back buffer that is presented the right way up and stretched
 * to the drawable, SDL events turned into WindowEvents, a smallest size, and a host's window that
 * is adopted rather than owned. The fixture makes a fresh 64x32 window before each test and closes
 * it after. It also empties SDL's queue and makes the shared GL environment current again, so no
 * event or context is carried into the next test.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include "support/gl_test_environment.h"
#include "sys/app_window.h"
#include "sys/key_table.h"
#include "sys/present_blit.h"

namespace {

using sys::WindowEventKind;

class AppWindowTest : public ::testing::Test {
protected:
    // If Create fails, the ASSERT ends only SetUp. gtest then skips the test body and reports
    // LastError.
    void SetUp() override {
        sys::AppWindowDesc desc;
        desc.title = "app window";
        desc.width = 64;
        desc.height = 32;
        ASSERT_TRUE(window.Create(desc)) << window.LastError();
    }

    void TearDown() override {
        window.Close();
        // Clears any SDL events that Close or the test left queued, so a later test's Pump sees
        // only its own events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Once the window is closed, the shared environment's context is made current again, so GL
        // tests that follow draw into it.
        EXPECT_TRUE(testsupport::GlEnvironment().MakeCurrent());
    }

    std::vector<sys::WindowEvent> Pump() {
        std::vector<sys::WindowEvent> events;
        // The callback keeps every WindowEvent in the order Pump delivers it.
        window.Pump([&](const sys::WindowEvent& event) { events.push_back(event); });
        return events;
    }

    // Builds a raw SDL window event. Passing an id other than WindowId() shows how Pump treats
    // another window's events.
    void PushWindowEvent(Uint8 kind, Uint32 windowId, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        event.window.windowID = windowId;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }

    sys::AppWindow window;
};

// Fills the back buffer's top rows red and its bottom rows blue (row 0 is the top row).
void FillTopRedBottomBlue(sys::BackBuffer& buffer) {
    buffer.Bind();
    glViewport(0, 0, buffer.Width(), buffer.Height());
    glEnable(GL_SCISSOR_TEST);
    // GL scissor y counts from the bottom. Rows 0 to Height()/2 - 1 are the ones this back buffer
    // presents as the top of the picture, and they are cleared red.
    glScissor(0, 0, buffer.Width(), buffer.Height() / 2);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The second half takes Height() - Height()/2 rows, so an odd height loses no row: for 15
    // rows, 7 are red and 8 are blue.
    glScissor(0, buffer.Height() / 2, buffer.Width(), buffer.Height() - buffer.Height() / 2);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(AppWindowTest, BackBufferReachesTheWindowTheRightWayUpAndScaled) {
    // The window must be shown at 64x32 for the drawable read below to have that size.
    window.ResizeAndCentre(64, 32);
    // Half the window's size: the present stretches it over the drawable.
    ASSERT_TRUE(window.SetBackBufferSize(32, 16));
    FillTopRedBottomBlue(window.GetBackBuffer());
    ASSERT_TRUE(window.Present());

    int width = 0;
    int height = 0;
    window.GetDrawableSize(width, height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 32);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // Reads the window after Present, not the back buffer, so the flip and the stretch are both
    // checked.
    sys::ReadWindowPixelsRgba8(0, 0, width, height, pixels.data());
    // GL rows count from the bottom: the window's top rows are the last ones read.
    for (int row = 0; row < height; ++row) {
        // With height 32, rows 16 to 31 are read last, which makes them the window's top half.
        // They must be red (R 255, B 0), and rows 0 to 15 must be blue.
        const bool top = row >= height / 2;
        // The first and last columns must both be filled, which shows the 32-wide buffer was
        // stretched over all 64 columns.
        for (int x : {0, width - 1}) {
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(row) * width + x) * 4];
            EXPECT_EQ(p[0], top ? 255 : 0) << "row " << row << " x " << x;
            EXPECT_EQ(p[2], top ? 0 : 255) << "row " << row << " x " << x;
        }
    }
}

TEST_F(AppWindowTest, CreatedHiddenShownCentredByTheFirstResizeHiddenForGoodAfterClose) {
    EXPECT_FALSE(window.IsShown());
    window.ResizeAndCentre(960, 640);
    EXPECT_TRUE(window.IsShown());
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    window.GetPosition(x, y);
    window.GetClientSize(width, height);
    // Centring on the 1024x768 desktop gives x = (1024 - 960) / 2 = 32 and y = (768 - 640) / 2 =
    // 64.
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({32, 64, 960, 640}));

    // After HideAfterClose, ResizeAndCentre still changes the size (800 below) but no longer shows
    // the window.
    window.HideAfterClose();
    EXPECT_FALSE(window.IsShown());
    window.ResizeAndCentre(800, 600);
    EXPECT_FALSE(window.IsShown());
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_TRUE(window.Present()) << "frames may still be presented into the closed window";
}

TEST_F(AppWindowTest, PumpTranslatesWindowEventsAndFeedsInput) {
    const Uint32 id = window.WindowId();
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, id);
    // An id that is not this window's still produces an event, as kOther.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE, id + 100);  // another window's
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, id);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, id);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, id, 300, 200);
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    // Resets the event so that no window fields carry over into the wheel and key events.
    event = SDL_Event{};
    event.type = SDL_MOUSEWHEEL;
    // A wheel event with y 0 comes out as kOther, not kWheel.
    event.wheel.y = 0;
    SDL_PushEvent(&event);
    event.wheel.y = 2;
    event.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&event);
    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_F4;
    event.key.keysym.sym = SDLK_F4;
    SDL_PushEvent(&event);

    const std::vector<sys::WindowEvent> events = Pump();
    // Nine SDL events give nine WindowEvents, one for each. SDL_QUIT maps to kClose, just as a
    // close of this window does.
    ASSERT_EQ(events.size(), 9u);
    const WindowEventKind expected[9] = {
        WindowEventKind::kClose,     WindowEventKind::kOther, WindowEventKind::kFocusGained,
        WindowEventKind::kFocusLost, WindowEventKind::kSizeChanged, WindowEventKind::kClose,
        WindowEventKind::kOther,     WindowEventKind::kWheel, WindowEventKind::kOther,
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i]) << "event " << i;
        // Each translated event keeps a pointer to the SDL event it came from.
        EXPECT_NE(events[i].native, nullptr);
    }
    EXPECT_EQ(events[4].param1, 300);
    EXPECT_EQ(events[4].param2, 200);
    // The flipped wheel with y 2 gives param1 -1: only the sign is kept, and the flip inverts it.
    EXPECT_EQ(events[7].param1, -1);
    EXPECT_TRUE(sys::PollKeyDown(115)) << "the key event reached the key table";
    // Clears the key table, so no later test finds this key still down.
    sys::ReleaseAllKeys();
}

// A window with a smallest size: made, resized by the program and resized from outside (as a window manager
// does, through SDL), it never comes below it in windowed mode; full screen keeps the desktop's size, and the
// way back to a window is raised again.
TEST(AppWindowMinimum, AWindowedWindowNeverComesBelowItsSmallestSize) {
    sys::AppWindow window;
    sys::AppWindowDesc desc;
    desc.title = "smallest";
    desc.width = 800;
    desc.height = 600;
    desc.minWidth = 960;
    desc.minHeight = 640;
    // Asked for 800x600 with a smallest size of 960x640, the window is made at the smallest size.
    ASSERT_TRUE(window.Create(desc)) << window.LastError();
    const auto size = [&window] {
        int width = 0;
        int height = 0;
        window.GetClientSize(width, height);
        return std::vector<int>({width, height});
    };
    EXPECT_EQ(size(), std::vector<int>({960, 640})) << "made";

    window.ResizeAndCentre(800, 600);
    EXPECT_EQ(size(), std::vector<int>({960, 640})) << "asked by the program";
    int x = 0;
    int y = 0;
    window.GetPosition(x, y);
    // Centring uses the size the window actually took: (1024 - 960) / 2 = 32 and (768 - 640) / 2 =
    // 64.
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({32, 64})) << "centred at the size it took";

    // Resizing through SDL bypasses ResizeAndCentre. The width 900 is raised to 960, and the
    // height 700 is kept because it is already above 640.
    SDL_SetWindowSize(window.Handle(), 900, 700);
    EXPECT_EQ(size(), std::vector<int>({960, 700})) << "asked from outside: each side on its own";
    window.ResizeAndCentre(1000, 650);
    EXPECT_EQ(size(), std::vector<int>({1000, 650})) << "larger sizes are taken as asked";

    window.SetFullScreen(true, true, 800, 600);
    EXPECT_EQ(size(), std::vector<int>({1024, 768})) << "full screen";
    // Coming back from full screen raises the size to the 960x640 minimum, not to the 1000x650 the
    // window had before.
    window.SetFullScreen(false, true, 800, 600);
    EXPECT_EQ(size(), std::vector<int>({960, 640})) << "windowed again";
    // There is no fixture here, so the same cleanup as TearDown is done by hand.
    window.Close();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_TRUE(testsupport::GlEnvironment().MakeCurrent());
}

TEST(AppWindowDesktop, DesktopSizeBeforeAnyWindow) {
    // These are the desktop sizes the centring expectations above are computed from.
    EXPECT_EQ(sys::GetDesktopWidth(), 1024);
    EXPECT_EQ(sys::GetDesktopHeight(), 768);
}

TEST(AppWindowAdopt, AdoptedWindowIsNotDestroyed) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // The host makes its own hidden OpenGL window through SDL. AppWindow only adopts it.
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 40, 30, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(host, nullptr) << SDL_GetError();
    const Uint32 id = SDL_GetWindowID(host);
    {
        sys::AppWindow adopted;
        ASSERT_TRUE(adopted.Adopt(host));
        EXPECT_TRUE(adopted.IsAdopted());
        EXPECT_TRUE(adopted.HasContext());
        // An adopted window keeps the host's size, so the asked 400x300 is ignored and the width
        // stays 40.
        adopted.ResizeAndCentre(400, 300);
        int width = 0;
        int height = 0;
        adopted.GetClientSize(width, height);
        EXPECT_EQ(width, 40) << "the host's window is the host's to size";
        // An adopted window can still have a back buffer sized and presented.
        EXPECT_TRUE(adopted.SetBackBufferSize(40, 30));
        EXPECT_TRUE(adopted.Present());
    }
    // The adopted AppWindow is gone by now, yet the id still finds the host window: destroying an
    // adopted window leaves it alone.
    EXPECT_EQ(SDL_GetWindowFromID(id), host);
    SDL_DestroyWindow(host);
    // Balances the InitSubSystem call made at the start of this test.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_TRUE(testsupport::GlEnvironment().MakeCurrent());
}

}  // namespace

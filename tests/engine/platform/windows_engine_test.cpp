/*
 * Drives WindowsEngine through the EngineTest fixture and SDL's event queue. Tests push SDL events
 * and call FrameStep to pump and handle them, then check window geometry, back-buffer size, focus,
 * wheel steps and quit events. After fakes.Install(), the fixture's fake device and subsystems
 * record each call in fakes.log, so tests can compare call orders; without it the engine runs with
 * no device and sizes the back buffer itself. The fixture's desktop is 1024 × 768, and
 * WindowedRecord gives a 960 × 640 window centred at (32, 64).
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/engine_hooks.h"
#include "engine/core/frame_timer.h"
#include "engine/platform/input_device.h"
#include "engine/platform/key_codes.h"
#include "engine/platform/windows_engine.h"
#include "engine_fixture.h"
#include "sys/app_window.h"
#include "sys/instance_lock.h"
#include "sys/key_table.h"

namespace {

using engine::CreateEngine;
using engine::WindowsEngine;
using sys::WindowEventKind;
using testsupport::EngineTest;

using Log = std::vector<std::string>;

class WindowsEngineTest : public EngineTest {
protected:
    WindowsEngine* Create(const engine::StartupParams& record) {
        // CreateEngine returns the base type; the tests need accessors that only WindowsEngine
        // has, so the pointer is cast down.
        return static_cast<WindowsEngine*>(CreateEngine(record));
    }

    static void PushWindowEvent(WindowsEngine& e, Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        // Carries the engine's own window ID, so the engine takes the event as meant for its
        // window.
        event.window.windowID = e.GetAppWindow().WindowId();
        SDL_PushEvent(&event);
    }

    static void PushWheel(int y, bool flipped) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = y;
        event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&event);
    }

    static void ExpectWindowAt(sys::AppWindow& window, int x, int y, int width, int height) {
        int px = 0;
        int py = 0;
        int w = 0;
        int h = 0;
        window.GetPosition(px, py);
        window.GetClientSize(w, h);
        // The four values are compared as one vector, so a failure prints all of them.
        EXPECT_EQ(std::vector<int>({px, py, w, h}), std::vector<int>({x, y, width, height}));
    }
};

TEST_F(WindowsEngineTest, WindowIsHiddenUntilTheFirstResizeRequestThenCentred) {
    EXPECT_EQ(engine::GetDesktopWidth(), 1024);
    // With this off, creation makes no resize request, so the window must stay hidden until the
    // explicit request below.
    fakes.resizeOnCreate = false;
    fakes.Install();
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    sys::AppWindow& window = made->GetAppWindow();
    EXPECT_FALSE(window.IsShown());

    made->RequestResizeAndCentre(960, 640);
    EXPECT_TRUE(window.IsShown());
    // Centred in the 1024 x 768 desktop: 512 - 480, 384 - 320.
    ExpectWindowAt(window, 32, 64, 960, 640);
    EXPECT_EQ(made->GetClientOriginX(), 32);
    EXPECT_EQ(made->GetClientOriginY(), 64);
}

TEST_F(WindowsEngineTest, WithoutADeviceTheEngineSizesTheBackBufferAndShowsTheWindow) {
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetBackBufferWidth(), 960);
    EXPECT_EQ(made->GetBackBufferHeight(), 640);
    EXPECT_TRUE(made->GetAppWindow().IsShown());
    ExpectWindowAt(made->GetAppWindow(), 32, 64, 960, 640);
    EXPECT_FALSE(made->IsFullScreen());
    EXPECT_FALSE(made->IsActive()) << "offscreen windows never get the focus";
    EXPECT_EQ(made->FrameStep(), 1);
    // One FrameStep has presented once, so creation itself presents nothing.
    EXPECT_EQ(made->GetPresentedFrameCount(), 1u);
}

TEST_F(WindowsEngineTest, FullScreenRecordUsesTheDesktopSize) {
    engine::StartupParams record = WindowedRecord();
    // 0 asks for full screen, which uses SDL's desktop full-screen mode at the desktop size.
    record.windowed = 0;
    WindowsEngine* made = Create(record);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsFullScreen());
    EXPECT_NE(SDL_GetWindowFlags(made->GetAppWindow().Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(made->GetBackBufferWidth(), 1024);
    EXPECT_EQ(made->GetBackBufferHeight(), 768);
}

TEST_F(WindowsEngineTest, CloseGivesOneQuitEventAndHidesTheWindow) {
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    PushWindowEvent(*made, SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(made->FrameStep(), 1);
    // Exactly one quit event, not one for each step.
    EXPECT_EQ(DrainEngineEvents(), std::vector<int>{engine::kEventQuit});
    EXPECT_FALSE(made->GetAppWindow().IsShown());

    // Later passes still present into the hidden window; a later resize does not show it again.
    EXPECT_EQ(made->FrameStep(), 1);
    // A resize request after the close must not show the window again.
    made->RequestResizeAndCentre(800, 600);
    EXPECT_EQ(made->FrameStep(), 1);
    EXPECT_FALSE(made->GetAppWindow().IsShown());
    EXPECT_TRUE(DrainEngineEvents().empty());

    // A request to end the program (SIGTERM) is a close request of its own.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(made->FrameStep(), 1);
    EXPECT_EQ(DrainEngineEvents(), std::vector<int>{engine::kEventQuit});
}

TEST_F(WindowsEngineTest, MessageHookSeesEventsFirstAndCanSwallowTheClose) {
    std::vector<WindowEventKind> seen;
    std::vector<int> cursorRequests;
    engine::StartupParams record = WindowedRecord();
    // Returning 1 marks the event as handled. Only the close is swallowed, so there is no quit
    // event and the window stays shown.
    record.messageHook = [&](SDL_Window* window, const sys::WindowEvent& event) {
        EXPECT_NE(window, nullptr);
        seen.push_back(event.kind);
        if (event.kind == WindowEventKind::kShowCursor) cursorRequests.push_back(event.param1);
        return event.kind == WindowEventKind::kClose ? 1 : 0;
    };
    WindowsEngine* made = Create(record);
    ASSERT_NE(made, nullptr);
    // The hook already saw a ResizeAndCentre during creation, before any FrameStep.
    EXPECT_NE(std::find(seen.begin(), seen.end(), WindowEventKind::kResizeAndCentre), seen.end());
    EXPECT_EQ(cursorRequests, std::vector<int>{0}) << "the input device hides the cursor at start";

    PushWindowEvent(*made, SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(made->FrameStep(), 1);
    EXPECT_EQ(seen.back(), WindowEventKind::kClose);
    EXPECT_TRUE(DrainEngineEvents().empty());
    EXPECT_TRUE(made->GetAppWindow().IsShown());
    delete made;  // before the hook's captures go
}

TEST_F(WindowsEngineTest, FrameStepUpdatesOnlyAfterASuccessfulPresent) {
    fakes.Install();
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    PushWindowEvent(*made, SDL_WINDOWEVENT_FOCUS_GAINED);
    made->FrameStep();
    ASSERT_TRUE(made->IsActive());
    engine::FrameTimer& timer = *made->GetTimer();
    engine::InputDevice& input = *made->GetInputDevice(0);

    sys::SetKeyDown(engine::kKeyA, true);
    // Set to a nonzero value to show whether the frame counters were cleared.
    made->FrameCounters()[2] = 5;
    std::uint32_t presented = made->GetPresentedFrameCount();
    float time = timer.GetTimeSeconds(true);
    fakes.log.clear();
    EXPECT_EQ(made->FrameStep(), 1);
    // The order of a presented frame: the scene is drawn, ended and presented, and a new scene is
    // begun before audio, gui and counter updates.
    EXPECT_EQ(fakes.log, (Log{"device.isLost", "renderTargets.drawMain", "device.endScene", "device.presentResult",
                              "device.beginScene", "audio.update", "gui.update", "models.clearFrameCounters"}));
    EXPECT_EQ(made->GetPresentedFrameCount(), presented + 1);
    EXPECT_EQ(made->FrameCounters()[2], 0u);
    EXPECT_GT(timer.GetTimeSeconds(true), time);
    // The key state is sampled into the input device during a presented frame.
    EXPECT_EQ(input.ReadKey(engine::kKeyA).down, 1);

    // A lost device: the timer still ticks, nothing else moves on (the key released since stays down).
    sys::SetKeyDown(engine::kKeyA, false);
    fakes.deviceLost = true;
    made->FrameCounters()[2] = 5;
    presented = made->GetPresentedFrameCount();
    time = timer.GetTimeSeconds(true);
    fakes.log.clear();
    // A lost device returns 0 and skips drawing and every update; only the timer moves.
    EXPECT_EQ(made->FrameStep(), 0);
    EXPECT_EQ(fakes.log, (Log{"device.isLost", "device.recoverLostDevice"}));
    EXPECT_GT(timer.GetTimeSeconds(true), time);
    EXPECT_EQ(made->GetPresentedFrameCount(), presented);
    EXPECT_EQ(made->FrameCounters()[2], 5u);
    // The key was released, but input was not updated, so it still reads down.
    EXPECT_EQ(input.ReadKey(engine::kKeyA).down, 1);

    // Lost while presenting, and not recovered.
    fakes.deviceLost = false;
    // Present reports a lost device and the recovery fails, so the step returns 0 and nothing
    // counts as presented.
    fakes.presentResult = engine::kDeviceLost;
    fakes.recoverSucceeds = false;
    fakes.log.clear();
    EXPECT_EQ(made->FrameStep(), 0);
    EXPECT_EQ(fakes.log, (Log{"device.isLost", "renderTargets.drawMain", "device.endScene", "device.presentResult",
                              "device.recoverLostDevice"}));
    EXPECT_EQ(made->GetPresentedFrameCount(), presented);

    // Recovered: the frame counts as presented.
    fakes.presentResult = engine::kDeviceNotReset;
    fakes.recoverSucceeds = true;
    EXPECT_EQ(made->FrameStep(), 1);
    EXPECT_EQ(made->GetPresentedFrameCount(), presented + 1);
    EXPECT_EQ(input.ReadKey(engine::kKeyA).down, 0);
}

TEST_F(WindowsEngineTest, TheTimerReadsTheRecordsClock) {
    fakes.Install();
    // The fake clock starts at 5 s; only differences matter.
    std::chrono::nanoseconds now{5'000'000'000};
    engine::StartupParams record = WindowedRecord();
    engine::InstallClockHook([&now] { return now; });
    WindowsEngine* made = Create(record);
    ASSERT_NE(made, nullptr);
    made->FrameStep();
    now += std::chrono::milliseconds(20);
    made->FrameStep();
    // 20 ms between the two steps gives a delta of 0.02 s.
    EXPECT_FLOAT_EQ(made->GetTimer()->GetDeltaSeconds(false), 0.02f);
    made->FrameStep();
    EXPECT_FLOAT_EQ(made->GetTimer()->GetDeltaSeconds(false), 0.0f) << "a clock standing still gives no time";
    // Removes the hook, so later tests use the real clock.
    engine::InstallClockHook({});
}

TEST_F(WindowsEngineTest, FocusEventsDriveIsActive) {
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsActive());
    PushWindowEvent(*made, SDL_WINDOWEVENT_FOCUS_GAINED);
    made->FrameStep();
    EXPECT_TRUE(made->IsActive());
    PushWindowEvent(*made, SDL_WINDOWEVENT_FOCUS_LOST);
    made->FrameStep();
    EXPECT_FALSE(made->IsActive());
}

TEST_F(WindowsEngineTest, WheelCountsOneStepPerEventBySign) {
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    PushWheel(3, false);
    PushWheel(2, false);
    PushWheel(0, false);  // sideways scroll
    // A flipped wheel inverts the sign: −1 counts as +1. With +1, +1 and 0 for the sideways event,
    // the total is 3.
    PushWheel(-1, true);
    made->FrameStep();
    EXPECT_EQ(made->TakeMouseWheel(), 3);
    // Taking the wheel value resets it to 0.
    EXPECT_EQ(made->TakeMouseWheel(), 0);
    PushWheel(-4, false);
    made->FrameStep();
    // −4 is one step by its sign, not four.
    EXPECT_EQ(made->TakeMouseWheel(), -1);
}

TEST_F(WindowsEngineTest, ToggleFullScreenTwiceRestoresTheWindow) {
    fakes.Install();
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    SDL_Window* window = made->GetAppWindow().Handle();
    // The two flags that full screen may change; the rest of the window flags are ignored.
    const Uint32 styleFlags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    const Uint32 before = SDL_GetWindowFlags(window) & styleFlags;
    fakes.log.clear();

    made->ToggleFullScreen();
    EXPECT_TRUE(made->IsFullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_EQ(made->GetClientOriginX(), 0);
    EXPECT_EQ(made->GetClientOriginY(), 0);

    made->ToggleFullScreen();
    EXPECT_FALSE(made->IsFullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(window) & styleFlags, before);
    ExpectWindowAt(made->GetAppWindow(), 32, 64, 960, 640);
    // The device is told the desktop size going full screen and the window size coming back.
    EXPECT_EQ(fakes.log, (Log{"device.setDisplayMode full 1024x768", "device.setDisplayMode windowed 960x640"}));
}

TEST_F(WindowsEngineTest, ToggleWithoutADeviceResizesTheBackBuffer) {
    WindowsEngine* made = Create(WindowedRecord());
    ASSERT_NE(made, nullptr);
    made->ToggleFullScreen();
    // Without a device, the engine resizes the back buffer to the desktop itself.
    EXPECT_EQ(made->GetBackBufferWidth(), 1024);
    EXPECT_EQ(made->GetBackBufferHeight(), 768);
    EXPECT_EQ(made->FrameStep(), 1);
    made->ToggleFullScreen();
    EXPECT_EQ(made->GetBackBufferWidth(), 960);
    EXPECT_EQ(made->GetBackBufferHeight(), 640);
    EXPECT_EQ(made->FrameStep(), 1);
}

// A record whose window is smaller than its smallest size: the window and the back buffer take the smallest
// size, at the start and on the way back from full screen, while full screen keeps the desktop's size.
TEST_F(WindowsEngineTest, AWindowSmallerThanTheRecordsSmallestIsRaisedToIt) {
    engine::StartupParams record = WindowedRecord();
    record.width = 800;
    record.height = 600;
    // The minimum is larger than the requested 800 × 600, so both the window and the back buffer
    // start at 960 × 640.
    record.minWidth = 960;
    record.minHeight = 640;
    WindowsEngine* made = Create(record);
    ASSERT_NE(made, nullptr);
    const auto backBuffer = [made] {
        return std::vector<int>({made->GetBackBufferWidth(), made->GetBackBufferHeight()});
    };
    ExpectWindowAt(made->GetAppWindow(), 32, 64, 960, 640);
    EXPECT_EQ(backBuffer(), std::vector<int>({960, 640}));
    made->ToggleFullScreen();
    EXPECT_EQ(backBuffer(), std::vector<int>({1024, 768}));
    made->ToggleFullScreen();
    EXPECT_EQ(backBuffer(), std::vector<int>({960, 640}));
    ExpectWindowAt(made->GetAppWindow(), 32, 64, 960, 640);
}

// A window manager that shrinks the window past its smallest size anyway: the back buffer follows the window
// no further than the smallest size (the picture is scaled down into the window); above it, it follows.
TEST_F(WindowsEngineTest, TheBackBufferFollowsAShrunkWindowNoFurtherThanItsSmallestSize) {
    fakes.Install();
    engine::StartupParams record = WindowedRecord();
    record.minWidth = 960;
    record.minHeight = 640;
    WindowsEngine* made = Create(record);
    ASSERT_NE(made, nullptr);
    SDL_Window* window = made->GetAppWindow().Handle();
    // Removes SDL's own minimum so the window can be shrunk the way a window manager might.
    SDL_SetWindowMinimumSize(window, 1, 1);
    fakes.log.clear();
    // 800 wide is below the minimum of 960, so the device is told 960; 700 high is above 640 and
    // is passed through.
    SDL_SetWindowSize(window, 800, 700);
    EXPECT_EQ(made->FrameStep(), 1);
    SDL_SetWindowSize(window, 1000, 700);
    EXPECT_EQ(made->FrameStep(), 1);
    Log sizes;
    for (const std::string& entry : fakes.log) {
        // Keeps only the size notices; other logged calls are ignored.
        if (entry.rfind("device.windowSizeChanged", 0) == 0) sizes.push_back(entry);
    }
    EXPECT_EQ(sizes, (Log{"device.windowSizeChanged 960x700", "device.windowSizeChanged 1000x700"}));
}

TEST_F(WindowsEngineTest, ExternalWindowIsNeitherPumpedNorLockedAndActiveFromTheStart) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* host = SDL_CreateWindow("host", 0, 0, 320, 200, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(host, nullptr) << SDL_GetError();
    // Another lock already holds LockPath, so an engine that tried to take the lock would find it
    // held.
    std::filesystem::create_directories(folder.Path() / "Tinmarch");
    sys::InstanceLock other;
    ASSERT_EQ(other.Acquire(LockPath()), sys::InstanceLock::Result::kAcquired);

    engine::StartupParams record = WindowedRecord();
    record.externalWindow = host;
    WindowsEngine* made = Create(record);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasExternalWindow());
    // An engine on an external window does not hold the instance lock.
    EXPECT_FALSE(made->HoldsInstanceLock());
    EXPECT_TRUE(made->IsActive());
    // The back buffer takes the host window's 320 × 200.
    EXPECT_EQ(made->GetBackBufferWidth(), 320);
    EXPECT_EQ(made->GetBackBufferHeight(), 200);
    EXPECT_EQ(made->GetWindow(), host);

    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(host);
    SDL_PushEvent(&close);
    EXPECT_EQ(made->FrameStep(), 1);
    // A close of the host window gives no quit event.
    EXPECT_TRUE(DrainEngineEvents().empty());
    SDL_Event waiting{};
    // The close is still waiting in the queue after FrameStep. The message is shown only if it was
    // taken.
    EXPECT_EQ(SDL_PeepEvents(&waiting, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1) << "it was pumped";
    // Clears the queue so the leftover event cannot reach later tests.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    delete made;
    // The host window must still exist after the engine is deleted.
    EXPECT_EQ(SDL_GetWindowID(host), close.window.windowID) << "the host's window was destroyed";
    SDL_DestroyWindow(host);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

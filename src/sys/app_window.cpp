/*
 * Runs the game's SDL window: Create or Adopt starts SDL video and gets a window with a current
 * OpenGL context, and Destroy and Close undo that in reverse. Each frame, Pump drains SDL's queue,
 * giving every event to the input layer before Translate turns it into a WindowEvent for the
 * engine. Present then copies the back buffer to the drawable and swaps. The adopted_ and closed_
 * flags stop calls that would resize, show or destroy a host's window, and keep a closed window
 * hidden. The desktop-size helpers start and end video on their own.
 */
#include "sys/app_window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "sys/input_events.h"
#include "sys/pointer.h"

namespace sys {
namespace {

// Started and ended as one pair: each InitSubSystem here is matched by the QuitSubSystem in Close.
constexpr Uint32 kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// SDL falls back to a driver without a screen when no display answers; a game run there is never seen, so such
// a driver is taken only when SDL_VIDEODRIVER names it (as headless runs do).
bool IsHeadlessDriver(const char* driver) {
    return driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Compares each comma-separated entry with driver, ignoring case. For example, "x11,offscreen"
// matches "offscreen" on the second pass. start may reach size(), so the entry after the last
// comma is checked too.
bool IsDriverRequested(const char* driver) {
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (requested == nullptr) return false;
    // The variable may list several drivers, separated by commas.
    const std::string list = requested;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver) == 0) return true;
        start = end + 1;
    }
    return false;
}

// SDL reads these attributes when the window and its context are made, so this runs before both.
void SetGlAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The window's framebuffer only receives the finished frame; depth lives in the back buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

AppWindow::~AppWindow() { Close(); }

// Closes anything held first, so a second Create replaces the window.
bool AppWindow::Create(const AppWindowDesc& desc) {
    Close();
    // A close request reaches the engine once, as the window's close event; the engine decides what ends.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(kVideo) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // A fallback driver is refused unless it was asked for. Close here also ends the video just
    // started.
    if (IsHeadlessDriver(driver) && !IsDriverRequested(driver)) {
        error_ = "no display could be opened (set SDL_VIDEODRIVER=offscreen to run without one)";
        Close();
        return false;
    }
    SetGlAttributes();
    // Created hidden; ResizeAndCentre shows it the first time.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!desc.captioned) flags |= SDL_WINDOW_BORDERLESS;
    if (desc.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    minWidth_ = std::max(desc.minWidth, 0);
    minHeight_ = std::max(desc.minHeight, 0);
    // A non-positive size becomes 1 and is then raised to the minimum. For example, width 0 with
    // minWidth 800 gives 800.
    int width = desc.width > 0 ? desc.width : 1;
    int height = desc.height > 0 ? desc.height : 1;
    RaiseToMinimum(width, height);
    window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               flags);
    // The window manager is told the smallest size too, so that a user's resize stops there; SDL holds its own
    // size requests to it.
    if (window_ != nullptr && minWidth_ > 0 && minHeight_ > 0) {
        SDL_SetWindowMinimumSize(window_, minWidth_, minHeight_);
    }
    if (window_ != nullptr) context_ = SDL_GL_CreateContext(window_);
    // Covers both a failed window (context_ stays null after the Close above) and a failed
    // context. Close then undoes whatever was made.
    if (context_ == nullptr || SDL_GL_MakeCurrent(window_, context_) != 0) {
        error_ = SDL_GetError();
        Close();
        return false;
    }
    title_ = desc.title;
    icon_ = desc.icon;
    // Runs after icon_ is copied, since SetIcon reads the member.
    SetIcon();
    SDL_StopTextInput();
    SDL_DisableScreenSaver();
    return true;
}

// Video is started even for the host's window, so Close's QuitSubSystem has a start to match. A
// window without the OpenGL flag gets no context, and a failed context still leaves the window
// adopted; HasContext tells which.
bool AppWindow::Adopt(SDL_Window* window) {
    Close();
    if (window == nullptr) return false;
    if (SDL_InitSubSystem(kVideo) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    window_ = window;
    adopted_ = true;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) != 0) {
        SetGlAttributes();
        context_ = SDL_GL_CreateContext(window);
        if (context_ != nullptr) SDL_GL_MakeCurrent(window, context_);
    }
    return true;
}

// The context is made current first, so the back buffer is released inside it before the context
// is deleted. An adopted window is only forgotten, not destroyed. closed_ is reset, so a later
// Create can be shown again.
void AppWindow::Destroy() {
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, context_);
        backBuffer_.Release();
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (arrowCursor_ != nullptr) {
        SDL_FreeCursor(static_cast<SDL_Cursor*>(arrowCursor_));
        arrowCursor_ = nullptr;
    }
    if (window_ != nullptr && !adopted_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    adopted_ = false;
    minWidth_ = minHeight_ = 0;
    closed_ = false;
}

// Destroy leaves video running. Only Close ends this object's start of it, and videoStarted_ makes
// it end once per start.
void AppWindow::Close() {
    Destroy();
    if (videoStarted_) {
        SDL_QuitSubSystem(kVideo);
        videoStarted_ = false;
    }
}

bool AppWindow::MakeCurrent() { return context_ != nullptr && SDL_GL_MakeCurrent(window_, context_) == 0; }

// The surface only borrows icon_'s pixels, with a pitch of 4 bytes per pixel, and is freed at
// once.
void AppWindow::SetIcon() {
    if (window_ == nullptr || !icon_.IsValid()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon_.pixels.data(), icon_.width, icon_.height, 32,
                                                              icon_.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

// Events that Translate does not map still reach the handler. Their native pointer refers to a
// local, so it is valid only during the call.
void AppWindow::Pump(const EventHandler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        HandleInputEvent(&event);
        const WindowEvent translated = Translate(&event);
        if (handler) handler(translated);
    }
}

// Window events carrying another window's id leave the event unmapped.
WindowEvent AppWindow::Translate(const void* sdlEvent) const {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    WindowEvent out;
    out.native = sdlEvent;
    switch (event.type) {
    case SDL_QUIT:
        out.kind = WindowEventKind::kClose;
        break;
    // A zero step count leaves the event unmapped.
    case SDL_MOUSEWHEEL:
        // The input layer has just counted this event's step; it is handed on with the event.
        out.param1 = TakeWheelSteps();
        if (out.param1 != 0) out.kind = WindowEventKind::kWheel;
        break;
    case SDL_WINDOWEVENT:
        if (window_ == nullptr || event.window.windowID != SDL_GetWindowID(window_)) break;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            out.kind = WindowEventKind::kClose;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.kind = WindowEventKind::kFocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = WindowEventKind::kFocusLost;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = WindowEventKind::kSizeChanged;
            out.param1 = event.window.data1;
            out.param2 = event.window.data2;
            break;
        case SDL_WINDOWEVENT_MOVED:
            out.kind = WindowEventKind::kMoved;
            out.param1 = event.window.data1;
            out.param2 = event.window.data2;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return out;
}

// closed_ stops ResizeAndCentre and SetFullScreen from showing the window again, until Destroy
// resets it.
void AppWindow::HideAfterClose() {
    if (window_ == nullptr || adopted_) return;
    closed_ = true;
    SDL_HideWindow(window_);
}

bool AppWindow::IsShown() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
}

bool AppWindow::HasInputFocus() const {
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// The minimum is not applied in full screen. The window is centred in the usable area, or in the
// whole display when that cannot be read, and a window with no known display uses display 0. For
// example, x 0, w 1920 and width 960 give x 480.
void AppWindow::ResizeAndCentre(int width, int height) {
    if (window_ == nullptr || adopted_ || width <= 0 || height <= 0) return;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) RaiseToMinimum(width, height);
    SDL_SetWindowSize(window_, width, height);
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) display = 0;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
    SDL_SetWindowPosition(window_, area.x + area.w / 2 - width / 2, area.y + area.h / 2 - height / 2);
    if (!closed_) SDL_ShowWindow(window_);
}

// The arrow cursor is made once and freed by Destroy. If it cannot be made, SDL's default cursor
// is used.
void AppWindow::ShowCursor(bool show) {
    if (show) {
        if (arrowCursor_ == nullptr) arrowCursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        SDL_SetCursor(arrowCursor_ != nullptr ? static_cast<SDL_Cursor*>(arrowCursor_) : SDL_GetDefaultCursor());
    }
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

// Leaving full screen resizes and centres through ResizeAndCentre. Title and icon are set again
// after each switch.
void AppWindow::SetFullScreen(bool fullScreen, bool captioned, int width, int height) {
    if (window_ == nullptr || adopted_) return;
    if (fullScreen) {
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, captioned ? SDL_TRUE : SDL_FALSE);
        ResizeAndCentre(width, height);
    }
    SDL_SetWindowTitle(window_, title_.c_str());
    SetIcon();
    if (!closed_) SDL_ShowWindow(window_);
}

void AppWindow::SetMouseGrab(bool grab) {
    if (window_ != nullptr) SDL_SetWindowGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
}

bool AppWindow::CaptureMouse(bool capture) { return SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) == 0; }

void AppWindow::GetPosition(int& x, int& y) const {
    x = y = 0;
    if (window_ != nullptr) SDL_GetWindowPosition(window_, &x, &y);
}

void AppWindow::GetClientSize(int& width, int& height) const {
    width = height = 0;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
}

void AppWindow::GetDrawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &width, &height);
}

// With no limit (0), any positive size passes unchanged.
void AppWindow::RaiseToMinimum(int& width, int& height) const {
    width = std::max(width, minWidth_);
    height = std::max(height, minHeight_);
}

std::uint32_t AppWindow::WindowId() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

// MakeCurrent first: the buffer is remade in this window's context, and nothing is resized without
// one.
bool AppWindow::SetBackBufferSize(int width, int height) {
    if (!MakeCurrent()) return false;
    return backBuffer_.Resize(width, height);
}

// Scales the back buffer to the drawable size, which can differ from the client size on
// high-density displays.
bool AppWindow::Present() {
    if (!MakeCurrent()) return false;
    int width = 0;
    int height = 0;
    GetDrawableSize(width, height);
    backBuffer_.BlitToWindow(width, height);
    SDL_GL_SwapWindow(window_);
    return true;
}

namespace {

// Starts and ends video for this call only. Because SDL counts references, an open window's video
// stays up.
bool DesktopMode(SDL_DisplayMode& mode) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

}  // namespace

int GetDesktopWidth() {
    SDL_DisplayMode mode{};
    return DesktopMode(mode) ? mode.w : 0;
}

int GetDesktopHeight() {
    SDL_DisplayMode mode{};
    return DesktopMode(mode) ? mode.h : 0;
}

}  // namespace sys

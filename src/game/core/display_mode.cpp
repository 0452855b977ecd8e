/*
 * Keeps one screen-size record and a fixed table of re-layout callbacks, one per slot. A re-layout
 * stores the new size, deriving the halves, then calls each registered callback in slot order with
 * the stored values. A followed resize and a display switch both end in that re-layout.
 */
#include "game/core/display_mode.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/platform/engine_root.h"
#include "game/core/settings_file.h"

namespace game {

namespace {

ScreenSize g_screen;

std::array<RelayoutCallback, static_cast<int>(RelayoutSlot::kCount)>& Callbacks() {
    // A function-local static is built on first use, whatever order other static objects are
    // initialised in.
    static std::array<RelayoutCallback, static_cast<int>(RelayoutSlot::kCount)> callbacks;
    return callbacks;
}

void Relayout(int width, int height) {
    SetScreenSize(width, height);
    for (const RelayoutCallback& callback : Callbacks()) {
        if (callback) callback(g_screen.width, g_screen.height);
    }
}

}  // namespace

const ScreenSize& GetScreenSize() { return g_screen; }

void SetScreenSize(int width, int height) {
    g_screen.width = width;
    g_screen.height = height;
    // Integer halves: a width of 1023 gives 511.
    g_screen.halfWidth = width / 2;
    g_screen.halfHeight = height / 2;
}

void SetRelayoutCallback(RelayoutSlot slot, RelayoutCallback callback) {
    const int index = static_cast<int>(slot);
    // kCount itself and any other out-of-range slot are ignored.
    if (index < 0 || index >= static_cast<int>(RelayoutSlot::kCount)) return;
    Callbacks()[index] = std::move(callback);
}

bool FollowScreenSize(int width, int height) {
    // Holding 1280x720 and asked for 1280x720 returns false and calls no callback.
    if (width <= 0 || height <= 0 || (width == g_screen.width && height == g_screen.height)) return false;
    Relayout(width, height);
    return true;
}

bool SwitchDisplayModeAndSave() {
    engine::Engine* engine = engine::GetEngine();
    if (engine == nullptr) {
        std::fprintf(stderr, "tinmarch: the display mode cannot be switched without the engine\n");
        return false;
    }
    engine->ToggleFullScreen();
    // Re-laid before the write, so a failed save still leaves the layout matching the new mode.
    Relayout(engine->GetBackBufferWidth(), engine->GetBackBufferHeight());
    if (!WriteSettings(engine->IsFullScreen() ? 1 : 0)) {
        std::fprintf(stderr, "tinmarch: cannot write %s; the display mode is not saved\n", SettingsPath().c_str());
        return false;
    }
    return true;
}

}  // namespace game

/*
 * Each Zone owns a dialog window, and the window's events reach the zone's virtual handlers
 * through ZoneWindowProc. The owner is bound by the creation event, through `g_creating`, while
 * CreateWindow runs Init. TitledZone adds the opening zoom: OpenZone records the origin and the
 * start time, and Draw grows the window from that origin into the centred base rect over
 * kZoomSeconds. After that, Draw counts the time open and draws the contents and the title.
 * CloseZone only hides the window.
 */
#include "game/screens/zone.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/gui/dialog_control.h"
#include "engine/render/render_target.h"
#include "game/screens/screen_draw.h"

namespace game {
namespace {

// The zone whose window is being made: the window's creation event binds it as the owner.
Zone* g_creating = nullptr;

// The whole panel region of the Zoomer sheet; it is the zoom art and the fallback background.
const engine::IntRect kZoomerPanel{0, 0, kBaseWidth, kBaseHeight};

}  // namespace

// The zone made the window with new in CreateWindow, so it destroys and deletes it here.
Zone::~Zone() {
    if (window_ != nullptr) {
        window_->Destroy();
        delete window_;
        window_ = nullptr;
    }
}

// Returns 0 without a window; otherwise returns what the window's Show returns.
int Zone::SetShown(bool shown, bool exclusive) { return window_ != nullptr ? window_->Show(shown, exclusive) : 0; }

bool Zone::IsShown() const { return window_ != nullptr && window_->IsShown(); }

bool Zone::CreateWindow(const engine::IntRect& rect, bool takesKeys) {
    auto* window = new ZoneWindow();
    // Set only for the length of Init, so only this window's creation event binds this zone.
    g_creating = this;
    const bool made = window->Init(
        u"", rect.x, rect.y, rect.width, rect.height,
        [](engine::Dialog& dialog, int event, int a, int b, const engine::IntRect* r) {
            return ZoneWindowProc(static_cast<ZoneWindow&>(dialog), event, a, b, r);
        },
        takesKeys, takesKeys);
    g_creating = nullptr;
    // On failure the window is deleted, `window_` keeps its old value and the zone has no
    // controls.
    if (!made) {
        delete window;
        return false;
    }
    window_ = window;
    return true;
}

engine::DialogControl* Zone::Control(int id) const { return window_ != nullptr ? window_->FindControl(id) : nullptr; }

engine::Button* Zone::AddButton(int id, const engine::IntRect& rect, const engine::WideString& label, int icon) {
    if (window_ == nullptr) return nullptr;
    engine::Button* button = window_->AddButton(id, rect, label.Data());
    // The button carries its icon number in its user data, stored as a pointer-sized integer.
    if (button != nullptr) button->SetUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(icon)));
    return button;
}

// Falls linearly from 16 when the zone opens to 0 at kZoomSeconds; halfway gives 8. The count
// starts only when the zoom ends, because `timeOpen_` grows only in the open state.
int TitledZone::OpeningGrow() const {
    if (timeOpen_ >= kZoomSeconds) return 0;
    return static_cast<int>((1.0f - timeOpen_ / kZoomSeconds) * 16.0f);
}

void TitledZone::DrawZoomPanel(const engine::IntRect& rect) {
    DrawArt(Services(), kArtZoomer, kZoomerPanel, rect);
}

// During the opening, both passes place and draw the growing panel, timed by the real clock. Once
// open, only the pass before the controls does work.
int TitledZone::Draw(bool afterControls) {
    ZoneWindow* window = GetWindow();
    if (window == nullptr) return 1;
    ScreenServices& services = Services();
    const int width = services.ScreenWidth();
    const int height = services.ScreenHeight();
    if (state_ == kZoneOpening) {
        PreDraw();
        const float t = services.ClockSeconds() - openStart_;
        if (t >= kZoomSeconds) {
            state_ = kZoneOpen;
            zooming_ = false;
            // When the zoom ends, the window snaps to the exact centred rect.
            window->SetRect({width / 2 - kBaseWidth / 2, height / 2 - kBaseHeight / 2, kBaseWidth, kBaseHeight});
        } else {
            // The angle runs from 0 to a quarter turn. The size follows 1 - cos, with a floor of
            // 0.05, and the centre follows sin. At half time the angle is pi/4: the panel is about
            // 29% of full size and about 71% of the way from the origin to the screen centre.
            const float angle = std::max(t, 0.0f) / kZoomSeconds * std::numbers::pi_v<float> * 0.5f;
            const float scale = std::max(1.0f - std::cos(angle), 0.05f);
            const int w = static_cast<int>(static_cast<float>(kBaseWidth) * scale);
            const int h = static_cast<int>(static_cast<float>(kBaseHeight) * scale);
            const float s = std::sin(angle);
            const float cx = origin_.x * (1.0f - s) + static_cast<float>(width) * 0.5f * s;
            const float cy = origin_.y * (1.0f - s) + static_cast<float>(height) * 0.5f * s;
            window->SetRect({static_cast<int>(cx) - (w >> 1), static_cast<int>(cy) - (h >> 1), w, h});
        }
        // Drawn on the after-controls pass too, so the growing panel covers the controls.
        DrawZoomPanel(window->GetRect());
        return 1;
    }
    if (afterControls) return 1;
    // Counted once a frame, on the pass before the controls.
    timeOpen_ += services.FrameSeconds();
    PreDraw();
    // A zone whose DrawContents returns 0 gets a resolve and the plain zoom panel instead.
    if (DrawContents(*window) == 0) {
        if (services.target != nullptr) services.target->Resolve();
        DrawZoomPanel(window->GetRect());
    }
    const char* key = ZoneTitleKey(type_);
    // An empty key, returned for unlisted types, draws no title.
    if (*key != '\0') {
        DrawScreenText(services, FontId::kTitle, services.Text(key), width / 2, height / 2 - 276, kAlignCentre);
    }
    return 1;
}

void OpenZone(TitledZone& zone, int type, int originX, int originY) {
    zone.type_ = type;
    zone.origin_ = {static_cast<float>(originX), static_cast<float>(originY)};
    // `timeOpen_` starts at 0, so OpeningGrow starts at 16 when the zoom finishes.
    zone.state_ = kZoneOpening;
    zone.zooming_ = true;
    zone.openStart_ = zone.Services().ClockSeconds();
    zone.timeOpen_ = 0.0f;
    zone.Services().PlayUiSound(kUiZoomOpen);
    zone.SetShown(true, false);
}

void CloseZone(Zone& zone) { zone.SetShown(false, false); }

// Types not listed give an empty key, and Draw then shows no title.
const char* ZoneTitleKey(int type) {
    switch (type) {
        case 0:
        case 1: return "ZT_SETTINGS";
        case 4: return "ZT_AIRPORT";
        case 5: return "ZT_BARRACKS";
        case 6: return "ZT_FACTORY";
        case 7: return "ZT_SHIPYARD";
        case 8: return "ZT_MAINMENU";
        case 9: return "ZT_PAUSED";
        case 10: return "ZT_MISSIONWIN";
        case 11: return "ZT_MISSIONLOSE";
        case 13: return "ZT_CHEATS";
        case 14: return "ZT_CREDITS";
        case 15: return "ZT_OBJECTIVE";
        case 16: return "ZT_TURNMENU";
        case 21: return "ZT_SPEECHPICKER";
        case 22: return "ZT_CAMPAIGNPICKER";
        case 23: return "ZT_GAMETYPE";
        case 24: return "ZT_PASSANDPLAY";
        case 25: return "ZT_SKIRMISH";
        case 26:
        case 27: return "ZT_PICKMAP";
        case 28:
        case 29: return "ZT_PPOPTIONS";
        case 30: return "ZT_LOAD";
        case 31: return "ZT_SAVE";
        case 32: return "ZT_ACHIEVEMENTS";
        case 33: return "ZT_CONFIRM";
        case 35: return "ZT_DIFFICULTY";
        default: return "";
    }
}

int ZoneWindowProc(ZoneWindow& window, int event, int a, int b, const engine::IntRect* rect) {
    // Events that arrive before binding, or for a window with no owner, return 0.
    if (event == engine::kEventCreated) {
        // Only while a zone is making its window; a stray creation event leaves the owner alone.
        if (g_creating != nullptr) window.SetOwner(g_creating);
        return 0;
    }
    Zone* zone = window.GetOwner();
    if (zone == nullptr) return 0;
    switch (event) {
        case engine::kEventShown: return zone->OnShow(a != 0);
        case engine::kEventDrawDialog: return zone->Draw(false);
        case engine::kEventDrawControl:
            // A zone that hides its controls swallows their draw events with 1. A missing rect is
            // passed on as an empty rect.
            if (zone->HidesControls()) return 1;
            return zone->DrawControl(a, rect != nullptr ? *rect : engine::IntRect{});
        // Tooltips are swallowed.
        case engine::kEventTooltip: return 1;
        case engine::kEventFocus: return zone->OnFocusChanged(a);
        case engine::kEventAfterDraw: return zone->Draw(true);
        case engine::kEventNavigate: return zone->OnKey(a);
        case engine::kEventPressed: return zone->OnControl(true, a);
        case engine::kEventReleased: return zone->OnControl(false, a);
        case engine::kEventSliderMoved: return zone->OnListSelect(a, b);
        default: return 0;
    }
}

}  // namespace game

/*
 * Helpers shared by the menus and dialogs. The HUD panel helpers slide out, show or hide the top
 * bar and turn button through the zone registry, and each does nothing without a registry or when
 * a panel is not found. CloseAndOpen reads the pointer before closing, then opens the next zone.
 * SharedPicture counts its holders, so its texture loads with the first Take and is released with
 * the last Let. PictureHold keeps one zone's Take and Let paired.
 */
#include "game/screens/screen_flow.h"

#include "engine/gui/dialog_system.h"
#include "game/screens/hud_zones.h"
#include "game/screens/zone.h"

namespace game {

void SlideOutHudPanels(const ScreenServices& services) {
    if (services.zones == nullptr) return;
    for (const ZoneId id : {ZoneId::kTopBar, ZoneId::kTurnButton}) {
        // Panels not found as a SlidingZone are skipped.
        if (auto* panel = FindZone<SlidingZone>(services.zones, id)) panel->SlideOut();
    }
}

void ShowHudPanels(const ScreenServices& services) {
    if (services.zones == nullptr) return;
    for (const ZoneId id : {ZoneId::kTopBar, ZoneId::kTurnButton}) {
        if (Zone* panel = FindZone<Zone>(services.zones, id)) panel->SetShown(true, false);
    }
}

void HideHudPanels(const ScreenServices& services) {
    if (services.zones == nullptr) return;
    for (const ZoneId id : {ZoneId::kTopBar, ZoneId::kTurnButton}) {
        if (Zone* panel = FindZone<Zone>(services.zones, id)) panel->SetShown(false, false);
    }
}

void CloseAndOpen(Zone& zone, ZoneId next, int type, bool fromPointer) {
    int x = 0;
    int y = 0;
    // Without fromPointer, the next zone opens from (0, 0).
    if (fromPointer) engine::GetGuiPointer(x, y);
    CloseZone(zone);
    if (zone.Services().zones != nullptr) zone.Services().zones->Open(next, type, x, y);
}

void SharedPicture::Take(ScreenServices& services) {
    // The texture loads only when the count goes from 0 to 1; a second Take, from 1 to 2, just
    // counts. The count still rises when there is no texture service.
    if (holders_++ == 0 && services.textures != nullptr) handle_ = services.textures->Load(name_.c_str());
}

void SharedPicture::Let(ScreenServices& services) {
    // A Let with no holders does nothing, so the count never goes below 0. The last Let releases
    // the texture and resets the handle, so a later Take loads it again.
    if (holders_ == 0 || --holders_ != 0) return;
    if (handle_ != 0 && services.textures != nullptr) services.textures->Release(handle_);
    handle_ = 0;
}

void PictureHold::Set(ScreenServices& services, bool shown) {
    // A call that repeats the current state does nothing, so two shows in a row take the picture
    // once.
    if (picture_ == nullptr || shown == held_) return;
    held_ = shown;
    if (shown) {
        picture_->Take(services);
    } else {
        picture_->Let(services);
    }
}

}  // namespace game

/*
 * Runs the screen that saves into or loads from the profile's three game slots, as a menu with
 * three slot buttons, Back, Overwrite and Continue. Each show picks the mode from the zone type
 * and clears the selection, the failure notice and the refused slots; then Refresh sets every
 * button's icon and state from those fields and the profile's slot texts. Releases of buttons go
 * through OnControl to OnSlot, OnOverwrite, AnswerSaveFailure or Leave, and each of these calls
 * Refresh or closes the zone. A load that succeeds closes the screen, and a load that fails marks
 * its slot refused for the visit. A save that succeeds returns to the pause menu, and a failed one
 * raises the notice.
 */
#include "game/screens/save_load_zone.h"

#include <cstdint>

#include "engine/gui/bitmap_font.h"
#include "engine/gui/dialog.h"
#include "engine/gui/dialog_control.h"
#include "engine/gui/dialog_system.h"
#include "engine/gui/text_wrap.h"
#include "game/screens/button_drawers.h"
#include "game/screens/hud_zones.h"
#include "game/screens/screen_draw.h"
#include "game/screens/zone_layout.h"

namespace game {
namespace {

// Control states: enabled, disabled (drawn grey), hidden.
constexpr int kEnabled = 0;
constexpr int kGreyed = 1;
constexpr int kHidden = 2;

// Icon numbers that SetIcon stores in a slot or action button's user data.
constexpr int kIconUsed = 11;
constexpr int kIconEmpty = 5;
constexpr int kIconPicked = 12;
constexpr int kIconPlain = 6;
constexpr int kMainMenuType = 8;

// The icon travels as the pointer value itself, widened through std::intptr_t, so nothing is
// allocated or owned.
void SetIcon(engine::DialogControl& control, int icon) {
    control.SetUserData(reinterpret_cast<void*>(static_cast<std::intptr_t>(icon)));
}


}  // namespace

// The icons given here are only the starting ones, because Refresh sets every slot's icon again on
// each show.
SaveLoadZone::SaveLoadZone(ScreenServices& services)
    : MenuZone(services,
               {{kFirstSlotId, "", 0, {}, kIconUsed, {}},
                {kFirstSlotId + 1, "", 2, {}, kIconUsed, {}},
                {kFirstSlotId + 2, "", 4, {}, kIconUsed, {}},
                {kBackId, "GEN_BACK", 6, {}, 9, {}},
                {kOverwriteId, "GEN_OVERWRITE", 7, {}, kIconPlain, {}},
                {kContinueId, "GEN_CONTINUE", 7, {}, kIconPlain, {}}},
               std::nullopt),
      help_(services.Text("LS_SAVEHELP")),
      saveFailedText_(services.Text("LS_SAVEFAILED")),
      saveFailedEmptyText_(services.Text("LS_SAVEFAILED_EMPTY")),
      cannotResumeText_(services.Text("LS_CANNOTRESUME")) {
    help_.UnescapeNewlines();
    saveFailedText_.UnescapeNewlines();
    saveFailedEmptyText_.UnescapeNewlines();
}

// With no profile, every slot counts as empty, and in load mode Refresh greys all three.
bool SaveLoadZone::SlotInUse(int slot) const {
    const ScreenProfile* profile = Services().profile;
    return profile != nullptr && profile->GetSlotTexts(slot).inUse;
}

bool SaveLoadZone::SlotLoadable(int slot) const {
    const ScreenProfile* profile = Services().profile;
    return profile != nullptr && profile->GetSlotTexts(slot).loadable;
}

// In load mode, a slot that holds a game whose load failed on this visit (refused_) or that the
// profile marks unloadable gives true. Every slot gives false in save mode.
bool SaveLoadZone::SlotCannotResume(int slot) const {
    return loadMode_ && SlotInUse(slot) && (refused_[static_cast<std::size_t>(slot)] || !SlotLoadable(slot));
}

// Hiding changes nothing. Refusals last one visit: the next show offers every loadable slot again.
int SaveLoadZone::OnShow(bool shown) {
    if (!shown) return 0;
    loadMode_ = GetType() == kLoadType;
    selected_ = -1;
    saveFailed_ = false;
    refused_.fill(false);
    Refresh();
    return 0;
}

void SaveLoadZone::Refresh() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        engine::DialogControl* button = Control(kFirstSlotId + slot);
        if (button == nullptr) continue;
        if (loadMode_) {
            // Taken together, this means the slot is in use, loadable and not refused. Empty or
            // unresumable slots get the empty icon and are greyed.
            const bool usable = SlotInUse(slot) && !SlotCannotResume(slot);
            SetIcon(*button, usable ? kIconUsed : kIconEmpty);
            button->SetDisabled(usable ? kEnabled : kGreyed);
        } else {
            // In save mode every slot stays tappable, even an empty one, until a failure notice
            // greys them.
            SetIcon(*button, slot == selected_ ? kIconPicked : kIconPlain);
            button->SetDisabled(saveFailed_ ? kGreyed : kEnabled);
        }
    }
    if (engine::DialogControl* overwrite = Control(kOverwriteId)) {
        // Overwrite appears only in save mode once a slot is picked. While the notice is up,
        // Continue stands in its place and Back is hidden.
        overwrite->SetDisabled(loadMode_ || selected_ < 0 || saveFailed_ ? kHidden : kEnabled);
    }
    if (engine::DialogControl* back = Control(kBackId)) back->SetDisabled(saveFailed_ ? kHidden : kEnabled);
    if (engine::DialogControl* answer = Control(kContinueId)) answer->SetDisabled(saveFailed_ ? kEnabled : kHidden);
}

int SaveLoadZone::OnControl(bool pressed, int controlId) {
    // On a press, 0 is returned so the press is not taken here.
    if (pressed) {
        // A press elsewhere than Overwrite drops the picked slot first; the press goes on to the control.
        if (IsFullyOpen() && !loadMode_ && controlId != kOverwriteId) {
            selected_ = -1;
            Refresh();
        }
        return 0;
    }
    // Releases before the zone is fully open, and releases of unknown ids, are swallowed with 1.
    if (!IsFullyOpen()) return 1;
    const bool slotButton = controlId >= kFirstSlotId && controlId < kFirstSlotId + kSlotCount;
    if (!slotButton && controlId != kBackId && controlId != kOverwriteId && controlId != kContinueId) return 1;
    // While the notice of a failed save is up, its answer is the only button.
    if (saveFailed_ != (controlId == kContinueId)) return 1;
    Services().PlayUiSound(kUiClick);
    if (controlId == kContinueId) {
        AnswerSaveFailure();
    } else if (slotButton) {
        OnSlot(controlId - kFirstSlotId);
    } else if (controlId == kBackId) {
        // Back opens the next menu from the pointer.
        int x = 0;
        int y = 0;
        engine::GetGuiPointer(x, y);
        Leave(x, y);
    } else {
        OnOverwrite();
    }
    return 1;
}

void SaveLoadZone::OnSlot(int slot) {
    if (!loadMode_) {
        selected_ = slot;
        Refresh();
        return;
    }
    ScreenProfile* profile = Services().profile;
    // This repeats the greying of Refresh, so a slot that cannot be loaded is refused quietly.
    if (profile == nullptr || !SlotInUse(slot) || !SlotLoadable(slot) || refused_[static_cast<std::size_t>(slot)]) {
        return;
    }
    if (profile->LoadGameFromSlot(slot)) {
        CloseZone(*this);
        return;
    }
    // Marking the slot makes Refresh grey it and makes DrawControl show the cannot-resume text on
    // it. After that, the game says why the load was refused.
    refused_[static_cast<std::size_t>(slot)] = true;
    Refresh();
    if (Services().game != nullptr) Services().game->SayWhyLoadRefused();
}

void SaveLoadZone::OnOverwrite() {
    ScreenProfile* profile = Services().profile;
    if (loadMode_ || selected_ < 0 || profile == nullptr) return;
    // This is read before the save, so the notice can tell whether the slot held a game before the
    // attempt.
    const bool heldAGame = SlotInUse(selected_);
    if (!profile->SaveGameToSlotAndWrite(selected_)) {
        // The slot still shows what the file holds, the game it held before or nothing; the player must answer
        // before going on.
        saveFailed_ = true;
        failedSlotWasEmpty_ = !heldAGame;
        Services().PlayUiSound(kUiFail);
        Refresh();
        return;
    }
    // A successful save closes the screen and reopens the pause menu from the pointer.
    CloseZone(*this);
    if (Services().zones != nullptr) {
        int x = 0;
        int y = 0;
        engine::GetGuiPointer(x, y);
        Services().zones->Open(ZoneId::kPause, kZonePause, x, y);
    }
}

void SaveLoadZone::AnswerSaveFailure() {
    saveFailed_ = false;
    selected_ = -1;
    Refresh();
}

// Other keys give 0 and pass on. The back key either answers the notice or leaves, opening the
// next menu from (0, 0).
int SaveLoadZone::OnKey(int code) {
    if (code != engine::kNoticeBack) return 0;
    if (saveFailed_) {
        AnswerSaveFailure();
    } else {
        Leave(0, 0);
    }
    return 1;
}

void SaveLoadZone::Leave(int originX, int originY) {
    CloseZone(*this);
    if (Services().zones == nullptr) return;
    if (loadMode_) {
        Services().zones->Open(ZoneId::kMainMenu, kMainMenuType, originX, originY);
    } else {
        Services().zones->Open(ZoneId::kPause, kZonePause, originX, originY);
    }
}

int SaveLoadZone::DrawControl(int controlId, const engine::IntRect& rect) {
    const engine::DialogControl* control = Control(controlId);
    if (control == nullptr) return 0;
    // Slot buttons are drawn with the picked slot and, for an unresumable slot, the cannot-resume
    // text. Every other control is drawn by MenuZone.
    if (controlId >= kFirstSlotId && controlId < kFirstSlotId + kSlotCount) {
        const int slot = controlId - kFirstSlotId;
        DrawSaveSlotButton(Services(), *control, rect, slot, selected_,
                           SlotCannotResume(slot) ? &cannotResumeText_ : nullptr);
        return 1;
    }
    return MenuZone::DrawControl(controlId, rect);
}

void SaveLoadZone::DrawMenuContents(ZoneWindow& window) {
    // Load mode draws no side text or art.
    if (loadMode_) return;
    const ScreenServices& services = Services();
    // The panel is moved to the window's position and 70 further down. The text is wrapped to the
    // panel's width minus 40 and starts 20 in, leaving 20 on each side.
    engine::IntRect panel = SidePanelRect(2, false);
    panel.x += window.GetRect().x;
    panel.y += window.GetRect().y + 70;
    if (engine::BitmapFont* font = services.Font(FontId::kMain)) {
        engine::TextWrap wrap;
        const engine::WideString& text =
            !saveFailed_ ? help_ : failedSlotWasEmpty_ ? saveFailedEmptyText_ : saveFailedText_;
        wrap.Wrap(*font, Prefixed("@C[4]", text), panel.width - 40);
        DrawTextLines(services, FontId::kMain, wrap, panel.x + 20, panel.y + 40, kAlignLeft);
    }
    // The art from row 400 of the strip is drawn over the panel after the text.
    DrawArt(services, kArtUiBits, {0, 400, panel.width, panel.height}, panel);
}

}  // namespace game

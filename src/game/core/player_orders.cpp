// The human side's order step: presses, long presses and releases become selections, range previews, the
// route preview, shops, the move-choice menu and the orders queued on the selected unit.
#include <array>
#include <cassert>

#include "engine/core/random_streams.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"
#include "game/units/unit_order.h"

namespace game {

namespace {

// Hold time, in the units of GetFrameDelta, at which a long press shows the pressed unit's attack
// range.
constexpr float kLongPress = 0.5f;
// Bits of the hex map's mark word; several can be set on one hex, so each is tested with its own
// mask.
constexpr std::uint16_t kMoveMark = 0x001;
constexpr std::uint16_t kRouteMark = 0x004;
constexpr std::uint16_t kLandingMark = 0x008;
constexpr std::uint16_t kEmbarkMark = 0x040;
constexpr std::uint16_t kDisembarkMark = 0x080;
// Unit type compared with GetType: only it captures structures and neutral units.
constexpr int kEngineerType = 2;
// Team kind whose units an engineer captures instead of attacking.
constexpr int kNeutralKind = 0;
// The interface sound of a refused action ("Sound\fail").
constexpr int kUiSoundFail = 6;
// The speech pack's first "Select" and first "Yes" slot; eight of each.
constexpr int kSelectSpeech = 4;
// Both play base plus (random & 7): yes uses slots 12 to 19 and select 4 to 11, all below
// kSpeechSlots.
constexpr int kYesSpeech = 12;
// The menu opens this many pixels right of the point it belongs to.
constexpr int kMenuOffsetX = 60;
// The route search's blocking mode: no step into a hex held by a unit that blocks the mover.
constexpr int kRouteBlockedByUnits = 2;

// A pad stands for the building it serves.
Structure* ServedStructure(Structure* structure) {
    // The pad's linked structure may be null; the caller then gets null.
    if (structure != nullptr && structure->GetType() == kStructureBuildPad) return structure->GetLinkedStructure();
    return structure;
}

// Takes the field itself, so the caller's pointer is cleared with the selection; a null field does
// nothing.
void Unselect(Structure*& structure) {
    if (structure == nullptr) return;
    structure->SetSelected(0);
    structure = nullptr;
}

}  // namespace

// False with no team manager or no current team.
bool Game::IsCurrentTeams(const Unit& unit) const {
    const Team* current = teams_ ? teams_->GetCurrentTeam() : nullptr;
    return current != nullptr && unit.GetTeamKind() == current->GetKind();
}

// The unit takes the order; [[maybe_unused]] keeps builds without asserts free of an
// unused-variable warning.
void Game::GiveOrder(Unit& unit, std::unique_ptr<UnitOrder> order) {
    // Orders are given only while nothing is busy, so the queue is empty and has room for them.
    [[maybe_unused]] UnitOrder* queued = unit.QueueOrder(std::move(order));
    assert(queued != nullptr && "the unit refused an order of the human side");
}

void Game::PlayYesSpeech() {
    if (selected_ == nullptr) return;
    // Speech is routed by the selected unit's team kind; for example a raw value of 13 gives 13 &
    // 7 = 5 and slot 17.
    const int slot = kYesSpeech + static_cast<int>(parts_.random->NextRaw(0) & 7u);
    parts_.sound->PlaySpeech(selected_->GetTeamKind(), slot);
}

void Game::PlaySelectSpeech() {
    if (selected_ == nullptr) return;
    const int slot = kSelectSpeech + static_cast<int>(parts_.random->NextRaw(0) & 7u);
    parts_.sound->PlaySpeech(selected_->GetTeamKind(), slot);
}

// The menu opens 60 pixels right of the projected point, and only the first kMaxMoveChoices values
// are added.
void Game::OpenMoveChoice(const engine::Vec3& at, std::span<const int> choices) {
    assert(choices.size() <= static_cast<std::size_t>(kMaxMoveChoices));
    int x = 0;
    int y = 0;
    parts_.view->ProjectToScreen(at, x, y);
    parts_.moveChoice->OpenAt(x + kMenuOffsetX, y);
    for (const int value : choices.first(std::min(choices.size(), static_cast<std::size_t>(kMaxMoveChoices)))) {
        parts_.moveChoice->AddChoice(value);
    }
}

// Steps run in this order each frame: end an inspection, stop for drags, busy units or an open
// menu, count the hold, then press, tap and release handling. Only one of the tap, the route
// preview and the release move gives orders in a frame.
void Game::ExecuteOrders() {
    if (IsModalOpen()) return;
    PointerState& p = pointer_;
    // Letting go of the button ends an inspection: panel, highlight, range steps and marks are all
    // cleared.
    if (level_ && inspected_ != nullptr && p.buttonNow == 0) {
        parts_.screens->SetPanelUnit(nullptr);
        inspected_->SetHighlight(0);
        level_->GetHexMap().ClearRangeSteps();
        ClearMarks();
        inspected_ = nullptr;
    }
    if (p.dragging || p.pressConsumed) return;
    // Nothing is ordered while units or structures are busy, which is what GiveOrder's assert
    // relies on.
    if (!level_ || !teams_ || teams_->IsBusy() || level_->AreStructuresBusy()) return;
    // An open move-choice menu takes the input until a choice is made.
    if (parts_.moveChoice->IsShown()) {
        HandleChoice();
        return;
    }
    if (p.pressDropped) {
        p.holdTime = 0.0f;
        return;
    }

    if (p.buttonNow == 0) {
        p.holdTime = 0.0f;
    } else {
        const float before = p.holdTime;
        p.holdTime += parts_.platform->GetFrameDelta();
        // Fires only on the frame the hold crosses the threshold: a hold of 0.48 plus a delta of
        // 0.033 reaches 0.513 and fires, and the next frame starts from 0.513 and does not. Marks
        // are cleared for any pressed unit, but the range is drawn only for the current side's.
        if (before < kLongPress && p.holdTime >= kLongPress && inspected_ == nullptr && pressed_ != nullptr &&
            pressed_->CanStillAct()) {
            HexMap& map = level_->GetHexMap();
            map.ClearRangeSteps();
            ClearMarks();
            if (IsCurrentTeams(*pressed_)) map.MarkAttackRange(*pressed_, nullptr, false);
        }
    }
    if (p.IsPressFrame()) SelectOnPress();
    // A handled tap ends the step; otherwise a release frame goes on to ReleaseMove.
    if (p.IsReleaseFrame() && !p.dragReleased && Tap()) return;
    if (p.IsPressFrame()) {
        PreviewRoute();
        return;
    }
    if (p.IsReleaseFrame()) ReleaseMove();
}

// A structure is tried before the unit under the pointer, and a unit is taken only when no
// structure was. shopStructure_ ends as the pad a shop would deliver to, or null.
void Game::SelectOnPress() {
    Structure* s = FindPickedStructure();
    Unit* u = FindPickedUnit();
    shopStructure_ = nullptr;
    const int kind = GetCurrentTeamKind();
    if (s != nullptr && s->GetTeam() == kind) {
        // A pad counts only with nothing selected, its hex free and a producing building, and it
        // then stands for that building.
        if (s->GetType() == kStructureBuildPad) {
            Structure* building = s->GetLinkedStructure();
            if (selected_ == nullptr && s->IsHexFree() && building != nullptr && building->IsProducer()) {
                shopStructure_ = s;
                s = building;
            } else {
                s = nullptr;
            }
        } else if (s->IsProducer()) {
            shopStructure_ = s->FindFreePad();
            if (shopStructure_ == nullptr) s = nullptr;
        } else if (s->GetCapturingTeam() == 0) {
            s = nullptr;
        }
        if (s != nullptr) {
            if (pressedStructure_ != nullptr) pressedStructure_->SetSelected(0);
            pressedStructure_ = s;
            if (pickedStructure_ != s) Unselect(pickedStructure_);
            s->SetSelected(1);
        }
    } else if (s != nullptr) {
        // Another side's structure is pressed only when no unit stands under the pointer.
        if (u != nullptr) s = nullptr;
        pressedStructure_ = s;
    }
    if (s != nullptr || u == nullptr) return;
    Unselect(pressedStructure_);
    Unselect(pickedStructure_);
    // Highlight 1 marks a pressed unit and 2 a selected one; PreviewRoute tests for 1.
    if (IsCurrentTeams(*u)) {
        // A landed aircraft under an airborne unit is not the one the player means.
        const bool underAir = u->IsAircraft() && !u->IsAirborne() && teams_->FindAirUnitAt(u->GetHexPos()) != nullptr;
        if (!underAir) {
            pressed_ = u;
            u->SetHighlight(1);
        }
    } else if (selected_ != nullptr) {
        pressed_ = u;
    }
}

bool Game::Tap() {
    Unit* u = FindPickedUnit();
    Structure* s = FindPickedStructure();
    if (!parts_.helpIcons->CollectByModel(pickedNode_)) parts_.helpIcons->CollectAtHex(pointerHex_);
    // The released-over pad is mapped to its building, so it matches pressedStructure_, which
    // SelectOnPress also set to the building.
    if (pressedStructure_ != nullptr) return TapStructure(ServedStructure(s));
    return TapUnit(u);
}

// Needs pressedStructure_ set, as Tap ensures. Returns true when the tap was used, so
// ExecuteOrders skips ReleaseMove.
bool Game::TapStructure(Structure* s) {
    Structure* pressed = pressedStructure_;
    const Team* current = teams_->GetCurrentTeam();
    if (current != nullptr && pressed->GetTeam() == current->GetKind() && pressed == s && shopStructure_ != nullptr &&
        pressed->IsProducer() && !pressed->IsTargetMarked()) {
        if (selected_ != nullptr) {
            ClearSelection();
            selected_ = nullptr;
        }
        // Must be set before the state change: EnterShop opens the zone of pickedStructure_, and
        // without one it returns to the side's turn.
        pickedStructure_ = s;
        s->SetSelected(2);
        if (current->FindFreeUnitSlot() >= 0) {
            SetState(kGameShop);
            return true;
        }
        parts_.sound->PlayUiSound(kUiSoundFail);
        Unselect(pickedStructure_);
        Unselect(pressedStructure_);
        return false;
    }
    // A target-marked structure is a capture target; the tap counts as used even with no engineer
    // selected.
    if (pressed == s && pressed->IsTargetMarked()) {
        if (selected_ != nullptr && selected_->GetType() == kEngineerType) {
            teams_->SaveUndo(nullptr);
            GiveOrder(*selected_, parts_.orders->MakeCaptureStructure(*s));
            ClearSelection();
            selected_ = nullptr;
        }
        return true;
    }
    Unselect(pickedStructure_);
    Unselect(pressedStructure_);
    return false;
}

bool Game::TapUnit(Unit* u) {
    HexMap& map = level_->GetHexMap();
    // With nothing pressed, a unit that can carry the selected one and is empty becomes pressed,
    // unless it is an aircraft with another air unit over its hex.
    if (pressed_ == nullptr && selected_ != nullptr && u != nullptr && u->CanCarryType(selected_->GetType()) &&
        u->GetPassenger() == nullptr) {
        // A carrier for the selected unit.
        const Unit* air = teams_->FindAirUnitAt(u->GetHexPos());
        if (!(u->IsAircraft() && air != nullptr && air != u)) {
            pressed_ = u;
            u->SetHighlight(1);
        }
    }
    Unit* p = pressed_;
    if (p == nullptr) return false;
    if (IsCurrentTeams(*p)) {
        if (p == u && p == selected_) {
            // A tap on the selected unit: it is let go; an airborne one tapped beside its model lands or sets
            // its passenger down where the marks allow.
            parts_.screens->SetPanelUnit(nullptr);
            if (p->IsAirborne() && !pickedByNode_) {
                const std::uint16_t marks = map.GetMarkBits(p->GetHexPos());
                if ((marks & kLandingMark) != 0) {
                    p->SetAirborne(false);
                } else if ((marks & kDisembarkMark) != 0) {
                    GiveOrder(*p, parts_.orders->MakePickUp(nullptr));
                    teams_->SaveUndo(nullptr);
                }
            }
            ClearSelection();
            selected_ = nullptr;
        } else if (p == u) {
            if (TapOwnUnit(*p)) return true;
        } else if (p != selected_) {
            ClearSelection();
            selected_ = nullptr;
        }
    } else if (selected_ != nullptr && p->IsTargetMarked() && selected_->CanAttack(*p)) {
        // An airborne unit over a ground target that it could also move onto gets the menu to tell
        // attacking from moving over.
        if (selected_->IsAirborne() && !p->IsAirborne() && (map.GetMarkBits(p->GetHexPos()) & kMoveMark) != 0) {
            OpenMoveChoice(p->GetWorldPos(), std::array{kChoiceAttack, kChoiceMoveOver, kChoiceCancel});
            return true;
        }
        PlayYesSpeech();
        parts_.screens->SetPanelUnit(nullptr);
        if (selected_->GetType() == kEngineerType && p->GetTeamKind() == kNeutralKind) {
            GiveOrder(*selected_, parts_.orders->MakeCaptureUnit(*p));
        } else {
            GiveOrder(*selected_, parts_.orders->MakeAttack(p->GetId(), false));
        }
        ClearSelection();
        selected_ = nullptr;
        teams_->SaveUndo(nullptr);
    }
    // Every path that gets here clears the press and returns false, so ReleaseMove still runs this
    // frame.
    pressed_ = nullptr;
    return false;
}

// Returns true when a menu opened; otherwise the tapped unit becomes the selection and false is
// returned.
bool Game::TapOwnUnit(Unit& p) {
    Unit* s = selected_;
    HexMap& map = level_->GetHexMap();
    const HexCoord hex = p.GetHexPos();
    const std::uint16_t marks = map.GetMarkBits(hex);
    bool pairing = false;
    // Both airborne: no pairing. Both grounded: only the tapped unit can carry, and an aircraft
    // with an air unit above is not offered. One of each: either may carry the other.
    if (s != nullptr) {
        if (s->IsAirborne() && p.IsAirborne()) {
            pairing = false;
        } else if (!s->IsAirborne() && !p.IsAirborne()) {
            const bool airAbove = p.IsAircraft() && teams_->FindAirUnitAt(hex) != nullptr;
            pairing = p.CanCarryType(s->GetType()) && p.GetPassenger() == nullptr && !airAbove;
        } else {
            pairing = p.CanCarryType(s->GetType()) || s->CanCarryType(p.GetType());
        }
    }
    const bool disembark =
        s != nullptr && s->GetPassenger() != nullptr && !s->IsAircraft() && (marks & kDisembarkMark) != 0;
    if (disembark) pointer_.disembarkHex = hex;
    const bool move = (marks & kMoveMark) != 0;
    bool pickUp = false;
    bool embark = false;
    if (s != nullptr && s != &p && pairing) {
        if (s->CanCarryType(p.GetType()) && s->GetPassenger() == nullptr) {
            // A pick-up needs the tapped unit's hex to be move-marked or to be the selected unit's
            // own hex.
            pickUp = (marks & kMoveMark) != 0 || s->GetHexPos() == hex;
        } else if (p.CanCarryType(s->GetType()) && p.GetPassenger() == nullptr) {
            embark = (marks & (kMoveMark | kEmbarkMark)) != 0;
        }
    }
    if (move || pickUp || embark || disembark) {
        // One longer than the menu; OpenMoveChoice trims the list to kMaxMoveChoices.
        std::array<int, kMaxMoveChoices + 1> choices{};
        std::size_t count = 0;
        if (pickUp) choices[count++] = kChoicePickUp;
        if (embark) choices[count++] = kChoiceEmbark;
        if (disembark) choices[count++] = kChoiceDisembark;
        if (move && s != nullptr && s->IsAirborne() != p.IsAirborne()) {
            choices[count++] = s->IsAirborne() ? kChoiceMoveOver : kChoiceMoveUnder;
        }
        // With both embark and disembark offered, selecting the tapped unit is left out.
        if (!(embark && disembark)) choices[count++] = kChoiceSelectTapped;
        choices[count++] = kChoiceCancel;
        OpenMoveChoice(p.GetWorldPos(), std::span<const int>(choices.data(), count));
        return true;
    }
    ClearSelection();
    selected_ = &p;
    p.SetHighlight(2);
    p.SetAirborne(true);
    map.MarkSelectedUnitRanges(p, true);
    // The focus hex is where EnterSideTurn points the camera at this side's next turn.
    if (Team* current = teams_->GetCurrentTeam()) current->SetFocusHex(hex);
    parts_.screens->SetPanelUnit(&p);
    PlaySelectSpeech();
    return false;
}

void Game::PreviewRoute() {
    PointerState& p = pointer_;
    HexMap& map = level_->GetHexMap();
    // The route is rebuilt on every press; ReleaseMove and HandleChoice order the unit along
    // pointer_.route.
    p.route.count = 0;
    if (selected_ != nullptr) {
        HexCoord target;
        if (GetMoveTargetHex(target, selected_)) {
            if (map.FindRoute(selected_->GetHexPos(), target, p.route, selected_->GetType(), kRouteBlockedByUnits,
                              false)) {
                map.MarkPath(p.route);
            }
        } else {
            map.ClearMarkBits(kRouteMark);
        }
    }
    // A pressed unit left behind by the pointer is dropped with the selection.
    const Unit* under = FindPickedUnit();
    // Only a unit that is a target or shows the pressed highlight is dropped; for a target it is
    // the selected unit whose highlight goes.
    if (pressed_ != nullptr && pressed_ != under && (pressed_->IsTargetMarked() || pressed_->GetHighlight() == 1)) {
        if (pressed_->IsTargetMarked()) {
            if (selected_ != nullptr) selected_->SetHighlight(0);
        } else {
            pressed_->SetHighlight(0);
        }
        pressed_ = nullptr;
        ClearRangeAndMarks();
        parts_.screens->SetPanelUnit(nullptr);
        ClearSelection();
        selected_ = nullptr;
    }
    const Structure* s = ServedStructure(FindPickedStructure());
    // A selected pressed structure the pointer has left is let go, pads again counting as their
    // buildings.
    if (pressedStructure_ != nullptr && pressedStructure_->IsSelected() && pressedStructure_ != s) {
        Unselect(pressedStructure_);
    }
}

void Game::ReleaseMove() {
    PointerState& p = pointer_;
    HexMap& map = level_->GetHexMap();
    HexCoord target;
    if (selected_ != nullptr && !p.dragReleased && GetMoveTargetHex(target, selected_)) {
        const HexCoord t = pointerHex_;
        engine::Vec3 at;
        map.GetSurfacePoint(at, t);
        // A disembark hex with no route sets the passenger down at once; with a route the player
        // picks between unloading and moving there.
        if ((map.GetMarkBits(t) & kDisembarkMark) != 0) {
            p.disembarkHex = t;
            if (p.route.count == 0) {
                GiveOrder(*selected_, parts_.orders->MakeDisembark(t));
                teams_->SaveUndo(nullptr);
                ClearSelection();
                selected_ = nullptr;
                pressed_ = nullptr;
                return;
            }
            OpenMoveChoice(at, std::array{kChoiceDisembark, kChoiceMoveHere, kChoiceCancel});
            return;
        }
        if (p.route.count > 0) {
            PlayYesSpeech();
            // Undo is saved with the unit before the move order is queued.
            teams_->SaveUndo(selected_);
            GiveOrder(*selected_, parts_.orders->MakeFollowPath(p.route));
            ClearSelection();
            selected_ = nullptr;
            parts_.view->AttachMoveMarker(at);
        }
    }
    // Cleared on every release, whether or not an order was given.
    p.route.count = 0;
    map.ClearMarkBits(kRouteMark);
}

void Game::HandleChoice() {
    const int value = parts_.moveChoice->GetChoice();
    // Outside kChoiceCancel..kChoiceAttack no choice has been made yet, and the menu stays open.
    if (value < kChoiceCancel || value > kChoiceAttack) return;
    parts_.moveChoice->SetShown(false, false);
    PointerState& p = pointer_;
    Unit* s = selected_;
    Unit* other = pressed_;
    // Every choice but the cancel and the selection of the tapped unit acts on the selected unit, and the
    // pairings also on the pressed one.
    const bool needsOther = value == kChoiceSelectTapped || value == kChoicePickUp || value == kChoiceEmbark ||
                            value == kChoiceAttack;
    const bool needsSelected = value != kChoiceCancel && value != kChoiceSelectTapped;
    // When a unit the choice needs is gone, nothing is ordered and both pointers are dropped.
    if ((needsSelected && s == nullptr) || (needsOther && other == nullptr)) {
        ClearSelection();
        selected_ = pressed_ = nullptr;
        return;
    }
    switch (value) {
        case kChoiceCancel:
            ClearSelection();
            selected_ = pressed_ = inspected_ = nullptr;
            return;
        case kChoiceMoveOver:
        case kChoiceMoveUnder:
        case kChoiceMoveHere:
            if (other != nullptr) {
                other->SetHighlight(0);
                pressed_ = nullptr;
            }
            GiveOrder(*s, parts_.orders->MakeFollowPath(p.route));
            teams_->SaveUndo(s);
            PlayYesSpeech();
            ClearSelection();
            selected_ = nullptr;
            return;
        case kChoiceSelectTapped:
            // The tapped unit keeps its airborne state; no speech, the unit panel stays. The menu may offer
            // this entry with nothing selected (a move mark under the tapped unit): it then only selects.
            if (s != nullptr) s->SetAirborne(true);
            ClearSelection();
            selected_ = other;
            other->SetHighlight(2);
            level_->GetHexMap().MarkSelectedUnitRanges(*other, true);
            parts_.camera->LookAtUnit(*other);
            return;
        case kChoicePickUp:
            teams_->SaveUndo(nullptr);
            if (p.route.count > 0) {
                PlayYesSpeech();
                GiveOrder(*s, parts_.orders->MakeFollowPath(p.route));
            }
            GiveOrder(*s, parts_.orders->MakePickUp(other));
            break;
        case kChoiceEmbark:
            teams_->SaveUndo(nullptr);
            other->SetAirborne(true);
            // Example: a three-step route onto a ground carrier becomes two steps and then the
            // embark; a one-step route becomes an embark alone.
            if (p.route.count > 0) {
                // Onto a ground or sea carrier the unit boards from the hex before it.
                if (!other->IsAircraft()) --p.route.count;
                if (p.route.count > 0) {
                    PlayYesSpeech();
                    GiveOrder(*s, parts_.orders->MakeFollowPath(p.route));
                }
            }
            // Queued after the path, so the unit boards only once it has arrived.
            GiveOrder(*s, parts_.orders->MakeEmbark(*other));
            break;
        case kChoiceDisembark:
            teams_->SaveUndo(nullptr);
            PlayYesSpeech();
            // disembarkHex was stored by TapOwnUnit or ReleaseMove when the menu opened.
            GiveOrder(*s, parts_.orders->MakeDisembark(p.disembarkHex));
            break;
        case kChoiceAttack:
            GiveOrder(*s, parts_.orders->MakeAttack(other->GetId(), false));
            ClearSelection();
            teams_->SaveUndo(nullptr);
            PlayYesSpeech();
            break;
        default:
            return;
    }
    // Only the pairing, disembark and attack choices reach here; they all drop the selection and
    // the press.
    ClearSelection();
    selected_ = nullptr;
    pressed_ = nullptr;
}

}  // namespace game

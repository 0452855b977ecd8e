// Carrier links kept by unit id, the lookups around a unit's hex, and killing a unit.
#include "game/battle/battle_context.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_map.h"
#include "game/units/unit.h"

namespace game {

namespace {

// Carriers ride in carriers at most a few deep (a soldier in an APC on a ferry); a longer chain can only
// come from damaged data and is not followed further.
constexpr int kMaxCarrierChain = 8;

}  // namespace

// Links are kept as ids, not pointers, and are looked up through the battle on each call. Id 0
// means no link, and so does an id the battle can no longer find.
Unit* Unit::GetCarrier() const { return carrierId_ != 0 ? battle_.FindUnitById(carrierId_) : nullptr; }

Unit* Unit::GetPassenger() const { return passengerId_ != 0 ? battle_.FindUnitById(passengerId_) : nullptr; }

// A passenger counts as airborne when any carrier up its chain is, following at most
// kMaxCarrierChain carriers. Only when none is, or when it has no carrier, does its own flag
// decide.
bool Unit::IsAirborne() const {
    const Unit* carrier = GetCarrier();
    for (int depth = 0; carrier != nullptr && depth < kMaxCarrierChain; ++depth) {
        if (carrier->airborne_) return true;
        carrier = carrier->GetCarrier();
    }
    return airborne_;
}

// Writes both ids so either unit can find the other. A unit cannot carry itself. Neither unit's
// earlier partner is unlinked here.
bool Unit::LinkPassenger(Unit& passenger) {
    if (&passenger == this) return false;
    passengerId_ = passenger.id_;
    passenger.carrierId_ = id_;
    return true;
}

// The carrier's link is cleared only while it still points back at this unit. A passenger still
// riding is removed with it, and its back link is cleared before Kill, so Kill's own
// ReleaseCarryLinks does not come back to this unit.
void Unit::ReleaseCarryLinks() {
    if (carrierId_ != 0) {
        Unit* carrier = GetCarrier();
        if (carrier != nullptr && carrier->passengerId_ == id_) carrier->passengerId_ = 0;
        carrierId_ = 0;
    }
    if (passengerId_ != 0) {
        Unit* passenger = GetPassenger();
        passengerId_ = 0;
        if (passenger != nullptr && passenger->carrierId_ == id_) {
            passenger->carrierId_ = 0;
            passenger->Kill(true, nullptr);
        }
    }
}

// True when this carrier is empty and some own-side unit on its hex has no links and is of a type
// it can carry.
bool Unit::CanLoadUnitOnHex() const {
    if (!IsCarrier() || passengerId_ != 0) return false;
    // Searched among the own side's placed units rather than through the hex lookup, whose answer depends
    // on slot order and on what the computer player's plan hides.
    std::vector<MapUnit*> units;
    battle_.GetTeamMapUnits(GetTeamKind(), units);
    for (MapUnit* entry : units) {
        const Unit* other = dynamic_cast<const Unit*>(entry);
        if (other == nullptr || other == this || !(other->hex_ == hex_)) continue;
        if (other->carrierId_ == 0 && other->passengerId_ == 0 && CanCarryType(other->GetType())) return true;
    }
    return false;
}

// Unlike ReleaseCarryLinks, this leaves the passenger alive. A passenger already linked to another
// carrier keeps that link.
void Unit::UnlinkPassenger() {
    if (Unit* passenger = GetPassenger(); passenger != nullptr && passenger->carrierId_ == id_) {
        passenger->carrierId_ = 0;
    }
    passengerId_ = 0;
}

// Steps one tick of a take or drop and returns true once the carry state is back to none. The
// descent eases flightHeight_ a tenth of the way toward 1.1 above the hex on each call (3.1 gives
// 2.9, then 2.72) and moves on once a step is under 0.001. The counter of 25 then reaches 0, and
// returns true, on the 25th call.
bool Unit::CarryStep() {
    Unit* passenger = GetPassenger();
    switch (carryState_) {
        case kCarryDescendToTake:
        case kCarryDescendToDrop: {
            const float target = battle_.GetHexMap().GetUnitHeight(hex_, false) + 1.1f;
            const float change = (target - flightHeight_) * 0.1f;
            flightHeight_ += change;
            if (change < 0.001f && change > -0.001f) {
                carryCounter_ = 25;
                // A drop unlinks the passenger at the bottom of the descent, so the carrier climbs
                // back without it.
                if (carryState_ == kCarryDescendToDrop) {
                    UnlinkPassenger();
                    carryState_ = kCarryDropped;
                } else {
                    carryState_ = kCarrySettled;
                }
            }
            return false;
        }
        case kCarrySettled:
            if (--carryCounter_ >= 1) return false;
            carryState_ = kCarryNone;
            if (passenger != nullptr) passenger->PlayAnimation(IsAircraft() ? "dangle" : "embark", false);
            return true;
        case kCarryDropped:
            if (--carryCounter_ >= 1) return false;
            carryState_ = kCarryNone;
            return true;
        // Waits for the embark animation (IsAnimationDone is also true once another animation has
        // replaced it), then sets the passenger down on its own hex.
        case kCarryBoarding:
            if (passenger != nullptr && !passenger->IsAnimationDone("embark")) return false;
            if (passenger != nullptr) {
                passenger->PlaceOnHex(passenger->hex_);
                passenger->PlayAnimation(GetType() == UT_APC ? "drive" : "idle", false);
            }
            carryState_ = kCarryNone;
            return true;
        default:
            return true;
    }
}

// Returns the first neighbour in direction order whose unit can resupply this one. Off-map hexes
// are skipped.
Unit* Unit::FindAdjacentSupplier() const {
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        HexCoord neighbour;
        if (!HexNeighbour(hex_, direction, neighbour)) continue;
        Unit* unit = battle_.FindUnitAt(neighbour);
        if (unit != nullptr && unit->CanResupply(this)) return unit;
    }
    return nullptr;
}

// With removeNow the unit leaves the scene at once, even while dying, and a riding passenger goes
// with it. Otherwise the death plays, and a second kill of a dying or gone unit is ignored, so the
// achievement and Die run only once.
void Unit::Kill(bool removeNow, Unit* killer) {
    if (removeNow) {
        view_->Detach();
        state_ = kUnitGone;
        ReleaseCarryLinks();
        return;
    }
    if (state_ == kUnitDying || state_ == kUnitGone) return;
    // Unlocked when a blue-side grunt kills a heavy tank, except in pass-and-play games.
    if (GetType() == UT_HEAVY_TANK && killer != nullptr && killer->GetType() == UT_GRUNT &&
        killer->GetTeamKind() == kTeamBlue && battle_.GetGameMode() != kGameModePassAndPlay) {
        battle_.UnlockAchievement(kAchievementBehemothTakedown);
    }
    state_ = kUnitDying;
    Die(killer);
}

}  // namespace game

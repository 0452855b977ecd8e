/*
 * Gives the infantry units behaviour driven by named animation takes. The base soldier plays run,
 * aim, shoot, hit and idle takes and reports progress through its finished checks. Prone soldiers
 * lie down between actions, so walking and aiming become small state machines that stand up and
 * get down around the move or turn. The grenadier splits firing into shoot1 and shoot2 and holds
 * the grenade until the throw, which happens at once or at the end of shoot1 depending on the zoom
 * and fast-forward settings. Yaw is kept in world degrees and converted to model rotation by
 * ModelYawOf.
 */
#include "game/units/infantry_units.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/random_streams.h"
#include "engine/core/scalar_math.h"
#include "game/battle/battle_context.h"
#include "game/battle/hex_coord.h"
#include "game/units/unit_order.h"
#include "game/units/unit_services.h"
#include "game/units/unit_view.h"

namespace game {

namespace {

constexpr float kRadiansToDegrees = 57.29578f;
// A prone soldier turns in place below this angle; further it stands up first.
constexpr float kProneTurnLimit = 20.0f;

bool Is(const char* current, const char* name) { return std::strcmp(current, name) == 0; }

// Converts world yaw to model rotation: a yaw of 90 gives 180, and 0 gives 270.
float ModelYawOf(float yaw) { return 270.0f - yaw; }

}  // namespace

InfantryUnit::InfantryUnit(int unitType, BattleContext& battle, UnitTeam* team, Presentation presentation)
    : CatalogueUnit(unitType, battle, team, presentation), row_(GetUnitClassRow(unitType)) {}

// Without a weapon part in the row, weaponPart_ keeps its value, and Fire falls back to the whole
// model's matrix when that value is 0.
void InfantryUnit::OnModelBuilt() {
    if (row_.weapon.part != nullptr) weaponPart_ = GetView().FindPart(row_.weapon.part);
}

// Heading in degrees over the ground from this unit to the target, pairing the target's ground y
// with world z. The fmod maps atan2's signed result into 0..360: -90 becomes 270.
float InfantryUnit::HeadingTo(const Unit& target) const {
    const engine::Vec2 to = target.GetGroundPos();
    const float heading = engine::FastAtan2(to.y - position_.z, to.x - position_.x) * kRadiansToDegrees;
    return std::fmod(heading + 360.0f, 360.0f);
}

// An empty animation name counts as rest, as do idle and any take whose name contains bored.
bool InfantryUnit::AtRest() const {
    const char* current = GetView().GetAnimationName();
    return current[0] == '\0' || Is(current, "idle") || std::strstr(current, "bored") != nullptr;
}

// dieShown_ records whether the die take started; if it did not, IsDeathFinished is true at once.
void InfantryUnit::Die(Unit* killer) {
    if (killer != nullptr) FaceUnit(*killer);
    Unit::Die(killer);
    dieShown_ = PlayAnimation("die", false);
    shakeTimer_ = 0.0f;
}

bool InfantryUnit::IsDeathFinished() { return !dieShown_ || IsAnimationDone("die"); }

// Takes that the idle logic must not replace, even after they have run past their end.
bool InfantryUnit::HoldsIdleChoice(const char* current) const {
    return Is(current, "celebrate") || Is(current, "despair") || Is(current, "cower") || Is(current, "cowerloop");
}

// A new idle take is chosen only for an idle, uncarried unit whose current take has run past its
// end and is not one of the held takes.
void InfantryUnit::UpdateAnimation() {
    const char* current = GetView().GetAnimationName();
    if (!HoldsIdleChoice(current) && state_ == kUnitIdle && carrierId_ == 0 && GetView().IsAnimationPastEnd()) {
        PlayIdleAnimation();
    }
    Unit::UpdateAnimation();
}

void InfantryUnit::PlaceOnHex(HexCoord hex) {
    Unit::PlaceOnHex(hex);
    yaw_ = DirectionToAngle(facing_);
}

void InfantryUnit::GetAimPoint(engine::Vec3& out) const {
    out.Set(position_.x, position_.y + row_.aimPointRaise, position_.z);
}

void InfantryUnit::CelebrateOrDespair(bool celebrate) { PlayAnimation(celebrate ? "celebrate" : "despair", false); }

void InfantryUnit::Cower(Unit* attacker) {
    if (attacker != nullptr) FaceUnit(*attacker);
    PlayAnimation("cower", false);
}

// The take is hit followed by a number drawn from the battle's random streams between 1 and 3.
void InfantryUnit::HitReaction(Unit* attacker) {
    if (attacker != nullptr) FaceUnit(*attacker);
    char name[8];
    std::snprintf(name, sizeof(name), "hit%i", Battle().GetRandomStreams().NextInt(1, 3, 0));
    PlayAnimation(name, false);
}

// idle is played after run, so on the last step it replaces run.
void InfantryUnit::StepAlongPath() {
    Unit::StepAlongPath();
    if (!IsJumping()) PlayAnimation("run", false);
    if (IsPathDone()) PlayAnimation("idle", true);
}

// Clears fired_ so that IsFiringFinished waits for PlayShoot. The yaw is truncated to whole
// degrees. Returns false while battle zoom is active.
bool InfantryUnit::AimAtTarget(Unit* target) {
    fired_ = 0.0f;
    PlayAnimation("aim", false);
    if (target != nullptr) {
        yaw_ = static_cast<int>(HeadingTo(*target));
        SetModelRotation(ModelYawOf(static_cast<float>(yaw_)));
    }
    return !Services().IsBattleZoomActive();
}

void InfantryUnit::Fire(Unit* target) {
    if (target == nullptr) return;
    UnitView& view = GetView();
    const engine::Matrix44 base = weaponPart_ != 0 ? view.GetPartWorldMatrix(weaponPart_) : view.GetWorldMatrix();
    const engine::Vec3 muzzle = PlaceMuzzleEffects(view, row_.weapon, base, effects_);
    LaunchWeapon(*this, *target, row_.weapon, muzzle, view.GetWorldMatrix());
}

// True only after PlayShoot has set fired_ and the muzzle effects have ended.
bool InfantryUnit::IsFiringFinished() { return fired_ != 0.0f && EffectsFinished(GetView(), effects_); }

void InfantryUnit::PlayShoot() {
    PlayAnimation("shoot", false);
    fired_ = 1.0f;
}

// --- Prone soldiers ---------------------------------------------------------------------------------------

bool ProneInfantryUnit::HoldsIdleChoice(const char* current) const {
    return InfantryUnit::HoldsIdleChoice(current) || Is(current, "stoodidle");
}

// The soldier walks only once upright, and run or jump let the step proceed at once. Otherwise it
// gets up first. A PlayAnimation that returns false, meaning the take did not play, lets the step
// go ahead now instead of waiting for a take that never starts. getdown plays when the path ends
// on sub-step 0.
void ProneInfantryUnit::StepAlongPath() {
    const char* current = GetView().GetAnimationName();
    bool ready = Is(current, "run") || Is(current, "jump");
    if (Is(current, "stoodidle")) {
        ready = !PlayAnimation("run", false);
    } else if (Is(current, "getup")) {
        // The model leads on from "getup" into the run; a take that has ended lets the walk go on.
        if (GetView().IsAnimationFinished()) {
            PlayAnimation("run", false);
            ready = true;
        }
    } else if (!ready) {
        ready = !PlayAnimation("getup", false);
    }
    if (ready) Unit::StepAlongPath();
    if (GetSubStep() == 0 && IsPathDone()) PlayAnimation("getdown", false);
}

// Works in three phases over repeated calls. Phase 0 measures the turn: under 20 degrees the
// soldier turns lying down and the call returns true. A larger turn stands up (phase 1), takes the
// new yaw when stand ends and gets down (phase 2), then returns true with aim playing once getdown
// ends. Yaw 0 to heading 15 turns in place; yaw 0 to heading 90 goes through all three phases. A
// null target returns without turning.
bool ProneInfantryUnit::AimAtTarget(Unit* target) {
    if (target == nullptr) return !Services().IsBattleZoomActive();
    bool result = false;
    if (aimPhase_ == 0) {
        targetHeading_ = HeadingTo(*target);
        const float d = engine::ShortestAngleDiffDeg(static_cast<float>(yaw_), targetHeading_);
        if (std::fabs(d) < kProneTurnLimit) {
            yaw_ = static_cast<int>(targetHeading_);
            result = true;
        } else {
            aimPhase_ = 1;
            PlayAnimation("stand", false);
        }
    } else if (aimPhase_ == 1) {
        if (IsAnimationDone("stand")) {
            yaw_ = static_cast<int>(targetHeading_);
            aimPhase_ = 2;
            PlayAnimation("getdown", false);
        }
    } else if (IsAnimationDone("getdown")) {
        aimPhase_ = 0;
        PlayAnimation("aim", false);
        return true;
    }
    SetModelRotation(ModelYawOf(static_cast<float>(yaw_)));
    return result;
}

// A dying or gone soldier counts as finished. Otherwise the check waits for the shot when
// CountsFired is set, then for the effects, then for shoot to end.
bool ProneInfantryUnit::IsFiringFinished() {
    if (state_ == kUnitDying || state_ == kUnitGone) return true;
    if (CountsFired() && fired_ == 0.0f) return false;
    if (!EffectsFinished(GetView(), effects_)) return false;
    // Back at rest once "shoot" has ended: the soldier lies in "idle" again.
    if (!IsAnimationDone("shoot")) return false;
    if (Is(GetView().GetAnimationName(), "shoot")) PlayAnimation("idle", true);
    return true;
}

// Unlike InfantryUnit::PlayShoot, leaves fired_ as it is.
void SniperUnit::PlayShoot() { PlayAnimation("shoot", false); }

// Plays idle once, not looping.
void SniperUnit::ReturnToIdle() { PlayAnimation("idle", false); }

// --- Grenadier --------------------------------------------------------------------------------------------

void GrenadierUnit::OnModelBuilt() { grenadePart_ = GetView().FindPart(kGrenadePartName); }

// Clears the pending grenade even when the target is gone, so a throw is never retried. The
// grenade starts from the unit's position, not from a muzzle.
void GrenadierUnit::Throw() {
    grenadePending_ = false;
    Unit* target = Battle().FindUnitById(throwTargetId_);
    if (target == nullptr) return;
    LaunchWeapon(*this, *target, row_.weapon, position_, GetView().GetWorldMatrix());
}

// The throw waits for the end of shoot1 only while zoom battles are on and fast forward is off;
// otherwise it leaves as soon as Fire is called.
bool GrenadierUnit::ThrowWaitsForAnimation() const {
    return (Battle().GetOptionBits() & kOptionZoomBattles) != 0 && !Battle().IsFastForward();
}

// Also throws a grenade held since Fire if waiting has stopped applying since then (zoom turned
// off or fast forward on), provided the head order is still the one that fired.
void GrenadierUnit::Tick() {
    // Before the orders step: an attack that stops waiting for the throw in this tick finds the grenade in
    // flight and waits for it to land before it spends the ammunition.
    if (grenadePending_ && !ThrowWaitsForAnimation() && GetOrderCount() > 0 &&
        GetOrder(0)->GetId() == throwOrderId_) {
        Throw();
    }
    InfantryUnit::Tick();
}

// Stores the target and the head order by id, not by pointer, so Throw looks the target up again
// when the grenade leaves.
void GrenadierUnit::Fire(Unit* target) {
    PlayAnimation("shoot1", false);
    stage_ = Stage::kShoot1;
    throwTargetId_ = target != nullptr ? target->GetId() : 0;
    // Fire is called by the order at the head of the queue; a grenade held for an order that has gone
    // (cancelled, or the unit died) is never thrown later.
    throwOrderId_ = GetOrderCount() > 0 ? GetOrder(0)->GetId() : 0;
    grenadePending_ = true;
    if (!ThrowWaitsForAnimation()) Throw();
}

// When shoot1 ends, shoot2 starts, the grenade part is hidden and a grenade still held is thrown.
// When shoot2 ends, the grenade is shown again only while ammo remains, idle plays and the result
// is true. With no throw under way, the result is whether the soldier is at rest.
bool GrenadierUnit::IsFiringFinished() {
    GrenadierUnit* self = this;
    switch (stage_) {
        case Stage::kShoot1:
            if (!IsAnimationDone("shoot1")) return false;
            self->PlayAnimation("shoot2", false);
            stage_ = Stage::kShoot2;
            if (grenadePending_) {
                if (grenadePart_ != 0) self->GetView().SetPartFlags(grenadePart_, kNodeFlagNothingToDraw, true);
                Throw();
            }
            return false;
        case Stage::kShoot2:
            if (!IsAnimationDone("shoot2")) return false;
            if (GetAmmo() > 0 && grenadePart_ != 0) {
                self->GetView().SetPartFlags(grenadePart_, kNodeFlagNothingToDraw, false);
            }
            self->PlayAnimation("idle", false);
            stage_ = Stage::kNone;
            return true;
        case Stage::kNone: break;
    }
    return AtRest();
}

// Shows the grenade part again, since after the last grenade it stays hidden.
void GrenadierUnit::Resupply(bool silent) {
    Unit::Resupply(silent);
    if (grenadePart_ != 0) GetView().SetPartFlags(grenadePart_, kNodeFlagNothingToDraw, false);
}

}  // namespace game

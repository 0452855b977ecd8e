// The computer player's work on single units: the attack choice from a hex, the free move, the landing test
// and the commit of a planner's orders.
#include <utility>

#include "game/ai/computer_player.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_path.h"
#include "game/teams/team.h"
#include "game/units/move_orders.h"
#include "game/units/unit_combat.h"

namespace game {
namespace {

// Caps the hexes each scan collects; the scans walk rows then columns and stop at 128, so marked
// hexes past that count are never considered.
constexpr int kMaxCandidates = 128;
// Mark bit ORed into every hex of a committed route on the live map, leaving the hex's other mark
// bits as they were.
constexpr std::uint16_t kMarkComputerRoute = 0x10;

// The unit as the map's fills see it when it stood on another hex (and flew): the attack choice asks the
// fills about a stance without writing it into the unit. It never marks anything.
class StanceView final : public MapUnit {
public:
    // The stance is copied, but the unit is held by reference and must outlive the view.
    StanceView(const Unit& unit, const UnitStance& stance) : unit_(unit), stance_(stance) {}

    int GetType() const override { return unit_.GetType(); }
    // Only the hex and the altitude come from the stance; every other answer is the real unit's.
    HexCoord GetHexPos() const override { return stance_.hex; }
    int GetTeamKind() const override { return unit_.GetTeamKind(); }
    bool IsAirborne() const override { return stance_.airborne; }
    MapUnit* GetPassenger() const override { return unit_.GetPassenger(); }
    MapUnit* GetCarrier() const override { return unit_.GetCarrier(); }
    bool CanStillMove() const override { return unit_.CanStillMove(); }
    bool CanStillAct() const override { return unit_.CanStillAct(); }
    bool CanCarryType(int unitType) const override { return unit_.CanCarryType(unitType); }
    float GetMovementLeft() const override { return unit_.GetMovementLeft(); }
    // Only targets that are Units can be attacked, each judged in its own current stance against
    // this view's stance.
    bool CanAttack(const MapUnit& target) const override {
        const auto* other = dynamic_cast<const Unit*>(&target);
        return other != nullptr && game::CanAttack(unit_, stance_, *other, other->GetStance());
    }
    void GetAttackRange(int& minimum, int& maximum) const override { unit_.GetAttackRange(minimum, maximum); }
    bool IsCarrier() const override { return unit_.IsCarrier(); }
    bool IsDoor() const override { return unit_.IsDoor(); }
    // The real unit, compared by address, is never in its own layer, so a fill from the new hex
    // does not meet the unit at its old one.
    bool IsInSameLayer(const MapUnit& other) const override {
        return &other != &unit_ && other.IsAirborne() == stance_.airborne;
    }
    bool IsAtAltitude(bool airborne) const override { return airborne == stance_.airborne; }
    bool IsArmed() const override { return unit_.IsArmed(); }
    bool CanLoadUnitOnHex() const override { return unit_.CanLoadUnitOnHex(); }
    // Ignoring the mark keeps the fills from writing target marks onto any unit.
    void SetTargetMark(bool, const MapUnit*) override {}

private:
    const Unit& unit_;
    UnitStance stance_;
};

// The passenger is set only when a carried rider matches; a unit that is of the type itself leaves
// it untouched, so callers start it at null.
bool CarriesType(const Unit& unit, int unitType, const Unit*& passenger) {
    if (unit.GetType() == unitType) return true;
    const Unit* rider = unit.GetPassenger();
    if (rider != nullptr && unit.CanCarryType(unitType) && rider->GetType() == unitType) {
        passenger = rider;
        return true;
    }
    return false;
}

}  // namespace

// Builds the plan's map on first use; later calls reuse it until RefreshPlanMap replaces it.
HexMap& ComputerPlayer::PlanMap() {
    if (!planMap_) RefreshPlanMap();
    return *planMap_;
}

void ComputerPlayer::RefreshPlanMap() {
    // The plan's own map: its fills and marks never meet the main thread's, and it marks no unit.
    planMap_ = std::make_unique<HexMap>(ports_.GetHexMap());
    planMap_->SetTargetMarking(false);
    // Its lines of sight read the level as it stands now: the frame moves the live level model meanwhile.
    if (const BattleContext* battle = planMap_->GetBattleContext()) {
        planMap_->SetSightBlockers(battle->FreezeSightBlockers());
    }
}

// With a token the token decides; without one the player's own cancel flag does.
bool ComputerPlayer::Checkpoint() { return token_ != nullptr ? token_->Checkpoint() : IsCancelled(); }

// Returns the best target in reach of the attacker's stance, moved to hex when given, and sets
// score; null with score 0 when nothing qualifies.
Unit* ComputerPlayer::ChooseAttackTarget(const AIUnitPlanner& planner, float& score, const HexCoord* hex) {
    score = 0.0f;
    const Unit* attacker = team_.FindUnitById(planner.GetUnitId());
    if (attacker == nullptr) return nullptr;
    UnitStance stance = attacker->GetStance();
    if (hex != nullptr) stance.hex = *hex;
    // An aircraft is judged in the air, also when it stands landed now.
    if (IsAircraftType(attacker->GetType())) stance.airborne = true;

    HexMap& map = PlanMap();
    BattleContext* battle = map.GetBattleContext();
    if (battle == nullptr) return nullptr;
    // Range steps and attack marks from an earlier call, such as another candidate hex, would
    // otherwise count as reach from this one.
    map.ClearRangeSteps();
    map.ClearMarkBits(kMarkAttack);
    const StanceView view(*attacker, stance);
    map.MarkAttackRangeFromHex(view, stance.hex, nullptr, true);

    HexCoord marked[kMaxCandidates];
    int count = 0;
    for (int r = 0; r < kMapRows && count < kMaxCandidates; ++r) {
        for (int c = 0; c < kMapColumns && count < kMaxCandidates; ++c) {
            const HexCoord at = MakeHexCoord(c, r);
            if (IsValidHex(at) && (map.GetMarkBits(at) & kMarkAttack) != 0) marked[count++] = at;
        }
    }

    Unit* best = nullptr;
    float bestScore = 0.0f;
    int bestValue = 0;
    for (int i = 0; i < count; ++i) {
        Unit* target = battle->FindUnitAt(marked[i]);
        // Units of a team nobody controls are skipped.
        if (target == nullptr || battle->GetTeamControl(target->GetTeamKind()) == kControlNone) continue;
        const UnitStance targetStance = target->GetStance();
        if (!CanAttack(*attacker, stance, *target, targetStance)) continue;
        const float planned = GetPlannedDamage(target->GetId());
        // A target whose planned damage already reaches 1 is left to the attacks planned before.
        if (planned >= 1.0f) continue;
        const Unit* passenger = nullptr;
        const bool general = CarriesType(*target, UT_GENERAL, passenger);
        const bool engineer = !general && CarriesType(*target, UT_ENGINEER, passenger);
        const int loss = PredictHealthLossPercent(*target, targetStance, *attacker);
        const int value = target->GetCost() + (passenger != nullptr ? passenger->GetCost() : 0);
        // Counts as a kill on its own, or together with damage already planned: a 60% loss on a
        // target with 0.45 planned gives 60 + 45 = 105.
        const bool kill = loss >= 100 || static_cast<float>(loss) + planned * 100.0f >= 100.0f || general || engineer;
        if (kill) {
            // A kill replaces the best when it is worth more or when the best so far is not a
            // kill; at score 1 a later non-kill replaces it only by scoring above 1.
            if (value > bestValue || bestScore < 1.0f) {
                best = target;
                bestScore = 1.0f;
                bestValue = general ? 10000 : engineer ? 999 : value;
            }
            // A carried or lone general or engineer ends the search at once with score 100.
            if (general || engineer) {
                bestScore = 100.0f;
                break;
            }
            continue;
        }
        // Predicted loss plus planned damage: a 40% loss on a target with 0.2 planned scores 0.6.
        float s = static_cast<float>(loss) * 0.01f + planned;
        if (CanCounterAttack(*target, targetStance, attacker, stance, map)) {
            const float back = static_cast<float>(PredictHealthLossPercent(*attacker, stance, *target)) * 0.01f;
            // A grunt that the counter would destroy scores a tenth, 0.6 dropping to 0.06, unless
            // the target is a sniper or supersoldier; a counter of 10% or less adds 0.1.
            if (back >= 1.0f && attacker->GetType() == UT_GRUNT && target->GetType() != UT_SNIPER &&
                target->GetType() != UT_SUPERSOLDIER) {
                s *= 0.1f;
            } else if (back <= 0.1f) {
                s += 0.1f;
            }
        } else {
            // A target that cannot strike back earns a bonus by type.
            s += target->GetType() == UT_ENGINEER ? 0.8f : target->GetType() == UT_TRUCK ? 0.2f : 0.1f;
        }
        // Strict comparison: of equal scores the hex scanned first keeps the choice.
        if (s > bestScore) {
            best = target;
            bestScore = s;
            bestValue = value;
        }
    }
    score = bestScore;
    return best;
}

// Adds the estimated damage to the planned total, so later choices skip the target or count it as
// a kill sooner.
void ComputerPlayer::PendAttack(AIUnitPlanner& planner, const Unit& attacker, const Unit& target) {
    planner.AddPendingOrder(std::make_unique<AttackOrder>(target.GetId(), false));
    AddPlannedDamage(target.GetId(), target.EstimateDamageFrom(attacker, GetPlannedDamage(target.GetId())));
}

bool ComputerPlayer::AttackFromHere(AIUnitPlanner& planner) {
    float score = 0.0f;
    const Unit* target = ChooseAttackTarget(planner, score, nullptr);
    const Unit* attacker = team_.FindUnitById(planner.GetUnitId());
    if (target == nullptr || attacker == nullptr) return false;
    PendAttack(planner, *attacker, *target);
    return true;
}

// Scores every reachable hex, the own hex included, for attacking from it or just moving there,
// then pends the route and any attack; false when nothing scores above 0, when cancelled or when
// no route is found.
bool ComputerPlayer::PlanFreeMove(AIUnitPlanner& planner) {
    Unit* unit = team_.FindUnitById(planner.GetUnitId());
    if (unit == nullptr) return false;
    HexMap& map = PlanMap();
    const int type = unit->GetType();
    const HexCoord own = unit->GetHexPos();
    // The threat at the start hex is taken before the scratch and marks are reset.
    const float ownThreat = map.GetThreat(own, type);
    const float movement = unit->GetMovementLeft();
    const bool startOnHotspot = map.GetTile(own).hotspot != 0;

    map.SetTileScratch(0.0f);
    map.ClearMarkBits(kMarkAll);
    // An immobilized unit gets no move marks, so its own hex is its only candidate.
    if (!planner.IsImmobilized()) map.MarkMoveRange(*unit);
    HexCoord candidates[kMaxCandidates];
    int count = 0;
    candidates[count++] = own;
    for (int r = 0; r < kMapRows && count < kMaxCandidates; ++r) {
        for (int c = 0; c < kMapColumns && count < kMaxCandidates; ++c) {
            const HexCoord at = MakeHexCoord(c, r);
            if (IsValidHex(at) && !(at == own) && (map.GetMarkBits(at) & kMarkMove) != 0) candidates[count++] = at;
        }
    }
    // The remaining movement of each candidate, read before the attack fills reuse the scratch.
    float moveLeft[kMaxCandidates];
    for (int i = 0; i < count; ++i) moveLeft[i] = map.GetMoveLeft(candidates[i]);

    float bestAttackTotal = 0.0f;
    float bestMoveTotal = 0.0f;
    HexCoord attackHex = own;
    HexCoord moveHex = own;
    Unit* bestTarget = nullptr;
    for (int i = 0; i < count; ++i) {
        // Cancelling between candidates drops the whole move with no orders pended.
        if (Checkpoint()) return false;
        const HexCoord c = candidates[i];
        // Positive when the candidate is less threatened than the start hex.
        const float threatGain = ownThreat - map.GetThreat(c, type);
        float position = 0.0f;
        if (movement != 0.0f && !(c == own) && map.GetTile(c).hotspot == 0) {
            // Fraction of movement used: 3 of 6 left gives 0.5; when making way or leaving a
            // hotspot, a hex 3 away scores 4 - 0.3 - 0.5 = 3.2.
            const float spent = 1.0f - moveLeft[i] / movement;
            if (planner.IsMakingWay() || startOnHotspot) position += 4.0f - 0.1f * static_cast<float>(HexDistance(own, c));
            position -= spent;
        }
        Unit* target = nullptr;
        float attackScore = 0.0f;
        if (unit->IsArmed()) target = ChooseAttackTarget(planner, attackScore, &c);
        if (target != nullptr) {
            const float total = attackScore + threatGain + position;
            if (total > bestAttackTotal) {
                bestAttackTotal = total;
                attackHex = c;
                bestTarget = target;
            }
        } else {
            // Without a target the threat gain counts half, and staying put is never a move
            // choice.
            const float total = 0.5f * threatGain + position;
            if (total > bestMoveTotal && !(c == own)) {
                bestMoveTotal = total;
                moveHex = c;
            }
        }
    }
    if (bestMoveTotal <= 0.0f && bestAttackTotal <= 0.0f) return false;
    HexCoord destination = attackHex;
    // Any positive attack total wins over the plain move, whatever the move's total.
    if (bestAttackTotal <= 0.0f) {
        destination = moveHex;
        bestTarget = nullptr;
    }
    HexPath route;
    if (!(destination == own) && !map.FindRoute(own, destination, route, type, 2, false)) return false;
    // An empty route means attacking from where the unit stands, so only the attack is pended.
    if (route.count > 0) {
        planner.AddPendingOrder(std::make_unique<FollowPathOrder>(route));
        SetUnitPlannedTile(planner.GetUnitId(), destination);
    }
    if (bestTarget != nullptr) PendAttack(planner, *unit, *bestTarget);
    return true;
}

// True for an aircraft on an otherwise empty hex of landable ground whose light-tank threat is
// under 1 and under the threat to its own type.
bool ComputerPlayer::ShouldLand(const AIUnitPlanner& planner) {
    Unit* unit = team_.FindUnitById(planner.GetUnitId());
    if (unit == nullptr || !IsAircraftType(unit->GetType())) return false;
    const HexCoord hex = unit->GetHexPos();
    if (!IsValidHex(hex)) return false;
    // The threats are the plan's: the map scan writes them to the plan's map only, which lives on past the
    // plan until the next turn's plan starts.
    const HexMap& map = PlanMap();
    BattleContext* battle = map.GetBattleContext();
    const Unit* standing = battle != nullptr ? battle->FindUnitAt(hex) : nullptr;
    if (standing != nullptr && standing != unit) return false;
    const HexTile& tile = map.GetTile(hex);
    if (tile.terrain == kTerrainWater || tile.terrain == kTerrainLand2) return false;
    if (tile.terrain == kTerrainLand && tile.objectClass == kObjectFeature) return false;
    const float tankThreat = map.GetThreat(hex, UT_LIGHT_TANK);
    return tankThreat < map.GetThreat(hex, unit->GetType()) && tankThreat < 1.0f;
}

bool ComputerPlayer::CommitOrders(AIUnitPlanner& planner) {
    // The pending orders are taken before the unit is looked up, so they are dropped when the unit
    // is gone.
    if (planner.GetPendingCount() == 0) return false;
    Unit* unit = team_.FindUnitById(planner.GetUnitId());
    auto orders = planner.TakePendingOrders();
    if (unit == nullptr) return false;
    // The route marks go to the live map, not the plan's copy.
    HexMap& map = ports_.GetHexMap();
    bool moves = false;
    for (auto& order : orders) {
        // The first null order ends the commit; orders after it are discarded with the list.
        if (!order) break;
        if (order->Kind() == kOrderFollowPath) {
            moves = true;
            HexList hexes;
            map.PathToHexList(hexes, static_cast<const FollowPathOrder&>(*order).GetRoute());
            for (int i = 0; i < hexes.count; ++i) {
                const HexCoord at = hexes.hexes[static_cast<std::size_t>(i)];
                map.SetMarkBits(at, static_cast<std::uint16_t>(map.GetMarkBits(at) | kMarkComputerRoute));
            }
        }
        unit->QueueOrder(std::move(order));
    }
    // The camera follows a unit that was given a path and only looks at one that was not.
    if (moves) {
        ports_.FollowUnit(*unit);
    } else {
        ports_.LookAtUnit(*unit);
    }
    return true;
}

}  // namespace game

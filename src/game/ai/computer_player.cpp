/*
 * Drives a computer-controlled team through its turn as a state machine. StartTurn makes structure
 * goals and adds funds, and Update starts a plan on a runner and waits for it to finish. Update
 * then executes the goals in order with pauses, and at turn over steps every unit planner. While
 * the plan is active, bookkeeping from threads other than the plan's own is queued and applied in
 * FinishPlanning, and planned-tile queries answer nothing; a thread-local flag identifies the
 * plan's thread. Planners sit in slots guarded by plannerLock_, with their unit ids mirrored in
 * plannerUnitIds_ and per-hex slot bitmasks in plannedTiles_.
 */
#include "game/ai/computer_player.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "game/ai/front_goal.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_types.h"
#include "game/battle/structure_types.h"
#include "game/teams/team.h"

namespace game {
namespace {

// Team kind whose refineries are counted for income in AddFunds.
constexpr int kEnemyTeamKind = 4;

// True on the thread that runs a plan, for the plan's duration.
thread_local bool t_inPlan = false;

// Sets the flag for its lifetime and clears it on exit, even by exception. Scopes do not nest: an
// inner one would clear the flag for the outer one too.
struct InPlanScope {
    InPlanScope() { t_inPlan = true; }
    ~InPlanScope() { t_inPlan = false; }
    InPlanScope(const InPlanScope&) = delete;
    InPlanScope& operator=(const InPlanScope&) = delete;
};

}  // namespace

// A missing factory is replaced by a default one. The random streams seeded with 1 serve only
// until StartPlanning replaces them with the turn's seed.
ComputerPlayer::ComputerPlayer(Team& team, ComputerPlayerPorts& ports, std::unique_ptr<AIGoalFactory> factory)
    : team_(team),
      ports_(ports),
      factory_(factory ? std::move(factory) : std::make_unique<AIGoalFactory>()),
      planRandom_(std::make_unique<engine::RandomStreams>([] { return 1u; })) {
    goals_.reserve(kMaxGoals);
}

// `ports` must be non-null, since it is dereferenced for the delegated constructor. ownedPorts_
// then keeps alive the object that ports_ refers to.
ComputerPlayer::ComputerPlayer(Team& team, std::unique_ptr<ComputerPlayerPorts> ports,
                               std::unique_ptr<AIGoalFactory> factory)
    : ComputerPlayer(team, *ports, std::move(factory)) {
    ownedPorts_ = std::move(ports);
}

ComputerPlayer::~ComputerPlayer() {
    // The team manager stops the plan before the teams go; a plan still running here would read a dying object.
    StopPlanning();
    ClearGoals();
}

// --- Turn start and funds ----------------------------------------------------------------------------------

void ComputerPlayer::StartTurn() {
    // Structure goals are made on day 1, or on the first turn this player runs. On day 1 of a
    // skirmish, two engineer build wishes are added as well.
    dayAtTurnStart_ = ports_.GetDay();
    if (dayAtTurnStart_ == 1 || !structureGoalsMade_) {
        factory_->MakeStructureGoals(*this);
        structureGoalsMade_ = true;
        if (dayAtTurnStart_ == 1 && ports_.GetGameMode() == kGameModeSkirmish) {
            for (int i = 0; i < 2; ++i) AddBuildWishAnywhere(UT_ENGINEER, 10000.0f, 0);
        }
    }
    // The unit table is cleared before SetState, which adds the turn's funds.
    ClearUnitTable();
    SetState(kAIStateTurnStart);
}

void ComputerPlayer::AddFunds() {
    // The donation is truncated toward zero before it is added.
    team_.AddCash(static_cast<int>(std::trunc(ports_.GetAIConfig(kAIConfigFundsDonation))));
    const int mode = ports_.GetGameMode();
    if (mode == kGameModeCampaign) {
        // Difficulty is clamped to 0–3, so it always indexes kDifficultyBonus in range.
        const int difficulty = std::clamp(ports_.GetDifficulty(), 0, 3);
        team_.AddCash(kDifficultyBonus[static_cast<std::size_t>(difficulty)]);
    }
    if (mode == kGameModeSkirmish) team_.AddCash(ports_.GetMatchOptions()[3]);
    // Income is kRefineryIncome per owned refinery: three refineries add three times
    // kRefineryIncome.
    team_.AddCash(kRefineryIncome * ports_.CountOwnedStructures(kEnemyTeamKind, kStructureRefinery));
}

// --- States and the driver ---------------------------------------------------------------------------------

void ComputerPlayer::SetState(int state) {
    state_ = state;
    switch (state) {
        case kAIStateTurnStart:
            AddFunds();
            break;
        case kAIStateRunGoals:
            // An empty goal list chains straight to kAIStateFinishing.
            if (goals_.empty()) SetState(kAIStateFinishing);
            break;
        case kAIStateGoalsFinished:
            // state_ never rests on kAIStateGoalsFinished; it ends as kAIStateFinishing.
            SetState(kAIStateFinishing);
            break;
        case kAIStatePause:
            pauseLeft_ = ports_.IsQuickPause() ? kQuickPauseSeconds : kGoalPauseSeconds;
            break;
        case kAIStateTurnOver: {
            std::vector<AIUnitPlanner*> planners;
            {
                // Pointers are copied under the lock so that TurnStep runs without holding
                // plannerLock_. The lock is a plain std::mutex, also taken by FindUnitPlanner and
                // ClearGoals.
                std::lock_guard<std::mutex> lock(plannerLock_);
                for (auto& planner : planners_) {
                    if (planner) planners.push_back(planner.get());
                }
            }
            for (AIUnitPlanner* planner : planners) TurnStep(*planner);
            ports_.UnreserveStructures();
            break;
        }
        default:
            break;
    }
}

void ComputerPlayer::Update() {
    switch (state_) {
        case kAIStateTurnStart:
            // Planning starts once the turn's scripts have run: a running block holds it a tick.
            if (ports_.IsAnyBlockRunning()) return;
            // The plan is first asked for its end on the next update, whether or not the thread has already
            // ended: the frame the goals start on must not depend on how the two threads were scheduled.
            StartPlanning();
            SetState(kAIStatePlanning);
            break;
        case kAIStatePlanning:
            if (runner_ && runner_->IsFinished()) FinishPlanning();
            break;
        case kAIStateRunGoals:
            RunGoalStep();
            break;
        case kAIStatePause:
            // The pause does not count down while the team manager or a structure effect is busy.
            if (ports_.IsTeamManagerBusy() || ports_.IsStructureEffectRunning()) return;
            pauseLeft_ -= kTickSeconds;
            if (pauseLeft_ <= 0.0f) {
                pauseLeft_ = 0.0f;
                // Set directly rather than through SetState, so an empty goal list is not finished
                // here; RunGoalStep's closing check ends it on the next tick.
                state_ = kAIStateRunGoals;
            }
            break;
        case kAIStateFinishing:
            SetState(kAIStateTurnOver);
            break;
        default:
            break;
    }
}

void ComputerPlayer::StartPlanning() {
    // The goal cursor and first-step flag restart, and funds_ snapshots the team's cash for the
    // plan.
    currentGoal_ = 0;
    firstStep_ = true;
    funds_ = team_.GetCash();
    const std::uint32_t seed = ports_.DrawPlanSeed();
    // The plan gets fresh random streams from the seed the ports draw, so the same seed gives the
    // same streams.
    planRandom_ = std::make_unique<engine::RandomStreams>([seed] { return seed; });
    RefreshPlanMap();
    ClearCancel();
    SetDone(false);
    // Everything the plan reads is reset before planActive_ is set and the runner started. From
    // here on, calls from other threads are queued.
    planActive_ = true;
    runner_ = ports_.CreateRunner();
    if (!runner_) runner_ = std::make_unique<InlinePlanRunner>();
    runner_->Start(*this);
}

void ComputerPlayer::FinishPlanning() {
    // The runner is closed and dropped before planActive_ is cleared, so queries stay hidden until
    // the plan has fully ended.
    runner_->Close();
    runner_.reset();
    planActive_ = false;
    for (int id : removals_) {
        Unit* unit = team_.FindUnitById(id);
        // A deferred removal applies only to a unit still not placed; units placed in the meantime
        // stay.
        if (unit != nullptr && unit->GetState() == kUnitNotPlaced) unit->SetState(kUnitGone);
    }
    removals_.clear();
    // Bookkeeping that arrived while the worker planned, in its order.
    std::vector<QueuedCall> calls = std::move(queued_);
    // clear() after the move leaves queued_ certainly empty, whatever the move left behind.
    queued_.clear();
    for (const QueuedCall& call : calls) {
        switch (call.kind) {
            case Bookkeeping::kAdd: ApplyAdd(call.unitId); break;
            case Bookkeeping::kRemove: ApplyRemove(call.unitId); break;
            case Bookkeeping::kImmobile: ApplyImmobilized(call.unitId, true); break;
            case Bookkeeping::kMobile: ApplyImmobilized(call.unitId, false); break;
        }
    }
    SetState(kAIStateRunGoals);
}

bool ComputerPlayer::IsPlanPending() const { return runner_ != nullptr && !runner_->IsFinished(); }

void ComputerPlayer::Run() {
    InPlanScope scope;
    // token_ exposes the pass's token to other methods only for the pass's duration.
    CancelToken token(*this, &checkpointHook_);
    token_ = &token;
    factory_->RunPlanningPass(*this, token);
    token_ = nullptr;
    // A cancelled pass is never marked done.
    if (!token.IsCancelled()) SetDone(true);
}

void ComputerPlayer::RunGoalStep() {
    // Result 1 runs the next goal in the same tick; every other result ends the tick's work.
    while (state_ == kAIStateRunGoals && currentGoal_ < GetGoalCount()) {
        AIGoal& goal = *goals_[static_cast<std::size_t>(currentGoal_)];
        const int id = goal.GetId();
        // firstStep_ is true on a goal's first Execute since it became current.
        const int result = goal.Execute(firstStep_);
        firstStep_ = false;
        if (currentGoal_ >= GetGoalCount() || goals_[static_cast<std::size_t>(currentGoal_)]->GetId() != id) {
            // The step emptied or rebuilt the goal list (the goal may be gone with it): its result no longer
            // applies. The goal now at the driver's place runs next tick, or the goals are done.
            firstStep_ = true;
            if (currentGoal_ >= GetGoalCount()) SetState(kAIStateGoalsFinished);
            return;
        }
        switch (result) {
            case kExecuteFinished:
                // The cursor stays put, so the next goal slides into its place and runs on the
                // next tick.
                DeleteCurrentGoal();
                firstStep_ = true;
                ports_.EndBattleZoom();
                if (currentGoal_ >= GetGoalCount()) SetState(kAIStateGoalsFinished);
                return;
            case kExecuteNext:
            case kExecuteNextPaused:
                // The next goal runs in this tick, unless the result asked for a pause.
                ++currentGoal_;
                firstStep_ = true;
                if (currentGoal_ >= GetGoalCount()) {
                    SetState(kAIStateGoalsFinished);
                } else if (result == kExecuteNextPaused) {
                    SetState(kAIStatePause);
                } else {
                    continue;
                }
                return;
            case kExecutePauseAgain:
                // The same goal resumes after the pause, with firstStep_ still false.
                SetState(kAIStatePause);
                return;
            case kExecuteRestart:
                // The same goal starts again as a first step on the next tick.
                firstStep_ = true;
                return;
            case kExecutePauseRestart:
                firstStep_ = true;
                SetState(kAIStatePause);
                return;
            // Unknown results end the tick and keep the goal current.
            default:
                return;
        }
    }
    // The loop ran past the last goal while still in the run state.
    if (state_ == kAIStateRunGoals) SetState(kAIStateGoalsFinished);
}

void ComputerPlayer::DeleteCurrentGoal() {
    const auto at = goals_.begin() + currentGoal_;
    // Keeps transportGoalCount_ in step with the transport goals in the list.
    if ((*at)->GetKind() == kGoalTransport) --transportGoalCount_;
    goals_.erase(at);
}

// Does nothing without a runner. Unlike FinishPlanning, the queued bookkeeping and deferred
// removals are dropped, not applied.
void ComputerPlayer::StopPlanning() {
    if (!runner_) return;
    runner_->Stop();
    runner_->Close();
    runner_.reset();
    planActive_ = false;
    queued_.clear();
    removals_.clear();
}

// --- Goal list, wishes, purchases --------------------------------------------------------------------------

bool ComputerPlayer::AddGoal(std::unique_ptr<AIGoal> goal) {
    // A null goal, or a list already at kMaxGoals, is rejected; the rejected goal is destroyed
    // with its unique_ptr.
    if (!goal || GetGoalCount() >= kMaxGoals) return false;
    if (goal->GetKind() == kGoalTransport) ++transportGoalCount_;
    goals_.push_back(std::move(goal));
    return true;
}

// Linear search; the first goal with the id wins.
AIGoal* ComputerPlayer::FindGoalById(int id) const {
    for (const auto& goal : goals_) {
        if (goal->GetId() == id) return goal.get();
    }
    return nullptr;
}

AIGoal* ComputerPlayer::GetGoal(int i) const {
    if (i < 0 || i >= GetGoalCount()) return nullptr;
    return goals_[static_cast<std::size_t>(i)].get();
}

void ComputerPlayer::ClearGoals() {
    goals_.clear();
    transportGoalCount_ = 0;
    // The count held the carried units' reservations too: they are gone with it.
    std::lock_guard<std::mutex> lock(plannerLock_);
    for (auto& planner : planners_) {
        if (planner) planner->SetTransportReservation(false);
    }
    currentGoal_ = 0;
}

bool ComputerPlayer::AddBoughtUnit(const BoughtUnit& bought) {
    if (GetBoughtCount() >= kMaxBought) return false;
    bought_.push_back(bought);
    return true;
}

// --- Planners ----------------------------------------------------------------------------------------------

bool ComputerPlayer::MustQueue() const { return planActive_ && !t_inPlan; }

void ComputerPlayer::RemoveBoughtUnit(Unit& unit) {
    // On the plan's thread, the removal waits for FinishPlanning; elsewhere it takes effect at
    // once.
    if (t_inPlan) {
        removals_.push_back(unit.GetId());
    } else {
        unit.SetState(kUnitGone);
    }
}

// The same condition as MustQueue: other threads see no planned state while a plan runs.
bool ComputerPlayer::PlanHidden() const { return planActive_ && !t_inPlan; }

void ComputerPlayer::AddUnitPlanner(int unitId) {
    if (MustQueue()) {
        queued_.push_back({Bookkeeping::kAdd, unitId});
        return;
    }
    ApplyAdd(unitId);
}

void ComputerPlayer::RemoveUnit(int unitId) {
    if (MustQueue()) {
        queued_.push_back({Bookkeeping::kRemove, unitId});
        return;
    }
    ApplyRemove(unitId);
}

void ComputerPlayer::SetUnitImmobilized(int unitId, bool immobilized) {
    if (MustQueue()) {
        queued_.push_back({immobilized ? Bookkeeping::kImmobile : Bookkeeping::kMobile, unitId});
        return;
    }
    ApplyImmobilized(unitId, immobilized);
}

void ComputerPlayer::ApplyAdd(int unitId) {
    const Unit* unit = team_.FindUnitById(unitId);
    // FindUnitPlanner is called before the lock because it takes plannerLock_ itself and the mutex
    // is not recursive. Unknown units and units that already have a planner are ignored.
    if (unit == nullptr || FindUnitPlanner(unitId) != nullptr) return;
    std::lock_guard<std::mutex> lock(plannerLock_);
    for (std::size_t i = 0; i < planners_.size(); ++i) {
        if (!planners_[i]) {
            planners_[i] = std::make_unique<AIUnitPlanner>(unitId, unit->GetHexPos(), unit->IsAirborne());
            planners_[i]->AttachIndex(plannedTiles_, static_cast<int>(i));
            plannerUnitIds_[i] = unitId;
            // With every slot taken, the unit is silently left without a planner.
            return;
        }
    }
}

void ComputerPlayer::ApplyRemove(int unitId) {
    std::lock_guard<std::mutex> lock(plannerLock_);
    for (std::size_t i = 0; i < planners_.size(); ++i) {
        if (planners_[i] && planners_[i]->GetUnitId() == unitId) {
            planners_[i].reset();
            // The id mirror is reset to 0 so that FindUnitPlanner stops matching this slot.
            plannerUnitIds_[i] = 0;
            return;
        }
    }
}

void ComputerPlayer::ApplyImmobilized(int unitId, bool immobilized) {
    AIUnitPlanner* planner = FindUnitPlanner(unitId);
    // A unit without a planner keeps its goals and claim.
    if (planner == nullptr) return;
    planner->SetImmobilized(immobilized);
    if (!immobilized) return;
    // An immobilised unit leaves the first front goal that holds it, and whatever goal claimed it.
    for (const auto& goal : goals_) {
        // The kind check guards the cast, so only front goals are asked.
        auto* front = goal->GetKind() == kGoalFront ? dynamic_cast<AIFrontGoal*>(goal.get()) : nullptr;
        if (front != nullptr && front->HoldsUnit(unitId)) {
            front->DropUnit(unitId);
            break;
        }
    }
    if (Unit* unit = team_.FindUnitById(unitId)) unit->SetAIGoalId(0);
}

bool ComputerPlayer::IsUnitImmobilized(int unitId) const {
    const AIUnitPlanner* planner = FindUnitPlanner(unitId);
    return planner != nullptr && planner->IsImmobilized();
}

AIUnitPlanner* ComputerPlayer::FindUnitPlanner(int unitId) const {
    // Free slots hold id 0, so id 0 is refused rather than matched to an empty slot. The returned
    // pointer stays valid only until that slot is reset.
    if (unitId == 0) return nullptr;
    std::lock_guard<std::mutex> lock(plannerLock_);
    for (std::size_t i = 0; i < plannerUnitIds_.size(); ++i) {
        if (plannerUnitIds_[i] == unitId) return planners_[i].get();
    }
    return nullptr;
}

AIUnitPlanner* ComputerPlayer::GetPlanner(int slot) const {
    // The bounds check runs before the lock, using the slot count.
    if (slot < 0 || slot >= static_cast<int>(planners_.size())) return nullptr;
    std::lock_guard<std::mutex> lock(plannerLock_);
    return planners_[static_cast<std::size_t>(slot)].get();
}

int ComputerPlayer::FindUnitTargetingTile(HexCoord hex, bool airborneOnly) const {
    if (PlanHidden()) return 0;
    int airborneMatch = 0;
    // Only the planners whose planned tile is the hex, in slot order (all of them for a hex off the map).
    std::uint64_t slots = IsValidHex(hex) ? plannedTiles_.At(hex) : (std::uint64_t{1} << planners_.size()) - 1;
    if (slots == 0) return 0;
    std::lock_guard<std::mutex> lock(plannerLock_);
    // Each pass handles the lowest set bit and then clears it: 0b1010 visits slot 1, then slot 3.
    // A slot counts only if its planner's own target equals hex.
    for (; slots != 0; slots &= slots - 1) {
        const auto& planner = planners_[static_cast<std::size_t>(std::countr_zero(slots))];
        HexCoord tile;
        if (!planner || !planner->GetTarget(tile) || !(tile == hex)) continue;
        const Unit* unit = team_.FindUnitById(planner->GetUnitId());
        const bool airborne = unit != nullptr && unit->IsAirborne();
        // A ground match returns at once unless only airborne units are wanted. For airborne
        // matches the last one found is kept.
        if (!airborne && !airborneOnly) return planner->GetUnitId();
        if (airborne) airborneMatch = planner->GetUnitId();
    }
    return airborneMatch;
}

// Appends to `out` without clearing it, and always returns true.
bool ComputerPlayer::ListTargetedTiles(std::vector<HexCoord>& out) const {
    // While the worker plans, the other threads see no planned tile (FindUnitTargetingTile answers 0).
    if (PlanHidden()) return true;
    std::lock_guard<std::mutex> lock(plannerLock_);
    for (const auto& planner : planners_) {
        HexCoord tile;
        if (planner && planner->GetTarget(tile)) out.push_back(tile);
    }
    return true;
}

bool ComputerPlayer::GetUnitPlannedTile(int unitId, HexCoord& out) const {
    if (PlanHidden()) return false;
    const AIUnitPlanner* planner = FindUnitPlanner(unitId);
    return planner != nullptr && planner->GetTarget(out);
}

void ComputerPlayer::SetUnitPlannedTile(int unitId, HexCoord tile) {
    if (AIUnitPlanner* planner = FindUnitPlanner(unitId)) planner->SetPlannedTile(tile);
}

bool ComputerPlayer::IsUnitMakingWay(int unitId) const {
    const AIUnitPlanner* planner = FindUnitPlanner(unitId);
    return planner != nullptr && planner->IsMakingWay();
}

void ComputerPlayer::RequestMakeWay(int unitId) {
    if (AIUnitPlanner* planner = FindUnitPlanner(unitId)) planner->RequestMakeWay();
}

// --- Unit table --------------------------------------------------------------------------------------------

UnitTableEntry* ComputerPlayer::FindTableEntry(int unitId, bool create) {
    if (unitId == 0) return nullptr;
    for (auto& entry : unitTable_) {
        if (entry.unitId == unitId) return &entry;
        if (entry.unitId == 0) {
            // Entries fill from the front, so the first free one ends the used part.
            if (!create) return nullptr;
            entry = UnitTableEntry{unitId, 0.0f, 0};
            return &entry;
        }
    }
    // A full table with no match gives null, so AddPlannedDamage and SetUnitClaim drop the value.
    return nullptr;
}

float ComputerPlayer::GetPlannedDamage(int unitId) const {
    // anyPlannedDamage_ skips the search on turns where no damage was planned.
    if (PlanHidden() || !anyPlannedDamage_) return 0.0f;
    for (const auto& entry : unitTable_) {
        if (entry.unitId == 0) break;
        if (entry.unitId == unitId) return entry.plannedDamage;
    }
    return 0.0f;
}

void ComputerPlayer::AddPlannedDamage(int unitId, float amount) {
    if (UnitTableEntry* entry = FindTableEntry(unitId, true)) {
        entry->plannedDamage += amount;
        anyPlannedDamage_ = true;
    }
}

int ComputerPlayer::GetUnitClaim(int unitId) const {
    for (const auto& entry : unitTable_) {
        if (entry.unitId == 0) break;
        if (entry.unitId == unitId) return entry.claimGoalId;
    }
    return 0;
}

void ComputerPlayer::SetUnitClaim(int unitId, int goalId) {
    if (UnitTableEntry* entry = FindTableEntry(unitId, true)) entry->claimGoalId = goalId;
}

void ComputerPlayer::ClearUnitTable() {
    // Run at every turn start, so damage and claims last one turn.
    unitTable_.fill(UnitTableEntry{});
    anyPlannedDamage_ = false;
}

// --- Turn step and transport -------------------------------------------------------------------------------

void ComputerPlayer::RequestTransport(AIUnitPlanner& planner, HexCoord destination) {
    // A unit that already has a transport goal is ignored.
    if (planner.GetTransportGoalId() != 0) return;
    const Unit* unit = team_.FindUnitById(planner.GetUnitId());
    // The reservation is taken only once per unit, however often the request repeats.
    if (unit != nullptr && unit->GetCarrier() != nullptr && !planner.HoldsTransportReservation()) {
        // A carried unit counts against the cap at once; its goal takes this count over.
        ReserveTransportGoal();
        planner.SetTransportReservation(true);
    }
    planner.SetWantsTransport(true, destination);
}

void ComputerPlayer::TurnStep(AIUnitPlanner& planner) {
    Unit* unit = team_.FindUnitById(planner.GetUnitId());
    // Dying and gone units are skipped, planner untouched.
    if (unit == nullptr || unit->GetState() == kUnitDying || unit->GetState() == kUnitGone) return;
    planner.ClearPendingOrders();
    planner.ClearPlannedTile();
    if (planner.GetTransportGoalId() == 0 && planner.GetResupplyGoalId() == 0 && unit->NeedsResupply(0.6f, false)) {
        std::unique_ptr<AIGoal> goal = factory_->MakeResupplyGoal(*this, planner.GetUnitId());
        // The id is read before AddGoal takes the goal. When AddGoal refuses it, no id is recorded
        // and the request repeats next turn.
        const int id = goal ? goal->GetId() : 0;
        if (AddGoal(std::move(goal))) planner.SetResupplyGoalId(id);
    }
    if (planner.WantsTransport() && IsShipType(unit->GetType())) {
        // A ship is never carried: its request ends here and leaves no count behind.
        planner.SetWantsTransport(false, planner.GetTransportDestination());
    } else if (planner.WantsTransport()) {
        const bool carried = unit->GetCarrier() != nullptr;
        // The carried unit's own reservation already counts against the cap.
        const int others = transportGoalCount_ - (planner.HoldsTransportReservation() ? 1 : 0);
        // Carried units pass whatever the count. With a count of 3 that includes this unit's
        // reservation, others is 2.
        if (others < kMaxTransportGoals || carried) {
            std::unique_ptr<AIGoal> goal =
                factory_->MakeTransportGoal(*this, planner.GetUnitId(), planner.GetTransportDestination());
            const int id = goal ? goal->GetId() : 0;
            if (planner.HoldsTransportReservation()) {
                // The reservation is released just before AddGoal, so the new goal's count
                // replaces it: 3 drops to 2, then returns to 3.
                ReleaseTransportReservation();
                planner.SetTransportReservation(false);
            }
            if (AddGoal(std::move(goal))) planner.SetTransportGoalId(id);
            // The request is cleared even when AddGoal refused the goal.
            planner.SetWantsTransport(false, planner.GetTransportDestination());
        }
    }
    // Any reservation left without a pending request is released.
    if (planner.HoldsTransportReservation() && !planner.WantsTransport()) {
        ReleaseTransportReservation();
        planner.SetTransportReservation(false);
    }
    // Goal ids whose goals have left the list are reset to 0, so new goals can be made next turn.
    if (planner.GetResupplyGoalId() != 0 && FindGoalById(planner.GetResupplyGoalId()) == nullptr) {
        planner.SetResupplyGoalId(0);
    }
    if (planner.GetTransportGoalId() != 0 && FindGoalById(planner.GetTransportGoalId()) == nullptr) {
        planner.SetTransportGoalId(0);
    }
    planner.SetPosition(unit->GetHexPos());
}

}  // namespace game

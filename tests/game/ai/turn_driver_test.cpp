// The computer player's turn driver: the start waits for scripts, the goal results 0 to 6, the pauses and
// the funds.
#include <gtest/gtest.h>

#include "ai_fakes.h"

namespace ai_test {
namespace {

using TurnDriverTest = ComputerTest;

TEST_F(TurnDriverTest, ATurnWithoutGoalsEndsOneUpdateAfterTheGoalPhase) {
    ai->StartTurn();
    EXPECT_EQ(ai->GetState(), kAIStateTurnStart);
    // The first update after StartTurn starts the plan.
    ai->Update();  // the plan starts (inline, so it has already ended)
    EXPECT_EQ(ai->GetState(), kAIStatePlanning);
    ai->Update();  // taken up, then 2 -> 5 at once
    EXPECT_EQ(ai->GetState(), kAIStateFinishing);
    EXPECT_FALSE(ai->IsTurnOver());
    ai->Update();
    // The turn is over only on the update after the goal phase ends, and the reservations are
    // given back once as it ends.
    EXPECT_TRUE(ai->IsTurnOver());
    EXPECT_EQ(ports.unreserves, 1);
}

// Whether the planning thread has ended by the time the starting update returns is up to the scheduler; the
// goals must start on the same update either way, or every later frame-timed draw of the battle shifts.
TEST_F(TurnDriverTest, AThreadedPlanIsTakenUpOnTheUpdateAfterItStartedHoweverTheThreadsRan) {
    // With the threaded runner, both ways the planning thread can end relative to the starting
    // update are forced in turn.
    ports.threaded = true;
    for (const bool endedInsideStart : {true, false}) {
        SCOPED_TRACE(endedInsideStart ? "plan ended before the starting update returned" : "plan still running");
        ports.finishBeforeStartReturns = endedInsideStart;
        Latch latch;
        int plans = 0;
        // The plan pass counts itself and passes one checkpoint, where the hook below can hold the
        // planning thread.
        factoryLog.pass = [&](ComputerPlayer&, CancelToken& token) {
            ++plans;
            token.Checkpoint();
        };
        // For the still-running case the hook holds the planning thread at its checkpoint until
        // the test releases the latch, so the plan is certainly unfinished when the starting
        // update returns.
        ai->SetCheckpointHook([&](int) {
            if (!endedInsideStart) latch.Hold();
        });
        AddScripted({kExecuteFinished});
        executions.clear();
        ai->StartTurn();
        ai->Update();
        EXPECT_EQ(ai->GetState(), kAIStatePlanning);
        if (endedInsideStart) {
            EXPECT_EQ(plans, 1);
            EXPECT_FALSE(ai->IsPlanPending());
        } else {
            while (!latch.reached.load()) std::this_thread::yield();
            // The thread is held at its checkpoint, so the plan is still pending; after release
            // the test waits until it ends, so both branches reach the next check with a plan that
            // has ended but has not been taken up.
            EXPECT_TRUE(ai->IsPlanPending());
            latch.release.store(true);
            while (ai->IsPlanPending()) std::this_thread::yield();
        }
        EXPECT_TRUE(ai->IsPlanning());  // ended, but not yet taken up
        // In both branches this update takes up the plan and moves to the goal phase, so goal
        // timing does not depend on the scheduler.
        ai->Update();
        EXPECT_FALSE(ai->IsPlanning());
        EXPECT_EQ(ai->GetState(), kAIStateRunGoals);
        EXPECT_EQ(plans, 1);
        // Taking up the plan runs no goal step; the first step comes on the next update.
        EXPECT_TRUE(executions.empty());
        ai->Update();  // the goal's first step
        ASSERT_EQ(executions.size(), 1u);
        EXPECT_TRUE(executions[0].second);
        EXPECT_EQ(ai->GetState(), kAIStateFinishing);
        ai->Update();
        ASSERT_TRUE(ai->IsTurnOver());
        // The hook captures this iteration's latch, so it is cleared before the latch goes out of
        // scope.
        ai->SetCheckpointHook({});
    }
}

TEST_F(TurnDriverTest, PlanningWaitsForTheScriptBlocksAndSeesTheTurnsIncome) {
    int plans = 0;
    int cashSeen = -1;
    factoryLog.pass = [&](ComputerPlayer& player, CancelToken&) {
        ++plans;
        cashSeen = player.GetFunds();
    };
    // The plan must see the funds after the turn's income is added: 100 at the start plus 100 from
    // the two refineries under the fixture's other settings gives the 200 checked below.
    enemy->SetCash(100);
    ports.refineries = 2;
    ports.blockRunning = true;
    ai->StartTurn();
    // While the script blocks are running, the driver stays in the turn start state and no plan
    // pass runs, however many updates pass.
    for (int i = 0; i < 5; ++i) ai->Update();
    EXPECT_EQ(plans, 0);
    EXPECT_EQ(ai->GetState(), kAIStateTurnStart);
    ports.blockRunning = false;
    ai->Update();
    EXPECT_EQ(plans, 1);
    EXPECT_EQ(cashSeen, 200);
}

TEST_F(TurnDriverTest, FundsByModeDifficultyAndRefineries) {
    struct Case {
        int mode;
        int difficulty;
        float donation;
        int refineries;
        int income;
    };
    // Each row gives the income StartTurn should add on top of 1000; fractional and negative
    // donations are included.
    const Case cases[] = {
        {kGameModeCampaign, 0, 0.0f, 0, 0},      {kGameModeCampaign, 1, 0.0f, 0, 20},
        {kGameModeCampaign, 2, 25.9f, 3, 215},   {kGameModeCampaign, 3, -4.7f, 1, 136},
        {kGameModeSkirmish, 3, 0.0f, 0, 70},     {kGameModeSkirmish, 0, 0.0f, 2, 170},
        {kGameModePassAndPlay, 2, 0.0f, 1, 50},
    };
    for (const Case& c : cases) {
        ports.mode = c.mode;
        ports.difficulty = c.difficulty;
        ports.donation = c.donation;
        ports.refineries = c.refineries;
        enemy->SetCash(1000);
        ai->StartTurn();
        EXPECT_EQ(enemy->GetCash(), 1000 + c.income) << c.mode << " " << c.difficulty << " " << c.refineries;
        // Three updates start the plan, take it up and finish the turn with no goals, so each row
        // starts from a fresh turn.
        for (int i = 0; i < 3; ++i) ai->Update();
        ASSERT_TRUE(ai->IsTurnOver());
    }
}

// On a skirmish's first day two engineer wishes, with top priority, no target hex and no goal, are
// added at StartTurn before the plan pass runs, so the pass already counts both.
TEST_F(TurnDriverTest, SkirmishFirstDayWishesForTwoEngineersBeforePlanning) {
    ports.mode = kGameModeSkirmish;
    ports.day = 1;
    int wishesSeen = -1;
    factoryLog.pass = [&](ComputerPlayer& player, CancelToken&) { wishesSeen = player.GetWishCount(); };
    ai->StartTurn();
    ASSERT_EQ(ai->GetWishCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ai->GetWish(i).unitType, UT_ENGINEER);
        EXPECT_EQ(ai->GetWish(i).priority, 10000.0f);
        EXPECT_EQ(ai->GetWish(i).target.column, -1);
        EXPECT_EQ(ai->GetWish(i).goalId, 0);
    }
    // StartTurn also makes the structure goals once on day 1.
    EXPECT_EQ(factoryLog.structureGoalCalls, 1);
    ai->Update();
    EXPECT_EQ(wishesSeen, 2);
}

TEST_F(TurnDriverTest, StructureGoalsAreMadeOnDayOneAndOnceAfterwards) {
    ports.day = 3;
    // Three turns on day 3 make no new structure goals; only the later day 1 turn makes them
    // again.
    for (int turn = 0; turn < 3; ++turn) {
        ai->StartTurn();
        ai->Update();
        ai->Update();
    }
    EXPECT_EQ(factoryLog.structureGoalCalls, 0);  // the fixture's first turn made them
    ports.day = 1;
    ai->StartTurn();
    EXPECT_EQ(factoryLog.structureGoalCalls, 1);
    EXPECT_EQ(ai->GetWishCount(), 0);  // not a skirmish
}

TEST_F(TurnDriverTest, ResultZeroDeletesTheGoalWithoutAdvancingAndEndsTheZoom) {
    // A goal answering kExecuteFinished is deleted, the current index stays 0 so the second goal
    // moves into that slot, and the zoom is ended once.
    const int first = AddScripted({kExecuteFinished});
    const int second = AddScripted({kExecuteAgain});
    StartAndPlan();
    ai->Update();
    EXPECT_EQ(ai->FindGoalById(first), nullptr);
    EXPECT_EQ(ai->GetCurrentGoal(), 0);
    EXPECT_EQ(ports.zoomEnds, 1);
    // The next update runs the goal that moved into the slot, from its first step.
    ai->Update();
    ASSERT_EQ(executions.size(), 2u);
    EXPECT_EQ(executions[1], std::make_pair(second, true));
}

TEST_F(TurnDriverTest, TheLastGoalFinishingEndsTheGoalPhaseInTheSameTick) {
    // When the last goal finishes, the driver moves to the finishing state in the same update,
    // with the goal list empty.
    AddScripted({kExecuteFinished});
    StartAndPlan();
    ai->Update();
    EXPECT_EQ(ai->GetState(), kAIStateFinishing);
    EXPECT_EQ(ai->GetGoalCount(), 0);
    ai->Update();
    EXPECT_TRUE(ai->IsTurnOver());
}

TEST_F(TurnDriverTest, ResultOneRunsTheNextGoalInTheSameTickAndKeepsTheGoal) {
    // kExecuteNext runs the following goal within the same update; after the last one the phase
    // ends, but both goals stay in the list.
    const int first = AddScripted({kExecuteNext});
    const int second = AddScripted({kExecuteNext});
    StartAndPlan();
    ai->Update();
    ASSERT_EQ(executions.size(), 2u);
    EXPECT_EQ(executions[0], std::make_pair(first, true));
    EXPECT_EQ(executions[1], std::make_pair(second, true));
    EXPECT_EQ(ai->GetState(), kAIStateFinishing);
    EXPECT_EQ(ai->GetGoalCount(), 2);  // unfinished goals stay for the next turn
}

TEST_F(TurnDriverTest, ResultTwoMovesOnAfterAPauseOf25QuietTicks) {
    AddScripted({kExecuteNextPaused});
    const int second = AddScripted({kExecuteAgain});
    StartAndPlan();
    ai->Update();
    EXPECT_EQ(ai->GetState(), kAIStatePause);
    // The pause starts at 0.5 left.
    EXPECT_FLOAT_EQ(ai->GetPauseLeft(), 0.5f);
    // Ticks while ports.busy or ports.structureBusy is set do not count down the pause: 80 busy
    // ticks still leave the driver paused.
    ports.busy = true;
    for (int i = 0; i < 40; ++i) ai->Update();
    ports.busy = false;
    ports.structureBusy = true;
    for (int i = 0; i < 40; ++i) ai->Update();
    ports.structureBusy = false;
    EXPECT_EQ(ai->GetState(), kAIStatePause);
    int ticks = 0;
    while (ai->GetState() == kAIStatePause && ticks < 100) {
        ai->Update();
        ++ticks;
    }
    // Only quiet ticks count down, and the 0.5 runs out after about 25 of them; the range allows
    // one tick either way.
    EXPECT_GE(ticks, 24);
    EXPECT_LE(ticks, 26);
    // The update after the pause runs the second goal from its first step.
    ai->Update();
    EXPECT_EQ(executions.back(), std::make_pair(second, true));
}

TEST_F(TurnDriverTest, AQuickPauseEndsOnTheFirstQuietTick) {
    // In quick mode a pause lasts only until the first tick on which nothing is busy.
    ports.quick = true;
    AddScripted({kExecutePauseAgain, kExecuteFinished});
    StartAndPlan();
    ai->Update();
    EXPECT_EQ(ai->GetState(), kAIStatePause);
    ports.busy = true;
    ai->Update();
    EXPECT_EQ(ai->GetState(), kAIStatePause);
    ports.busy = false;
    ai->Update();
    EXPECT_EQ(ai->GetState(), kAIStateRunGoals);
}

TEST_F(TurnDriverTest, RepeatAndRestartResults) {
    struct Case {
        int result;
        int stateAfter;
        bool nextFirstStep;
    };
    // Each row gives a step's answer, the state right after it, and whether the goal's next step
    // is a first step: the repeat answers resume mid-goal, the restart answers start over, and an
    // unknown value such as 42 acts as a plain repeat.
    const Case cases[] = {
        {kExecuteAgain, kAIStateRunGoals, false},
        {kExecutePauseAgain, kAIStatePause, false},
        {kExecuteRestart, kAIStateRunGoals, true},
        {kExecutePauseRestart, kAIStatePause, true},
        {42, kAIStateRunGoals, false},
    };
    ports.quick = true;
    for (const Case& c : cases) {
        // Each row starts from an empty goal list and an empty execution log, so its goal is the
        // only one run.
        ai->ClearGoals();
        executions.clear();
        const int id = AddScripted({c.result, kExecuteFinished});
        StartAndPlan();
        ai->Update();
        EXPECT_EQ(ai->GetState(), c.stateAfter) << c.result;
        while (ai->GetState() == kAIStatePause) ai->Update();
        ai->Update();
        ASSERT_EQ(executions.size(), 2u) << c.result;
        EXPECT_EQ(executions[0], std::make_pair(id, true));
        EXPECT_EQ(executions[1], std::make_pair(id, c.nextFirstStep)) << c.result;
        ai->Update();
        EXPECT_TRUE(ai->IsTurnOver());
    }
}

// A goal whose step empties the whole goal list (as a rebuild of the structure goals does) before it answers.
class ListClearingGoal : public AIGoal {
public:
    ListClearingGoal(ComputerPlayer& player, int result) : player_(player), result_(result) {}
    int GetKind() const override { return kGoalUnit; }
    void Score() override {}
    void Plan() override {}
    int Execute(bool) override {
        // The clear deletes this goal: only locals are used after it.
        const int result = result_;
        ComputerPlayer& player = player_;
        player.ClearGoals();
        return result;
    }

private:
    ComputerPlayer& player_;
    int result_;
};

TEST_F(TurnDriverTest, TheTurnEndsWhenTheGoalsAreClearedWhileTheyRun) {
    ports.quick = true;
    // Every answer from kExecuteFinished to kExecutePauseRestart is tried, since the goal list is
    // gone whatever the step returns.
    for (int result = kExecuteFinished; result <= kExecutePauseRestart; ++result) {
        // Cleared by the goal's own step, whatever it answers.
        ASSERT_TRUE(ai->AddGoal(std::make_unique<ListClearingGoal>(*ai, result)));
        AddScripted({kExecuteAgain});
        StartAndPlan();
        // At most ten updates: the driver must find the list empty and end the turn rather than
        // step a goal that no longer exists.
        for (int i = 0; i < 10 && !ai->IsTurnOver(); ++i) ai->Update();
        EXPECT_TRUE(ai->IsTurnOver()) << "result " << result << ", state " << ai->GetState();
        EXPECT_EQ(ai->GetGoalCount(), 0) << result;
    }
    // Cleared between steps, while the driver pauses after the first goal's step.
    AddScripted({kExecuteNextPaused});
    AddScripted({kExecuteAgain});
    StartAndPlan();
    ai->Update();
    ASSERT_EQ(ai->GetState(), kAIStatePause);
    // Clearing during the pause: the driver resumes into an empty list and must still end the
    // turn.
    ai->ClearGoals();
    for (int i = 0; i < 10 && !ai->IsTurnOver(); ++i) ai->Update();
    EXPECT_TRUE(ai->IsTurnOver()) << "state " << ai->GetState();
}

TEST_F(TurnDriverTest, GoalListRefusesThe257thGoal) {
    // Exactly kMaxGoals goals are accepted and one more is refused, leaving the count unchanged;
    // build wishes are capped the same way at kMaxWishes.
    for (int i = 0; i < kMaxGoals; ++i) AddScripted({kExecuteNext});
    EXPECT_FALSE(ai->AddGoal(std::make_unique<ScriptedGoal>(kGoalUnit, std::vector<int>{0})));
    EXPECT_EQ(ai->GetGoalCount(), kMaxGoals);
    for (int i = 0; i < kMaxWishes; ++i) EXPECT_TRUE(ai->AddBuildWish({UT_TROOPER, 1.0f, {-1, -1}, 0}));
    EXPECT_FALSE(ai->AddBuildWish({UT_TROOPER, 1.0f, {-1, -1}, 0}));
}

TEST_F(TurnDriverTest, GoalIdsCountUpFromOneAndAreFoundById) {
    // Ids start at 1 and are not reused after ClearGoals, so the third goal added gets 3 even
    // though the list was emptied.
    const int a = AddScripted({0});
    const int b = AddScripted({0});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(ai->FindGoalById(b)->GetId(), b);
    EXPECT_EQ(ai->FindGoalById(99), nullptr);
    ai->ClearGoals();
    EXPECT_EQ(ai->GetGoalCount(), 0);
    EXPECT_EQ(AddScripted({0}), 3);
}

}  // namespace
}  // namespace ai_test

// The computer player's plan on its own thread while the main thread draws the battle, moves the gate of the
// Iron Gate mission and takes it down, as the shipped game does while a plan runs: nothing the plan reads may
// be written by those frames. The plan is started through the real driver on the real threaded runner; the
// frames never ask the runner whether it has ended (an ask that sees the end orders everything the plan did
// before the frames that follow, and a thread checker then sees no race at all), and nothing else waits for
// the plan before they run. Under ThreadSanitizer a plan that reads the live level model is reported here
// however the two threads are scheduled; in any build the plan must equal the plan made from the same start
// with no frames beside it, and it must have looked along lines of sight.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "shipped_battle_fixture.h"
#include "datacheck/headless_game.h"
#include "game/ai/computer_player.h"
#include "game/core/computer_player_factory.h"
#include "game/core/frozen_level_sight.h"
#include "game/units/unit.h"
#include "game/units/unit_order.h"

namespace core_test {
namespace {

constexpr const char* kGateMission = "Campaigns/Standard/Mission08";
constexpr std::uint32_t kPlanSeed = 20261213;

class PlanBesideFramesTest : public ShippedDataTest {
protected:
    static constexpr std::chrono::nanoseconds kFrame{60'000'000};

    PlanBesideFramesTest() {
        engineClock = [this] { return now; };
        // The program's own computer player: the threaded runner, the level's ports.
        parts.createAIPlayer = CreateComputerPlayer;
        parts.campaignContext = this;
        parts.createCampaign = [](void*) -> std::unique_ptr<CampaignInfo> {
            auto campaign = std::make_unique<datacheck::OneMissionCampaign>();
            campaign->folder = kGateMission;
            return campaign;
        };
    }

    // Loads the mission as the campaign does and lets a few frames run on the stepped clock, so that every
    // unit, the gate too, has its model in the scene.
    void LoadMission() {
        ASSERT_EQ(game->SelectCampaign("standard"), 1);
        game->SetState(kGameLoadCampaign);
        RunFrames(3);
        ASSERT_NE(game->GetLevel(), nullptr);
        ASSERT_NE(view->GetSceneLevel().GetModelNode(), nullptr) << "the level model did not load";
    }
    void RunFrames(int count) {
        int frames = 0;
        afterFrame = [&](int) {
            now += kFrame;
            if (++frames >= count) game->RequestQuit();
        };
        quitAfterFrame = false;
        game->RunMainLoop();
        afterFrame = nullptr;
    }

    ComputerPlayer* Computer() const {
        const Team* team = game->GetTeamManager()->FindTeam(kTeamEnemy);
        return team != nullptr ? dynamic_cast<ComputerPlayer*>(team->GetAIPlayer()) : nullptr;
    }
    Unit* Gate() const {
        TeamManager* teams = game->GetTeamManager();
        for (int slot = 0; slot < kTeamKindCount; ++slot) {
            const Team* team = teams->GetTeam(slot);
            for (int i = 0; team != nullptr && i < kMaxTeamUnits; ++i) {
                Unit* unit = team->GetUnit(i);
                if (unit != nullptr && unit->IsDoor()) return unit;
            }
        }
        return nullptr;
    }

    // The plan as the goals will carry it out: every goal's kind and score in their order, and every planner's
    // unit with the orders it holds and their target hexes. Units by type and hex, not by id, so that two
    // loads of the mission compare.
    static std::string Describe(const ComputerPlayer& ai) {
        std::string text;
        char line[160];
        for (int i = 0; i < ai.GetGoalCount(); ++i) {
            const AIGoal* goal = ai.GetGoal(i);
            std::snprintf(line, sizeof line, "goal %d kind %d score %.5f\n", i, goal->GetKind(),
                          static_cast<double>(goal->GetScore()));
            text += line;
        }
        for (int slot = 0; slot < kMaxTeamUnits; ++slot) {
            const AIUnitPlanner* planner = ai.GetPlanner(slot);
            if (planner == nullptr) continue;
            const Unit* unit = ai.FindAnyUnit(planner->GetUnitId());
            std::snprintf(line, sizeof line, "planner %d: type %d at %s, damage planned on it %.3f, orders", slot,
                          unit != nullptr ? unit->GetType() : 0,
                          unit != nullptr ? FormatHexLabel(unit->GetHexPos()).c_str() : "-",
                          static_cast<double>(ai.GetPlannedDamage(planner->GetUnitId())));
            text += line;
            for (int o = 0; o < planner->GetPendingCount(); ++o) {
                const UnitOrder* order = planner->GetPendingOrder(o);
                HexCoord target;
                const bool hasTarget = order != nullptr && order->GetTargetHex(target);
                text += " " + std::to_string(order != nullptr ? order->Kind() : -1) + "@" +
                        (hasTarget ? FormatHexLabel(target) : std::string("-"));
            }
            text += "\n";
        }
        return text;
    }

    // Starts the computer player's turn and its plan from the loaded mission, with the plan's seed fixed. With
    // frames, the battle is drawn while the plan runs, the gate moving in each frame and taken down halfway;
    // the plan is then taken up by the driver, which asks the runner only now. The plan described, or "" when
    // it did not start.
    std::string Plan(bool framesBeside, int& sightAsks) {
        ComputerPlayer* ai = Computer();
        Unit* gate = Gate();
        EXPECT_NE(ai, nullptr);
        EXPECT_NE(gate, nullptr) << "the gate of the mission was not placed";
        if (ai == nullptr || gate == nullptr) return "";
        game->GetRandomStreams().Reseed(0, kPlanSeed);
        ai->StartTurn();
        for (int i = 0; i < 100 && ai->GetState() == kAIStateTurnStart; ++i) ai->Update();
        EXPECT_EQ(ai->GetState(), kAIStatePlanning);
        if (ai->GetState() != kAIStatePlanning) return "";
        const auto* sight = dynamic_cast<const FrozenLevelSight*>(ai->PlanMap().GetSightBlockers().get());

        if (framesBeside) {
            for (int frame = 0; frame < kFramesBeside; ++frame) {
                now += kFrame;
                // The gate's model moves in each frame's unit animations, and the frame rebuilds the world
                // matrices of the whole level model it hangs under.
                game->Render(false, false);
                if (frame == kFramesBeside / 2) {
                    // Taken down as a destroyed gate goes: out of the level model's children, then deleted.
                    gate->GetView().Detach();
                    gate->GetView().DestroyModel();
                }
            }
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (ai->GetState() == kAIStatePlanning && std::chrono::steady_clock::now() < giveUp) {
            ai->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_NE(ai->GetState(), kAIStatePlanning) << "the plan did not end";
        sightAsks = sight != nullptr ? sight->GetAskCount() : -1;
        return Describe(*ai);
    }

    static constexpr int kFramesBeside = 8;
    std::chrono::nanoseconds now{1'000'000'000};
};

TEST_F(PlanBesideFramesTest, ThePlanOfTheGateMissionIsTheSameWithTheBattleDrawnBesideIt) {
    ASSERT_NO_FATAL_FAILURE(LoadMission());
    int quietAsks = 0;
    const std::string quiet = Plan(false, quietAsks);
    ASSERT_FALSE(quiet.empty());

    // The same start again: the mission loaded afresh, the plan's seed the same.
    game->SetState(kGameRestartLevel);
    ASSERT_NO_FATAL_FAILURE(LoadMission());
    int besideAsks = 0;
    const std::string beside = Plan(true, besideAsks);
    ASSERT_FALSE(beside.empty());

    std::printf("the plan (%d lines of sight asked):\n%s", besideAsks, beside.c_str());
    EXPECT_GT(quietAsks, 0) << "the plan did not ask its copy of the level for a line of sight";
    EXPECT_EQ(besideAsks, quietAsks);
    EXPECT_NE(beside.find("goal 0"), std::string::npos) << "the plan made no goal";
    EXPECT_EQ(beside, quiet) << "the frames drawn beside the plan changed it";
}

}  // namespace
}  // namespace core_test

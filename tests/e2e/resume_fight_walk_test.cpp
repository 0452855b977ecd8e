// A resumed battle fights as a new one does, through the real program on one user folder, with the battles'
// close-ups on and off: a skirmish is started, its first day played (the computer's side drives up to the
// player's units) and saved to a slot; the program is closed in the player's turn and started again, which
// resumes the autosave. There the player's attack lands and ends, and the computer's turn, watched at its own
// pace (no fast-forward, so that the close-ups play when they are on), hurts the player's side and ends. The
// battle is then left for the main menu, the slot loaded with Load Game, and the same is played again.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/battle_orders.h"
#include "e2e/battle_walks.h"
#include "e2e/frame_audit.h"
#include "e2e/save_walks.h"
#include "game/battle/battle_context.h"
#include "game/core/game.h"
#include "game/core/player_profile.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {
namespace {

constexpr int kSlot = 1;
// A computer's turn played at its own pace, close-ups and all, ends well within this.
constexpr int kComputerTurnLimit = 300 * kSeconds;

// The health of the side's units on the map, summed.
float SideHealth(ProgramDriver& d, int side) {
    const game::Team* team = d.GetGame().GetTeamManager()->FindTeam(side);
    float health = 0.0f;
    for (int slot = 0; team != nullptr && slot < game::kMaxTeamUnits; ++slot) {
        const game::Unit* unit = team->GetUnit(slot);
        if (unit != nullptr && unit->GetState() != game::kUnitGone) health += unit->GetHealth();
    }
    return health;
}

class ResumeFightWalk : public ::testing::TestWithParam<bool> {
protected:
    bool CloseUps() const { return GetParam(); }

    // The player's turn of a resumed battle played on: one of its units attacks an enemy, and the hit
    // must land and the order end; then the turn ends and the computer's turn must hurt the player's side and
    // end on the next day. With close-ups on, both attacks are seen in a close-up.
    void PlayOn(ProgramDriver& d, const std::string& walk) {
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn() && !d.IsBannerShowing(); }, 30 * kSeconds))
            << "state " << d.State();
        const int human = d.CurrentSide();
        const int day = d.Day();
        game::Team& team = *CurrentTeam(d);
        int zoomedFrames = 0;
        const auto watchZoom = [&] {
            if (d.GetGame().IsBattleZoomActive()) ++zoomedFrames;
        };
        // A unit with an enemy in reach attacks it; else the first that can march beside one does.
        bool hit = false;
        for (const bool march : {false, true}) {
            for (const int id : OwnUnitIds(team)) {
                game::Unit* unit = LiveUnit(team, id);
                game::HexCoord goal;
                if (unit == nullptr || (march && !(FightGoal(d, *unit, human, goal) && MoveToward(d, *unit, goal, true)))) {
                    continue;
                }
                unit = LiveUnit(team, id);
                hit = unit != nullptr && AttackWith(d, *unit, human, watchZoom);
                if (hit) break;
            }
            if (hit) break;
        }
        EXPECT_TRUE(hit) << walk << ": no attack of the player's did damage";
        EXPECT_TRUE(d.IsHumanTurn()) << walk << ": the player's attack never ended; state " << d.State();
        EXPECT_EQ(zoomedFrames > 0, CloseUps()) << walk << ": the player's attack was shown in " << zoomedFrames
                                                << " close-up frames";
        d.DumpPng(Png(walk + "_player_attacked"));

        const float before = SideHealth(d, human);
        zoomedFrames = 0;
        ASSERT_TRUE(EndTurn(d)) << walk << ": the turn did not end; state " << d.State();
        const bool back = d.WaitFor(
            [&] {
                watchZoom();
                return d.CurrentSide() == human && d.IsHumanTurn();
            },
            kComputerTurnLimit);
        if (!back) d.DumpPng(Png(walk + "_computer_stuck"));
        ASSERT_TRUE(back) << walk << ": the computer's turn never ended; day " << d.Day() << " side "
                          << d.CurrentSide() << " state " << d.State();
        EXPECT_EQ(d.Day(), day + 1);
        EXPECT_LT(SideHealth(d, human), before) << walk << ": the computer's turn hurt none of the player's units";
        EXPECT_EQ(zoomedFrames > 0, CloseUps()) << walk << ": the computer's turn showed " << zoomedFrames
                                                << " close-up frames";
        d.DumpPng(Png(walk + "_computer_played"));
        std::printf("%s: day %d, the player's side at %.2f health after the computer's turn (%.2f before)\n",
                    walk.c_str(), d.Day(), SideHealth(d, human), before);
    }
};

TEST_P(ResumeFightWalk, AfterARestartAndAfterLoadGameAttacksLandAndEveryTurnEnds) {
    const std::string walk = CloseUps() ? "resume_fight_close_ups" : "resume_fight";
    ProgramDriver driver;
    FrameAudit audit(driver);
    int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds));
        game::PlayerProfile& profile = d.Profile();
        const std::uint32_t options = profile.GetOptionFlags();
        profile.SetOptionFlags(CloseUps() ? options | game::kOptionZoomBattles : options & ~game::kOptionZoomBattles);
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        // The first day: the computer's side moves up to the player's units.
        ASSERT_TRUE(EndTurnAndWaitForComputer(d)) << "state " << d.State() << " side " << d.CurrentSide();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn() && !d.IsBannerShowing(); }, 30 * kSeconds));
        SaveToSlot(d, kSlot, walk);
    });
    ASSERT_EQ(code, 0);

    code = driver.Run(
        [&](ProgramDriver& d) {
            // Closed in the player's turn, the program comes back into the battle from the autosave.
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
            ASSERT_EQ((d.Profile().GetOptionFlags() & game::kOptionZoomBattles) != 0, CloseUps());
            ASSERT_NO_FATAL_FAILURE(PlayOn(d, walk + "_restarted"));

            SurrenderToTheMainMenu(d);
            LoadFromTheMainMenu(d, kSlot);
            ASSERT_NO_FATAL_FAILURE(PlayOn(d, walk + "_loaded"));
        },
        60 * 60 * 30);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
}

INSTANTIATE_TEST_SUITE_P(CloseUps, ResumeFightWalk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "On" : "Off");
                         });

}  // namespace
}  // namespace e2e

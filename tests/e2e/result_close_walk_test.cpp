// Closing the program while a battle's result screen shows, through the real program on one user folder: the
// first campaign mission won by marching onto its goal, then a skirmish won once the computer's side is
// cleared from the map; each time the program is closed over the result screen and started again. The next
// start opens on the main menu, not in the battle's last turn to be won a second time: the mission's medal is
// kept from the one win, and the skirmish wins, kills and achievements count that battle once.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/battle_walks.h"
#include "e2e/campaign_walks.h"
#include "e2e/frame_audit.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/campaign.h"
#include "game/core/game.h"
#include "game/core/game_ports.h"
#include "game/core/player_profile.h"
#include "game/level/level.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/result_screens.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {
namespace {

using game::ZoneId;

// What the profile counts of the battles played.
struct Counts {
    int firstMissionMedal = 0;
    int skirmishWins = 0;
    int kills = 0;
    int achievements = 0;
    bool autosave = false;
};

Counts TakeCounts(ProgramDriver& d) {
    game::PlayerProfile& profile = d.Profile();
    Counts counts;
    counts.firstMissionMedal = profile.GetMissionResult(profile.GetDifficulty(), 0).value;
    counts.skirmishWins = profile.GetSkirmishWins();
    counts.kills = profile.GetKills();
    int points = 0;
    counts.achievements = d.Zones().Services().achievements->CountEarned(points);
    counts.autosave = profile.IsSlotInUse(game::kAutosaveSlot);
    return counts;
}

void Print(const char* when, const Counts& c) {
    std::printf("%s: first mission's medal %d, skirmish wins %d, kills %d, achievements %d, autosave %s\n", when,
                c.firstMissionMedal, c.skirmishWins, c.kills, c.achievements, c.autosave ? "in use" : "empty");
}

// Waits for the start to settle on the main menu or in a resumed battle's turn; true in the battle.
bool StartsInTheBattle(ProgramDriver& d) {
    EXPECT_TRUE(d.WaitFor([&d] { return d.State() == game::kGameMainMenu || d.IsHumanTurn(); }, 60 * kSeconds))
        << "state " << d.State();
    if (d.IsHumanTurn()) return true;
    EXPECT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
    return false;
}

// The computer's side taken off the map: its units gone and its buildings left to nobody, so that the
// skirmish rule gives the human side the win in the frames that follow.
void ClearTheComputerSide(ProgramDriver& d) {
    game::TeamManager& teams = *d.GetGame().GetTeamManager();
    for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
        game::Team* team = teams.GetTeam(slot);
        if (team == nullptr || team->GetControl() != game::kControlComputer) continue;
        for (int i = 0; i < game::kMaxTeamUnits; ++i) {
            game::Unit* unit = team->GetUnit(i);
            if (unit != nullptr && unit->GetState() != game::kUnitGone) unit->Kill(true, nullptr);
        }
        game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
        for (int s = 0; s < game::kMaxStructures; ++s) {
            game::Structure* structure = structures.GetStructure(s);
            if (structure != nullptr && structure->GetTeam() == team->GetKind()) structure->SetOwner(game::kTeamNeutral);
        }
    }
}

// A start on the menu counts nothing more than the battle closed on its result screen did, and leaves no
// autosave to bring that battle back.
void ExpectNothingCountedAgain(const Counts& start, const Counts& closed) {
    EXPECT_EQ(start.kills, closed.kills);
    EXPECT_EQ(start.achievements, closed.achievements);
    EXPECT_FALSE(start.autosave);
}

bool WinTheSkirmish(ProgramDriver& d) {
    ClearTheComputerSide(d);
    return d.WaitForState(game::kGameWon, 10 * kSeconds) &&
           d.WaitFor([&d] { return d.IsShown(ZoneId::kPassAndPlayResult); }, 20 * kSeconds);
}

TEST(ResultCloseWalk, ABattleClosedOnItsResultScreenOpensOnTheMenuAndCountsOnce) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    int medal = 0;
    Counts won;
    int code = driver.Run(
        [&](ProgramDriver& d) {
            ASSERT_TRUE(OpenCampaignMap(d));
            PlaySelectedMission(d, false);
            const int wonOn = MarchToTheGoal(d, 0);
            ASSERT_GT(wonOn, 0) << "the mission was not won; day " << d.Day() << " state " << d.State();
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMissionWon); }, 20 * kSeconds))
                << "state " << d.State();
            int margin = 0;
            TheCampaign(d)->MedalFor(wonOn - 1, medal, margin);
            std::printf("the first mission won on day %d for medal %d\n", wonOn, medal);
            won = TakeCounts(d);
            Print("the win screen up", won);
        },
        60 * 60 * 30);
    ASSERT_EQ(code, 0);
    ASSERT_GT(medal, 0);
    EXPECT_EQ(won.firstMissionMedal, 0) << "the result is kept when the win screen is left";

    code = driver.Run(
        [&](ProgramDriver& d) {
            const bool resumed = StartsInTheBattle(d);
            const Counts start = TakeCounts(d);
            Print("started again", start);
            if (resumed) {
                ADD_FAILURE() << "the program came back into the won mission, on day " << d.Day();
                // Won a second time and left through the win screen: what that second win counts.
                ASSERT_GT(MarchToTheGoal(d, 0), 0) << "state " << d.State();
                ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMissionWon); }, 20 * kSeconds));
                ASSERT_TRUE(ContinueToTheMap(d));
                Print("won again and left", TakeCounts(d));
                return;
            }
            EXPECT_EQ(start.firstMissionMedal, medal) << "the win closed on its screen was not kept";
            ExpectNothingCountedAgain(start, won);
            ASSERT_TRUE(OpenCampaignMap(d));
            EXPECT_EQ(TheCampaign(d)->GetSelectedMissionIndex(), 1) << "the next mission is not the one offered";
            EXPECT_GE(TheCampaign(d)->GetHighestSelectable(), 1) << "the next mission is not open";
        },
        60 * 60 * 30);
    ASSERT_EQ(code, 0);

    Counts skirmish;
    code = driver.Run(
        [&](ProgramDriver& d) {
            ASSERT_FALSE(StartsInTheBattle(d)) << "the program came back into a battle, on day " << d.Day();
            ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
            const Counts before = TakeCounts(d);
            ASSERT_TRUE(WinTheSkirmish(d)) << "state " << d.State();
            skirmish = TakeCounts(d);
            Print("the skirmish's result screen up", skirmish);
            EXPECT_EQ(skirmish.skirmishWins, before.skirmishWins + 1);
        },
        60 * 60 * 10);
    ASSERT_EQ(code, 0);

    code = driver.Run(
        [&](ProgramDriver& d) {
            const bool resumed = StartsInTheBattle(d);
            const Counts start = TakeCounts(d);
            Print("started again", start);
            if (resumed) {
                ADD_FAILURE() << "the program came back into the won skirmish, on day " << d.Day();
                ASSERT_TRUE(WinTheSkirmish(d)) << "state " << d.State();
                Print("the skirmish won again", TakeCounts(d));
                return;
            }
            EXPECT_EQ(start.skirmishWins, skirmish.skirmishWins);
            ExpectNothingCountedAgain(start, skirmish);
        },
        60 * 60 * 10);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", driver.Stderr().c_str());
}

}  // namespace
}  // namespace e2e

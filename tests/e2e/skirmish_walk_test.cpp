// Skirmish walks through the real program: from the main menu into a battle against the computer player,
// orders given with the pointer, the turn passed to the computer and back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/battle_orders.h"
#include "e2e/battle_walks.h"
#include "e2e/frame_audit.h"
#include "engine/core/int_rect.h"
#include "game/battle/hex_map.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/game.h"
#include "game/level/camera_controller.h"
#include "game/level/level.h"
#include "game/screens/battle_dialogs.h"
#include "game/screens/hud_zones.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/match_setup_zones.h"
#include "game/screens/result_screens.h"
#include "game/screens/shop_zone.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {
namespace {

using game::ZoneId;

// One day of the human side. Each fighting unit attacks what it reaches, else marches on the nearest enemy
// and attacks from there; each engineer captures the nearest structure of another side, marching to it
// first. Then the side buys what it can pay for: engineers at the barracks, tanks at the factory.
void PlayDay(ProgramDriver& d, game::Team& team, int human, DayOrders& done) {
    DayPlan plan;
    plan.captureGoal = [&d, human](const game::Unit& unit) { return CaptureGoal(d, unit, human); };
    plan.marchGoal = [&d, human](const game::Unit& unit, game::HexCoord& goal) {
        return FightGoal(d, unit, human, goal);
    };
    const int cash = team.GetCash();
    const int tank = cash >= 375 ? game::UT_HEAVY_TANK : cash >= 275 ? game::UT_MED_TANK : game::UT_LIGHT_TANK;
    plan.wishes = [tank] {
        return std::vector<std::pair<int, int>>{{game::kStructureBarracks, game::UT_ENGINEER}, {game::kStructureFactory, tank}};
    };
    e2e::PlayDay(d, team, human, plan, done);
}

// The match options of the skirmish setup: each cash slider tapped at its far left (0) or far right (its
// largest amount); back to the setup. True once the profile holds the amounts.
bool SetCash(ProgramDriver& d, const std::array<bool, 4>& most) {
    if (!d.Click(ZoneId::kSkirmishSetup, game::kSkirmishSetupStyle.optionsId)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kMatchOptions); }, 5 * kSeconds)) return false;
    for (std::size_t i = 0; i < most.size(); ++i) {
        const engine::IntRect r = d.ControlRect(ZoneId::kMatchOptions, game::kOptionSliders[i]);
        if (r.width <= 0) return false;
        d.ClickAt(most[i] ? r.x + r.width - 2 : r.x + 2, r.y + r.height / 2);
        d.Frames(3);
    }
    d.DumpPng(Png("match_options"));
    if (!d.Click(ZoneId::kMatchOptions, game::kOptionsDone)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kSkirmishSetup); }, 5 * kSeconds)) return false;
    const std::array<int, 4> options = d.GetGame().GetMatchOptions();
    for (std::size_t i = 0; i < most.size(); ++i) {
        const auto& table = i < 2 ? game::kStartCashTable : game::kBonusCashTable;
        if (options[i] != (most[i] ? table.back() : table.front())) return false;
    }
    return true;
}

// How far the skirmish walk plays.
enum class Until {
    // The side has bought, moved, attacked and captured, and the computer has played a turn.
    kFirstOfEach,
    // Six days of the side's play with five turns of the computer's between them, in which the computer must
    // have bought, moved and attacked: long enough to repeat the computer's planning, short enough to be
    // played twice at once on a loaded machine.
    kSixDays,
    // The skirmish rule gives the win, and the result screen leads back to the setup.
    kTheWin,
};

// Each live unit on the map by its id: its side, hex and health.
struct SeenUnit {
    int side = 0;
    game::HexCoord hex;
    float health = 0.0f;
};

std::map<int, SeenUnit> UnitsById(ProgramDriver& d) {
    std::map<int, SeenUnit> units;
    game::TeamManager* teams = d.GetGame().GetTeamManager();
    for (int slot = 0; teams != nullptr && slot < game::kTeamKindCount; ++slot) {
        const game::Team* team = teams->GetTeam(slot);
        for (int index = 0; team != nullptr && index < game::kMaxTeamUnits; ++index) {
            const game::Unit* unit = team->GetUnit(index);
            if (unit == nullptr || unit->GetState() == game::kUnitGone) continue;
            units[unit->GetId()] = SeenUnit{team->GetKind(), unit->GetHexPos(), unit->GetHealth()};
        }
    }
    return units;
}

// What the computer did in its turns, told from the units before and after each: a unit of its own that was
// not there before was bought, one that stands elsewhere moved, and a unit of the human side that lost health
// or is gone was attacked.
struct ComputerPlay {
    int bought = 0;
    int moves = 0;
    int attacks = 0;

    void Add(const std::map<int, SeenUnit>& before, const std::map<int, SeenUnit>& after, int human) {
        for (const auto& [id, unit] : after) {
            if (unit.side == human) continue;
            const auto was = before.find(id);
            if (was == before.end()) {
                ++bought;
            } else if (was->second.hex != unit.hex) {
                ++moves;
            }
        }
        for (const auto& [id, unit] : before) {
            if (unit.side != human) continue;
            const auto now = after.find(id);
            if (now == after.end() || now->second.health < unit.health) ++attacks;
        }
    }
};

// The skirmish against the computer on the smallest map, set up and played by real orders as a player would:
// the shop, moves, attacks and captures with the pointer, the turn handed to the computer whose turn must end,
// day after day as far as the walk goes. Each day prints its frame and the board.
void PlayTheSkirmish(Until until) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const int code = driver.Run(
        [until](ProgramDriver& d) {
            // The player's side starts rich with a large daily bonus, the computer's with nothing: the battle
            // is won in days rather than weeks.
            ASSERT_TRUE(OpenSkirmishSetup(d)) << "state " << d.State();
            ASSERT_TRUE(SetCash(d, {true, false, true, false})) << "the match options were not kept";
            ASSERT_TRUE(PlaySkirmish(d)) << "state " << d.State();
            const int human = d.CurrentSide();
            EXPECT_EQ(d.Day(), 1);
            d.DumpPng(Png("battle"));
            game::Team* team = CurrentTeam(d);
            ASSERT_NE(team, nullptr);
            // The wheel zooms the camera out as far as it goes: more of the map at a glance, fewer pans.
            const float zoomBefore = d.GetGame().GetCameraController()->GetZoom();
            d.Wheel(-8);
            EXPECT_GT(d.GetGame().GetCameraController()->GetZoom(), zoomBefore) << "the wheel does not zoom out";

            // The shop of the barracks: an engineer bought.
            game::Structure* barracks = OwnProducer(d, human, game::kStructureBarracks);
            ASSERT_NE(barracks, nullptr) << "the human side has no barracks with a free pad";
            const int cashBefore = team->GetCash();
            ASSERT_TRUE(Buy(d, *team, *barracks, game::UT_ENGINEER, true)) << "state " << d.State();
            EXPECT_LT(team->GetCash(), cashBefore);

            DayOrders done;
            ComputerPlay computer;
            constexpr int kDays = 40;
            constexpr int kShortDays = 6;
            for (int day = 1; day <= kDays && BattleGoesOn(d); ++day) {
                PlayDay(d, *team, human, done);
                std::printf("day %d (frame %d): bought %d moves %d attacks %d captures %d; enemy units %zu, cash %d\n",
                            d.Day(), d.Frame(), done.bought, done.moves, done.attacks, done.captures,
                            EnemyUnits(d, human).size(), team->GetCash());
                std::printf("%s\n", FormatSnapshot(TakeSnapshot(d)).c_str());
                if (!BattleGoesOn(d) || (until == Until::kSixDays && day == kShortDays)) break;
                const std::map<int, SeenUnit> before = UnitsById(d);
                ASSERT_TRUE(EndTurnAndWaitForComputer(d) || d.State() == game::kGameWon || d.State() == game::kGameLost)
                    << "the computer's turn did not end; state " << d.State() << " side " << d.CurrentSide();
                computer.Add(before, UnitsById(d), human);
                if (day == 1) d.DumpPng(Png("battle_day2"));
                if (until == Until::kFirstOfEach && done.moves > 0 && done.attacks > 0 && done.captures > 0) break;
            }
            EXPECT_GT(done.moves, 0) << "no unit moved";
            EXPECT_GT(done.attacks, 0) << "no attack by day " << d.Day();
            EXPECT_GT(done.captures, 0) << "no capture by day " << d.Day();
            if (until == Until::kSixDays) {
                EXPECT_EQ(d.Day(), kShortDays) << "the battle ended early";
                EXPECT_GT(computer.bought, 0) << "the computer bought nothing";
                EXPECT_GT(computer.moves, 0) << "the computer moved no unit";
                EXPECT_GT(computer.attacks, 0) << "the computer attacked nothing";
                std::printf("the computer bought %d, moved %d times and attacked %d times\n", computer.bought,
                            computer.moves, computer.attacks);
            }
            if (until != Until::kTheWin) return;
            ASSERT_TRUE(d.WaitForState(game::kGameWon, 10 * kSeconds))
                << "not won by day " << d.Day() << "; state " << d.State();
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPassAndPlayResult); }, 20 * kSeconds));
            d.DumpPng(Png("skirmish_won"));
            ASSERT_TRUE(d.Click(ZoneId::kPassAndPlayResult, game::kResultContinue));
            EXPECT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kSkirmishSetup); }, 20 * kSeconds))
                << "state " << d.State();
        },
        60 * 60 * 60);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", driver.Stderr().c_str());
}

TEST(SkirmishWalk, BuysMovesAttacksCapturesAndTheComputerPlaysItsTurns) { PlayTheSkirmish(Until::kFirstOfEach); }

// Five turns of the computer's: the walk that is played twice at once, where both runs must print the same days.
TEST(SkirmishWalk, SixDaysWithTheComputerBuyingMovingAndAttacking) { PlayTheSkirmish(Until::kSixDays); }

// Fifteen days or so of both sides' play.
TEST(SkirmishWalk, WonByTheSkirmishRule) { PlayTheSkirmish(Until::kTheWin); }

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

// The human side gives no orders and ends its turns until the computer takes its HQ or its last unit; the
// lose screen shows and leads back to the game-type menu. Some five days of the computer's play.
TEST(SkirmishWalk, LostToTheComputerShowsTheLoseScreenAndLeadsBackToTheMenu) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const int code = driver.Run(
        [](ProgramDriver& d) {
            ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
            constexpr int kDays = 40;
            for (int day = 0; day < kDays && d.State() != game::kGameLost; ++day) {
                if (!EndTurnAndWaitForComputer(d)) break;
            }
            ASSERT_TRUE(d.WaitForState(game::kGameLost, 10 * kSeconds)) << "not lost by day " << d.Day();
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMissionLost); }, 20 * kSeconds));
            d.DumpPng(Png("lose"));
            ASSERT_TRUE(d.Click(ZoneId::kMissionLost, game::kLoseBack));
            EXPECT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kGameType); }, 20 * kSeconds))
                << "state " << d.State();
        },
        60 * 60 * 60);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
}

}  // namespace
}  // namespace e2e

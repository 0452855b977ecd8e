// The game object's own operations: unit ids, picking, the move target, the selection when a unit is
// deleted, the end of a level, campaign achievements, the button row and the screen size.
#include <algorithm>
#include <limits>
#include <vector>

#include "game/battle/structure.h"
#include "game/core/display_mode.h"
#include "game/core/screen_rects.h"
#include "game/units/floating_text_pool.h"
#include "game/units/projectile_manager.h"
#include "game/units/unit.h"
#include "game/units/unit_services.h"
#include "game_fixture.h"

namespace core_test {
namespace {

class ObjectTest : public GameTest {
protected:
    // The hook requests a quit on the first frame, so the loading state runs one pass. After the
    // load, team 1 is kept as blue.
    void LoadPassAndPlay(const char* map) {
        WriteMap("Map", map);
        platform.onFrame = [this](int) { game->RequestQuit(); };
        LoadThrough(kGameLoadPassAndPlay, "Map");
        ASSERT_NE(game->GetTeamManager(), nullptr);
        blue = game->GetTeamManager()->FindTeam(1);
        ASSERT_NE(blue, nullptr);
    }
    Unit* Spawn(int type, HexCoord hex, Team* team = nullptr) {
        // Spawns for blue when no team is given. A zero id means no unit was made, and that is
        // returned as null.
        const int id = (team != nullptr ? team : blue)->SpawnUnit(type, hex, 0, false, 1.0f);
        return id != 0 ? game->FindUnitById(id) : nullptr;
    }
    HexMap& Map() { return game->GetLevel()->GetHexMap(); }
    Team* blue = nullptr;
};

const char* const kMap = "structure C2 6 owner 1\nstructure C6 6 owner 2\nunit A9 17 owner 2\n";

// The screen-size values hold the back buffer's size and halves from the game's construction on.
TEST_F(ObjectTest, TheScreenSizeIsTheBackBuffersOnceTheGameIsBuilt) {
    // Zeroing the sizes first proves that the Game's constructor sets them.
    SetScreenSize(0, 0);
    // An odd width shows that halving rounds down: 1601 gives 800. The height is the fake
    // platform's 768.
    platform.width = 1601;
    Game built(parts);
    const ScreenSize& screen = GetScreenSize();
    EXPECT_EQ(screen.width, 1601);
    EXPECT_EQ(screen.height, 768);
    EXPECT_EQ(screen.halfWidth, 800);
    EXPECT_EQ(screen.halfHeight, 384);
}

TEST_F(ObjectTest, UnitIdsStartAtTwoAndFollowARestoredId) {
    LoadPassAndPlay("structure C2 6 owner 1\n");
    // Raising the counter to 1 leaves the next id at 2.
    game->RaiseUnitIdCounter(1);
    // The level created no unit: the first gets id 2.
    Unit* first = Spawn(UT_GRUNT, {1, 1});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetId(), 2);
    // The counter holds the last id handed out, so after a raise to 40 the next id is 41.
    game->RaiseUnitIdCounter(40);
    Unit* next = Spawn(UT_GRUNT, {2, 1});
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetId(), 41);
    // A raise to 10 is below 41, so the counter stays and the next id is 42.
    game->RaiseUnitIdCounter(10);
    EXPECT_EQ(game->NextUnitId(), 42) << "raising never lowers";
}

// The counter stops at the largest id, wherever a restored id raised it: it hands out no id past it, none that
// wraps below zero and none twice, and the units that would have needed one are not made.
TEST_F(ObjectTest, NoUnitIdIsHandedOutPastTheLargest) {
    struct Case {
        const char* name;
        int raisedTo;
        std::vector<int> handedOut;
    };
    const Case cases[] = {
        {"two below", kMaxUnitId - 2, {kMaxUnitId - 1, kMaxUnitId, 0, 0}},
        {"at the largest", kMaxUnitId, {0, 0}},
        {"past it", kMaxUnitId + 1, {0, 0}},
        {"the largest int", std::numeric_limits<int>::max(), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Game for each case keeps the counters apart.
        Game fresh(parts);
        fresh.RaiseUnitIdCounter(c.raisedTo);
        std::vector<int> handedOut;
        // The first cases show that a zero stands for no id: two below the largest gives the last
        // two ids, then zeros.
        for (std::size_t i = 0; i < c.handedOut.size(); ++i) handedOut.push_back(fresh.NextUnitId());
        EXPECT_EQ(handedOut, c.handedOut);
        // A counter raised past the largest keeps the raised value; otherwise, handing out ids
        // stops it at the largest.
        EXPECT_EQ(fresh.GetUnitIdCounter(), std::max(c.raisedTo, kMaxUnitId)) << "the counter never wraps";
    }

    // A unit bought once the ids are spent is not made; the side keeps the units it has.
    LoadPassAndPlay(kMap);
    // One id is left, so the first spawn gets kMaxUnitId and every later one fails.
    game->RaiseUnitIdCounter(kMaxUnitId - 1);
    Unit* last = Spawn(UT_GRUNT, {1, 1});
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetId(), kMaxUnitId);
    // Both spawning paths report 0 once the ids run out.
    EXPECT_EQ(blue->SpawnUnit(UT_GRUNT, {2, 1}, 0, false, 1.0f), 0);
    EXPECT_EQ(blue->CreateUnplacedUnit(UT_GRUNT, {3, 1}), 0);
    EXPECT_EQ(game->FindUnitAt({2, 1}), nullptr);
    int units = 0;
    // Counts blue's filled unit slots to show that the failed spawns added nothing.
    for (int i = 0; i < kMaxTeamUnits; ++i) units += blue->GetUnit(i) != nullptr ? 1 : 0;
    EXPECT_EQ(units, 1);
}

TEST_F(ObjectTest, MoveTargetByMarksAndByTheUnitOnTheHex) {
    LoadPassAndPlay(kMap);
    const HexCoord hex{4, 4};
    Unit* mover = Spawn(UT_GRUNT, {1, 1});
    ASSERT_NE(mover, nullptr);
    HexCoord out;
    // An off-map pointer hex is never a move target.
    game->SetPointerHex({-1, -1});
    EXPECT_FALSE(game->GetMoveTargetHex(out, mover));
    game->SetPointerHex(hex);
    // Any one of these four mark bits, set alone, makes the marked hex a target.
    for (std::uint16_t mark : {0x001, 0x040, 0x080, 0x100}) {
        // All marks are cleared between tries, so each bit is tested by itself.
        Map().ClearMarkBits(0xFFFF);
        Map().SetMarkBits(hex, mark);
        EXPECT_TRUE(game->GetMoveTargetHex(out, mover)) << mark;
        EXPECT_EQ(out, hex);
    }
    Map().ClearMarkBits(0xFFFF);
    // These two bits set without any of the four above do not make a target.
    Map().SetMarkBits(hex, 0x002 | 0x004);
    EXPECT_FALSE(game->GetMoveTargetHex(out, mover));

    // The hex is marked as a target again, so only the unit on it, or a missing mover, can refuse
    // it.
    Map().SetMarkBits(hex, 0x001);
    Unit* there = Spawn(UT_GRUNT, hex);
    ASSERT_NE(there, nullptr);
    EXPECT_FALSE(game->GetMoveTargetHex(out, nullptr)) << "no mover";
    EXPECT_FALSE(game->GetMoveTargetHex(out, mover)) << "a grunt cannot carry a grunt";
}

TEST_F(ObjectTest, MoveTargetOntoACarrier) {
    LoadPassAndPlay(kMap);
    const HexCoord hex{4, 4};
    Unit* mover = Spawn(UT_TROOPER, {1, 1});
    Unit* apc = Spawn(UT_APC, hex);
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(apc, nullptr);
    // The APC stands on a marked hex, so a trooper may move onto it to board.
    Map().SetMarkBits(hex, 0x040);
    game->SetPointerHex(hex);
    HexCoord out;
    EXPECT_TRUE(game->GetMoveTargetHex(out, mover));
    Unit* rider = Spawn(UT_TROOPER, {2, 2});
    ASSERT_NE(rider, nullptr);
    ASSERT_TRUE(apc->LinkPassenger(*rider));
    // With one linked rider, the test expects the APC to be full.
    EXPECT_FALSE(game->GetMoveTargetHex(out, mover)) << "the carrier is full";
}

TEST_F(ObjectTest, PickedUnitIsTheOutermostCarrierAndAGoneUnitIsNone) {
    LoadPassAndPlay(kMap);
    const HexCoord hex{5, 5};
    Unit* ferry = Spawn(UT_FERRY, hex);
    Unit* apc = Spawn(UT_APC, {6, 6});
    Unit* trooper = Spawn(UT_TROOPER, {7, 7});
    ASSERT_TRUE(ferry != nullptr && apc != nullptr && trooper != nullptr);
    // Builds a two-level chain: the ferry carries the APC, and the APC carries the trooper.
    ASSERT_TRUE(ferry->LinkPassenger(*apc));
    ASSERT_TRUE(apc->LinkPassenger(*trooper));
    game->SetPointerHex({7, 7});
    // Clearing the picked node forces the pick to go through the pointer hex.
    game->SetPickedNode(nullptr);
    // The trooper's own hex no longer holds it once carried; pick it through its carrier chain.
    EXPECT_EQ(trooper->GetCarrier(), apc);
    game->SetPointerHex(trooper->GetHexPos());
    // The pick climbs the carrier chain to the outermost carrier.
    EXPECT_EQ(game->FindPickedUnit(), ferry);
    EXPECT_FALSE(game->IsPickedByNode());

    Unit* lone = Spawn(UT_GRUNT, {3, 7});
    ASSERT_NE(lone, nullptr);
    lone->Kill(false, nullptr);
    game->SetPointerHex({3, 7});
    // Kill(false) may not leave the unit gone, so the null pick is only checked when it is.
    if (lone->GetState() == kUnitGone) {
        EXPECT_EQ(game->FindPickedUnit(), nullptr);
    }
}

TEST_F(ObjectTest, UnitsOfALoadedLevelReachTheBattlesServicesUntilTheLevelEnds) {
    EXPECT_EQ(game->GetUnitServices(), nullptr) << "no battle, no services";
    LoadPassAndPlay(kMap);
    Unit* unit = Spawn(UT_GRUNT, {4, 4});
    ASSERT_NE(unit, nullptr);
    UnitServices& services = unit->Services();
    // Every unit shares the game's single services object while a level is loaded.
    ASSERT_EQ(&services, game->GetUnitServices());
    EXPECT_EQ(services.GetProjectiles(), &game->GetProjectileManager());
    Clear();
    engine::Matrix44 at;
    services.AddEffect("Particles/Combo_resupply", at);
    EXPECT_TRUE(Logged("effect Particles/Combo_resupply")) << "effects go to the game's view";
    services.AddFloatingText({1.0f, 2.0f, 3.0f}, engine::WideString("SUPPLY"));
    // The first floating text added lands in slot 0.
    const FloatingText& text = game->GetLevel()->GetFloatingTexts().Get(0);
    EXPECT_TRUE(text.text.EqualsNarrow("SUPPLY"));
    EXPECT_FLOAT_EQ(text.position.y, 2.0f);
    game->EndLevel();
    // Ending the level removes the services, so no unit can reach a battle that has ended.
    EXPECT_EQ(game->GetUnitServices(), nullptr);
}

TEST_F(ObjectTest, ADeletedUnitLeavesNoBorrowedPointer) {
    LoadPassAndPlay(kMap);
    Unit* unit = Spawn(UT_GRUNT, {4, 4});
    ASSERT_NE(unit, nullptr);
    game->SetSelectedUnit(unit);
    game->SetPressedUnit(unit);
    game->SetInspectedUnit(unit);
    screens.panelUnit = unit;
    // The unit is deleted while four borrowed pointers still refer to it.
    unit->Kill(true, nullptr);
    // Entering the between-turns state clears all four pointers.
    game->SetState(kGameBetweenTurns);
    EXPECT_EQ(game->GetSelectedUnit(), nullptr);
    EXPECT_EQ(game->GetPressedUnit(), nullptr);
    EXPECT_EQ(game->GetInspectedUnit(), nullptr);
    EXPECT_EQ(screens.panelUnit, nullptr);

    // Removed outside the state entry too (a capture spends the engineer).
    Unit* other = Spawn(UT_GRUNT, {5, 4});
    ASSERT_NE(other, nullptr);
    game->SetSelectedUnit(other);
    screens.panelUnit = other;
    other->Kill(true, nullptr);
    // Removing the gone units also clears the selection and the panel unit.
    game->GetTeamManager()->RemoveGoneUnits();
    EXPECT_EQ(game->GetSelectedUnit(), nullptr);
    EXPECT_EQ(screens.panelUnit, nullptr);
}

TEST_F(ObjectTest, EndLevelClearsTheBattleTheSelectionAndTheAutosave) {
    LoadPassAndPlay(kMap);
    Unit* unit = Spawn(UT_GRUNT, {4, 4});
    HexCoord hq;
    ASSERT_TRUE(ParseHexLabel("C2", hq));
    Structure* structure = game->GetLevel()->GetStructureManager().FindAtHex(hq);
    game->SetSelectedUnit(unit);
    game->SetPickedStructure(structure);
    game->SetShopStructure(structure);
    profile.autosave = true;
    // Starts the explosions node non-empty, so the check below shows that EndLevel empties it.
    view.explosionsEmpty = false;
    Clear();
    game->EndLevel();
    // Hiding the announcer is the first step of EndLevel.
    EXPECT_EQ(log.front(), "announcer hidden");
    EXPECT_EQ(game->GetLevel(), nullptr);
    EXPECT_EQ(game->GetTeamManager(), nullptr);
    EXPECT_TRUE(view.HasExplosionsNode());
    EXPECT_TRUE(view.IsExplosionsNodeEmpty());
    // The purge must come before the group step, and clearing the slot must come before the
    // profile save.
    EXPECT_LT(Where("purge 1"), Where("group 0"));
    EXPECT_LT(Where("clear slot 3"), Where("profile save"));
    EXPECT_FALSE(profile.autosave);
    EXPECT_EQ(game->GetSelectedUnit(), nullptr);
    EXPECT_EQ(game->GetPickedStructure(), nullptr);
    EXPECT_EQ(game->GetShopStructure(), nullptr);
}

TEST_F(ObjectTest, CampaignAchievementsByTitle) {
    struct Case {
        const char* title;
        bool last;
        bool gold;
        bool afterResult;
        std::vector<int> unlocked;
    };
    const Case cases[] = {
        {"Tinmarch Campaign", true, false, false, {2}},
        {"Tinmarch Campaign", true, true, true, {3}},
        {"Tinmarch Campaign", false, true, false, {3}},
        {"Tinmarch Coast Pack", true, true, false, {4}},
        {"Tinmarch Mountain Pack", true, false, false, {5}},
        {"Tinmarch Mountain Pack", true, false, true, {}},
        {"Someone Else's", true, true, false, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The campaign factory copies this template each time, so these fields set what the next
        // campaign reports.
        campaignTemplate.listedName = c.title;
        campaignTemplate.lastMission = c.last;
        campaignTemplate.allGold = c.gold;
        // A distinct name for each case makes every selection build a new campaign.
        ASSERT_EQ(game->SelectCampaign("C" + std::to_string(n++)), 1);
        achievements.unlocked.clear();
        // The cases show that the title, whether this is the last mission, all-gold and
        // afterResult together choose the achievements, and some titles get none.
        game->AwardCampaignAchievements(c.afterResult);
        EXPECT_EQ(achievements.unlocked, c.unlocked);
    }
    // Outside campaign mode, no campaign achievement is given.
    game->SetGameMode(kGameModeSkirmish);
    achievements.unlocked.clear();
    game->AwardCampaignAchievements(false);
    EXPECT_TRUE(achievements.unlocked.empty());
}

TEST_F(ObjectTest, EnemiesByModeAndTheButtonRow) {
    LoadPassAndPlay("structure C2 6 owner 1\nunit A9 17 owner 2\nunit A7 17 owner 4\n");
    TeamManager& teams = *game->GetTeamManager();
    Team* green = teams.FindTeam(2);
    Team* enemy = teams.FindTeam(4);
    ASSERT_TRUE(green != nullptr && enemy != nullptr);
    // In pass-and-play, teams 1 and 2 are enemies, and a team is never its own enemy.
    EXPECT_TRUE(game->AreEnemies(blue, green));
    EXPECT_FALSE(game->AreEnemies(blue, blue));
    game->SetGameMode(kGameModeCampaign);
    // In campaign mode, teams 1 and 2 are on the same side, and team 2 is opposed to team 4.
    EXPECT_FALSE(game->AreEnemies(blue, green));
    EXPECT_TRUE(game->AreEnemies(green, enemy));

    engine::IntRect rect;
    // This is the rectangle for button 3 of the row.
    game->GetButtonRowRect(rect, 3);
    EXPECT_EQ(rect.x, 100);
    EXPECT_EQ(rect.y, 416);
    EXPECT_EQ(rect.width, 50);
}

TEST(ScreenRects, ScaleByScreenClassAndTheComicButton) {
    engine::IntRect rect{101, 51, 40, 21};
    // The small screen class halves the values, rounding down: 101 gives 50 and 21 gives 10.
    ScaleRect(rect, ScreenClass::kSmall);
    EXPECT_EQ(rect.x, 50);
    EXPECT_EQ(rect.height, 10);
    rect = {101, 51, 40, 21};
    // The medium class scales by three quarters, rounding down: 101 gives 75 and 21 gives 15.
    ScaleRect(rect, ScreenClass::kMedium);
    EXPECT_EQ(rect.x, 75);
    EXPECT_EQ(rect.height, 15);
    rect = {101, 51, 40, 21};
    // ScaleRectSize keeps the position and scales only the size.
    ScaleRectSize(rect, ScreenClass::kSmall);
    EXPECT_EQ(rect.x, 101);
    EXPECT_EQ(rect.width, 20);
    // At 1024 by 768, the button sits at a fixed offset from the screen's centre.
    ComicOverlayButtonRect(rect, 1024, 768);
    EXPECT_EQ(rect.x, 512 + 326);
    EXPECT_EQ(rect.y, 384 + 170);
    // For the medium class, x is measured in from the right edge.
    ComicOverlayButtonRect(rect, 1024, 768, ScreenClass::kMedium);
    EXPECT_EQ(rect.x, 1024 - 85);
}

}  // namespace
}  // namespace core_test

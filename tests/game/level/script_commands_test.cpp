// The script commands on a fixture map with the real team manager and units: each command's arguments,
// effect and result, the commands that wait over frames, and trigger hexes entered by walking units.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/level/level_unit_services.h"
#include "game/level/script_commands.h"
#include "game/level/script_manager.h"
#include "game/units/move_orders.h"
#include "game/units/projectile_manager.h"
#include "game/units/unit_order.h"
#include "level_fakes.h"

namespace level_test {
namespace {

// Loads a 10-wide land level, gives the script the real team manager and sets the battle's unit
// services, so units reach the level through LevelUnitServices.
class ScriptCommandTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        LoadLevel(LandSource(10, ""), nullptr);
        script().SetTeamManager(&manager);
        battle.unitServices = &unitServices;
    }
    void TearDown() override {
        // unitServices is a fixture member, so the battle's pointer to it is cleared before the
        // base TearDown.
        battle.unitServices = nullptr;
        LevelTest::TearDown();
    }
    ScriptManager& script() { return level.GetScriptManager(); }

    // Loads the text as the whole script (the test's names of units are kept); every line must be accepted
    // unless refusals are allowed.
    void Load(const std::string& text, bool allowRefused = false) {
        // Clears earlier reports, resets the script for the folder, then sets the names recorded
        // by Spawn again, so a script loaded later can still refer to those units.
        diagnostics.lines.clear();
        script().Init("Levels/Test");
        for (const auto& [name, id] : names) script().SetUnitVariable(engine::WideString(name.c_str()), id);
        script().LoadFromImage(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), &diagnostics);
        if (!allowRefused) {
            // When refusals are not allowed, any report fails the test and prints the first
            // message.
            EXPECT_TRUE(diagnostics.lines.empty()) << diagnostics.lines.front().second;
        }
    }
    // A script of one block "T" holding the lines, started; its Start result.
    int Run(const std::string& lines) {
        Load("[T]\n{\n" + lines + "}\n");
        ScriptBlock* block = script().FindBlock(engine::WideString("T"));
        EXPECT_NE(block, nullptr);
        // -1 stands for a missing block, apart from Start's 0 (still waiting) and 1 (finished).
        return block != nullptr ? block->Start() : -1;
    }
    // One frame of dt seconds: the clock, the 0.02 s ticks it holds (team update, then the triggered
    // blocks), then the script's step of the frame. The step's answer.
    int Frame(double dt) {
        // The battle clock advances in nanoseconds before the timer and the fake banner are
        // ticked.
        battle.clockNs += std::chrono::nanoseconds(static_cast<long long>(dt * 1e9));
        battle.timer.Tick();
        levelServices.TickBanner();
        // At most 0.1 s is counted per frame, so one frame gives at most five ticks. The 1e-9
        // margin keeps rounding from losing a tick. For example dt 1/30 gives one tick and carries
        // about 0.0133 s to the next frame.
        accumulator += dt < 0.1 ? dt : 0.1;
        while (accumulator >= 0.02 - 1e-9) {
            // The team update comes before the triggered blocks in each tick, so a unit's step
            // onto a trigger hex is finished before its block starts.
            manager.Update();
            script().StartTriggeredBlocks();
            accumulator -= 0.02;
        }
        return script().RunBlocks();
    }
    // Frames until no block runs and no unit is busy; the frames run.
    int Settle(double dt = 0.02, int limit = 3000) {
        int frames = 0;
        // Stops when no block runs and the manager is idle, or when the limit is reached; the
        // limit is flagged as a failure.
        while (frames < limit && (script().IsAnyBlockRunning() || manager.IsBusy())) {
            Frame(dt);
            ++frames;
        }
        EXPECT_LT(frames, limit);
        return frames;
    }
    Unit* Spawn(int kind, int type, HexCoord hex, const char* name = nullptr) {
        Team* team = manager.GetOrCreateTeam(kind);
        // A missing team or a refused spawn gives id 0, which the following expectation turns into
        // a failure.
        const int id = team != nullptr ? team->SpawnUnit(type, hex, 0, false, 1.0f) : 0;
        Unit* unit = battle.FindUnitById(id);
        EXPECT_NE(unit, nullptr);
        if (unit != nullptr) unit->StartTurn();
        if (unit != nullptr && name != nullptr) {
            // Recorded so that Load can set the name again after resetting the script.
            names.emplace_back(name, id);
            script().SetUnitVariable(engine::WideString(name), id);
        }
        return unit;
    }
    // Null when the name is unknown, because id 0 finds no unit.
    Unit* Named(const char* name) { return battle.FindUnitById(script().GetUnitVariable(engine::WideString(name))); }
    static HexCoord OrderTarget(const Unit& unit, int index) {
        // Stays {-1, -1} when the unit has no order at that index or the order gives no target.
        HexCoord out{-1, -1};
        if (const UnitOrder* order = unit.GetOrder(index)) order->GetTargetHex(out);
        return out;
    }

    ProjectileManager projectiles;
    // Built over level, manager and projectiles; projectiles is declared above, so the reference
    // is to a constructed member.
    LevelUnitServices unitServices{level, manager, projectiles};
    // Carries the time left over from one frame to the next, so ticks stay at 0.02 s whatever the
    // frame length.
    double accumulator = 0.0;
    std::vector<std::pair<std::string, int>> names;
};

TEST_F(ScriptCommandTest, SpawnCreatesTheTeamAndNamesTheUnit) {
    ASSERT_EQ(manager.FindTeam(kTeamEnemy), nullptr);
    // The script writes "tank" and the test reads "TANK": unit names match in any case. C4 is row
    // C (index 2), column 4, which is H(4, 2).
    EXPECT_EQ(Run("SPAWN(tank,UT_LIGHT_TANK,C4,TEAM_ENEMY,TD_BELOW)\n"), 1);
    ASSERT_NE(manager.FindTeam(kTeamEnemy), nullptr);
    Unit* tank = Named("TANK");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->GetType(), UT_LIGHT_TANK);
    EXPECT_EQ(tank->GetHexPos(), H(4, 2));
    // TD_BELOW gives facing 3.
    EXPECT_EQ(tank->GetFacing(), 3);
    EXPECT_TRUE(tank->IsScripted());

    // Refused arguments: unknown type, bad hex, unknown team or direction.
    Load("[T]\n{\nSPAWN(a,UT_NONE,C4,TEAM_ENEMY,TD_BELOW)\nSPAWN(a,UT_GRUNT,C99,TEAM_ENEMY,TD_BELOW)\n"
         "SPAWN(a,UT_GRUNT,C4,TEAM_X,TD_BELOW)\nSPAWN(a,UT_GRUNT,C4,TEAM_ENEMY,TD_UP)\nSPAWN(a,UT_GRUNT,C4)\n}\n",
         true);
    // One report per line: unknown type, hex C99 off the map, unknown team, unknown direction, and
    // too few arguments. No command is kept.
    EXPECT_EQ(diagnostics.lines.size(), 5u);
    EXPECT_EQ(script().FindBlock(engine::WideString("T"))->GetActionCount(), 0);
}

TEST_F(ScriptCommandTest, SpawnIntoAFullTeamFailsAndTheBlockGoesOn) {
    Team* team = manager.GetOrCreateTeam(kTeamBlue);
    // Fills the team up to kMaxTeamUnits, laying units row by row on the 10-wide map.
    for (int i = 0; i < kMaxTeamUnits; ++i) ASSERT_NE(team->SpawnUnit(UT_GRUNT, H(i % 10, i / 10), 0, false, 1.0f), 0);
    // The spawn fails, but the block still finishes and runs HOTSPOT, which puts hotspot 1 on J9.
    EXPECT_EQ(Run("SPAWN(extra,UT_GRUNT,J9,TEAM_ALLY1,TD_ABOVE)\nHOTSPOT(J9)\n"), 1);
    EXPECT_EQ(script().GetUnitVariable(engine::WideString("extra")), 0);
    EXPECT_EQ(level.GetHexMap().GetTile(H(9, 9)).hotspot, 1);
}

TEST_F(ScriptCommandTest, MoveUnitWalksOrWaitsForInputLocation) {
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(1, 1), "g");
    // No trigger has fired: nothing moves.
    EXPECT_EQ(Run("MOVEUNIT(g,INPUTLOC)\n"), 1);
    EXPECT_EQ(grunt->GetOrderCount(), 0);
    // An unknown name is skipped and the block goes on.
    EXPECT_EQ(Run("MOVEUNIT(g,B4)\nMOVEUNIT(nobody,B4)\n"), 1);
    EXPECT_TRUE(grunt->IsScripted());
    EXPECT_EQ(OrderTarget(*grunt, 0), H(4, 1));
    Settle();
    EXPECT_EQ(grunt->GetHexPos(), H(4, 1));
    // "Q" is not a hex, so the line is refused.
    Load("[T]\n{\nMOVEUNIT(g,Q)\n}\n", true);
    EXPECT_EQ(diagnostics.lines.size(), 1u);
}

TEST_F(ScriptCommandTest, MoveUnitSendsAPassengerOffItsCarrier) {
    Unit* apc = Spawn(kTeamBlue, UT_APC, H(4, 4), "apc");
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(4, 4), "g");
    ASSERT_TRUE(apc->LinkPassenger(*grunt));
    // A free hex: reserved for the passenger, which walks there.
    EXPECT_EQ(Run("MOVEUNIT(g,E5)\n"), 1);
    // E5 is free, so it is reserved under the passenger's id and becomes its move target.
    EXPECT_EQ(level.GetHexMap().GetTile(H(5, 4)).dropReservation, grunt->GetId());
    EXPECT_EQ(OrderTarget(*grunt, 0), H(5, 4));
}

TEST_F(ScriptCommandTest, MoveUnitOntoAnOccupiedHexTakesAFreeOneWithinAStep) {
    Unit* apc = Spawn(kTeamBlue, UT_APC, H(4, 4), "apc");
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(4, 4), "g");
    ASSERT_TRUE(apc->LinkPassenger(*grunt));
    // A blocker now stands on E5, so the passenger must take another hex.
    Spawn(kTeamBlue, UT_GRUNT, H(5, 4));
    EXPECT_EQ(Run("MOVEUNIT(g,E5)\n"), 1);
    const HexCoord target = OrderTarget(*grunt, 0);
    ASSERT_TRUE(IsValidHex(target));
    EXPECT_FALSE(target == H(5, 4));
    EXPECT_EQ(level.GetHexMap().GetTile(target).dropReservation, grunt->GetId());
    HexPath route;
    EXPECT_TRUE(level.GetHexMap().FindRoute(H(4, 4), target, route, UT_GRUNT, 2, false));
    // A route of fewer than two steps from the carrier's hex shows that the chosen hex is at most
    // one step away.
    EXPECT_LT(route.count, 2);
    // The carrier itself gets no order.
    EXPECT_EQ(apc->GetOrderCount(), 0);
}

TEST_F(ScriptCommandTest, MoveUnitFarAwayMovesTheCarrierAndWaitsUntilItIsIdle) {
    Unit* apc = Spawn(kTeamBlue, UT_APC, H(1, 4), "apc");
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(1, 4), "g");
    ASSERT_TRUE(apc->LinkPassenger(*grunt));
    Spawn(kTeamBlue, UT_GRUNT, H(5, 4));
    // E5 is far from A4, so the block waits (0) and HOTSPOT(A0) has not run yet.
    EXPECT_EQ(Run("MOVEUNIT(g,E5)\nHOTSPOT(A0)\n"), 0);
    EXPECT_GT(apc->GetOrderCount(), 0);
    EXPECT_EQ(grunt->GetOrderCount(), 0);
    EXPECT_EQ(level.GetHexMap().GetTile(H(0, 0)).hotspot, 0);
    int frames = 0;
    while (script().IsAnyBlockRunning() && frames < 2000) {
        // Sampled before the frame, so only frames in which the carrier moves both before and
        // after are checked; the frame in which it stops may release the block.
        const bool carrierMoving = apc->GetState() != kUnitIdle;
        Frame(0.02);
        ++frames;
        // The block holds while the carrier drives.
        if (carrierMoving && apc->GetState() != kUnitIdle) {
            EXPECT_TRUE(script().IsAnyBlockRunning());
        }
    }
    EXPECT_FALSE(script().IsAnyBlockRunning());
    EXPECT_EQ(level.GetHexMap().GetTile(H(0, 0)).hotspot, 1);
    // After the block ends, the passenger either has an order or has left its carrier.
    EXPECT_GT(grunt->GetOrderCount() + (grunt->GetCarrierId() == 0 ? 1 : 0), 0);
}

TEST_F(ScriptCommandTest, PickUpWaitsForTheCarrierAndDropOnlyActsInTheAir) {
    Unit* apc = Spawn(kTeamBlue, UT_APC, H(2, 2), "apc");
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(3, 2), "g");
    // The pick-up waits; the hotspot after it shows when the block resumes and ends.
    EXPECT_EQ(Run("PICKUPUNIT(apc,g)\nHOTSPOT(A0)\n"), 0);
    EXPECT_TRUE(apc->IsScripted());
    EXPECT_EQ(level.GetHexMap().GetTile(H(0, 0)).hotspot, 0);
    Settle();
    EXPECT_EQ(level.GetHexMap().GetTile(H(0, 0)).hotspot, 1);
    EXPECT_EQ(apc->GetPassengerId(), grunt->GetId());

    // On the ground: nothing is queued.
    EXPECT_EQ(Run("DROPUNIT(apc)\n"), 1);
    EXPECT_EQ(apc->GetOrderCount(), 0);
}

TEST_F(ScriptCommandTest, DropFromTheAirMovesOffAnOccupiedOrReservedHex) {
    Unit* sky = Spawn(kTeamBlue, UT_SKYHOOK, H(4, 4), "sky");
    sky->SetAirborneFlag(true);
    // A unit of another side under the hovering carrier (spawned beside it: a spawn on its hex would board).
    Unit* standing = Spawn(kTeamEnemy, UT_GRUNT, H(4, 5));
    // Placed on the carrier's hex after spawning, so it does not board; the assertions check that.
    standing->PlaceOnHex(H(4, 4));
    ASSERT_EQ(standing->GetCarrierId(), 0);
    ASSERT_EQ(battle.FindUnitAt(H(4, 4)), standing);
    // Without a move order: the own hex is taken by another unit.
    EXPECT_EQ(Run("DROPUNIT(sky)\n"), 1);
    // Two orders: a move to a free hex, reserved under the carrier's id, then a pick-up.
    ASSERT_EQ(sky->GetOrderCount(), 2);
    const HexCoord free = OrderTarget(*sky, 0);
    EXPECT_FALSE(free == H(4, 4));
    EXPECT_EQ(level.GetHexMap().GetTile(free).dropReservation, sky->GetId());
    EXPECT_EQ(sky->GetOrder(1)->Kind(), kOrderPickUp);

    // With a move order to a reserved hex: the order is replaced in its place.
    sky->CancelOrders();
    // Id 99 marks H(7,7) as reserved for another unit.
    level.GetHexMap().EditTile(H(7, 7))->dropReservation = 99;
    ASSERT_NE(sky->QueueOrder(std::make_unique<MoveOrder>(H(7, 7))), nullptr);
    ASSERT_EQ(sky->GetOrderCount(), 1);
    EXPECT_EQ(Run("DROPUNIT(sky)\n"), 1);
    ASSERT_EQ(sky->GetOrderCount(), 2);
    const HexCoord moved = OrderTarget(*sky, 0);
    // The existing move order, still first, now targets another hex; the reservation of 99 stays
    // as it was.
    EXPECT_FALSE(moved == H(7, 7));
    EXPECT_EQ(level.GetHexMap().GetTile(moved).dropReservation, sky->GetId());
    EXPECT_EQ(level.GetHexMap().GetTile(H(7, 7)).dropReservation, 99);
}

// The carrier and the rider it holds do not make its own hex taken: it drops where it hovers, or where its
// move order ends when that is the hex it hovers over.
TEST_F(ScriptCommandTest, DropFromTheAirOverItsOwnHexWithOnlyItsRiderStaysThere) {
    struct Case {
        int riderType;
        HexCoord hex;
        bool moveOrderToOwnHex;
        const char* name;
    };
    const Case cases[] = {
        {UT_GRUNT, H(4, 4), false, "sky1"},
        {UT_LIGHT_TANK, H(7, 2), false, "sky2"},
        {UT_GRUNT, H(2, 7), true, "sky3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* sky = Spawn(kTeamBlue, UT_SKYHOOK, c.hex, c.name);
        sky->SetAirborneFlag(true);
        Unit* rider = Spawn(kTeamBlue, c.riderType, c.hex);
        // Spawning on the carrier's hex boards the rider, as both assertions confirm.
        ASSERT_EQ(rider->GetCarrierId(), sky->GetId());
        ASSERT_EQ(sky->GetPassengerId(), rider->GetId());
        if (c.moveOrderToOwnHex) {
            ASSERT_NE(sky->QueueOrder(std::make_unique<MoveOrder>(c.hex)), nullptr);
        }
        const int before = sky->GetOrderCount();
        EXPECT_EQ(Run(std::string("DROPUNIT(") + c.name + ")\n"), 1);
        // DROPUNIT adds only the pick-up order; a move order to the own hex keeps its target.
        ASSERT_EQ(sky->GetOrderCount(), before + 1);
        if (c.moveOrderToOwnHex) {
            EXPECT_EQ(OrderTarget(*sky, 0), c.hex);
        }
        EXPECT_EQ(sky->GetOrder(before)->Kind(), kOrderPickUp);
        // No hex of the 10 by 10 map holds a reservation.
        for (int r = 0; r < 10; ++r) {
            for (int col = 0; col < 10; ++col) EXPECT_EQ(level.GetHexMap().GetTile(H(col, r)).dropReservation, 0);
        }
        // Clears the orders so that the next case starts with none; the units remain on the map.
        sky->CancelOrders();
    }
}

TEST_F(ScriptCommandTest, StopLandKillNameAndImmobilize) {
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(1, 1), "g");
    Unit* enemy = Spawn(kTeamEnemy, UT_GRUNT, H(8, 8));
    grunt->QueueOrder(std::make_unique<MoveOrder>(H(5, 5)));
    // I8 holds the enemy, so it is named "foe"; A0 is empty, so "none" stays unset.
    EXPECT_EQ(Run("STOPUNIT(g)\nASSIGNUNITNAME(I8,foe)\nASSIGNUNITNAME(A0,none)\nIMMOBILIZEUNIT(foe,ON)\n"), 1);
    EXPECT_EQ(grunt->GetOrderCount(), 0);
    EXPECT_EQ(grunt->GetState(), kUnitIdle);
    EXPECT_EQ(Named("foe"), enemy);
    EXPECT_TRUE(enemy->IsScripted());
    EXPECT_EQ(script().GetUnitVariable(engine::WideString("none")), 0);
    auto* ai = dynamic_cast<teams_test::RecordingAIPlayer*>(manager.FindTeam(kTeamEnemy)->GetAIPlayer());
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(ai->IsUnitImmobilized(enemy->GetId()));
    // Recorded so the next Run's Load sets "foe" again after the reset.
    names.emplace_back("foe", enemy->GetId());
    EXPECT_EQ(Run("IMMOBILIZEUNIT(foe,off)\n"), 1);
    EXPECT_FALSE(ai->IsUnitImmobilized(enemy->GetId()));

    // Exactly two arguments, ON or OFF.
    Load("[T]\n{\nIMMOBILIZEUNIT(foe)\nIMMOBILIZEUNIT(foe,ON,1)\nIMMOBILIZEUNIT(foe,YES)\nLANDUNIT(g)\n}\n", true);
    EXPECT_EQ(diagnostics.lines.size(), 3u);

    EXPECT_EQ(Run("KILLUNIT(g)\n"), 1);
    // Settle lets the kill finish before the name is looked up.
    Settle();
    EXPECT_EQ(FindScriptUnit(script(), engine::WideString("g")), nullptr);
    // A dead unit's name does nothing any more.
    EXPECT_EQ(Run("STOPUNIT(g)\nKILLUNIT(g)\nRELINQUISH(g)\n"), 1);
}

TEST_F(ScriptCommandTest, ImmobilizeWithoutEnemyTeamOrComputerPlayerDoesNothing) {
    Spawn(kTeamBlue, UT_GRUNT, H(1, 1), "g");
    // The blue team has no enemy AI, so the command only finishes.
    EXPECT_EQ(Run("IMMOBILIZEUNIT(g,ON)\n"), 1);
    // The enemy team is created by the next spawn, this time without an AI player.
    services.createAI = false;
    Spawn(kTeamEnemy, UT_GRUNT, H(8, 8), "e");
    EXPECT_EQ(manager.FindTeam(kTeamEnemy)->GetAIPlayer(), nullptr);
    EXPECT_EQ(Run("IMMOBILIZEUNIT(e,ON)\n"), 1);
}

TEST_F(ScriptCommandTest, RelinquishAndCamScrollActOnce) {
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(1, 1), "g");
    Load("[T]\n{\nRELINQUISH(g)\nCAMSCROLL(D5)\n}\n");
    ScriptBlock* block = script().FindBlock(engine::WideString("T"));
    // Scripted is set by hand before each Start, so the second Start shows that RELINQUISH does
    // not act again.
    grunt->SetScripted(true);
    EXPECT_EQ(block->Start(), 1);
    EXPECT_FALSE(grunt->IsScripted());
    grunt->SetScripted(true);
    EXPECT_EQ(block->Start(), 1);
    EXPECT_TRUE(grunt->IsScripted());
    // One camera move only, to D5 (H(5, 3)), although the block ran twice.
    EXPECT_EQ(levelServices.lookAts, (std::vector<HexCoord>{H(5, 3)}));
}

TEST_F(ScriptCommandTest, IntelShowsAtMostThreeSecondsAndWaitIntelWaits) {
    // The fake banner stays up for three frames.
    levelServices.bannerFrames = 3;
    // INTEL(…,10) is capped at 3 s and WAITINTEL then holds the block; "abc" is not a number.
    EXPECT_EQ(Run("INTEL(Key_Hello,10)\nWAITINTEL\nINTEL(Key_Bye,1.5)\nINTEL(Key_X,abc)\n"), 0);
    ASSERT_EQ(levelServices.banners.size(), 1u);
    EXPECT_EQ(levelServices.banners[0].second, 3.0f);
    EXPECT_EQ(levelServices.banners[0].first, "text Key_Hello");  // looked up when the script loads
    int frames = 0;
    while (Frame(0.02) == 0) ++frames;
    // Two frames return 0 before the block finishes, after which the two remaining INTEL lines
    // have shown their banners.
    EXPECT_EQ(frames, 2);
    ASSERT_EQ(levelServices.banners.size(), 3u);
    EXPECT_EQ(levelServices.banners[1].second, 1.5f);
    // The non-numeric duration gives 0.
    EXPECT_EQ(levelServices.banners[2].second, 0.0f);
}

TEST_F(ScriptCommandTest, PauseWaitsForQuietUnitsAndRunsDownOnce) {
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(1, 1), "g");
    Load("[T]\n{\nPAUSE(0.5)\n}\n");
    ScriptBlock* block = script().FindBlock(engine::WideString("T"));
    // Queued before Start, so the manager is busy when PAUSE begins.
    grunt->QueueOrder(std::make_unique<MoveOrder>(H(1, 3)));
    EXPECT_EQ(block->Start(), 0);
    int busyFrames = 0;
    int quietFrames = 0;
    while (block->IsRunning() && busyFrames + quietFrames < 1000) {
        // Sampled before each frame, so the frame in which the unit stops counts as busy.
        const bool busy = manager.IsBusy();
        Frame(0.05);
        (busy ? busyFrames : quietFrames) += 1;
    }
    EXPECT_GT(busyFrames, 0);
    // 0.5 s in frames of 0.05 s, counted only once the units are quiet: from the frame in which they
    // come to rest.
    EXPECT_EQ(quietFrames, 9);
    // The time is spent: started again it only waits for the team manager.
    EXPECT_EQ(block->Start(), 1);
}

TEST_F(ScriptCommandTest, HelpIconWaitsAQuarterSecondAtAnyFrameRate) {
    // 1/30 s and 1/144 s frames must both wait about a quarter second.
    for (double fps : {30.0, 144.0}) {
        SCOPED_TRACE(fps);
        levelServices.helpIcons.clear();
        EXPECT_EQ(Run("HELPICON(C3,Key_Help,4)\n"), 0);
        ASSERT_EQ(levelServices.helpIcons.size(), 1u);
        // C3 is H(3, 2); the key and seconds are passed on as written.
        EXPECT_EQ(levelServices.helpIcons[0].hex, H(3, 2));
        EXPECT_EQ(levelServices.helpIcons[0].key, "Key_Help");
        EXPECT_EQ(levelServices.helpIcons[0].seconds, 4.0f);
        double waited = 0.0;
        while (Frame(1.0 / fps) == 0) waited += 1.0 / fps;
        // The frame that ends the wait counts too.
        waited += 1.0 / fps;
        EXPECT_NEAR(waited, 0.25, 1.0 / fps + 1e-6);
        EXPECT_EQ(levelServices.helpIcons.size(), 1u);
    }
    // Refused: hex Z99, hex "x", HOTSPOT without a hex, ADDTRIGGER without a hex, and "A" without
    // a column.
    Load("[T]\n{\nHELPICON(Z99,Key,1)\nCAMSCROLL(x)\nHOTSPOT()\nADDTRIGGER(,T)\nASSIGNUNITNAME(A,b)\n}\n", true);
    EXPECT_EQ(diagnostics.lines.size(), 5u);
}

TEST_F(ScriptCommandTest, AddTriggerToALaterBlockClearsTheTrigger) {
    // ADDTRIGGER(C4,C) names a block that comes later and ADDTRIGGER(C5,B) names its own block;
    // both are refused, leaving only (C3,A).
    Load("[A]\n{\nHOTSPOT(A0)\n}\n[B]\n{\nADDTRIGGER(C3,A)\nADDTRIGGER(C4,C)\nADDTRIGGER(C5,B)\n}\n[C]\n{\n}\n", true);
    // The forward and the own name are reported.
    EXPECT_EQ(diagnostics.lines.size(), 2u);
    HexMap& map = level.GetHexMap();
    // A already triggers at two other hexes; running B leaves A's trigger on C3 alone.
    map.SetTrigger(H(4, 2), script().FindBlock(engine::WideString("A")));
    map.SetTrigger(H(5, 2), script().FindBlock(engine::WideString("A")));
    EXPECT_EQ(script().FindBlock(engine::WideString("B"))->Start(), 1);
    EXPECT_EQ(map.GetTile(H(3, 2)).trigger, script().FindBlock(engine::WideString("A")));
    EXPECT_EQ(map.GetTile(H(4, 2)).trigger, nullptr);
    EXPECT_EQ(map.GetTile(H(5, 2)).trigger, nullptr);
}

TEST_F(ScriptCommandTest, ATriggerStartsItsBlockOnEveryEntryWithTheHexAndTheUnit) {
    Unit* grunt = Spawn(kTeamBlue, UT_GRUNT, H(2, 0), "g");
    // HOTSPOT(INPUTLOC) is refused, so Hit keeps the naming and STOPUNIT(INPUTUNIT).
    Load("[Hit]\n{\nHOTSPOT(INPUTLOC)\nASSIGNUNITNAME(A0,x)\nSTOPUNIT(INPUTUNIT)\n}\n"
         "[Setup]\n{\nADDTRIGGER(C2,Hit)\n}\n",
         true);
    EXPECT_EQ(diagnostics.lines.size(), 1u);  // HOTSPOT takes no variable
    ASSERT_EQ(script().FindBlock(engine::WideString("Setup"))->Start(), 1);
    // Saving undo first shows that entering the trigger hex removes the undo.
    manager.SaveUndo(grunt);
    grunt->QueueOrder(std::make_unique<MoveOrder>(H(2, 5)));
    Settle();
    // Stopped on the trigger hex after its step.
    EXPECT_EQ(grunt->GetHexPos(), H(2, 2));
    HexCoord input{-1, -1};
    ASSERT_TRUE(script().GetLocationVariable(engine::WideString("INPUTLOC"), input));
    EXPECT_EQ(input, H(2, 2));
    EXPECT_EQ(script().GetUnitVariable(engine::WideString("INPUTUNIT")), grunt->GetId());
    EXPECT_FALSE(manager.CanUndo());
    // Again on the next entry.
    grunt->QueueOrder(std::make_unique<MoveOrder>(H(2, 0)));
    Settle();
    EXPECT_EQ(grunt->GetHexPos(), H(2, 0));
    // StartTurn is called again before the third walk.
    grunt->StartTurn();
    grunt->QueueOrder(std::make_unique<MoveOrder>(H(2, 5)));
    Settle();
    EXPECT_EQ(grunt->GetHexPos(), H(2, 2));
}

}  // namespace
}  // namespace level_test

namespace level_test {
namespace {

// Where a walker ends when a trigger block acts on it mid-walk, at one frame rate.
struct WalkEnd {
    // frames is left out of the equality because frame counts differ between rates.
    HexCoord hex;
    int state = 0;
    int spawned = 0;
    long frames = 0;
    bool operator==(const WalkEnd& o) const {
        return hex == o.hex && state == o.state && spawned == o.spawned;
    }
};

class TriggerMidWalkTest : public ScriptCommandTest {
protected:
    WalkEnd Walk(const std::string& command, double fps) {
        // The walker starts at A2 and walks down column 2 toward G2, crossing the trigger at C2.
        Unit* walker = Spawn(kTeamBlue, UT_GRUNT, H(2, 0), "walker");
        Load("[Hit]\n{\n" + command + "\n}\n[Setup]\n{\nADDTRIGGER(C2,Hit)\n}\n");
        EXPECT_EQ(script().FindBlock(engine::WideString("Setup"))->Start(), 1);
        walker->SetScripted(true);
        walker->QueueOrder(std::make_unique<MoveOrder>(H(2, 6)));
        WalkEnd end;
        end.frames = Settle(1.0 / fps, 5000);
        end.hex = walker->GetHexPos();
        end.state = walker->GetState();
        // True when the SPAWN case has named a unit "new".
        end.spawned = script().GetUnitVariable(engine::WideString("new")) != 0;
        return end;
    }
};

TEST_F(TriggerMidWalkTest, TheWalkerIsChangedAfterItsStepAlikeAtAnyFrameRate) {
    struct Case {
        const char* command;
        HexCoord hex;
        int state;
        int spawned;
    };
    // Stop ends the walk on C2; a move sends the walker on to A5 (H(5,0)); a spawn elsewhere
    // leaves its walk to G2 unchanged; a kill leaves the unit gone.
    const Case cases[] = {
        {"STOPUNIT(INPUTUNIT)", H(2, 2), kUnitIdle, 0},
        {"MOVEUNIT(INPUTUNIT,A5)", H(5, 0), kUnitIdle, 0},
        {"SPAWN(new,UT_TROOPER,J9,TEAM_ALLY1,TD_ABOVE)", H(2, 6), kUnitIdle, 1},
        {"KILLUNIT(INPUTUNIT)", H(2, 6), kUnitGone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        WalkEnd ends[2];
        const double rates[2] = {30.0, 144.0};
        for (int i = 0; i < 2; ++i) {
            ends[i] = Walk(c.command, rates[i]);
            EXPECT_EQ(ends[i].hex, c.hex) << rates[i];
            EXPECT_EQ(ends[i].spawned, c.spawned);
            // Resets teams, names and reservations so the second rate starts from the same map;
            // Walk loads the script again.
            manager.Destroy();
            manager.Init();
            names.clear();
            level.GetHexMap().ClearDropReservations();
        }
        EXPECT_TRUE(ends[0] == ends[1]);
        // The kill case is compared only across the two rates, not against a fixed state.
        if (c.state != kUnitGone) {
            EXPECT_EQ(ends[0].state, c.state);
        }
    }
}

}  // namespace
}  // namespace level_test

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <thread>

#include "battle_fakes.h"
#include "game/battle/path_finder.h"

namespace {

using namespace battle_test;

HexPath Dirty() {
    HexPath path;
    path.count = 7;
    path.cost = 3.0f;
    path.stepIndex = 2;
    return path;
}

std::vector<HexCoord> RouteHexes(const HexMap& map, const HexPath& path) {
    HexList list;
    map.PathToHexList(list, path);
    return std::vector<HexCoord>(list.hexes.begin(), list.hexes.begin() + list.count);
}

// The cost of a route step by step, by the search's own rule (no stopShort).
float RecomputedCost(const HexMap& map, const BattleContext& battle, const HexPath& path, int type, int mode,
                     bool allowBlocked, bool weighting) {
    float cost = 0.0f;
    int last = kNoDirection;
    HexCoord at = path.start;
    for (int i = 0; i < path.count; ++i) {
        const int d = path.directions[i];
        const HexCoord next = HexStep(at, d);
        bool blocked = false;
        if (const MapUnit* u = battle.FindMapUnitAt(next); u != nullptr && !(next == path.start)) {
            const bool air = IsAircraftType(type);
            blocked = u->IsAtAltitude(air);
            if (!blocked && !IsAircraftType(u->GetType())) {
                const MapUnit* above = battle.FindAirMapUnitAt(next);
                blocked = above != nullptr && above->IsAtAltitude(air);
            }
        }
        const float multiplier = (mode == 1 || mode == 2) && blocked ? 2.0f : 1.0f;
        float c = map.GetStepCost(at, next, type) * multiplier;
        if (allowBlocked && c == 0.0f) c = 100.0f * multiplier;
        if (d == last) c *= 0.99f;
        if (weighting) c += static_cast<float>(map.GetTile(next).threat[type] / 15);
        cost = cost + c;
        last = d;
        at = next;
    }
    return cost;
}

class Routes : public ::testing::Test {
protected:
    void TearDown() override { PathFinder::SetTileWeighting(false); }

    FakeBattle battle;
    std::unique_ptr<HexMap> map = MapFromSource(UniformSource(20, 20, "L1"), &battle);
    HexPath path = Dirty();
};

TEST_F(Routes, StartIsGoal) {
    EXPECT_TRUE(map->FindRoute(H(5, 5), H(5, 5), path, UT_TROOPER, 0, false));
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.cost, 0.0f);
    EXPECT_EQ(path.start, H(5, 5));
    EXPECT_EQ(path.stepIndex, 2);  // not the search's to touch
}

TEST_F(Routes, StopShort) {
    path = Dirty();
    EXPECT_TRUE(map->FindRoute(H(5, 5), H(5, 4), path, UT_TROOPER, 0, true));
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.cost, 0.0f);

    EXPECT_TRUE(map->FindRoute(H(5, 5), H(5, 1), path, UT_TROOPER, 0, true));
    ASSERT_EQ(path.count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(path.directions[i], 0);
    // The cost is that of reaching the goal itself, whose step is the plain step cost.
    EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f + 0.99f + 1.0f);
}

TEST_F(Routes, StraightOnWinsATie) {
    // (7,5) lies two "right-down" steps and one "right-up" step away; orders with two equal steps in a
    // row cost 2.99, the zigzag 3.
    ASSERT_TRUE(map->FindRoute(H(4, 4), H(7, 5), path, UT_TROOPER, 0, false));
    ASSERT_EQ(path.count, 3);
    EXPECT_FLOAT_EQ(path.cost, 2.99f);
    EXPECT_TRUE(path.directions[0] == path.directions[1] || path.directions[1] == path.directions[2]);
    EXPECT_EQ(RouteHexes(*map, path).back(), H(7, 5));
}

TEST_F(Routes, OccupiedHexes) {
    FakeUnit& mover = battle.AddUnit(UT_TROOPER, H(5, 5), 1);
    (void)mover;
    // The start holds the mover and never counts as blocked: mode 2 still leaves it.
    ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 8), path, UT_TROOPER, 2, false));
    EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f + 0.99f);

    // A goal held in the mover's layer costs double in modes 1 and 2, nothing more in mode 0.
    battle.AddUnit(UT_TROOPER, H(5, 8), 2);
    ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 8), path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f + 0.99f);
    for (int mode : {1, 2}) {
        ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 8), path, UT_TROOPER, mode, false)) << mode;
        EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f + 2.0f * 0.99f) << mode;
    }
    // An aircraft above does not block a ground mover; a ground mover does not block an aircraft.
    FakeUnit& plane = battle.AddUnit(UT_FIGHTER, H(5, 7), 2);
    plane.airborne = true;
    ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 7), path, UT_TROOPER, 1, false));
    EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f);
    ASSERT_TRUE(map->FindRoute(H(5, 4), H(5, 8), path, UT_SKYHOOK, 1, false));
    EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f + 2.0f * 0.99f + 0.99f);  // only the fighter's hex is held

    // Mode 2 does not go on through a held hex.
    battle.AddUnit(UT_TROOPER, H(5, 6), 2);
    ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 7), path, UT_TROOPER, 2, false));
    for (HexCoord hex : RouteHexes(*map, path)) EXPECT_FALSE(hex == H(5, 6));
}

TEST_F(Routes, GapsOfImpassableHexes) {
    for (int r = 0; r < 20; ++r) map->EditTile(H(10, r))->terrain = kTerrainBlocked;
    EXPECT_FALSE(map->FindRoute(H(5, 5), H(15, 5), path, UT_TROOPER, 0, false));
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.cost, 0.0f);
    ASSERT_TRUE(map->FindRouteAllowBlocked(H(5, 5), H(15, 5), path, UT_TROOPER, 0, false));
    EXPECT_GT(path.cost, 100.0f);
    EXPECT_LT(path.cost, 120.0f);
    EXPECT_FLOAT_EQ(path.cost, RecomputedCost(*map, battle, path, UT_TROOPER, 0, true, false));
    EXPECT_EQ(RouteHexes(*map, path).back(), H(15, 5));
    // A hex without terrain can be entered at that price but not left.
    for (int r = 0; r < 20; ++r) map->EditTile(H(10, r))->terrain = kTerrainNone;
    EXPECT_FALSE(map->FindRouteAllowBlocked(H(5, 5), H(15, 5), path, UT_TROOPER, 0, false));
    EXPECT_TRUE(map->FindRouteAllowBlocked(H(5, 5), H(10, 5), path, UT_TROOPER, 0, false));
}

TEST_F(Routes, StopShortStopsBeforeTheGoalsStructure) {
    const std::vector<HexCoord> footprint = {H(10, 5), H(10, 6), H(11, 6)};
    battle.AddStructure(kStructureFactory, 2, footprint);
    for (HexCoord hex : footprint) {
        map->EditTile(hex)->objectClass = kObjectStructure;
        map->EditTile(hex)->objectType = kStructureFactory;
    }
    EXPECT_FALSE(map->FindRoute(H(10, 12), H(10, 5), path, UT_ENGINEER, 0, false));
    ASSERT_TRUE(map->FindRoute(H(10, 12), H(10, 5), path, UT_ENGINEER, 0, true));
    const std::vector<HexCoord> hexes = RouteHexes(*map, path);
    for (HexCoord hex : hexes) {
        for (HexCoord part : footprint) EXPECT_FALSE(hex == part);
    }
    bool beside = false;
    for (HexCoord part : footprint) beside = beside || StepsBetween(hexes.back(), part) == 1;
    EXPECT_TRUE(beside);
}

TEST_F(Routes, TileWeightingAddsThreatOverFifteen) {
    map->EditTile(H(5, 8))->threat[UT_TROOPER] = 47;
    map->EditTile(H(5, 6))->threat[UT_TROOPER] = 14;
    ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 8), path, UT_TROOPER, 0, false));
    const float plain = path.cost;
    PathFinder::SetTileWeighting(true);
    ASSERT_TRUE(map->FindRoute(H(5, 5), H(5, 8), path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, plain + 3.0f);

    // The switch belongs to the thread that set it.
    bool weightedElsewhere = true;
    std::thread([&] { weightedElsewhere = PathFinder::ForThisThread().IsWeighting(); }).join();
    EXPECT_FALSE(weightedElsewhere);
}

// The finder keeps each unit type's tile costs from one search to the next: every change of the map, its
// ferry marks or the type's move costs between two searches must show in the second.
TEST_F(Routes, EachSearchSeesTheMapAsItIsNow) {
    const HexCoord from = H(5, 5);
    const HexCoord to = H(5, 8);
    const float straight = 1.0f + 0.99f + 0.99f;
    ASSERT_TRUE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, straight);

    // A tile changed in place: overlay ground costs the trooper 0.5.
    map->EditTile(H(5, 6))->overlay = 1;
    ASSERT_TRUE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, 0.75f + 0.75f * 0.99f + 0.99f);
    map->EditTile(H(5, 6))->overlay = 0;
    ASSERT_TRUE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, straight);

    // The type's move costs changed in place, the map untouched: land costs 2.
    battle.params[UT_TROOPER].moveCost[3] = 2.0f;
    ASSERT_TRUE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, 2.0f * straight);
    battle.params[UT_TROOPER].moveCost[3] = 1.0f;

    // The ferry mark, which is no change of the tiles: a trooper cannot enter water, unless it is marked as
    // a ferry (20), and only from the shore.
    map->EditTile(H(5, 7))->terrain = kTerrainShore;
    map->EditTile(to)->terrain = kTerrainWater;
    EXPECT_FALSE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    map->SetMarkBits(to, kMarkFerry);
    ASSERT_TRUE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    EXPECT_FLOAT_EQ(path.cost, 1.0f + 0.99f + 0.99f * 10.5f);
    map->ClearMarkBits(kMarkFerry);
    EXPECT_FALSE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
    map->EditTile(H(5, 7))->terrain = kTerrainLand;
    map->EditTile(to)->terrain = kTerrainLand;

    // A copy changed apart from its original: each keeps its own routes, in whatever order they are asked.
    // Both are changed once, so that they could not tell their states apart by counting their own changes.
    HexMap copy = *map;
    copy.EditTile(H(5, 6))->terrain = kTerrainBlocked;
    map->EditTile(H(0, 0))->hotspot = 1;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(map->FindRoute(from, to, path, UT_TROOPER, 0, false));
        EXPECT_FLOAT_EQ(path.cost, straight);
        ASSERT_TRUE(copy.FindRoute(from, to, path, UT_TROOPER, 0, false));
        const std::vector<HexCoord> around = RouteHexes(copy, path);
        EXPECT_EQ(std::count(around.begin(), around.end(), H(5, 6)), 0);
        EXPECT_EQ(path.count, 4);
        EXPECT_FLOAT_EQ(path.cost, RecomputedCost(copy, battle, path, UT_TROOPER, 0, false, false));
    }
}

TEST_F(Routes, PoolsAreMadeOnFirstUseAndCanBeFreed) {
    PathFinder::FreePools();
    EXPECT_FALSE(PathFinder::ForThisThread().HasPools());
    EXPECT_TRUE(map->FindRoute(H(1, 1), H(18, 18), path, UT_TROOPER, 1, false));
    EXPECT_TRUE(PathFinder::ForThisThread().HasPools());
    PathFinder::FreePools();
    PathFinder::AllocPools();
    EXPECT_TRUE(PathFinder::ForThisThread().HasPools());
    EXPECT_GT(PathFinder::ForThisThread().LastStats().nodesTaken, 3);
    // Outside a battle nothing can be entered.
    map->SetBattleContext(nullptr);
    EXPECT_FALSE(map->FindRoute(H(1, 1), H(2, 1), path, UT_TROOPER, 1, false));
}

// A corridor winding up and down the even columns 0 to 6; the odd columns are empty but for one gap.
class Corridor : public Routes {
protected:
    void SetUp() override {
        std::string source = "weather 2\ngrid 8 38\n";
        for (int r = 0; r < 38; ++r) {
            for (int c = 0; c < 8; ++c) {
                const bool gap = (c == 1 && r == 36) || (c == 3 && r == 0) || (c == 5 && r == 36);
                const bool open = (c % 2 == 0 && c <= 6 && r < 37) || gap;
                source += open ? "L0" : ".";
                source += c < 7 ? " " : "\n";
            }
        }
        map = MapFromSource(source, &battle);
        // Steps along the corridor from the start.
        steps.assign(kMapTileCount, -1);
        std::vector<HexCoord> queue{H(0, 0)};
        steps[static_cast<std::size_t>(HexTileIndex(H(0, 0)))] = 0;
        for (std::size_t i = 0; i < queue.size(); ++i) {
            for (int d = 0; d < 6; ++d) {
                HexCoord n;
                if (!HexNeighbour(queue[i], d, n) || map->GetTile(n).terrain == 0) continue;
                int& s = steps[static_cast<std::size_t>(HexTileIndex(n))];
                if (s >= 0) continue;
                s = steps[static_cast<std::size_t>(HexTileIndex(queue[i]))] + 1;
                queue.push_back(n);
            }
        }
    }
    HexCoord At(int distance) const {
        for (int r = 0; r < kMapRows; ++r) {
            if (steps[static_cast<std::size_t>(HexTileIndex(H(6, r)))] == distance) return H(6, r);
        }
        return H(-1, -1);
    }
    std::vector<int> steps;
};

TEST_F(Corridor, RoutesHoldAtMost127Steps) {
    const HexCoord near = At(127);
    const HexCoord far = At(128);
    ASSERT_TRUE(IsValidHex(near));
    ASSERT_TRUE(IsValidHex(far));
    ASSERT_TRUE(map->FindRoute(H(0, 0), near, path, UT_TROOPER, 0, false));
    EXPECT_EQ(path.count, 127);
    EXPECT_EQ(RouteHexes(*map, path).back(), near);
    ASSERT_TRUE(map->FindRouteAllowBlocked(H(0, 0), near, path, UT_TROOPER, 0, false));
    EXPECT_EQ(path.count, 127);

    path = Dirty();
    EXPECT_FALSE(map->FindRoute(H(0, 0), far, path, UT_TROOPER, 0, false));
    EXPECT_EQ(path.count, 0);
    EXPECT_EQ(path.cost, 0.0f);
    EXPECT_FALSE(map->FindRouteAllowBlocked(H(0, 0), far, path, UT_TROOPER, 0, false));
    EXPECT_EQ(path.count, 0);
    // Stopping short of the far goal takes 127 steps again.
    ASSERT_TRUE(map->FindRoute(H(0, 0), far, path, UT_TROOPER, 0, true));
    EXPECT_EQ(path.count, 127);
}

}  // namespace

namespace {

using namespace battle_test;

// Random maps of cheap land, dear mud and walls, where the greedy search often closes a hex first by a
// dear way and finds a cheaper one later. Every route's cost must still be the sum of its steps.
TEST(RouteCosts, LoweredClosedNodesPassOnParentCostPlusStepCost) {
    int lowered = 0;
    int found = 0;
    int cut = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
        std::string source = "weather 2\ngrid 24 20\n";
        for (int r = 0; r < 20; ++r) {
            for (int c = 0; c < 24; ++c) {
                const int roll = pick(0, 9);
                source += roll < 2 ? "R0" : roll < 3 ? "X0" : "L0";
                source += c < 23 ? " " : "\n";
            }
        }
        FakeBattle battle;
        battle.params[UT_TROOPER].moveCost[6] = static_cast<float>(pick(3, 9));  // mud
        auto map = MapFromSource(source, &battle);
        for (int u = 0; u < 4; ++u) battle.AddUnit(UT_TROOPER, H(pick(0, 23), pick(0, 19)), 2);
        for (int q = 0; q < 8; ++q) {
            const int mode = pick(0, 1);
            const bool allowBlocked = pick(0, 3) == 0;
            const HexCoord start = H(pick(0, 23), pick(0, 19));
            const HexCoord goal = H(pick(0, 23), pick(0, 19));
            HexPath path;
            const bool ok = allowBlocked
                                ? map->FindRouteAllowBlocked(start, goal, path, UT_TROOPER, mode, false)
                                : map->FindRoute(start, goal, path, UT_TROOPER, mode, false);
            const PathFinder::Stats& stats = PathFinder::ForThisThread().LastStats();
            lowered += stats.closedNodesLowered;
            // A pass cut short for want of links may leave costs behind; that is allowed.
            cut += stats.passesCutShort > 0 ? 1 : 0;
            if (!ok || stats.passesCutShort > 0) continue;
            ++found;
            ASSERT_EQ(path.cost, RecomputedCost(*map, battle, path, UT_TROOPER, mode, allowBlocked, false))
                << "seed " << seed << " query " << q;
        }
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(lowered, 1000);
    EXPECT_LT(cut, 60);
}

}  // namespace

namespace {

using namespace battle_test;

struct Query {
    HexCoord start, goal;
    int type, mode;
    bool stopShort, allowBlocked;
};

struct Answer {
    bool found = false;
    HexPath path;
    bool operator==(const Answer& o) const {
        if (found != o.found || path.count != o.path.count || !(path.start == o.path.start) || path.cost != o.path.cost) {
            return false;
        }
        for (int i = 0; i < path.count; ++i) {
            if (path.directions[i] != o.path.directions[i]) return false;
        }
        return true;
    }
};

Answer Ask(const HexMap& map, const Query& q) {
    Answer a;
    a.found = q.allowBlocked ? map.FindRouteAllowBlocked(q.start, q.goal, a.path, q.type, q.mode, q.stopShort)
                             : map.FindRoute(q.start, q.goal, a.path, q.type, q.mode, q.stopShort);
    return a;
}

// Two threads search one map at once, one of them with tile weighting on; each gets what it gets alone.
TEST(RouteThreads, ConcurrentSearchesMatchSequentialOnes) {
    std::mt19937 rng(77);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::string source = "weather 2\ngrid 48 38\n";
    for (int r = 0; r < 38; ++r) {
        for (int c = 0; c < 48; ++c) {
            const int roll = pick(0, 19);
            std::string cell = roll < 2 ? "W0" : roll < 3 ? "X0" : roll < 5 ? "R0" : roll < 6 ? "L1" : "L0";
            source += (r == 37 && c % 2 == 0) ? "." : cell;
            source += c < 47 ? " " : "\n";
        }
    }
    FakeBattle battle;
    auto map = MapFromSource(source, &battle);
    for (int i = 0; i < 400; ++i) {
        HexTile* tile = map->EditTile(H(pick(0, 47), pick(0, 36)));
        for (int t = 1; t < kUnitTypeCount; ++t) tile->AddThreat(t, pick(0, 300));
    }
    for (int i = 0; i < 12; ++i) {
        FakeUnit& u = battle.AddUnit(pick(0, 1) == 0 ? UT_LIGHT_TANK : UT_FIGHTER, H(pick(0, 47), pick(0, 36)), 2);
        u.airborne = u.type == UT_FIGHTER;
    }
    std::vector<Query> queries;
    for (int i = 0; i < 40; ++i) {
        queries.push_back({H(pick(0, 47), pick(0, 36)), H(pick(0, 47), pick(0, 36)),
                           pick(0, 2) == 0 ? UT_SKYHOOK : UT_LIGHT_TANK, pick(0, 2), pick(0, 3) == 0, pick(0, 1) == 0});
    }

    std::vector<Answer> weighted, plain;
    PathFinder::SetTileWeighting(true);
    for (const Query& q : queries) weighted.push_back(Ask(*map, q));
    PathFinder::SetTileWeighting(false);
    for (const Query& q : queries) plain.push_back(Ask(*map, q));
    int differ = 0;
    for (std::size_t i = 0; i < queries.size(); ++i) differ += weighted[i] == plain[i] ? 0 : 1;
    EXPECT_GT(differ, 10);  // the weighting changes answers, so a leak between threads would show

    auto run = [&](bool weighting, const std::vector<Answer>& expected, int& mismatches) {
        PathFinder::SetTileWeighting(weighting);
        for (int round = 0; round < 10; ++round) {
            for (std::size_t i = 0; i < queries.size(); ++i) mismatches += Ask(*map, queries[i]) == expected[i] ? 0 : 1;
        }
    };
    int weightedMismatches = 0;
    int plainMismatches = 0;
    std::thread worker(run, true, std::cref(weighted), std::ref(weightedMismatches));
    std::thread main(run, false, std::cref(plain), std::ref(plainMismatches));
    worker.join();
    main.join();
    EXPECT_EQ(weightedMismatches, 0);
    EXPECT_EQ(plainMismatches, 0);
}

}  // namespace

namespace {

using namespace battle_test;

// 3,600 searches on nine random 48 x 38 battles (water, shore, cliffs, walls, mud, threats, ground and air
// units, APCs, structures), with every mode, stop-short, blocked pricing and weighting, folded into one
// number per battle. The search is tuned for speed; these numbers hold the routes it gave before, so that
// such work cannot change a route unnoticed. The battle's list of unit hexes must not change them either.
std::uint64_t RouteRecord(unsigned seed, bool listed) {
    std::mt19937 rng(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    std::string source = "weather 2\ngrid 48 38\n";
    for (int r = 0; r < 38; ++r) {
        for (int c = 0; c < 48; ++c) {
            // A raised band across the middle, with cliffs where it ends.
            const bool raised = r >= 15 && r < 23 && c >= 10 && c < 40;
            const int roll = pick(0, 39);
            const char* cell = roll < 4   ? "W0"
                               : roll < 6 ? "S0"
                               : roll < 7 ? "X0"
                               : roll < 10 ? (raised ? "R1" : "R0")
                                           : (raised ? "L1" : "L0");
            source += (r == 37 && c % 2 == 0) ? "." : cell;
            source += c < 47 ? " " : "\n";
        }
    }
    FakeBattle battle;
    battle.listUnitHexes = listed;
    battle.params[UT_TROOPER].moveCost[6] = static_cast<float>(pick(3, 9));
    auto map = MapFromSource(source, &battle);
    for (int i = 0; i < 300; ++i) {
        HexTile* tile = map->EditTile(H(pick(0, 47), pick(0, 36)));
        for (int t = 1; t < kUnitTypeCount; ++t) tile->AddThreat(t, pick(0, 300));
    }
    for (int i = 0; i < 6; ++i) {
        const HexCoord at = H(pick(0, 47), pick(0, 36));
        HexTile* tile = map->EditTile(at);
        tile->objectClass = kObjectStructure;
        tile->objectType = static_cast<std::uint8_t>(pick(0, 1) == 0 ? kStructureBuildPad : kStructureRadio);
        battle.AddStructure(pick(1, 8), pick(0, 2), {at});
    }
    const int types[] = {UT_TROOPER, UT_LIGHT_TANK, UT_APC, UT_FERRY, UT_SKYHOOK, UT_FIGHTER, UT_ENGINEER};
    for (int i = 0; i < 40; ++i) {
        const int type = types[pick(0, 6)];
        FakeUnit& u = battle.AddUnit(type, H(pick(0, 47), pick(0, 36)), pick(1, 2));
        u.airborne = IsAircraftType(type) && pick(0, 3) != 0;
    }
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&h](std::uint32_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int q = 0; q < 400; ++q) {
        const HexCoord start = H(pick(0, 47), pick(0, 37));
        // Goals near the start as often as far ones, and now and then a unit's hex.
        const HexCoord goal = pick(0, 1) == 0 ? H(pick(0, 47), pick(0, 37))
                                              : H(std::clamp(start.column + pick(-8, 8), 0, 47),
                                                  std::clamp(start.row + pick(-8, 8), 0, 37));
        const int type = pick(0, 4) == 0 ? types[pick(0, 6)] : UT_LIGHT_TANK;
        const int mode = pick(0, 2);
        const bool stopShort = pick(0, 3) == 0;
        const bool allowBlocked = pick(0, 1) == 0;
        PathFinder::SetTileWeighting(pick(0, 2) == 0);
        HexPath path;
        const bool found = allowBlocked ? map->FindRouteAllowBlocked(start, goal, path, type, mode, stopShort)
                                        : map->FindRoute(start, goal, path, type, mode, stopShort);
        std::uint32_t cost = 0;
        std::memcpy(&cost, &path.cost, sizeof cost);
        add(found ? 1u : 0u);
        add(static_cast<std::uint32_t>(path.count));
        add(cost);
        for (int i = 0; i < path.count; ++i) add(static_cast<std::uint32_t>(path.directions[i]));
    }
    PathFinder::SetTileWeighting(false);
    return h;
}

TEST(RouteRecord, RandomSearchesGiveTheRecordedRoutes) {
    const std::uint64_t expected[] = {
        13705741719042539783ull,
        6553239848462180077ull,
        2253917390094665098ull,
        530366212068551468ull,
        16354461991745657823ull,
        13628396849556871075ull,
        11253714873756726424ull,
        12906770899201419474ull,
        958338108796223022ull,
    };
    for (unsigned seed = 1; seed <= 9; ++seed) {
        EXPECT_EQ(RouteRecord(seed, false), expected[seed - 1]) << "seed " << seed;
        EXPECT_EQ(RouteRecord(seed, true), expected[seed - 1]) << "seed " << seed << ", unit hexes listed";
    }
}

}  // namespace

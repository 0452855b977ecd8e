// Routes across the shipped campaign maps as the campaign loading state loads them: Iron Gate's wall, which
// its intel calls passable only at the gate, lets no foot soldier from the player's side to the enemy's side
// but through the gate's hex.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "datacheck/data_check.h"
#include "datacheck/headless_game.h"
#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_coord.h"
#include "game/battle/hex_map.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/level/level.h"
#include "support/build_paths.h"
#include "tools/shipped_data.h"

namespace {

game::HexCoord Hex(const char* label) {
    game::HexCoord hex{};
    EXPECT_TRUE(game::ParseHexLabel(label, hex)) << label;
    return hex;
}

// True when an engineer walks from `from` to `to` over the land, never setting foot on `closed`.
bool Walkable(const game::HexMap& map, game::HexCoord from, game::HexCoord to, game::HexCoord closed) {
    std::set<std::uint32_t> seen{from.Packed(), closed.Packed()};
    std::deque<game::HexCoord> open{from};
    while (!open.empty()) {
        const game::HexCoord hex = open.front();
        open.pop_front();
        if (hex.Packed() == to.Packed()) return true;
        for (int d = 0; d < game::kDirectionCount; ++d) {
            game::HexCoord next;
            if (!game::HexNeighbour(hex, d, next) || map.GetStepCost(hex, next, game::UT_ENGINEER) <= 0.0f) continue;
            if (seen.insert(next.Packed()).second) open.push_back(next);
        }
    }
    return false;
}

TEST(CampaignRoutes, IronGatesWallIsCrossedOnlyThroughTheGate) {
    testsupport::ShippedData data{"/nonexistent/campaign-routes-test"};
    ASSERT_TRUE(data.Opened());
    datacheck::HeadlessGame headless;
    ASSERT_TRUE(headless.UnitAssetsLoaded());
    ASSERT_TRUE(headless.LoadMission("Campaigns/standard/Mission08", {1500, 1500}));
    const game::HexMap& map = headless.Game().GetHexMap();
    // The player's start tile in the west and the open ground before the enemy headquarters in the east.
    const game::HexCoord west = Hex("D1");
    const game::HexCoord east = Hex("D18");
    const game::HexCoord gate = Hex("J15");
    const game::HexCoord nowhere{-5, -5};
    // Each stretch of the wall, the ends at the map's edges included: from the wall's west face to its east
    // face, the way leads only through the gate.
    for (const char* row : {"A", "E", "J", "O", "S"}) {
        const std::string label = row;
        SCOPED_TRACE(label);
        EXPECT_FALSE(Walkable(map, Hex((label + "14").c_str()), Hex((label + "16").c_str()), gate));
    }
    EXPECT_FALSE(Walkable(map, west, east, gate)) << "a way round the gate";
    EXPECT_TRUE(Walkable(map, west, east, nowhere)) << "the gate's hex opens no way once the gate is gone";
}

}  // namespace

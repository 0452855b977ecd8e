/*
 * Keeps, per unit type, what a route search reads of each tile and the base cost of each step, and
 * checks them by generation rather than clearing them. Use picks the type's entry and raises its
 * generation when the map version, the figures or their move costs differ from last time, which
 * makes every stored tile and step stale at once. Get and StepCosts then refill a tile or its six
 * steps only when first asked. Use must come before Get, At or StepCosts, including after Release.
 */
#include "game/battle/route_tile_cache.h"

#include <algorithm>
#include <cstring>

#include "game/battle/hex_map.h"
#include "game/battle/hex_neighbours.h"
#include "game/battle/unit_params.h"

namespace game {

void RouteTileCache::Use(const HexMap& map, const UnitParams* params, int unitType) {
    // One entry per unit type plus a last one that every type outside the range shares.
    if (entries_.empty()) entries_.resize(kUnitTypeCount + 1);
    const bool known = unitType >= 0 && unitType < kUnitTypeCount;
    Entry& entry = entries_[static_cast<std::size_t>(known ? unitType : kUnitTypeCount)];
    // A type's arrays are sized on its first use only, so types never used cost no tile storage.
    if (entry.tiles.empty()) {
        entry.tiles.resize(kMapTileCount);
        entry.steps.resize(static_cast<std::size_t>(kMapTileCount) * kDirectionCount);
        entry.stepGenerations.resize(kMapTileCount);
    }
    static_assert(sizeof(Entry::moveCosts) == sizeof(UnitParams::moveCost));
    // Comparing the costs by value also catches figures changed in place behind the same pointer;
    // null figures count as unchanged.
    const bool sameCosts =
        params == nullptr || std::memcmp(entry.moveCosts, params->moveCost, sizeof(entry.moveCosts)) == 0;
    if (entry.generation == 0 || entry.mapVersion != map.GetVersion() || entry.params != params || !sameCosts) {
        // When the counter wraps to 0, every stamp is reset to 0 and counting starts again at 1,
        // so no stale tile can match the new generation.
        if (++entry.generation == 0) {
            // After four billion changes the old marks could come round again.
            for (Tile& tile : entry.tiles) tile.generation = 0;
            std::fill(entry.stepGenerations.begin(), entry.stepGenerations.end(), 0u);
            entry.generation = 1;
        }
        entry.mapVersion = map.GetVersion();
        entry.params = params;
        if (params != nullptr) std::memcpy(entry.moveCosts, params->moveCost, sizeof(entry.moveCosts));
    }
    entry_ = &entry;
    tiles_ = &entry.tiles;
    map_ = &map;
    params_ = params;
    unitType_ = unitType;
}

void RouteTileCache::Fill(Tile& tile, HexCoord hex) {
    const HexTile& source = map_->GetTile(hex);
    tile.generation = entry_->generation;
    tile.terrain = source.terrain >= 0 && source.terrain < kTerrainOther ? static_cast<std::uint8_t>(source.terrain)
                                                                         : kTerrainOther;
    tile.level = source.level;
    tile.moveCost = params_ != nullptr ? HexMap::MoveCostOfTile(*params_, source, false) : 0.0f;
    tile.moveCostFerry = params_ != nullptr ? HexMap::MoveCostOfTile(*params_, source, true) : 0.0f;
    tile.weight = unitType_ >= 0 && unitType_ < kUnitTypeCount ? static_cast<float>(source.threat[unitType_] / 15)
                                                               : 0.0f;
    tile.structure = source.objectClass == kObjectStructure;
    tile.stopsRoutes = tile.structure && source.objectType != kStructureBuildPad;
}

// The step generation is stamped first; Get may fill the source and neighbour tiles on the way. A
// missing neighbour or missing figures gives 0.
void RouteTileCache::FillSteps(int tileIndex, HexCoord hex) {
    const std::size_t at = static_cast<std::size_t>(tileIndex);
    entry_->stepGenerations[at] = entry_->generation;
    const HexNeighbourTable& table = HexNeighbours();
    const Tile& from = Get(tileIndex, hex);
    float* steps = &entry_->steps[at * kDirectionCount];
    for (int d = 0; d < kDirectionCount; ++d) {
        const int toIndex = table.indices[tileIndex][d];
        if (toIndex < 0 || params_ == nullptr) {
            steps[d] = 0.0f;
            continue;
        }
        const HexCoord to = table.hexes[tileIndex][d];
        const Tile& target = Get(toIndex, to);
        // The check passed for units always answers false: the base cost assumes nobody stands on
        // the target, and the search works out such steps afresh.
        steps[d] = HexMap::StepCostOfParts(from.terrain, from.level, from.moveCost, target.terrain, target.level,
                                           target.moveCost, unitType_, to, [](HexCoord) { return false; });
    }
}

void RouteTileCache::Release() {
    // Swapping with an empty vector frees the storage. The cleared pointers mean Use has to be
    // called again before any look-up.
    std::vector<Entry>().swap(entries_);
    entry_ = nullptr;
    tiles_ = nullptr;
}

}  // namespace game

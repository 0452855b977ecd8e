#pragma once
// What the route search reads of a tile that depends only on the map and on the mover's type: the tile's
// move cost (with and without the ferry mark), its threat weighting, level and terrain, and the base cost of
// each of its six steps. The searches of a planning pass ask for the same tiles hundreds of times, so these
// are kept per unit type across searches and filled tile by tile on first use. They are forgotten when the
// map's version or the type's move costs change.
//
// A step's base cost holds for a search when neither of its tiles carries the ferry mark and no unit may
// stand on the tile stepped onto (an APC there adds to the cost): the search works such steps out afresh.
#include <cstdint>
#include <vector>

#include "game/battle/hex_coord.h"

namespace game {

class HexMap;
struct UnitParams;

class RouteTileCache {
public:
    struct Tile {
        float moveCost = 0.0f;  // without the ferry mark
        float moveCostFerry = 0.0f;  // with it
        float weight = 0.0f;  // the tile's threat for the type / 15
        std::int32_t level = 0;
        std::uint32_t generation = 0;  // the tile is current while this equals its type's
        std::uint8_t terrain = 0;  // the map's terrain, or kTerrainOther when it does not fit a byte
        bool structure = false;  // holds a structure of any kind
        bool stopsRoutes = false;  // holds a structure other than a build pad: no route goes on from it
    };
    // Terrains the step rule tells apart all fit a byte; any other value stands for none of them.
    static constexpr std::uint8_t kTerrainOther = 255;

    // Makes `unitType`'s tiles those of the map with the figures given (null: the type has none): they are
    // forgotten when the map's version, the figures or their move costs changed since the type was last
    // used. Types outside the unit types share one entry (without figures every cost of theirs is 0).
    void Use(const HexMap& map, const UnitParams* params, int unitType);
    // The tile of a valid hex, for the type last used.
    const Tile& Get(int tileIndex, HexCoord hex) {
        Tile& tile = (*tiles_)[static_cast<std::size_t>(tileIndex)];
        if (tile.generation != entry_->generation) Fill(tile, hex);
        return tile;
    }
    // The tile of a valid hex that Get has filled since the type was last used.
    const Tile& At(int tileIndex) const { return (*tiles_)[static_cast<std::size_t>(tileIndex)]; }
    // The base costs of the six steps from a valid hex (by direction; 0 where no step is allowed or there
    // is no neighbour), for the type last used.
    const float* StepCosts(int tileIndex, HexCoord hex) {
        const std::size_t at = static_cast<std::size_t>(tileIndex);
        if (entry_->stepGenerations[at] != entry_->generation) FillSteps(tileIndex, hex);
        return &entry_->steps[at * kDirectionCount];
    }
    void Release();

private:
    struct Entry {
        std::uint64_t mapVersion = 0;
        const UnitParams* params = nullptr;
        float moveCosts[7] = {};  // the figures' move costs the tiles were filled with
        std::uint32_t generation = 0;
        std::vector<Tile> tiles;
        std::vector<float> steps;  // six per tile
        std::vector<std::uint32_t> stepGenerations;
    };

    void Fill(Tile& tile, HexCoord hex);
    void FillSteps(int tileIndex, HexCoord hex);

    std::vector<Entry> entries_;
    Entry* entry_ = nullptr;
    std::vector<Tile>* tiles_ = nullptr;
    const HexMap* map_ = nullptr;
    const UnitParams* params_ = nullptr;
    int unitType_ = 0;
};

}  // namespace game

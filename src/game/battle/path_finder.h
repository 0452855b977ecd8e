#pragma once
// A* route search over the hex grid. Each thread has its own PathFinder (made on first use) holding the
// node and link pools, the open list, the search state, the per-tile caches of unit lookups and step costs
// (those that depend only on the map and the unit type are kept from one search to the next while the map's
// version holds) and the tile-weighting switch, so that the computer player's searches on its worker thread
// neither see nor change those of the main thread. A search reads the map and writes nothing outside its
// finder and the returned route.
#include <cstdint>
#include <vector>

#include "game/battle/hex_coord.h"
#include "game/battle/hex_path.h"
#include "game/battle/open_list.h"
#include "game/battle/route_tile_cache.h"

namespace game {

class BattleContext;
class HexMap;
class Structure;
class MapUnit;
struct UnitParams;

class PathFinder {
public:
    static constexpr int kNodePoolSize = 4000;
    static_assert(kNodePoolSize <= 32767, "children hold node indices in 16 bits");
    static constexpr int kLinkPoolSize = 3000;

    // What the last search used; for tests and measurements.
    struct Stats {
        int nodesTaken = 0;
        int linksTaken = 0;
        int closedNodesLowered = 0;
        int passesCutShort = 0;  // cost passes stopped for want of links
    };

    PathFinder() = default;
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    // The calling thread's finder.
    static PathFinder& ForThisThread();
    // Pools and switch of the calling thread's finder.
    static void AllocPools();
    static void FreePools();
    static void SetTileWeighting(bool on);

    void Allocate();
    void Release();
    bool HasPools() const { return !nodes_.empty(); }
    // Adds each tile's threat for the unit type / 15 to the steps onto it (the computer player's planning).
    void SetWeighting(bool on) { weighting_ = on; }
    bool IsWeighting() const { return weighting_; }

    // Modes: 0 other units are ignored; 1 a hex held in the mover's altitude layer costs double; 2 as 1,
    // and no route continues through such a hex. With stopShort the route ends one step before the goal
    // (and before the goal's structure). allowBlocked prices an impassable valid hex at 100 a step. A
    // failed search leaves the route with no steps and cost 0. Allocates the pools first when needed.
    bool Search(const HexMap& map, HexCoord start, HexCoord goal, HexPath& out, int unitType, int mode,
                bool stopShort, bool allowBlocked);

    const Stats& LastStats() const { return stats_; }

private:
    // What every step of the search reads.
    struct PathNode {
        float total = 0.0f;  // cost so far plus the estimate
        float costSoFar = 0.0f;
        float estimate = 0.0f;  // of the rest of the way to the goal
        std::int32_t parent = -1;
        HexCoord hex;
        bool closed = false;
        std::int8_t direction = kNoDirection;  // of the step from the parent
        // The directions in which the node's expansion reached a node (its children), a bit each. A node is
        // expanded once, in falling direction order, so the children are the neighbours' nodes in that order;
        // a lowered cost passes on by the rule's costs of those steps, worked out again.
        std::uint8_t childDirections = 0;
    };
    static_assert(sizeof(PathNode) == 24);
    // The cost of a step when the node it leaves was reached in another direction and straight on.
    struct StepCosts {
        float turning = 0.0f;
        float straightOn = 0.0f;
    };
    struct Link {
        std::int32_t node = -1;
        std::int32_t next = -1;
    };
    // Per tile, what this search adds to the tile cache: valid while its stamp equals the search's, filled on
    // first use. The search reads each of these a dozen times, so they are kept small (12 bytes) and
    // together. The units on the tile are looked up on first use only (a lookup is dear); on a tile no unit
    // may stand on they are known to be none when the slot is filled.
    struct TileSlot {
        std::uint32_t stamp = 0;
        float weight = 0.0f;  // with tile weighting, the tile's threat for the mover's type / 15
        std::int16_t node = -1;  // the tile's node in this search, -1 before it has one
        std::uint8_t flags = 0;  // kSlot... bits
    };
    static_assert(sizeof(TileSlot) == 12);
    // Holds a structure other than a build pad: the search does not go on from it.
    static constexpr std::uint8_t kSlotStructure = 1;
    // With stopShort, a tile of the goal's structure.
    static constexpr std::uint8_t kSlotGoalStructure = 2;
    // The tile's unit (in tileUnits_) has been looked up.
    static constexpr std::uint8_t kSlotUnitKnown = 4;
    // Whether a unit holds the tile in the mover's altitude layer has been worked out, and the answer.
    static constexpr std::uint8_t kSlotBlockedKnown = 8;
    static constexpr std::uint8_t kSlotBlocked = 16;
    // The battle did not list the tile as one that may hold a unit: no unit changes a step onto it.
    static constexpr std::uint8_t kSlotUnlisted = 32;
    // The ferry mark changed the tile's move cost: steps onto and from it are worked out afresh.
    static constexpr std::uint8_t kSlotFerried = 64;
    // The tile has no terrain: the search does not go on from it.
    static constexpr std::uint8_t kSlotNoTerrain = 128;
    enum class StepKind { kSkip, kAdd, kAddAndStop };

    int TakeNode();
    // Sets a node's cost so far and total; an open node keeps its place in the open list.
    void SetCost(int node, float costSoFar);
    // Of a valid hex, by its tile index: worked out once per goal, since searches for many units to one goal
    // come in runs.
    float Estimate(int tileIndex);
    // The unit on the hex whose slot is given (valid hexes only).
    const MapUnit* UnitAt(TileSlot& slot, int tileIndex, HexCoord hex);
    // The tile's slot with its copy of the map's tile filled in (a valid hex).
    TileSlot& Tile(HexCoord hex);
    void FillTile(TileSlot& slot, int tileIndex, HexCoord hex);
    bool IsBlocked(TileSlot& slot, int tileIndex, HexCoord hex);
    bool LookUpBlocked(TileSlot& slot, int tileIndex, HexCoord hex);
    template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
    StepKind RuleStep(int fromIndex, HexCoord from, const TileSlot& source, int toIndex, HexCoord to,
                      TileSlot& target, float baseCost, StepCosts& costs);
    // Expands a node: false when the node pool ran out. One expansion per kind of search (stop short, a
    // held hex costs double, blocked hexes priced).
    template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
    bool ExpandWith(int node);
    using ExpandFn = bool (PathFinder::*)(int);
    static ExpandFn ExpansionFor(bool stopShort, bool blocking, bool allowBlocked);
    template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
    bool AddNeighbour(PathNode* nodes, int parent, int direction, int tileIndex, HexCoord hex, TileSlot& slot,
                      const StepCosts& costs);
    template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
    void PassOnLoweredCost(int node);
    bool BuildRoute(int goalNode, HexPath& out) const;

    std::vector<PathNode> nodes_;
    std::vector<Link> links_;
    std::vector<TileSlot> slots_;
    // Per tile, the unit standing there, valid once its slot has kSlotUnitKnown.
    std::vector<const MapUnit*> tileUnits_;
    // Per tile, the stamp of the last search whose battle listed it as one that may hold a unit.
    std::vector<std::uint32_t> listedStamps_;
    RouteTileCache cache_;
    OpenList open_;
    int nodeCount_ = 0;
    int linkCount_ = 0;
    std::uint32_t stamp_ = 0;
    bool weighting_ = false;
    Stats stats_;

    // State of the running search.
    const HexMap* map_ = nullptr;
    const BattleContext* context_ = nullptr;
    const UnitParams* params_ = nullptr;
    int unitType_ = 0;
    bool aircraft_ = false;
    HexCoord start_;
    HexCoord goal_;
    float goalX_ = 0.0f;
    float goalZ_ = 0.0f;
    // Per tile, its estimate for the goal `estimateGoal_`, valid while its stamp equals `estimateStamp_`.
    std::vector<float> estimates_;
    std::vector<std::uint32_t> estimateStamps_;
    HexCoord estimateGoal_;
    std::uint32_t estimateStamp_ = 0;
    const Structure* goalStructure_ = nullptr;
    int mode_ = 0;
    bool weighted_ = false;  // tile weighting on, for a unit type that has threat figures
    bool stopShort_ = false;
    bool allowBlocked_ = false;
    // True when the battle listed the hexes that may hold units: the others need no lookup.
    bool unitsListed_ = false;
    std::vector<HexCoord> unitHexes_;
};

}  // namespace game

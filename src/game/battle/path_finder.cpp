#include "game/battle/path_finder.h"

#include <algorithm>
#include <cmath>

#include "game/battle/battle_context.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_neighbours.h"
#include "game/battle/map_unit.h"
#include "game/battle/unit_params.h"

namespace game {

namespace {

// The first two slots of the node pool are never given out, so a request fails once 3999 are taken.
constexpr int kReservedNodes = 2;
constexpr int kLastNodeIndex = PathFinder::kNodePoolSize - 2;
// The cost pass stops once this many links have been used in one search.
constexpr int kLastLinkCount = PathFinder::kLinkPoolSize - 2;
// Hexes a route may hold: one more for the strict search.
constexpr int kMaxRouteHexesAllowBlocked = 128;
constexpr int kMaxRouteHexesStrict = 129;
constexpr float kEstimatePerUnit = 5.0f;
constexpr float kStraightOnFactor = 0.99f;
constexpr float kBlockedStepCost = 100.0f;

}  // namespace

PathFinder& PathFinder::ForThisThread() {
    thread_local PathFinder finder;
    return finder;
}

void PathFinder::AllocPools() { ForThisThread().Allocate(); }
void PathFinder::FreePools() { ForThisThread().Release(); }
void PathFinder::SetTileWeighting(bool on) { ForThisThread().SetWeighting(on); }

void PathFinder::Allocate() {
    if (HasPools()) return;
    nodes_.resize(kNodePoolSize);
    links_.resize(kLinkPoolSize);
    slots_.assign(kMapTileCount, TileSlot{});
    tileUnits_.assign(kMapTileCount, nullptr);
    listedStamps_.assign(kMapTileCount, 0);
    estimates_.assign(kMapTileCount, 0.0f);
    estimateStamps_.assign(kMapTileCount, 0);
    estimateStamp_ = 0;
    open_.Reserve(kNodePoolSize);
    stamp_ = 0;
}

void PathFinder::Release() {
    std::vector<PathNode>().swap(nodes_);
    std::vector<Link>().swap(links_);
    std::vector<TileSlot>().swap(slots_);
    std::vector<const MapUnit*>().swap(tileUnits_);
    std::vector<std::uint32_t>().swap(listedStamps_);
    std::vector<float>().swap(estimates_);
    std::vector<std::uint32_t>().swap(estimateStamps_);
    cache_.Release();
}

[[gnu::always_inline]] inline int PathFinder::TakeNode() {
    if (nodeCount_ > kLastNodeIndex) return -1;
    const int index = nodeCount_++;
    nodes_[index] = PathNode{};
    return index;
}

[[gnu::always_inline]] inline void PathFinder::SetCost(int node, float costSoFar) {
    PathNode& n = nodes_[node];
    n.costSoFar = costSoFar;
    n.total = costSoFar + n.estimate;
    if (!n.closed) open_.Change(node, n.total);
}

[[gnu::always_inline]] inline float PathFinder::Estimate(int tileIndex) {
    const std::size_t i = static_cast<std::size_t>(tileIndex);
    if (estimateStamps_[i] != estimateStamp_) {
        const engine::Vec2 at = HexNeighbours().centres[tileIndex];
        const float dx = at.x - goalX_;
        const float dz = at.y - goalZ_;
        estimates_[i] = kEstimatePerUnit * std::sqrt(dx * dx + dz * dz);
        estimateStamps_[i] = estimateStamp_;
    }
    return estimates_[i];
}

[[gnu::always_inline]] inline const MapUnit* PathFinder::UnitAt(TileSlot& slot, int tileIndex, HexCoord hex) {
    const MapUnit*& unit = tileUnits_[static_cast<std::size_t>(tileIndex)];
    if ((slot.flags & kSlotUnitKnown) == 0) {
        slot.flags |= kSlotUnitKnown;
        unit = context_->FindMapUnitAt(hex);
    }
    return unit;
}

[[gnu::always_inline]] inline void PathFinder::FillTile(TileSlot& slot, int tileIndex, HexCoord hex) {
    const RouteTileCache::Tile& cached = cache_.Get(tileIndex, hex);
    slot.stamp = stamp_;
    slot.node = -1;
    slot.weight = weighted_ ? cached.weight : 0.0f;
    std::uint8_t flags = cached.terrain == kTerrainNone ? kSlotNoTerrain : 0;
    if (cached.moveCostFerry != cached.moveCost && (map_->GetMarkBits(hex) & kMarkFerry) != 0) flags |= kSlotFerried;
    if (cached.structure) {
        if (cached.stopsRoutes) flags |= kSlotStructure;
        if (stopShort_ && goalStructure_ != nullptr && context_->FindStructureAt(hex) == goalStructure_) {
            flags |= kSlotGoalStructure;
        }
    }
    // With no battle, on a tile the battle did not list and on the start (which never blocks), the answers
    // are known without a lookup.
    if (context_ == nullptr || (unitsListed_ && listedStamps_[static_cast<std::size_t>(tileIndex)] != stamp_)) {
        flags |= kSlotUnitKnown | kSlotBlockedKnown | kSlotUnlisted;
        tileUnits_[static_cast<std::size_t>(tileIndex)] = nullptr;
    } else if (hex == start_) {
        flags |= kSlotBlockedKnown;
    }
    slot.flags = flags;
}

inline PathFinder::TileSlot& PathFinder::Tile(HexCoord hex) {
    const int index = HexTileIndex(hex);
    TileSlot& slot = slots_[static_cast<std::size_t>(index)];
    if (slot.stamp != stamp_) FillTile(slot, index, hex);
    return slot;
}

[[gnu::always_inline]] inline bool PathFinder::IsBlocked(TileSlot& slot, int tileIndex, HexCoord hex) {
    if ((slot.flags & kSlotBlockedKnown) == 0) {
        slot.flags |= kSlotBlockedKnown;
        if (LookUpBlocked(slot, tileIndex, hex)) slot.flags |= kSlotBlocked;
    }
    return (slot.flags & kSlotBlocked) != 0;
}

// A hex other than the start, in a battle: its ground unit, or the aircraft above a ground unit, holds the
// mover's layer.
bool PathFinder::LookUpBlocked(TileSlot& slot, int tileIndex, HexCoord hex) {
    const MapUnit* unit = UnitAt(slot, tileIndex, hex);
    if (unit == nullptr) return false;
    if (unit->IsAtAltitude(aircraft_)) return true;
    if (IsAircraftType(unit->GetType())) return false;
    const MapUnit* air = context_->FindAirMapUnitAt(hex);
    return air != nullptr && air->IsAtAltitude(aircraft_);
}

// The cost of the step from a node onto a neighbour, by the one rule that expansion and the cost pass share:
// the base cost, times the straight-on factor when the step keeps the direction of the one before, plus the
// weighting (0 on every tile when it is off; the cost is above 0 here, so adding it changes nothing then).
// The base cost comes from the tile cache unless a unit may stand on the target or the ferry mark changed
// either tile's cost. The search's fixed choices are template arguments: each kind of search has its own
// expansion, with no test of them per step.
template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
[[gnu::always_inline]] inline PathFinder::StepKind PathFinder::RuleStep(int fromIndex, HexCoord from,
                                                                        const TileSlot& source, int toIndex,
                                                                        HexCoord to, TileSlot& target, float baseCost,
                                                                        StepCosts& costs) {
    if constexpr (kStopShort) {
        if (to == goal_) {
            costs.turning = costs.straightOn = map_->GetStepCost(from, goal_, unitType_);
            return StepKind::kAddAndStop;
        }
        if ((target.flags & kSlotGoalStructure) != 0) {
            costs.turning = costs.straightOn = 0.0f;
            return StepKind::kAdd;
        }
    }
    float c = 0.0f;
    if ((target.flags & kSlotUnlisted) != 0 && ((source.flags | target.flags) & kSlotFerried) == 0) {
        c = baseCost;
    } else if (params_ != nullptr) {
        const RouteTileCache::Tile& a = cache_.At(fromIndex);
        const RouteTileCache::Tile& b = cache_.At(toIndex);
        const float fromCost = (source.flags & kSlotFerried) != 0 ? a.moveCostFerry : a.moveCost;
        const float toCost = (target.flags & kSlotFerried) != 0 ? b.moveCostFerry : b.moveCost;
        c = HexMap::StepCostOfParts(a.terrain, a.level, fromCost, b.terrain, b.level, toCost, unitType_, to,
                                    [this, &target, toIndex](HexCoord hex) {
                                        const MapUnit* standing = UnitAt(target, toIndex, hex);
                                        return standing != nullptr && standing->GetType() == UT_APC;
                                    });
    }
    float multiplier = 1.0f;
    if constexpr (kBlocking) {
        if (IsBlocked(target, toIndex, to)) multiplier = 2.0f;
        c *= multiplier;
    }
    if constexpr (kAllowBlocked) {
        if (c == 0.0f) c = kBlockedStepCost * multiplier;
    }
    if (!(c > 0.0f)) return StepKind::kSkip;
    costs.turning = c + target.weight;
    costs.straightOn = c * kStraightOnFactor + target.weight;
    return StepKind::kAdd;
}

template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
bool PathFinder::ExpandWith(int node) {
    PathNode* const nodes = nodes_.data();
    const HexCoord hex = nodes[node].hex;
    if (!IsValidHex(hex)) return true;
    const int from = HexTileIndex(hex);
    // A node's tile was filled when the node was made (the start's by the search, any other as a neighbour).
    TileSlot& tile = slots_[static_cast<std::size_t>(from)];
    if ((tile.flags & kSlotNoTerrain) != 0) return true;
    if ((tile.flags & (kSlotStructure | kSlotGoalStructure)) == kSlotStructure) return true;
    if (mode_ == 2 && IsBlocked(tile, from, hex)) return true;
    const HexNeighbourTable& table = HexNeighbours();
    const std::int16_t* indices = table.indices[from];
    const HexCoord* hexes = table.hexes[from];
    const float* baseCosts = cache_.StepCosts(from, hex);
    const std::uint32_t stamp = stamp_;
    TileSlot* const slots = slots_.data();
    for (int d = kDirectionCount - 1; d >= 0; --d) {
        const int to = indices[d];
        if (to < 0) continue;
        if (slots[to].stamp != stamp) FillTile(slots[to], to, hexes[d]);
        StepCosts costs;
        const StepKind kind = RuleStep<kStopShort, kBlocking, kAllowBlocked>(from, hex, tile, to, hexes[d], slots[to],
                                                                             baseCosts[d], costs);
        if (kind == StepKind::kSkip) continue;
        if (!AddNeighbour<kStopShort, kBlocking, kAllowBlocked>(nodes, node, d, to, hexes[d], slots[to], costs)) {
            return false;
        }
        if (kind == StepKind::kAddAndStop) return true;
    }
    return true;
}

PathFinder::ExpandFn PathFinder::ExpansionFor(bool stopShort, bool blocking, bool allowBlocked) {
    static constexpr ExpandFn kExpansions[8] = {
        &PathFinder::ExpandWith<false, false, false>, &PathFinder::ExpandWith<false, false, true>,
        &PathFinder::ExpandWith<false, true, false>,  &PathFinder::ExpandWith<false, true, true>,
        &PathFinder::ExpandWith<true, false, false>,  &PathFinder::ExpandWith<true, false, true>,
        &PathFinder::ExpandWith<true, true, false>,   &PathFinder::ExpandWith<true, true, true>,
    };
    return kExpansions[(stopShort ? 4 : 0) + (blocking ? 2 : 0) + (allowBlocked ? 1 : 0)];
}

template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
[[gnu::always_inline]] inline bool PathFinder::AddNeighbour(PathNode* nodes, int parent, int direction, int tileIndex,
                                                            HexCoord hex, TileSlot& slot, const StepCosts& costs) {
    // The parent's cost is read afresh: passing a lowered cost on may have reached it.
    const float cost = direction == nodes[parent].direction ? costs.straightOn : costs.turning;
    const float g = nodes[parent].costSoFar + cost;
    const int existing = slot.node;
    if (existing >= 0) {
        nodes[parent].childDirections |= static_cast<std::uint8_t>(1u << direction);
        PathNode& node = nodes[existing];
        if (node.costSoFar > g) {
            node.parent = parent;
            node.direction = static_cast<std::int8_t>(direction);
            SetCost(existing, g);
            if (node.closed) {
                ++stats_.closedNodesLowered;
                PassOnLoweredCost<kStopShort, kBlocking, kAllowBlocked>(existing);
            }
        }
        return true;
    }
    if (nodeCount_ > kLastNodeIndex) return false;
    const int index = nodeCount_++;
    PathNode& node = nodes[index];
    node.hex = hex;
    node.parent = parent;
    node.direction = static_cast<std::int8_t>(direction);
    node.closed = false;
    node.childDirections = 0;
    node.costSoFar = g;
    node.estimate = Estimate(tileIndex);
    node.total = g + node.estimate;
    slot.node = static_cast<std::int16_t>(index);
    open_.Insert(index, node.total);
    nodes[parent].childDirections |= static_cast<std::uint8_t>(1u << direction);
    return true;
}

// A closed node got cheaper. Its cost is passed on by the expansion rule: a child that the node now reaches
// for less takes it as parent, and a child that already has it as parent takes its cost plus the step cost
// (the step may have lost or gained the straight-on factor with the node's new direction), so that every
// node's cost stays its parent's cost plus the step onto it. The steps' costs are the rule's again: every
// answer it reads (tiles, units) is kept by the search, so they are those the expansion found. Changed nodes
// pass their cost on in turn, within the link pool.
template <bool kStopShort, bool kBlocking, bool kAllowBlocked>
void PathFinder::PassOnLoweredCost(int node) {
    const HexNeighbourTable& table = HexNeighbours();
    TileSlot* const slots = slots_.data();
    int stack = -1;
    int current = node;
    for (;;) {
        // A node is never its own child: passing the cost on leaves these two alone.
        const float costSoFar = nodes_[current].costSoFar;
        const int reachedIn = nodes_[current].direction;
        const unsigned children = nodes_[current].childDirections;
        const HexCoord hex = nodes_[current].hex;
        const int from = HexTileIndex(hex);
        const float* baseCosts = cache_.StepCosts(from, hex);
        for (int direction = kDirectionCount - 1; direction >= 0; --direction) {
            if ((children & (1u << direction)) == 0) continue;
            const int to = table.indices[from][direction];
            StepCosts costs;
            RuleStep<kStopShort, kBlocking, kAllowBlocked>(from, hex, slots[from], to, table.hexes[from][direction],
                                                           slots[to], baseCosts[direction], costs);
            const int child = slots[to].node;
            const float step = direction == reachedIn ? costs.straightOn : costs.turning;
            const float g = costSoFar + step;
            PathNode& passed = nodes_[child];
            const bool ownChild = passed.parent == current;
            if (ownChild ? g == passed.costSoFar : !(g < passed.costSoFar)) continue;
            if (linkCount_ > kLastLinkCount) {
                ++stats_.passesCutShort;
                return;
            }
            passed.parent = current;
            passed.direction = static_cast<std::int8_t>(direction);
            SetCost(child, g);
            const int link = linkCount_++;
            links_[link].node = child;
            links_[link].next = stack;
            stack = link;
        }
        if (stack < 0) return;
        current = links_[stack].node;
        stack = links_[stack].next;
    }
}

// Each node after the start holds the direction of the step from its parent, and every hex on the route has
// its slot filled in this search, with the goal structure's tiles flagged.
bool PathFinder::BuildRoute(int goalNode, HexPath& out) const {
    const int limit = allowBlocked_ ? kMaxRouteHexesAllowBlocked : kMaxRouteHexesStrict;
    int route[kMaxRouteHexesStrict];
    int held = 0;
    for (int node = goalNode; node >= 0; node = nodes_[node].parent) {
        if (held >= limit) return false;
        route[held++] = node;
    }
    // Start first.
    std::reverse(route, route + held);
    int steps = held - (stopShort_ ? 2 : 1);
    if (steps < 0) steps = 0;
    int count = 0;
    for (int i = 1; i <= steps; ++i) {
        const PathNode& node = nodes_[route[i]];
        if (stopShort_ && (slots_[static_cast<std::size_t>(HexTileIndex(node.hex))].flags & kSlotGoalStructure) != 0) {
            break;
        }
        if (count == kMaxPathSteps) return false;
        out.directions[count++] = node.direction;
    }
    out.start = start_;
    out.count = count;
    out.cost = count > 0 ? nodes_[goalNode].costSoFar : 0.0f;
    return true;
}

bool PathFinder::Search(const HexMap& map, HexCoord start, HexCoord goal, HexPath& out, int unitType, int mode,
                        bool stopShort, bool allowBlocked) {
    out.start = start;
    out.count = 0;
    out.cost = 0.0f;
    Allocate();

    map_ = &map;
    context_ = map.GetBattleContext();
    params_ = map.ParamsFor(unitType);
    unitType_ = unitType;
    aircraft_ = IsAircraftType(unitType);
    start_ = start;
    goal_ = goal;
    const engine::Vec2 goalAt = HexToWorld(goal);
    goalX_ = goalAt.x;
    goalZ_ = goalAt.y;
    if (estimateStamp_ == 0 || !(goal == estimateGoal_)) {
        estimateGoal_ = goal;
        if (++estimateStamp_ == 0) {
            std::fill(estimateStamps_.begin(), estimateStamps_.end(), 0u);
            estimateStamp_ = 1;
        }
    }
    goalStructure_ = context_ != nullptr && IsValidHex(goal) ? context_->FindStructureAt(goal) : nullptr;
    mode_ = mode;
    stopShort_ = stopShort;
    allowBlocked_ = allowBlocked;
    stats_ = Stats{};
    weighted_ = weighting_ && unitType >= 0 && unitType < kUnitTypeCount;
    cache_.Use(map, params_, unitType);
    const ExpandFn expand = ExpansionFor(stopShort, mode == 1 || mode == 2, allowBlocked);

    // A new stamp forgets every node and cached lookup of the previous search.
    if (++stamp_ == 0) {
        for (TileSlot& slot : slots_) slot = TileSlot{};
        std::fill(listedStamps_.begin(), listedStamps_.end(), 0u);
        stamp_ = 1;
    }
    unitHexes_.clear();
    unitsListed_ = context_ != nullptr && context_->ListUnitHexes(unitHexes_);
    if (unitsListed_) {
        for (const HexCoord hex : unitHexes_) {
            if (IsValidHex(hex)) listedStamps_[static_cast<std::size_t>(HexTileIndex(hex))] = stamp_;
        }
    }
    nodeCount_ = 0;
    linkCount_ = 0;
    for (int i = 0; i < kReservedNodes; ++i) TakeNode();
    const int first = TakeNode();
    nodes_[first].hex = start;
    if (IsValidHex(start)) Tile(start).node = static_cast<std::int16_t>(first);
    open_.Clear();
    open_.Insert(first, nodes_[first].total);

    bool found = false;
    for (;;) {
        const int node = open_.PopFront();
        if (node < 0) break;
        nodes_[node].closed = true;
        if (nodes_[node].hex == goal) {
            found = BuildRoute(node, out);
            break;
        }
        if (!(this->*expand)(node)) break;
    }
    stats_.nodesTaken = nodeCount_;
    stats_.linksTaken = linkCount_;
    if (!found) {
        out.start = start;
        out.count = 0;
        out.cost = 0.0f;
    }
    return found;
}

bool HexMap::FindRoute(HexCoord start, HexCoord goal, HexPath& out, int unitType, int mode, bool stopShort) const {
    return PathFinder::ForThisThread().Search(*this, start, goal, out, unitType, mode, stopShort, false);
}

bool HexMap::FindRouteAllowBlocked(HexCoord start, HexCoord goal, HexPath& out, int unitType, int mode,
                                   bool stopShort) const {
    return PathFinder::ForThisThread().Search(*this, start, goal, out, unitType, mode, stopShort, true);
}

}  // namespace game

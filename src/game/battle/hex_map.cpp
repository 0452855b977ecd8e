/*
 * Implements the grid's tile queries, mark edits, standing heights, movement and step costs,
 * neighbourhood searches, the free-hex search and path expansion. Tile data and marks sit in two
 * parallel arrays indexed by HexTileIndex. Each tile edit goes through Touch, which gives the map
 * a fresh version from one counter shared by every thread, while mark edits leave the version
 * alone. Units and structures are looked up through the battle context, and the lookups that check
 * for a null context then find nothing. The whole-map mark passes rewrite each tile's marks as one
 * 64-bit word through MaskMarks.
 */
#include "game/battle/hex_map.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdlib>

#include "engine/core/sort_array.h"
#include "game/battle/battle_context.h"
#include "game/battle/structure.h"
#include "game/battle/map_unit.h"
#include "game/battle/unit_params.h"

namespace game {

namespace {

// Squared distance below which a standing point counts as picked (0.8 world units).
constexpr float kPickRadiusSquared = 0.64000005f;
// The most hexes FindNearbyFreeHexes writes, whatever count the caller offers.
constexpr int kMaxFreeHexes = 4;

// Map versions come from one counter for every map of every thread, so that no two states share one. Each
// thread takes them in blocks: the threat scan edits thousands of tiles a pass, and a shared counter would
// make each edit an atomic operation.
std::atomic<std::uint64_t> nextVersionBlock{1};
// 65536 versions per refill: a thread touches the shared atomic only once per that many edits.
constexpr std::uint64_t kVersionBlock = 1u << 16;

// next and end both start at 0, so a thread's first call takes a block. Example: the first block
// fetched is 1..65536 and the next is 65537..131072. Relaxed order is enough, since the fetch_add
// alone keeps blocks from overlapping.
std::uint64_t NextMapVersion() {
    thread_local std::uint64_t next = 0;
    thread_local std::uint64_t end = 0;
    if (next == end) {
        next = nextVersionBlock.fetch_add(kVersionBlock, std::memory_order_relaxed);
        end = next + kVersionBlock;
    }
    return next++;
}

}  // namespace

void HexMap::Touch() { version_ = NextMapVersion(); }

// ClearTiles also gives the new map its first version and empty marks.
HexMap::HexMap() { ClearTiles(); }

// For an invalid hex, out is left as it was.
bool HexMap::CopyTile(HexCoord hex, HexTile& out) const {
    if (!IsValidHex(hex)) return false;
    out = tiles_[HexTileIndex(hex)];
    return true;
}

// False when the neighbour lies off the grid, with out untouched.
bool HexMap::CopyNeighbourTile(HexCoord hex, int direction, HexTile& out) const {
    HexCoord neighbour;
    if (!HexNeighbour(hex, direction, neighbour)) return false;
    return CopyTile(neighbour, out);
}

// Touch comes first because the tiles change. The marks are reset as well, though the version does
// not cover them.
void HexMap::ClearTiles() {
    Touch();
    tiles_.fill(HexTile{});
    marks_.fill(TileMarks{});
    weatherType_ = 0;
}

// Goes through EditTile, so the version changes even when the hex is invalid and nothing is
// written.
void HexMap::SetTrigger(HexCoord hex, ScriptBlock* block) {
    if (HexTile* tile = EditTile(hex)) tile->trigger = block;
}

// Drop reservations are tile data, so the version changes with them.
void HexMap::ClearDropReservations() {
    Touch();
    for (HexTile& tile : tiles_) tile.dropReservation = 0;
}

// Threat is stored in hundredths, so 150 reads as 1.5. unitType 25 sums all 25 entries, and even
// 25 entries of 65535 fit in an int.
float HexMap::GetThreat(HexCoord hex, int unitType) const {
    if (!IsValidHex(hex) || unitType < 0 || unitType > kUnitTypeCount) return 0.0f;
    const HexTile& tile = tiles_[HexTileIndex(hex)];
    if (unitType < kUnitTypeCount) return static_cast<float>(tile.threat[unitType]) * 0.01f;
    int sum = 0;
    for (std::uint16_t t : tile.threat) sum += t;
    return static_cast<float>(sum) * 0.01f;
}

// Placement is not tile data and leaves the version unchanged.
void HexMap::SetPlacement(const engine::Vec3& centreOffset, const engine::Vec3& halfExtent) {
    centreOffset_.Copy(centreOffset);
    halfExtent_.Copy(halfExtent);
}

// Replaces every bit of the hex. Marks never change the version.
void HexMap::SetMarkBits(HexCoord hex, std::uint16_t bits) {
    if (TileMarks* marks = Marks(hex)) marks->markBits = bits;
}

void HexMap::AddBits(HexCoord hex, std::uint16_t bits) {
    if (TileMarks* marks = Marks(hex)) marks->markBits = static_cast<std::uint16_t>(marks->markBits | bits);
}

void HexMap::RemoveBits(HexCoord hex, std::uint16_t bits) {
    if (TileMarks* marks = Marks(hex)) marks->markBits = static_cast<std::uint16_t>(marks->markBits & ~bits);
}

// Example: having kMarkAttack and add kMarkAttackExt adds the extended bit to every tile already
// in attack range.
void HexMap::AddBitsWhere(std::uint16_t having, std::uint16_t add) {
    for (TileMarks& marks : marks_) {
        if ((marks.markBits & having) != 0) marks.markBits = static_cast<std::uint16_t>(marks.markBits | add);
    }
}

// The whole-map passes below treat each tile's marks as one 64-bit word, so that the compiler handles several
// tiles an instruction: the fields' places in the word are fixed here.
static_assert(sizeof(TileMarks) == 8 && std::endian::native == std::endian::little);
// The masks below rely on these places: moveLeft in bits 0..31, markBits in 32..47 and rangeStep
// in 48..55.
static_assert(offsetof(TileMarks, moveLeft) == 0 && offsetof(TileMarks, markBits) == 4 &&
              offsetof(TileMarks, rangeStep) == 6);

namespace {

// Every word of the marks becomes (word & keep) | set.
void MaskMarks(std::array<TileMarks, kMapTileCount>& marks, std::uint64_t keep, std::uint64_t set) {
    // memcpy moves the bytes in and out of the word without reading the struct through another
    // type.
    for (TileMarks& tile : marks) {
        std::uint64_t word;
        std::memcpy(&word, &tile, sizeof word);
        word = (word & keep) | set;
        std::memcpy(static_cast<void*>(&tile), &word, sizeof word);
    }
}

}  // namespace

// The mask is shifted into the markBits field and inverted, so only those bits clear. Example:
// kMarkMove clears bit 32 alone.
void HexMap::ClearMarkBits(std::uint16_t mask) {
    MaskMarks(marks_, ~(static_cast<std::uint64_t>(mask) << 32), 0);
}

// Keeps every byte of the word but the rangeStep byte.
void HexMap::ClearRangeSteps() {
    MaskMarks(marks_, ~(std::uint64_t{0xFF} << 48), 0);
}

// An all-zero word leaves moveLeft at 0.0f, the bits at none and the step at 0.
void HexMap::ClearMarks() { MaskMarks(marks_, 0, 0); }

// A step changes the column and the row by one at most, so the box of the radius holds the hexes within it.
void HexMap::ClearRangeStepsNear(HexCoord centre, int radius) {
    // The box is clipped to the grid. IsValidHex still filters each hex, because the grid's shape
    // may leave out hexes inside the box. Example: centre (10,5) with radius 3 walks rows 2..8 and
    // columns 7..13.
    const int firstRow = std::max(0, centre.row - radius);
    const int lastRow = std::min(kMapRows - 1, centre.row + radius);
    const int firstColumn = std::max(0, centre.column - radius);
    const int lastColumn = std::min(kMapColumns - 1, centre.column + radius);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            const HexCoord hex = MakeHexCoord(c, r);
            if (IsValidHex(hex)) marks_[HexTileIndex(hex)].rangeStep = 0;
        }
    }
}

// The float's bit pattern goes into the low 32 bits, which are moveLeft. The rest of the word is
// kept.
void HexMap::SetTileScratch(float value) {
    MaskMarks(marks_, ~std::uint64_t{0xFFFFFFFF}, std::bit_cast<std::uint32_t>(value));
}

// Levels are quarter units of height, so level 4 stands at y 1.0.
void HexMap::GetLevelPoint(engine::Vec3& out, HexCoord hex) const {
    const engine::Vec2 ground = HexToWorld(hex);
    out.Set(ground.x, static_cast<float>(GetTile(hex).level) * 0.25f, ground.y);
}

// A feature tile with no overlay, other than a raised one or kinds 7 and 8, stands at its level
// height rather than its stored height. The 0.001 sets the point just above the surface.
void HexMap::GetSurfacePoint(engine::Vec3& out, HexCoord hex) const {
    const HexTile& tile = GetTile(hex);
    const engine::Vec2 ground = HexToWorld(hex);
    float y = tile.height;
    if (tile.objectClass == kObjectFeature && tile.overlay == 0 && tile.objectType != kFeatureRaised &&
        tile.objectType != 7 && tile.objectType != 8) {
        y = static_cast<float>(tile.level) * 0.25f;
    }
    out.Set(ground.x, y + 0.001f, ground.y);
}

// On a ford the point drops by 0.2, so a unit stands partly below the surface.
float HexMap::GetStandingHeight(HexCoord hex) const {
    engine::Vec3 point;
    GetSurfacePoint(point, hex);
    return GetTile(hex).terrain == kTerrainLand2 ? point.y - kWadeDepth : point.y;
}

// Airborne units fly 2.0 above the level height of a tile with no feature. Over a feature they fly
// above the stored height: 1.5 over kind 1 and 1.0 over the others. Example: level 4 with no
// feature gives 3.0.
float HexMap::GetUnitHeight(HexCoord hex, bool airborne) const {
    if (!IsValidHex(hex)) return 0.0f;
    const HexTile& tile = tiles_[HexTileIndex(hex)];
    if (!airborne) return tile.height;
    if (tile.objectClass != kObjectFeature) return static_cast<float>(tile.level) * 0.25f + 2.0f;
    return tile.height + (tile.objectType == 1 ? 1.5f : 1.0f);
}

// Scans every valid hex. Because the test is strict, the first hex in row order wins a tie. Since
// best starts at 0.64, any point farther than 0.8 from all hexes leaves -1.
void HexMap::PickHex(int& column, int& row, const engine::Vec3& point) const {
    column = -1;
    row = -1;
    float best = kPickRadiusSquared;
    for (int r = 0; r < kMapRows; ++r) {
        for (int c = 0; c < kMapColumns; ++c) {
            const HexCoord hex = MakeHexCoord(c, r);
            if (!IsValidHex(hex)) continue;
            engine::Vec3 standing;
            GetSurfacePoint(standing, hex);
            const float d = standing.Sub(point).LengthSquared();
            if (d < best) {
                best = d;
                column = c;
                row = r;
            }
        }
    }
}

// Type 0 and types of 25 or more are refused before the battle is asked.
const UnitParams* HexMap::ParamsFor(int unitType) const {
    if (context_ == nullptr || unitType <= 0 || unitType >= kUnitTypeCount) return nullptr;
    return context_->GetUnitParams(unitType);
}

// Does not check the hex: the caller must pass a valid one. The ferry bit is the only mark read.
float HexMap::MoveCostWith(const UnitParams& params, HexCoord hex) const {
    const int index = HexTileIndex(hex);
    return MoveCostOfTile(params, tiles_[index], (marks_[index].markBits & kMarkFerry) != 0);
}

// The cost slots: 0 plain feature, 1 raised feature, 2 overlay or build pad on land, 3 land, 4
// water, 5 shore, 6 second land kind. Feature kinds 6..8 fall through to the terrain rule. Any
// structure other than a build pad cannot be entered. A build pad costs double, so with cost[4] =
// 3 a pad on water costs 6. Ferry-marked water costs a flat 20.
float HexMap::MoveCostOfTile(const UnitParams& params, const HexTile& tile, bool ferry) {
    const float* cost = params.moveCost;
    if (tile.objectClass == kObjectFeature) {
        if (tile.objectType == kFeatureRaised) return cost[1];
        if (tile.objectType < 6 || tile.objectType > 8) return cost[0];
    } else if (tile.objectClass == kObjectStructure) {
        if (tile.objectType != kStructureBuildPad) return 0.0f;
        return 2.0f * (tile.terrain == kTerrainWater ? cost[4] : cost[2]);
    }
    switch (tile.terrain) {
        case kTerrainWater: return ferry ? 20.0f : cost[4];
        case kTerrainLand: return tile.overlay != 0 ? cost[2] : cost[3];
        case kTerrainShore: return tile.overlay != 0 ? cost[2] : cost[5];
        case kTerrainLand2: return cost[6];
        default: return 0.0f;
    }
}

// 0 for an invalid hex or for a type with no figures.
float HexMap::GetMoveCost(HexCoord hex, int unitType) const {
    const UnitParams* params = IsValidHex(hex) ? ParamsFor(unitType) : nullptr;
    return params != nullptr ? MoveCostWith(*params, hex) : 0.0f;
}

// An invalid `from` counts as cost 0, which then halves into the average.
float HexMap::StepCostWith(const UnitParams* params, HexCoord from, HexCoord to, int unitType) const {
    if (params == nullptr) return 0.0f;
    return StepCostFrom(*params, from, IsValidHex(from) ? MoveCostWith(*params, from) : 0.0f, to, unitType);
}

// The APC lookup goes to the battle only after StepCostOfParts has found the step passable.
float HexMap::StepCostFrom(const UnitParams& params, HexCoord from, float fromCost, HexCoord to, int unitType) const {
    if (!IsValidHex(to)) return 0.0f;
    return StepCostKnown(from, fromCost, to, MoveCostWith(params, to), unitType, [this](HexCoord hex) {
        const MapUnit* standing = context_->FindMapUnitAt(hex);
        return standing != nullptr && standing->GetType() == UT_APC;
    });
}

float HexMap::GetStepCost(HexCoord from, HexCoord to, int unitType) const {
    return StepCostWith(ParamsFor(unitType), from, to, unitType);
}

// Returns kNoDirection, which is 6 per the header.
int HexMap::GetDirectionTo(HexCoord from, HexCoord to) const {
    for (int d = 0; d < kDirectionCount; ++d) {
        if (HexStep(from, d) == to) return d;
    }
    return kNoDirection;
}

// The double modulo keeps a negative start in 0..5. Example: a start of -1 tries 5 first, then 0
// to 4.
int HexMap::FindDirectionToUnit(int startDirection, HexCoord hex, const MapUnit* unit) const {
    if (context_ == nullptr || unit == nullptr) return kNoDirection;
    for (int i = 0; i < kDirectionCount; ++i) {
        const int d = ((startDirection + i) % kDirectionCount + kDirectionCount) % kDirectionCount;
        HexCoord neighbour;
        if (HexNeighbour(hex, d, neighbour) && context_->FindMapUnitAt(neighbour) == unit) return d;
    }
    return kNoDirection;
}

int HexMap::FindDirectionToStructure(int startDirection, HexCoord hex, const Structure* structure) const {
    if (context_ == nullptr || structure == nullptr) return kNoDirection;
    for (int i = 0; i < kDirectionCount; ++i) {
        const int d = ((startDirection + i) % kDirectionCount + kDirectionCount) % kDirectionCount;
        HexCoord neighbour;
        if (HexNeighbour(hex, d, neighbour) && context_->FindStructureAt(neighbour) == structure) return d;
    }
    return kNoDirection;
}

// Each neighbour tile is looked up on its own, so one structure next to the unit on two sides
// counts twice.
int HexMap::CountAdjacentForeignStructures(const MapUnit& unit) const {
    if (context_ == nullptr) return 0;
    int count = 0;
    for (int d = 0; d < kDirectionCount; ++d) {
        HexCoord neighbour;
        if (!HexNeighbour(unit.GetHexPos(), d, neighbour)) continue;
        const Structure* structure = context_->FindStructureAt(neighbour);
        if (structure != nullptr && structure->GetTeam() != unit.GetTeamKind()) ++count;
    }
    return count;
}

// Counts tiles, not structures.
int HexMap::CountStructureTiles(int teamKind) const {
    int count = 0;
    for (const HexTile& tile : tiles_) {
        if (tile.objectClass == kObjectStructure && tile.objectOwner == teamKind) ++count;
    }
    return count;
}

int HexMap::CountUnitStartTiles(int teamKind) const {
    int count = 0;
    for (const HexTile& tile : tiles_) {
        if (tile.objectClass == kObjectUnitStart && tile.objectOwner == teamKind) ++count;
    }
    return count;
}

// Feature kinds 4..8 count as wall.
bool HexMap::IsWallTile(int column, int row) const {
    const HexTile& tile = GetTile(MakeHexCoord(column, row));
    return tile.objectClass == kObjectFeature && tile.objectType >= 4 && tile.objectType <= 8;
}

// Stores the wall directions in members, so HasWallDir reports the last hex asked. The opposite
// pairs are checked in the order 0/3, 5/2, 4/1, and the first full pair decides the angle.
float HexMap::GetWallAngle(HexCoord hex) {
    wallCount_ = 0;
    for (int d = 0; d < kDirectionCount; ++d) {
        HexCoord neighbour;
        if (HexNeighbour(hex, d, neighbour) && IsWallTile(neighbour.column, neighbour.row)) wallDirs_[wallCount_++] = d;
    }
    if (HasWallDir(0) && HasWallDir(3)) return 90.0f;
    // 30 degrees plus a full turn; used unchanged as a rotation.
    if (HasWallDir(5) && HasWallDir(2)) return 390.0f;
    if (HasWallDir(4) && HasWallDir(1)) return 330.0f;
    return 0.0f;
}

bool HexMap::HasWallDir(int direction) const {
    for (int i = 0; i < wallCount_; ++i) {
        if (wallDirs_[i] == direction) return true;
    }
    return false;
}

// room clamps count to 0..4. Each slot in room is first set to the hex itself, so any slot left
// unused holds it. The hex itself qualifies when free, at distance 0. The result is true whenever
// any candidate exists, even if room is 0 and count ends at 0.
bool HexMap::FindNearbyFreeHexes(HexCoord hex, HexCoord* list, int& count) const {
    const int room = count < 0 ? 0 : (count < kMaxFreeHexes ? count : kMaxFreeHexes);
    for (int i = 0; i < room; ++i) list[i] = hex;
    count = 0;
    if (context_ == nullptr || !IsValidHex(hex)) return false;

    const int terrain = tiles_[HexTileIndex(hex)].terrain;
    const engine::Vec2 centre = HexToWorld(hex);
    // One entry for each offset in the box of ±3 columns and rows.
    HexDistancePair candidates[7 * 7];
    int found = 0;
    for (int dr = -3; dr <= 3; ++dr) {
        for (int dc = -3; dc <= 3; ++dc) {
            const HexCoord at = MakeHexCoord(hex.column + dc, hex.row + dr);
            if (!IsValidHex(at)) continue;
            const HexTile& tile = tiles_[HexTileIndex(at)];
            if (tile.terrain == kTerrainNone || tile.terrain != terrain) continue;
            if (tile.objectClass == kObjectFeature || tile.objectClass == kObjectStructure) continue;
            if (tile.dropReservation != 0 || context_->FindMapUnitAt(at) != nullptr) continue;
            candidates[found].hex = at;
            candidates[found].distance = HexToWorld(at).Distance(centre);
            ++found;
        }
    }
    if (found == 0) return false;
    // Stable: hexes at equal distance keep the order of the walk above.
    engine::SortArray(candidates, found, static_cast<int>(sizeof(HexDistancePair)), CompareHexDistance);
    const int written = found < room ? found : room;
    for (int i = 0; i < written; ++i) list[i] = candidates[i].hex;
    count = written;
    return true;
}

// The count is clamped to 0..kMaxPathSteps. The list holds the start plus one hex per step, so a
// path of 3 steps gives 4 hexes.
void HexMap::PathToHexList(HexList& out, const HexPath& path) const {
    const int steps = path.count < 0 ? 0 : (path.count > kMaxPathSteps ? kMaxPathSteps : path.count);
    HexCoord hex = path.start;
    out.hexes[0] = hex;
    for (int i = 0; i < steps; ++i) {
        hex = HexStep(hex, path.directions[i]);
        out.hexes[i + 1] = hex;
    }
    out.count = steps + 1;
}

}  // namespace game

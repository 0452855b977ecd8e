/*
 * Test doubles for a battle's units, structures and context, so hex-map code can run without a
 * real battle, plus helpers that build loaded maps from text sources and count grid steps.
 * FakeBattle owns its FakeUnit and FakeStructure objects in deques; its lookups skip units flagged
 * gone and hand out mutable pointers into those deques. A test adds units to a FakeBattle and
 * passes that battle to MapFromSource, so the map's queries reach the fakes, while MapOnlyBattle
 * answers the remaining context questions with fixed values. StepsFrom walks HexNeighbour
 * breadth-first to give reference distances.
 */
#pragma once
// Fake units, structures and battle for the map tests, and maps built from text sources.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_timer.h"
#include "engine/core/random_streams.h"
#include "game/battle/battle_context.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_map_file.h"
#include "game/battle/hex_map_source.h"
#include "game/battle/hex_map_writer.h"
#include "game/battle/structure.h"
#include "game/battle/map_unit.h"
#include "game/battle/unit_params.h"

namespace game {
// gtest finds PrintTo by argument-dependent lookup, so it must sit in the hex type's namespace;
// failed expectations then print a hex as column/row, e.g. "3/5".
inline void PrintTo(const HexCoord& hex, std::ostream* os) { *os << hex.column << "/" << hex.row; }
}  // namespace game

namespace battle_test {

using namespace game;

inline HexCoord H(int column, int row) { return MakeHexCoord(column, row); }

class FakeUnit : public MapUnit {
public:
    FakeUnit(int unitType, HexCoord at, int teamKind) : type(unitType), hex(at), team(teamKind) {
        // armed is derived once from the type at construction; tests may overwrite it, and
        // changing `type` later does not recompute it.
        armed = !(type == 2 || type == 8 || type == 9 || type == 10 || type == 11 || type == 24);
    }

    int GetType() const override { return type; }
    HexCoord GetHexPos() const override { return hex; }
    int GetTeamKind() const override { return team; }
    // While carrier is set, the unit reports the carrier's altitude and its own airborne flag is
    // ignored, so a passenger rises and lands with its carrier.
    bool IsAirborne() const override { return carrier != nullptr ? carrier->IsAirborne() : airborne; }
    MapUnit* GetPassenger() const override { return passenger; }
    MapUnit* GetCarrier() const override { return carrier; }
    bool CanStillMove() const override { return canStillMove; }
    bool CanStillAct() const override { return canStillAct; }
    bool CanCarryType(int unitType) const override { return carries.count(unitType) != 0; }
    float GetMovementLeft() const override { return movementLeft; }
    bool CanAttack(const MapUnit& target) const override {
        // Needs a different unit on another team that is not a door; airborne targets also need
        // canHitAir. Range is not checked here.
        return &target != this && target.GetTeamKind() != team && !target.IsDoor() &&
               (canHitAir || !target.IsAirborne());
    }
    void GetAttackRange(int& minimum, int& maximum) const override {
        minimum = minRange;
        maximum = maxRange;
    }
    bool IsCarrier() const override { return type == 8 || type == 10 || type == 11; }
    bool IsDoor() const override { return type == 24; }
    // Goes through IsAtAltitude, so a non-aircraft type never shares a layer with an airborne
    // unit, even if its own airborne flag is set.
    bool IsInSameLayer(const MapUnit& other) const override { return &other != this && IsAtAltitude(other.IsAirborne()); }
    bool IsAtAltitude(bool up) const override {
        // Non-aircraft types are never at the upper altitude, whatever their airborne flag says.
        if (up && !IsAircraftType(type)) return false;
        return IsAirborne() == up;
    }
    bool IsArmed() const override { return armed; }
    bool CanLoadUnitOnHex() const override { return canLoadOnHex; }
    void SetTargetMark(bool marked, const MapUnit* attacker) override {
        targetMarked = marked;
        markedBy = attacker;
    }

    int type;
    HexCoord hex;
    int team;
    bool airborne = false;
    FakeUnit* passenger = nullptr;
    FakeUnit* carrier = nullptr;
    float movementLeft = 6.0f;
    bool canStillMove = true;
    bool canStillAct = true;
    std::set<int> carries;
    int minRange = 1;
    int maxRange = 1;
    bool armed = true;
    bool canHitAir = true;
    bool canLoadOnHex = false;
    bool gone = false;  // off the map: no lookup finds it
    bool targetMarked = false;
    const MapUnit* markedBy = nullptr;
};

class FakeStructure : public Structure {
public:
    FakeStructure(int structureType, int teamKind, std::vector<HexCoord> at)
        : type(structureType), team(teamKind), hexes(std::move(at)) {}
    int GetType() const override { return type; }
    int GetTeam() const override { return team; }
    int GetCapturingTeam() const override { return capturing; }
    void SetTargetMark(bool marked) override { targetMarked = marked; }

    int type;
    int team;
    int capturing = 0;
    std::vector<HexCoord> hexes;
    bool targetMarked = false;
};

// Figures for the fakes: ground types pay 1 on land and shore, 2 on the second land kind, 0.5 on
// overlay ground, 2 on features and 3 on raised features, and cannot swim; ships pay 1 on water only;
// aircraft pay 1 everywhere; doors go nowhere.
inline UnitParams FakeParamsFor(int type) {
    UnitParams p;
    p.moveAllowance = 6.0f;
    // Returns before any cost is written, so every cost keeps the value UnitParams starts with.
    if (type == 24) return p;
    if (IsAircraftType(type)) {
        for (float& c : p.moveCost) c = 1.0f;
    } else if (type == 10 || (type >= 18 && type <= 21)) {
        p.moveCost[4] = 1.0f;
    } else {
        // Indices 0 to 6 are written in order; index 4, the one the ship branch sets to 1, gets 0
        // here.
        const float costs[7] = {2.0f, 3.0f, 0.5f, 1.0f, 0.0f, 1.0f, 2.0f};
        for (int i = 0; i < 7; ++i) p.moveCost[i] = costs[i];
    }
    return p;
}

// The units' questions, which the map never asks, answered as by a battle without units.
class MapOnlyBattle : public BattleContext {
public:
    Unit* FindUnitById(int) const override { return nullptr; }
    Unit* FindUnitAt(HexCoord) const override { return nullptr; }
    bool IsSettingUp() const override { return false; }
    // Ids start at 1 and rise by one per call, counted separately for each battle object.
    int NextUnitId() override { return ++lastUnitId_; }
    int GetGameMode() const override { return kGameModeSkirmish; }
    std::uint32_t GetOptionBits() const override { return 0; }
    bool IsFastForward() const override { return false; }
    void UnlockAchievement(int) override {}
    // The key is ignored; every lookup yields the same text.
    engine::WideString GetText(const char*) const override { return engine::WideString("No String"); }
    HexMap& GetHexMap() override {
        // Created on first use and then reused; it is a separate map from any built by
        // MapFromSource.
        if (!spareMap_) spareMap_ = std::make_unique<HexMap>();
        return *spareMap_;
    }
    engine::RandomStreams& GetRandomStreams() override { return random_; }
    const engine::FrameTimer& GetFrameTimer() const override { return timer_; }

private:
    int lastUnitId_ = 0;
    std::unique_ptr<HexMap> spareMap_;
    engine::RandomStreams random_{[] { return 1u; }};
    engine::FrameTimer timer_;
};

class FakeBattle : public MapOnlyBattle {
public:
    FakeBattle() {
        // Fills index 0 too, although GetUnitParams never hands that entry out.
        for (int t = 0; t < kUnitTypeCount; ++t) params[t] = FakeParamsFor(t);
    }

    // emplace_back on a deque keeps references to existing elements valid, so references returned
    // by earlier calls stay usable as more units are added.
    FakeUnit& AddUnit(int type, HexCoord hex, int team) { return units.emplace_back(type, hex, team); }
    FakeStructure& AddStructure(int type, int team, std::vector<HexCoord> hexes) {
        return structures.emplace_back(type, team, std::move(hexes));
    }

    // A ground unit on the hex wins over airborne ones; otherwise the first airborne unit in
    // insertion order is returned. With an airborne unit added first and a ground unit second on
    // the same hex, the ground unit is returned. Returns nullptr when no unit remains.
    MapUnit* FindMapUnitAt(HexCoord hex) const override {
        MapUnit* air = nullptr;
        for (const FakeUnit& u : units) {
            if (!(u.hex == hex) || u.gone) continue;
            if (!u.IsAirborne()) return const_cast<FakeUnit*>(&u);
            if (air == nullptr) air = const_cast<FakeUnit*>(&u);
        }
        return air;
    }
    bool ListUnitHexes(std::vector<HexCoord>& out) const override {
        // When the flag is off, out is left untouched. When on, hexes are appended without
        // clearing, one per remaining unit, so two units on one hex give that hex twice.
        if (!listUnitHexes) return false;
        for (const FakeUnit& u : units) {
            if (!u.gone) out.push_back(u.hex);
        }
        return true;
    }
    // Returns the first airborne unit in insertion order, ignoring ground units on the same hex.
    MapUnit* FindAirMapUnitAt(HexCoord hex) const override {
        for (const FakeUnit& u : units) {
            if (u.hex == hex && !u.gone && u.IsAirborne()) return const_cast<FakeUnit*>(&u);
        }
        return nullptr;
    }
    int GetCurrentTeamKind() const override { return currentTeam; }
    int GetTeamControl(int teamKind) const override {
        // Team kinds outside 0..kMaxTeamKind get kControlNone instead of indexing the array.
        return teamKind >= 0 && teamKind <= kMaxTeamKind ? control[teamKind] : kControlNone;
    }
    void GetTeamMapUnits(int teamKind, std::vector<MapUnit*>& teamList) const override {
        // Clears the list first, unlike ListUnitHexes, which appends.
        teamList.clear();
        for (const FakeUnit& u : units) {
            if (u.team == teamKind && !u.gone) teamList.push_back(const_cast<FakeUnit*>(&u));
        }
    }
    void ClearTargetMarks() override {
        // Only the flag is reset; markedBy keeps the last attacker.
        for (FakeUnit& u : units) u.targetMarked = false;
    }
    int CountTargetMarkedUnits() const override {
        int n = 0;
        // Gone units are counted too.
        for (const FakeUnit& u : units) n += u.targetMarked ? 1 : 0;
        return n;
    }
    // The first structure in insertion order whose hex list contains the hex wins.
    Structure* FindStructureAt(HexCoord hex) const override {
        for (const FakeStructure& s : structures) {
            for (const HexCoord& at : s.hexes) {
                if (at == hex) return const_cast<FakeStructure*>(&s);
            }
        }
        return nullptr;
    }
    void ClearStructureMarks() override {
        for (FakeStructure& s : structures) s.targetMarked = false;
    }
    const UnitParams* GetUnitParams(int unitType) const override {
        // Types outside 1..kUnitTypeCount-1 give nullptr.
        return unitType >= 1 && unitType < kUnitTypeCount ? &params[unitType] : nullptr;
    }
    bool IsHeldImmobile(const MapUnit& unit) const override { return held.count(&unit) != 0; }
    // Blockers are spheres; the box touches one when its centre line passes within the radius.
    bool BoxTouchesLevel(const engine::Matrix44& box, const engine::Vec3& halfSize) const override {
        // Row 3 of the box is taken as its centre and row 2 as its forward axis; along is clamped
        // to plus or minus halfSize.z, picking the point on the centre segment nearest the
        // blocker. Example: centre at the origin, forward (0,0,1), halfSize.z 2, blocker (0,1,5)
        // radius 1.5: along 5 clamps to 2, the distance from (0,0,2) is about 3.16, so no touch.
        const engine::Vec3 centre = box.Row(3);
        const engine::Vec3 forward = box.Row(2);
        for (const auto& [point, radius] : blockers) {
            float along = point.Sub(centre).Dot(forward);
            if (along > halfSize.z) along = halfSize.z;
            if (along < -halfSize.z) along = -halfSize.z;
            if (centre.Add(forward.Scale(along)).Sub(point).Length() < radius) return true;
        }
        return false;
    }

    std::deque<FakeUnit> units;
    // Whether ListUnitHexes lists the units' hexes (else it cannot tell).
    bool listUnitHexes = false;
    std::deque<FakeStructure> structures;
    UnitParams params[kUnitTypeCount];
    int currentTeam = 1;
    // Default control by team kind: 1 human, 2 and 4 computer, 0 and 3 none.
    int control[kMaxTeamKind + 1] = {kControlNone, kControlHuman, kControlComputer, kControlNone, kControlComputer};
    // Matched by pointer identity, so it must hold the very unit objects the map passes in.
    std::set<const MapUnit*> held;
    std::vector<std::pair<engine::Vec3, float>> blockers;
};

// Builds the source into a version-12 file (regions computed) and loads it.
inline std::unique_ptr<HexMap> MapFromSource(std::string_view source, BattleContext* battle) {
    HexFileImage image;
    std::string error;
    // EXPECT rather than ASSERT: a failed step is recorded, but the remaining steps still run and
    // a map is still returned.
    EXPECT_TRUE(ParseHexMapSource(source, image, error)) << error;
    EXPECT_TRUE(AssignRegions(image, error)) << error;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(EncodeHexMapImage(image, bytes));
    auto map = std::make_unique<HexMap>();
    EXPECT_TRUE(LoadHexMapFromMemory(*map, bytes.data(), bytes.size()));
    // The battle is attached only after loading, so the map can reach the fakes from then on.
    map->SetBattleContext(battle);
    return map;
}

// A source of columns x rows cells all equal to `cell`, followed by `extra` lines.
inline std::string UniformSource(int columns, int rows, const std::string& cell, const std::string& extra = "") {
    // A weather line and the grid size come before the cells.
    std::string s = "weather 2\ngrid " + std::to_string(columns) + " " + std::to_string(rows) + "\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Row 37 of an even column is off the grid.
            s += (r == kMapRows - 1 && c % 2 == 0) ? "." : cell;
            // Cells are separated by single spaces, and each row ends with a newline.
            s += c + 1 < columns ? " " : "\n";
        }
    }
    // extra is appended as is, after the last row's newline.
    return s + extra;
}

}  // namespace battle_test

namespace battle_test {

// Steps from a hex to every hex of the grid over valid neighbours (-1 where unreachable).
inline std::vector<int> StepsFrom(HexCoord start) {
    std::vector<int> steps(kMapTileCount, -1);
    std::vector<HexCoord> queue{start};
    // Entries are indexed by HexTileIndex; the start gets 0 and every other tile starts at -1.
    steps[static_cast<std::size_t>(HexTileIndex(start))] = 0;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (int d = 0; d < kDirectionCount; ++d) {
            HexCoord n;
            // A neighbour is skipped if HexNeighbour rejects it or it already has a count.
            // Breadth-first order means the first count a tile gets is its smallest: neighbours of
            // the start get 1, their new neighbours get 2.
            if (!HexNeighbour(queue[i], d, n) || steps[static_cast<std::size_t>(HexTileIndex(n))] >= 0) continue;
            steps[static_cast<std::size_t>(HexTileIndex(n))] = steps[static_cast<std::size_t>(HexTileIndex(queue[i]))] + 1;
            queue.push_back(n);
        }
    }
    return steps;
}

// Gives -1 when b cannot be reached, and reruns the full walk from a on every call.
inline int StepsBetween(HexCoord a, HexCoord b) { return StepsFrom(a)[static_cast<std::size_t>(HexTileIndex(b))]; }

}  // namespace battle_test

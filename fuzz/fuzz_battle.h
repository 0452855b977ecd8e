/*
 * FuzzBattle gives every battle, team and level service a fixed answer, so a fuzz target can build
 * a Level and a TeamManager over it without a game running. Unit lookups go through the raw
 * `teams` pointer, so the target must set it before anything asks for a unit. When `level` is set,
 * the level supplies the hex map, the structure lookups and the unit-type unlocks. Without a
 * level, the object's own `map` and the `structures` pointer supply them. Every stream is seeded
 * with 7 and the timer reads only `clockNs`, so two runs on the same input draw the same numbers.
 */
#pragma once
// A battle for the fuzz targets: the battle context, team services and level services in one object, with
// no views, no sound and no computer player. With a level set, the map and structures are the level's.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <span>

#include "engine/core/frame_timer.h"
#include "engine/core/random_streams.h"
#include "game/battle/battle_context.h"
#include "game/battle/hex_map.h"
#include "game/battle/structure_manager.h"
#include "game/level/level.h"
#include "game/level/level_services.h"
#include "game/teams/ai_player.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/teams/team_services.h"

namespace fuzz {

using namespace game;

// Traps on a false condition, so the fuzzer records the input as a crash instead of running on
// with broken state.
inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

class FuzzBattle final : public BattleContext, public TeamServices, public LevelServices {
public:
    // The seed source is called once per stream, so both streams start from 7. Handing `this` to
    // the map lets the map's own queries reach the overrides below.
    FuzzBattle() : random([] { return 7u; }), timer([this] { return clockNs; }) {
        map.SetBattleContext(this);
    }

    MapUnit* FindMapUnitAt(HexCoord hex) const override { return teams->FindUnitAt(hex); }
    MapUnit* FindAirMapUnitAt(HexCoord hex) const override { return teams->FindAirUnitAt(hex); }
    int GetCurrentTeamKind() const override { return -1; }
    int GetTeamControl(int kind) const override { return TeamControlOfKind(kind); }
    void GetTeamMapUnits(int, std::vector<MapUnit*>& out) const override { out.clear(); }
    void ClearTargetMarks() override {}
    int CountTargetMarkedUnits() const override { return 0; }
    // With no level set, `structures` must have been set, or this lookup has nothing to read.
    Structure* FindStructureAt(HexCoord hex) const override {
        return level != nullptr ? level->GetStructureManager().FindAtHex(hex) : structures->FindAtHex(hex);
    }
    void ClearStructureMarks() override {}
    const UnitParams* GetUnitParams(int) const override { return nullptr; }
    bool IsHeldImmobile(const MapUnit&) const override { return false; }
    bool BoxTouchesLevel(const engine::Matrix44&, const engine::Vec3&) const override { return false; }
    Unit* FindUnitById(int id) const override { return teams->FindUnitById(id); }
    Unit* FindUnitAt(HexCoord hex) const override { return teams->FindUnitAt(hex); }
    bool IsSettingUp() const override { return false; }
    // Ids start at 1 and rise by one per call. RaiseUnitIdCounter lifts the counter past a given
    // id: after RaiseUnitIdCounter(10), the next id is 11, and a lower id leaves the counter as it
    // is.
    int NextUnitId() override { return ++lastId; }
    int GetGameMode() const override { return gameMode; }
    std::uint32_t GetOptionBits() const override { return 0; }
    bool IsFastForward() const override { return false; }
    void UnlockAchievement(int) override {}
    engine::WideString GetText(const char*) const override { return engine::WideString("No String"); }
    // The object's own map is used only while `level` is null, the same choice FindStructureAt
    // makes.
    HexMap& GetHexMap() override { return level != nullptr ? level->GetHexMap() : map; }
    engine::RandomStreams& GetRandomStreams() override { return random; }
    const engine::FrameTimer& GetFrameTimer() const override { return timer; }

    std::unique_ptr<AIPlayer> CreateAIPlayer(Team&) override { return nullptr; }
    void RefreshCash() override {}
    void OnTurnStart() override {}
    bool IsAnyBlockRunning() const override { return false; }
    // Without a level, every unit type counts as unlocked.
    bool IsUnitTypeUnlocked(int unitType) const override {
        return level != nullptr ? level->IsUnitTypeUnlocked(unitType) : true;
    }
    bool IsProjectileBusy() const override { return false; }
    bool LookAtUnit(Unit&) override { return false; }
    bool IsSideActing() const override { return false; }
    void FollowUnit(Unit&) override {}
    void ClearSelectionAndRange() override {}
    int GetTurnBonus(int) const override { return 0; }
    void RaiseUnitIdCounter(int id) override {
        if (lastId < id) lastId = id;
    }

    void LookAtHex(HexCoord) override {}
    bool IsBattleZoomActive() const override { return false; }
    void StartBattleZoom(Unit&, Unit&) override {}
    void EndBattleZoom() override {}
    void PlayLevelSound(int) override {}
    void PlayMusic(int) override {}
    void StopMusic() override {}
    int StartLoopSound(int) override { return 0; }
    void StopLoopSound(int, float) override {}
    void PlaySpeech(int, int) override {}
    void AddEffect(const char*, const engine::Matrix44&) override {}
    std::uint32_t GetTotalIncome() const override { return 0; }
    void AddTotalIncome(int) override {}
    std::array<int, 4> GetMatchOptions() const override { return {100, 100, 0, 0}; }
    CampaignStartCash GetCampaignStartCash() const override { return {100, 100}; }
    int GetDifficulty() const override { return 0; }
    int AddProfileKill() override { return 0; }
    int AddProfileSniperKill() override { return 0; }
    // The banner counts as showing while `bannerFramesLeft` is above zero. Only this method sets
    // it, and nothing in the class lowers it.
    void ShowBanner(const engine::WideString&, float) override { bannerFramesLeft = 2; }
    bool IsBannerShowing() const override { return bannerFramesLeft > 0; }
    // A help icon on an invalid hex aborts the run, so the fuzzer reports it. A valid one is only
    // counted.
    void AddHelpIcon(HexCoord hex, const std::string&, float) override {
        if (!IsValidHex(hex)) std::abort();
        ++helpIcons;
    }

    // The fake clock; declared before the timer that reads it.
    std::chrono::nanoseconds clockNs{0};
    HexMap map;
    engine::RandomStreams random;
    engine::FrameTimer timer;
    int lastId = 0;
    int bannerFramesLeft = 0;
    int helpIcons = 0;
    // Public, so a target can choose the mode that GetGameMode reports.
    int gameMode = kGameModeSkirmish;
    // These three pointers are not owned. The target points them at objects that must outlive
    // every call made through them.
    TeamManager* teams = nullptr;
    StructureManager* structures = nullptr;
    Level* level = nullptr;
};

}  // namespace fuzz

// Lines of sight over the copy of the level model's meshes that the computer player's plan reads, against the
// live level model, on every shipped level loaded through the game with the view's level scene: for a sample
// of hex pairs spread over the whole map (at the game's height and skimming the ground, and with the obstacles
// hidden as during a pick), and for every pair near each door, with the door shut and with it destroyed, a
// copy taken each time, every answer is the same; a copy taken with the door shut keeps it after it falls.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shipped_battle_fixture.h"
#include "datacheck/headless_game.h"
#include "game/battle/hex_map.h"
#include "game/units/unit.h"

namespace core_test {
namespace {


// The archive's entry names may come in capitals.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsMission(const std::string& folder) { return Upper(folder).find("CAMPAIGNS/STANDARD/") == 0; }

// The answers of the live map and of its copy over the copied meshes for a set of pairs.
struct Tally {
    int pairs = 0;
    int blocked = 0;
    int clear = 0;
    std::string differences;
    // The live answer of each pair, in order.
    std::vector<bool> live;
    // The copy the pairs were asked of.
    std::shared_ptr<const SightBlockers> blockers;
};

// A shipped level loaded as the game loads it: missions as a campaign battle (their doors belong to the enemy,
// which a skirmish leaves out), the skirmish maps as a skirmish; the units' models loaded and a few frames run
// on a stepped clock, so every unit, a door too, has its model in the scene.
class ShippedSightTest : public ShippedDataTest, public ::testing::WithParamInterface<std::string> {
protected:
    static constexpr std::chrono::nanoseconds kFrame{60'000'000};

    ShippedSightTest() {
        engineClock = [this] { return now; };
        parts.campaignContext = this;
        parts.createCampaign = [](void* self) -> std::unique_ptr<CampaignInfo> {
            auto campaign = std::make_unique<datacheck::OneMissionCampaign>();
            campaign->folder = static_cast<ShippedSightTest*>(self)->GetParam();
            return campaign;
        };
    }

    void LoadLevel() {
        if (IsMission(GetParam())) {
            ASSERT_EQ(game->SelectCampaign("standard"), 1);
            game->SetState(kGameLoadCampaign);
        } else {
            profile.mapFolder = GetParam();
            game->SetState(kGameLoadSkirmish);
        }
        RunFrames(3);
        ASSERT_NE(game->GetLevel(), nullptr) << GetParam();
        ASSERT_NE(view->GetSceneLevel().GetModelNode(), nullptr) << "the level model did not load";
    }
    // Runs frames in one pass of the main loop (each pass starts the clock afresh), the clock 60 ms on each,
    // until `done` answers true after one or `limit` frames have run; whether `done` answered true.
    bool RunUntil(const std::function<bool()>& done, int limit) {
        int frames = 0;
        bool reached = false;
        afterFrame = [&](int) {
            now += kFrame;
            reached = done();
            if (reached || ++frames >= limit) game->RequestQuit();
        };
        quitAfterFrame = false;
        game->RunMainLoop();
        afterFrame = nullptr;
        return reached;
    }
    void RunFrames(int count) { RunUntil([] { return false; }, count); }

    HexMap& LiveMap() { return game->GetLevel()->GetHexMap(); }

    // The valid hexes of the level's grid (tiles with terrain), row by row.
    std::vector<HexCoord> MapHexes() {
        std::vector<HexCoord> hexes;
        for (int r = 0; r < kMapRows; ++r) {
            for (int c = 0; c < kMapColumns; ++c) {
                const HexCoord hex = MakeHexCoord(c, r);
                if (IsValidHex(hex) && LiveMap().GetTile(hex).terrain != kTerrainNone) hexes.push_back(hex);
            }
        }
        return hexes;
    }

    // Each pair asked as the range fills ask it: from `height` (0.5 in the game) above the eye hex's level
    // point to as high above the target hex's surface point; once of the live map, once of a copy of it
    // reading a copy of the level model taken now.
    Tally Compare(const std::vector<std::pair<HexCoord, HexCoord>>& pairs, float height = 0.5f) {
        const HexMap& live = LiveMap();
        auto frozen = std::make_unique<HexMap>(live);
        std::shared_ptr<const SightBlockers> blockers = game->FreezeSightBlockers();
        EXPECT_NE(blockers, nullptr);
        frozen->SetSightBlockers(blockers);
        Tally tally;
        tally.blockers = blockers;
        for (const auto& [from, to] : pairs) {
            engine::Vec3 eye, target;
            live.GetLevelPoint(eye, from);
            eye.y += height;
            live.GetSurfacePoint(target, to);
            target.y += height;
            const bool seen = live.HasLineOfSight(eye, target);
            const bool seenInCopy = frozen->HasLineOfSight(eye, target);
            ++tally.pairs;
            ++(seen ? tally.clear : tally.blocked);
            tally.live.push_back(seen);
            if (seen != seenInCopy) {
                tally.differences += FormatHexLabel(from) + " -> " + FormatHexLabel(to) + ": live " +
                                     (seen ? "clear" : "blocked") + ", copy " + (seenInCopy ? "clear" : "blocked") + "\n";
            }
        }
        return tally;
    }

    // The door units of the battle.
    std::vector<Unit*> Doors() const {
        std::vector<Unit*> doors;
        TeamManager* teams = game->GetTeamManager();
        for (int slot = 0; teams != nullptr && slot < kTeamKindCount; ++slot) {
            const Team* team = teams->GetTeam(slot);
            for (int i = 0; team != nullptr && i < kMaxTeamUnits; ++i) {
                Unit* unit = team->GetUnit(i);
                if (unit != nullptr && unit->IsDoor()) doors.push_back(unit);
            }
        }
        return doors;
    }

    // Whether a node of the unit's model hangs directly under the level model, active.
    bool HangsUnderLevelModel(const Unit& unit) {
        engine::SceneNode* level = view->GetSceneLevel().GetModelNode();
        for (int i = 0; level != nullptr && i < level->GetChildCount(); ++i) {
            engine::SceneNode* child = level->GetChild(i);
            if (child != nullptr && child->IsActive() && unit.ContainsNode(child)) return true;
        }
        return false;
    }

    void Report(const char* what, const Tally& tally) {
        std::printf("%s %s: %d pairs, %d blocked, %d clear\n", GetParam().c_str(), what, tally.pairs, tally.blocked,
                    tally.clear);
    }

    std::chrono::nanoseconds now{1'000'000'000};
};

TEST_P(ShippedSightTest, TheCopyOfTheLevelModelAnswersEveryLineOfSightAsTheLiveSceneDoes) {
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(LoadLevel());
    const std::vector<HexCoord> hexes = MapHexes();
    ASSERT_GT(hexes.size(), 100u);

    // Every third hex as the eye against every fifth as the target.
    std::vector<std::pair<HexCoord, HexCoord>> pairs;
    for (std::size_t e = 0; e < hexes.size(); e += 3) {
        for (std::size_t t = 0; t < hexes.size(); t += 5) {
            if (e != t) pairs.emplace_back(hexes[e], hexes[t]);
        }
    }
    const Tally sample = Compare(pairs);
    Report("sample", sample);
    EXPECT_EQ(sample.differences, "");
    EXPECT_GT(sample.clear, 0) << "no line in the sample is clear";
    // The same pairs 0.1 above their points: the lines skim the ground and meet what stands low on it, so
    // that a flat map, where nothing between two hexes stands 0.5 high, blocks some of them too.
    const Tally low = Compare(pairs, 0.1f);
    Report("low", low);
    EXPECT_EQ(low.differences, "") << "0.1 above the ground";
    EXPECT_GT(low.blocked, 0) << "no low line is blocked";
    EXPECT_GT(low.clear, 0) << "no low line is clear";

    // The obstacles and scenery hidden, as the main thread hides them while it picks a hex: a copy taken
    // then leaves them out as the live scene does. Every third pair of the sample.
    std::vector<std::pair<HexCoord, HexCoord>> some;
    for (std::size_t i = 0; i < pairs.size(); i += 3) some.push_back(pairs[i]);
    game->GetLevel()->SetMapTopTreeVisible(false);
    const Tally hidden = Compare(some);
    game->GetLevel()->SetMapTopTreeVisible(true);
    Report("obstacles hidden", hidden);
    EXPECT_EQ(hidden.differences, "") << "the obstacles hidden";
    EXPECT_GT(hidden.clear, 0);

    // Each door: every pair of hexes within 3 of it, the door shut (its model hanging under the level model)
    // and then destroyed, as an attack opens it (the unit dies and goes, its model with it).
    const std::vector<Unit*> doors = Doors();
    if (Upper(GetParam()) == "CAMPAIGNS/STANDARD/MISSION08") {
        ASSERT_FALSE(doors.empty()) << "the gate of the mission was not placed";
    }
    std::vector<HexCoord> doorHexes;
    for (Unit* door : doors) {
        EXPECT_TRUE(HangsUnderLevelModel(*door)) << "the door at " << FormatHexLabel(door->GetHexPos())
                                                 << " does not hang under the level model";
        doorHexes.push_back(door->GetHexPos());
    }
    for (const HexCoord gate : doorHexes) {
        std::vector<HexCoord> near;
        for (const HexCoord hex : hexes) {
            if (HexDistance(hex, gate) <= 3) near.push_back(hex);
        }
        std::vector<std::pair<HexCoord, HexCoord>> doorPairs;
        for (const HexCoord from : near) {
            for (const HexCoord to : near) {
                if (from != to) doorPairs.emplace_back(from, to);
            }
        }
        const std::string where = "door " + FormatHexLabel(gate);
        const Tally shut = Compare(doorPairs);
        Report((where + " shut").c_str(), shut);
        EXPECT_EQ(shut.differences, "") << where << " shut";

        Unit* door = game->FindUnitAt(gate);
        ASSERT_NE(door, nullptr);
        ASSERT_TRUE(door->IsDoor());
        const int id = door->GetId();
        door->TakeDamage(1.0f, nullptr);
        // Dead, the unit lets go of its model; the unit itself goes between turns.
        const auto destroyed = [&] {
            const Unit* unit = game->FindUnitById(id);
            return unit == nullptr || unit->GetState() == kUnitGone;
        };
        ASSERT_TRUE(RunUntil(destroyed, 100)) << where << " did not die";
        if (const Unit* unit = game->FindUnitById(id)) {
            EXPECT_FALSE(HangsUnderLevelModel(*unit)) << where << " still hangs under the level model";
        }

        const Tally open = Compare(doorPairs);
        Report((where + " open").c_str(), open);
        EXPECT_EQ(open.differences, "") << where << " open";
        int opened = 0;
        for (std::size_t i = 0; i < doorPairs.size(); ++i) opened += !shut.live[i] && open.live[i] ? 1 : 0;
        // The copy taken while the door stood, asked after it has gone, still sees the door: what a plan
        // started before the door fell reads to its end.
        HexMap planned(LiveMap());
        planned.SetSightBlockers(shut.blockers);
        int keptShut = 0;
        for (std::size_t i = 0; i < doorPairs.size(); ++i) {
            engine::Vec3 eye, target;
            planned.GetLevelPoint(eye, doorPairs[i].first);
            eye.y += 0.5f;
            planned.GetSurfacePoint(target, doorPairs[i].second);
            target.y += 0.5f;
            keptShut += planned.HasLineOfSight(eye, target) == shut.live[i] ? 1 : 0;
        }
        EXPECT_EQ(keptShut, shut.pairs) << "the copy taken with " << where << " shut changed when it opened";
        std::printf("%s %s: %d lines blocked while shut are clear when open\n", GetParam().c_str(), where.c_str(),
                    opened);
        EXPECT_GT(opened, 0) << "the door blocks no line near it: it is not in the level geometry";
        EXPECT_GT(shut.blocked, 0);
        EXPECT_GT(open.clear, 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %.2f s\n", GetParam().c_str(), seconds);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedSightTest, ::testing::ValuesIn(ShippedLevels()),
                         LevelTestName);

}  // namespace
}  // namespace core_test

// Saved games in the profile: the slot's byte layout, saving a running battle and resuming it through the
// level, and every field check of a damaged slot.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "../../engine/platform/scoped_env.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/loose_file_resolver.h"
#include "engine/platform/memory_save_store.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "game/core/player_profile.h"
#include "game/core/slot_record.h"
#include "game/units/move_orders.h"
#include "game/units/unit_services.h"
#include "game_fixture.h"
#include "support/temp_folder.h"

namespace core_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutFloat(Bytes& b, std::size_t at, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    Put32(b, at, bits);
}
void PutText(Bytes& b, std::size_t at, const char* text) { std::memcpy(&b[at], text, std::strlen(text)); }

TEST(SlotRecordTest, MarkersInEveryFieldWriteTheHandWrittenRecordAndReadBack) {
    GameSlot slot;
    slot.inUse = 1;
    slot.folder = "Campaigns\\Marker";
    slot.missionIndex = 7;
    slot.currentTeam = 1;
    slot.day = 12;
    slot.lastDaySeen = 11;
    slot.nextUnitId = 99;
    slot.teamCount = 2;
    slot.focusHex = MakeHexCoord(5, 6);
    slot.teamKind = {1, 4, 0, 0, 0};
    slot.liveUnits = {1, 0, 0, 0, 0};
    SavedUnit& u = slot.units[1][47];
    u = {17, 42, MakeHexCoord(3, 4), 5, 43, 44, 0.5f, 2.25f, 1, 2, 3, 4, 7.5f, 6, 1};
    slot.cash = {100, 200, 300, 400, 500};
    slot.structures[63] = {6, 4, MakeHexCoord(9, 10), 0.75f, 1};
    slot.helpIcons[15] = {"HELP_KEY", MakeHexCoord(11, 12), 13};
    slot.markedTiles[59] = MakeHexCoord(14, 15);
    slot.gameMode = 0;
    slot.description = "Desc";
    slot.title = "Title";
    slot.date = "Jan 05 07:09";
    slot.matchOptions = {1, 2, 3, 4};
    slot.killCount = {5, 6, 7, 8, 9};
    slot.difficulty = 3;

    Bytes expected(17528, 0);
    Put32(expected, 0, 1);
    PutText(expected, 4, "Campaigns\\Marker");
    Put32(expected, 132, 7);
    Put32(expected, 136, 1);
    Put32(expected, 140, 12);
    Put32(expected, 144, 11);
    Put32(expected, 148, 99);
    Put32(expected, 152, 2);
    Put16(expected, 156, 5);
    Put16(expected, 158, 6);
    Put32(expected, 160, 1);
    Put32(expected, 164, 4);
    Put32(expected, 180, 1);
    const std::size_t unit = 200 + 1 * 2880 + 47 * 60;
    const std::uint32_t ints[] = {17, 42, 3 | (4u << 16), 5, 43, 44};
    for (int i = 0; i < 6; ++i) Put32(expected, unit + 4 * i, ints[i]);
    PutFloat(expected, unit + 24, 0.5f);
    PutFloat(expected, unit + 28, 2.25f);
    Put32(expected, unit + 32, 1);
    Put32(expected, unit + 36, 2);
    Put32(expected, unit + 40, 3);
    Put32(expected, unit + 44, 4);
    PutFloat(expected, unit + 48, 7.5f);
    Put32(expected, unit + 52, 6);
    Put32(expected, unit + 56, 1);
    for (int i = 0; i < 5; ++i) Put32(expected, 14600 + 4 * i, 100 * (i + 1));
    const std::size_t structure = 14620 + 63 * 20;
    Put32(expected, structure, 6);
    Put32(expected, structure + 4, 4);
    Put32(expected, structure + 8, 9 | (10u << 16));
    PutFloat(expected, structure + 12, 0.75f);
    Put32(expected, structure + 16, 1);
    const std::size_t icon = 15900 + 15 * 72;
    PutText(expected, icon, "HELP_KEY");
    Put16(expected, icon + 64, 11);
    Put16(expected, icon + 66, 12);
    Put32(expected, icon + 68, 13);
    for (int i = 0; i < 59; ++i) Put32(expected, 17052 + 4 * i, 0xFFFFFFFFu);
    Put32(expected, 17052 + 59 * 4, 14 | (15u << 16));
    PutText(expected, 17296, "Desc");
    PutText(expected, 17360, "Title");
    PutText(expected, 17424, "Jan 05 07:09");
    for (int i = 0; i < 4; ++i) Put32(expected, 17488 + 4 * i, i + 1);
    for (int i = 0; i < 5; ++i) Put32(expected, 17504 + 4 * i, i + 5);
    Put32(expected, 17524, 3);

    Bytes written(17528, 0xCC);
    WriteSlotRecord(slot, written.data());
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written[i], expected[i]) << "byte " << i;
    }

    GameSlot back;
    ASSERT_TRUE(ReadSlotRecord(expected.data(), back));
    Bytes again(17528, 0);
    WriteSlotRecord(back, again.data());
    EXPECT_EQ(again, expected);
    EXPECT_EQ(back.units[1][47].fuel, 7.5f);
    EXPECT_EQ(back.helpIcons[15].text, "HELP_KEY");
}

TEST(SlotRecordTest, AHelpIconKeyIsCutTo63Characters) {
    GameSlot slot;
    slot.helpIcons[0].text = std::string(70, 'K');
    Bytes bytes(17528, 0xCC);
    WriteSlotRecord(slot, bytes.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[15900])), std::string(63, 'K'));
}

// A real profile over a memory store, attached to the game over the recording fakes.
class ProfileSlotsTest : public GameTest {
protected:
    ProfileSlotsTest() { parts.profile = &real; }
    void SetUp() override {
        GameTest::SetUp();
        real.AttachGame(game.get());
        real.SetMatchOptions({1000, 1000, 0, 0});
    }
    void LoadLevel(int state, const char* lines) {
        WriteMap("Map", lines);
        real.SetDefaultMapName("Levels/Map");
        platform.onFrame = [this](int) { game->RequestQuit(); };
        game->SetState(state);
        platform.delta = 0.0f;
        game->RunMainLoop();
        ASSERT_NE(game->GetLevel(), nullptr);
        ASSERT_NE(game->GetTeamManager(), nullptr);
    }
    Bytes SlotBytes(int n) {
        const std::uint8_t* at = real.GetData() + 3244 + static_cast<std::size_t>(n) * 17528;
        return Bytes(at, at + 17528);
    }

    engine::MemorySaveStore store;
    engine::NamedSaveBlob blob{store};
    PlayerProfile real{blob, store};
};

const char* const kBattle =
    "structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure G2 1\n"
    "structure C6 6 owner 4\nunit A1 17 owner 1\nunit B1 17 owner 1\nunit A9 17 owner 4\n";

TEST_F(ProfileSlotsTest, SkirmishAndPassAndPlaySlotsNameTheirMode) {
    struct Case {
        int state;
        int mode;
        const char* description;
    };
    for (const Case& c : {Case{kGameLoadSkirmish, 2, "Skirmish"}, Case{kGameLoadPassAndPlay, 1, "Pass & Play"}}) {
        LoadLevel(c.state, kBattle);
        real.SaveGameToSlot(1);
        GameSlot slot;
        ASSERT_TRUE(real.ReadGameSlot(1, slot)) << c.description;
        EXPECT_EQ(slot.gameMode, c.mode);
        EXPECT_EQ(slot.description, c.description);
        EXPECT_EQ(slot.missionIndex, 0);
        EXPECT_EQ(slot.folder, "Levels/Map");
        EXPECT_EQ(slot.title, "Map");
        EXPECT_EQ(slot.teamCount, 2);
        EXPECT_TRUE(real.IsDirty());
    }
}

TEST_F(ProfileSlotsTest, ABattleSavedAndLoadedBackIsTheSameBattle) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    TeamManager& teams = *game->GetTeamManager();
    Team* blue = teams.FindTeam(1);
    ASSERT_NE(blue, nullptr);
    blue->SetCash(777);
    blue->GetUnit(0)->SetMovementLeft(1.5f);
    real.SaveGameToSlot(2);
    const Bytes saved = SlotBytes(2);
    blue->SetCash(5);

    ASSERT_TRUE(real.LoadGameFromSlot(2));
    EXPECT_EQ(game->GetState(), kGameSideTurn);
    EXPECT_EQ(game->GetTeamManager()->FindTeam(1)->GetCash(), 777);
    // Saving the resumed battle gives the same record.
    real.SaveGameToSlot(1);
    EXPECT_EQ(SlotBytes(1), saved);
}

// A battle fights the same whether it was started or resumed: its units reach the battle's own services
// (the projectiles in flight among them), and an attack of a blue grunt on the green grunt beside it ends with
// the target hit. Nothing of the battle before carries over: no fast-forward, the camera at the start. (The
// recording views never end a firing animation: the close-ups are played by the walks.)
TEST_F(ProfileSlotsTest, AResumedBattleFightsAsANewOneDoes) {
    const char* const beside = "structure C2 6 owner 1\nstructure C6 6 owner 4\nunit A8 17 owner 1\nunit A9 17 owner 2\n";
    real.SetOptionFlags(real.GetOptionFlags() & ~kOptionZoomBattles);
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed ? "resumed" : "new");
        LoadLevel(kGameLoadSkirmish, beside);
        if (resumed) {
            real.SaveGameToSlot(2);
            // Left over from the battle before: a fast-forwarded computer's turn and the camera where it was.
            game->StartFastForward();
            Clear();
            ASSERT_TRUE(real.LoadGameFromSlot(2));
            EXPECT_TRUE(Logged("camera start")) << "the camera keeps the battle before's mode and zoom";
        }
        EXPECT_FALSE(game->IsFastForward()) << "the player's turn starts fast-forwarded";
        ASSERT_NE(game->GetUnitServices(), nullptr) << "the battle's units meet the null services";
        EXPECT_EQ(&UnitServicesOf(*game), game->GetUnitServices());
        EXPECT_EQ(game->GetUnitServices()->GetProjectiles(), &game->GetProjectileManager());

        HexCoord from;
        HexCoord to;
        ASSERT_TRUE(ParseHexLabel("A8", from));
        ASSERT_TRUE(ParseHexLabel("A9", to));
        Unit* attacker = game->FindUnitAt(from);
        Unit* target = game->FindUnitAt(to);
        ASSERT_NE(attacker, nullptr);
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(attacker->GetTeamKind(), kTeamBlue);
        ASSERT_NE(attacker->QueueOrder(std::make_unique<AttackOrder>(target->GetId(), true)), nullptr);
        int tick = 0;
        for (; tick < 3000 && attacker->GetState() == kUnitRunningOrders; ++tick) {
            attacker->Tick();
            target->Tick();
            game->GetProjectileManager().Update();
        }
        EXPECT_LT(tick, 3000) << "the attack never ended";
        EXPECT_LT(target->GetHealth(), 1.0f) << "the attack did no damage";
        game->EndLevel();
    }
}

TEST_F(ProfileSlotsTest, ASavedIdCounterBelowTheRestoredIdsDoesNotLowerIt) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    real.SaveGameToSlot(0);
    GameSlot slot;
    ASSERT_TRUE(real.ReadGameSlot(0, slot));
    int highest = 0;
    for (const auto& team : slot.units) {
        for (const SavedUnit& u : team) highest = std::max(highest, u.id);
    }
    ASSERT_GT(highest, 1);
    slot.nextUnitId = 1;
    real.WriteGameSlot(0, slot);
    ASSERT_TRUE(real.LoadGameFromSlot(0));
    EXPECT_GE(game->GetUnitIdCounter(), highest);
    EXPECT_GT(game->NextUnitId(), highest);
}

// Ids at the largest the game hands out are its own: the slot resumes and saves back as it was read, and the
// next unit bought is not made rather than given an id past the largest.
TEST_F(ProfileSlotsTest, ASlotAtTheLargestUnitIdResumesAndHandsOutNoIdPastIt) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    real.SaveGameToSlot(0);
    GameSlot good;
    ASSERT_TRUE(real.ReadGameSlot(0, good));
    struct Case {
        const char* name;
        std::function<void(GameSlot&)> edit;
    };
    const Case cases[] = {
        {"a unit's id", [](GameSlot& s) { s.units[0][0].id = kMaxUnitId; }},
        {"the next id", [](GameSlot& s) { s.nextUnitId = kMaxUnitId; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSlot slot = good;
        c.edit(slot);
        real.WriteGameSlot(0, slot);
        ASSERT_TRUE(real.LoadGameFromSlot(0));
        EXPECT_EQ(game->GetUnitIdCounter(), kMaxUnitId);
        Team* blue = game->GetTeamManager()->FindTeam(1);
        ASSERT_NE(blue, nullptr);
        EXPECT_EQ(blue->SpawnUnit(UT_GRUNT, MakeHexCoord(5, 5), 0, false, 1.0f), 0);
        real.SaveGameToSlot(1);
        GameSlot back;
        ASSERT_TRUE(real.ReadGameSlot(1, back)) << "the game refuses its own save";
        EXPECT_EQ(back.nextUnitId, kMaxUnitId);
    }
}

// Every field check: the slot is refused, cleared and written, and the running battle stays as it was.
TEST_F(ProfileSlotsTest, EachDamagedFieldRefusesTheSlotAndLeavesTheBattle) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    real.SaveGameToSlot(0);
    GameSlot good;
    ASSERT_TRUE(real.ReadGameSlot(0, good));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(GameSlot&)> edit;
    };
    const Case cases[] = {
        {"in use 2", [](GameSlot& s) { s.inUse = 2; }},
        {"mode 3", [](GameSlot& s) { s.gameMode = 3; }},
        {"mode -1", [](GameSlot& s) { s.gameMode = -1; }},
        {"absolute folder", [](GameSlot& s) { s.folder = "/Levels/Map"; }},
        {"dot-dot folder", [](GameSlot& s) { s.folder = "Levels/../../Map"; }},
        {"campaign outside Campaigns", [](GameSlot& s) { s.gameMode = 0; }},
        {"mission 20", [](GameSlot& s) { s.missionIndex = 20; }},
        {"mission -1", [](GameSlot& s) { s.missionIndex = -1; }},
        {"six teams", [](GameSlot& s) { s.teamCount = 6; }},
        {"kind 5", [](GameSlot& s) { s.teamKind[1] = 5; }},
        {"kind twice", [](GameSlot& s) { s.teamKind[1] = s.teamKind[0]; }},
        {"49 units", [](GameSlot& s) { s.liveUnits[0] = 49; }},
        {"-1 units", [](GameSlot& s) { s.liveUnits[4] = -1; }},
        {"current team not in use", [](GameSlot& s) { s.currentTeam = s.teamCount; }},
        {"current team -2", [](GameSlot& s) { s.currentTeam = -2; }},
        {"day 0", [](GameSlot& s) { s.day = 0; }},
        {"unit type 25", [](GameSlot& s) { s.units[0][0].type = 25; }},
        {"unit type -1", [](GameSlot& s) { s.units[0][0].type = -1; }},
        {"unit id 0", [](GameSlot& s) { s.units[0][0].id = 0; }},
        {"unit id past the largest", [](GameSlot& s) { s.units[0][0].id = kMaxUnitId + 1; }},
        {"unit id the largest int", [](GameSlot& s) { s.units[0][0].id = std::numeric_limits<int>::max(); }},
        {"carried id past the largest", [](GameSlot& s) { s.units[0][0].passengerId = kMaxUnitId + 1; }},
        {"carried id the largest int", [](GameSlot& s) { s.units[0][0].passengerId = std::numeric_limits<int>::max(); }},
        {"carrier id past the largest", [](GameSlot& s) { s.units[0][0].carrierId = kMaxUnitId + 1; }},
        {"next id past the largest", [](GameSlot& s) { s.nextUnitId = kMaxUnitId + 1; }},
        {"next id the largest int", [](GameSlot& s) { s.nextUnitId = std::numeric_limits<int>::max(); }},
        {"facing 6", [](GameSlot& s) { s.units[0][0].facing = 6; }},
        {"rank 3", [](GameSlot& s) { s.units[0][0].rank = 3; }},
        {"health NaN", [nan](GameSlot& s) { s.units[0][0].health = nan; }},
        {"health 1.5", [](GameSlot& s) { s.units[0][0].health = 1.5f; }},
        {"movement -1", [](GameSlot& s) { s.units[0][0].movementLeft = -1.0f; }},
        {"movement inf", [inf](GameSlot& s) { s.units[0][0].movementLeft = inf; }},
        {"fuel NaN", [nan](GameSlot& s) { s.units[0][0].fuel = nan; }},
        {"ammo -1", [](GameSlot& s) { s.units[0][0].ammo = -1; }},
        {"structure owner 5", [](GameSlot& s) { s.structures[0].owner = 5; }},
        {"capturing team -1", [](GameSlot& s) { s.structures[0].capturingTeam = -1; }},
        {"progress NaN", [nan](GameSlot& s) { s.structures[0].progress = nan; }},
        {"focus off the grid", [](GameSlot& s) { s.focusHex = MakeHexCoord(48, 0); }},
        {"focus half none", [](GameSlot& s) { s.focusHex = MakeHexCoord(-1, 3); }},
        {"help icon off the grid", [](GameSlot& s) { s.helpIcons[3] = {"KEY", MakeHexCoord(2, 40), 0}; }},
    };
    const Level* level = game->GetLevel();
    const TeamManager* teams = game->GetTeamManager();
    const int state = game->GetState();
    const auto check = [&](const char* name) {
        const Bytes stored = SlotBytes(0);
        ASSERT_TRUE(real.Save());
        const Bytes* file = store.Find("savedata.sav");
        ASSERT_NE(file, nullptr);
        const Bytes written = *file;
        EXPECT_FALSE(real.LoadGameFromSlot(0)) << name;
        EXPECT_EQ(real.GetLastResumeResult(), ResumeResult::kOutOfRange) << name;
        EXPECT_TRUE(real.IsSlotInUse(0)) << name;
        EXPECT_TRUE(real.IsSlotRefused(0)) << name;
        EXPECT_EQ(SlotBytes(0), stored) << name << ": the refused slot is kept as it is";
        EXPECT_EQ(*store.Find("savedata.sav"), written) << name << ": nothing is written";
        EXPECT_FALSE(real.LoadGameFromSlot(0)) << name;
        EXPECT_EQ(game->GetLevel(), level) << name;
        EXPECT_EQ(game->GetTeamManager(), teams) << name;
        EXPECT_EQ(game->GetState(), state) << name;
    };
    for (const Case& c : cases) {
        GameSlot slot = good;
        c.edit(slot);
        real.WriteGameSlot(0, slot);
        check(c.name);
    }
    // Texts without their terminating zero.
    for (std::size_t field : {std::size_t{4}, std::size_t{17296}, std::size_t{15900 + 72 * 2}}) {
        real.WriteGameSlot(0, good);
        std::memset(real.GetData() + 3244 + field, 'x', field == 4 ? 128 : 64);
        check(("text at " + std::to_string(field)).c_str());
    }
}

TEST_F(ProfileSlotsTest, ALevelThatNoLongerFitsKeepsTheSlotAndTheChoicesBefore) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    real.SaveGameToSlot(0);
    GameSlot slot;
    ASSERT_TRUE(real.ReadGameSlot(0, slot));
    GameSlot misfit = slot;
    slot.folder = "Levels/Missing";
    slot.difficulty = 3;
    slot.matchOptions = {7, 8, 9, 10};
    real.WriteGameSlot(0, slot);
    const Bytes stored = SlotBytes(0);
    real.SetDifficulty(1);
    EXPECT_FALSE(real.LoadGameFromSlot(0));
    EXPECT_EQ(real.GetLastResumeResult(), ResumeResult::kLevelNotLoaded);
    EXPECT_TRUE(real.IsSlotInUse(0));
    EXPECT_TRUE(real.IsSlotRefused(0));
    EXPECT_EQ(SlotBytes(0), stored);
    EXPECT_EQ(game->GetLevel(), nullptr);
    EXPECT_EQ(game->GetTeamManager(), nullptr);
    // The slot's map, difficulty and match options did not become the player's.
    EXPECT_EQ(real.GetDefaultMapName(), "Levels/Map");
    EXPECT_EQ(real.GetDifficulty(), 1);
    EXPECT_EQ(real.GetMatchOptions(), (std::array<int, 4>{1000, 1000, 0, 0}));
    // A game saved into the slot makes it a slot like any other.
    real.SaveGameToSlot(0);
    EXPECT_FALSE(real.IsSlotRefused(0));

    // The level loads but holds another structure where the slot has its first one: the battle does not fit.
    ASSERT_NE(misfit.structures[0].inUse, 0);
    misfit.structures[0].inUse = misfit.structures[0].inUse == 1 ? 2 : 1;
    real.WriteGameSlot(1, misfit);
    EXPECT_FALSE(real.LoadGameFromSlot(1));
    EXPECT_EQ(real.GetLastResumeResult(), ResumeResult::kMisfit);
    EXPECT_TRUE(real.IsSlotRefused(1));
    EXPECT_EQ(game->GetLevel(), nullptr);
}

// What the level refuses when it restores the battle is told by its reason: a value no battle can use is out of
// range, not a battle that does not fit the map; a record the map has no place for does not fit it. Either
// way the slot is kept and refused, and no battle is left.
TEST_F(ProfileSlotsTest, TheLevelsRefusalOfASlotSaysWhetherAValueOrTheMapIsAtFault) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    real.SaveGameToSlot(0);
    GameSlot good;
    ASSERT_TRUE(real.ReadGameSlot(0, good));
    // The blue team's place and its two grunts, A1 and B1.
    std::size_t blue = 0;
    while (blue < good.teamKind.size() && good.teamKind[blue] != kTeamBlue) ++blue;
    ASSERT_LT(blue, good.teamKind.size());
    ASSERT_NE(good.units[blue][0].type, 0);
    ASSERT_NE(good.units[blue][1].type, 0);
    ASSERT_NE(good.structures[0].inUse, 0);
    struct Case {
        const char* name;
        std::function<void(GameSlot&)> edit;
        ResumeResult result;
    };
    const Case cases[] = {
        {"actions used -3", [&](GameSlot& s) { s.units[blue][0].actionsUsed = -3; }, ResumeResult::kOutOfRange},
        {"two units with one id", [&](GameSlot& s) { s.units[blue][1].id = s.units[blue][0].id; },
         ResumeResult::kOutOfRange},
        {"carrier id naming no unit", [&](GameSlot& s) { s.units[blue][0].carrierId = 9999; },
         ResumeResult::kOutOfRange},
        {"last day seen after the day", [](GameSlot& s) { s.lastDaySeen = s.day + 1; }, ResumeResult::kOutOfRange},
        // The map is 10 by 10: the hex is on the grid but not on the map.
        {"unit on a hex the map lacks", [&](GameSlot& s) { s.units[blue][0].hex = MakeHexCoord(30, 20); },
         ResumeResult::kMisfit},
        {"structure unlike the map's",
         [](GameSlot& s) { s.structures[0].inUse = s.structures[0].inUse == 1 ? 2 : 1; }, ResumeResult::kMisfit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSlot slot = good;
        c.edit(slot);
        real.WriteGameSlot(0, slot);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(real.LoadGameFromSlot(0));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(real.GetLastResumeResult(), c.result);
        EXPECT_NE(said.find(c.result == ResumeResult::kOutOfRange ? "holds a value out of range" : "does not fit"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(real.IsSlotInUse(0));
        EXPECT_TRUE(real.IsSlotRefused(0));
        EXPECT_EQ(game->GetLevel(), nullptr);
    }
}

// A campaign slot: a campaign that does not load keeps the slot; a mission index past the campaign's
// missions clears it.
TEST_F(ProfileSlotsTest, CampaignSlotsNeedTheirCampaignAndMission) {
    LoadLevel(kGameLoadSkirmish, kBattle);
    real.SaveGameToSlot(0);
    GameSlot slot;
    ASSERT_TRUE(real.ReadGameSlot(0, slot));
    slot.gameMode = kGameModeCampaign;
    slot.folder = "Campaigns\\Coast";
    slot.missionIndex = 2;
    real.WriteGameSlot(0, slot);

    campaignTemplate.loads_ok = false;
    EXPECT_FALSE(real.LoadGameFromSlot(0));
    EXPECT_EQ(real.GetLastResumeResult(), ResumeResult::kNoCampaign);
    EXPECT_TRUE(real.IsSlotInUse(0)) << "the campaign may load another time";
    ASSERT_NE(lastCampaign, nullptr);
    EXPECT_EQ(lastCampaign->loadedPath, "Campaigns\\Coast");

    campaignTemplate.loads_ok = true;  // the fake campaign holds no missions
    EXPECT_FALSE(real.LoadGameFromSlot(0));
    EXPECT_EQ(real.GetLastResumeResult(), ResumeResult::kNoMission);
    EXPECT_TRUE(real.IsSlotInUse(0)) << "refused, and kept";
    EXPECT_TRUE(real.IsSlotRefused(0));
    EXPECT_EQ(game->GetLevel(), nullptr);
}

// The autosave on the real save store in a temporary user folder, resumed by the game's profile-loading state
// as at every start.
class AutosaveStartTest : public GameTest {
protected:
    AutosaveStartTest() : home_("XDG_DATA_HOME", (temp_.Path() / "data").c_str()) { parts.profile = &real; }
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(store.InitUserFolder());
        real.AttachGame(game.get());
        real.SetMatchOptions({1000, 1000, 0, 0});
    }
    // Slot n of the profile file as it stands on disk.
    Bytes FileSlot(int n) {
        std::uint32_t size = 0;
        engine::FileLoad outcome = engine::FileLoad::kMissing;
        const auto bytes = store.LoadNamed("savedata", size, outcome);
        if (bytes == nullptr || size != 8 + 73356) return {};
        const std::uint8_t* at = bytes.get() + 8 + 3244 + static_cast<std::size_t>(n) * 17528;
        return Bytes(at, at + 17528);
    }
    std::string MapFolder() const { return engine::GetDataFolderNarrow() + "Levels/Map"; }

    testsupport::TempFolder temp_;
    platformtest::ScopedEnv home_;
    engine::SaveStore store;
    engine::NamedSaveBlob blob{store};
    PlayerProfile real{blob, store};
};

TEST_F(AutosaveStartTest, AnAutosaveWhoseMapIsGoneIsKeptAndResumesOnceTheMapIsBack) {
    WriteMap("Map", kBattle);
    real.SetDefaultMapName("Levels/Map");
    platform.onFrame = [this](int) { game->RequestQuit(); };
    game->SetState(kGameLoadSkirmish);
    platform.delta = 0.0f;
    game->RunMainLoop();
    ASSERT_NE(game->GetLevel(), nullptr);
    real.SetMapTitleLookup([](const std::string&) { return std::string("Hill Fort"); });
    real.SaveGameToSlot(kAutosaveSlot);
    ASSERT_TRUE(real.Save());
    const Bytes saved = FileSlot(kAutosaveSlot);
    ASSERT_EQ(saved.size(), 17528u);
    ASSERT_EQ(saved[0], 1) << "in use";

    // The data set changed: the map is gone. The start refuses the autosave, says so once and goes to the menu.
    std::filesystem::rename(MapFolder(), MapFolder() + ".aside");
    // The map picker names a folder it no longer lists by the first map it lists.
    real.SetMapTitleLookup([](const std::string&) { return std::string("First Listed"); });
    ::testing::internal::CaptureStderr();
    game->SetState(kGameProfileLoading);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("kept"), std::string::npos) << said;
    EXPECT_EQ(game->GetState(), kGameMainMenu);
    EXPECT_TRUE(real.IsSlotInUse(kAutosaveSlot));
    EXPECT_TRUE(real.IsSlotRefused(kAutosaveSlot));
    // The menu the player lands on says it: the map, by the title the slot was saved with, cannot be played.
    EXPECT_EQ(screens.bannerText, "Hill Fort\nLEVEL_NOT_LOADED");
    EXPECT_FALSE(Logged("banner hidden"));
    // The start count went up, so the run writes the profile: the autosave is written as it was.
    EXPECT_TRUE(real.IsDirty());
    ASSERT_TRUE(real.Save());
    EXPECT_EQ(FileSlot(kAutosaveSlot), saved);

    // With the map back the next start resumes it (a new start reads the folders afresh).
    std::filesystem::rename(MapFolder() + ".aside", MapFolder());
    engine::ForgetLooseFileNames();
    game->SetState(kGameProfileLoading);
    EXPECT_EQ(game->GetState(), kGameSideTurn);
    EXPECT_NE(game->GetLevel(), nullptr);
    EXPECT_FALSE(real.IsSlotRefused(kAutosaveSlot));
}

}  // namespace
}  // namespace core_test

// Saves the program cannot use, through the real program. A copy of the data set whose CloseQuarters ground
// (Terrain.MDL) has one bit flipped: the autosave of a skirmish on that map is kept but not resumed, the main
// menu says which map cannot be played, the slot saved there is greyed on Load Game and says it cannot be
// resumed, and the damaged model is named on stderr; with the sound data set the next start resumes the
// autosave; a new skirmish on the damaged map does not start, its setup screen says why, and the autosave of
// the battle before stays, to be resumed once the data set is sound again. The first campaign mission on a
// damaged ground goes back to the campaign map, which names the mission. Slots Load Game cannot load for a
// value the game cannot use or a battle that does not fit its map say why. A profile of a later version of the
// game: the start says on the banner that nothing is saved this session, the first save it skips says why, the
// save screen shows its failure notice, and the file is never written. A damaged profile that cannot be set
// aside says the same with its own words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "e2e/battle_walks.h"
#include "e2e/frame_audit.h"
#include "e2e/profile_walks.h"
#include "e2e/save_walks.h"
#include "support/set_aside_names.h"
#include "engine/core/crc32.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "game/core/game.h"
#include "game/core/player_profile.h"
#include "game/screens/battle_dialogs.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/comic_overlay_zone.h"
#include "game/screens/hud_zones.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/match_setup_zones.h"
#include "game/screens/save_load_zone.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using game::SaveLoadZone;
using game::ZoneId;

constexpr int kSlot = 1;
constexpr const char* kTerrain = "Campaigns/Skirmish/CloseQuarters/Terrain.MDL";
constexpr const char* kMissionTerrain = "Campaigns/standard/Mission01/Terrain.MDL";
// What the banner says of a level that cannot be played: its map's or mission's title, then why.
constexpr const char* kNotLoaded = "\nThis map cannot be played: its data is damaged or missing.";

std::uint16_t U16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

// A copy of the shipped DataPC.zip in the folder with one bit of the entry's stored bytes flipped (its CRC-32
// then fails, or its data no longer unpacks); false when the entry's local header is not found.
bool WriteDamagedCopy(const fs::path& folder, const std::string& entry) {
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "DataPC.zip";
    std::string archive = ReadAll(shipped);
    for (std::size_t at = archive.find(entry); at != std::string::npos; at = archive.find(entry, at + 1)) {
        // The name of a local header stands 30 bytes after its signature.
        if (at < 30 || archive.compare(at - 30, 4, "PK\x03\x04") != 0 || U16(archive, at - 30 + 26) != entry.size()) {
            continue;
        }
        const std::size_t data = at + entry.size() + U16(archive, at - 30 + 28);
        if (data + 16 >= archive.size()) return false;
        archive[data + 16] = static_cast<char>(archive[data + 16] ^ 0x10);
        fs::create_directories(folder);
        std::ofstream out(folder / "DataPC.zip", std::ios::binary);
        out << archive;
        return static_cast<bool>(out);
    }
    return false;
}

// Whether the profile file in the driver's user folder holds a game in the autosave slot, read as a start
// reads it.
bool AutosaveInFile() {
    engine::SaveStore store;
    if (!store.InitUserFolder()) return false;
    engine::NamedSaveBlob blob{store};
    game::PlayerProfile profile{blob, store};
    profile.StartLoad();
    for (int poll = 0; poll < game::kMaxProfilePolls; ++poll) {
        if (profile.Poll() == game::kProfileIdle) break;
    }
    return profile.IsSlotInUse(game::kAutosaveSlot);
}

TEST(RefusedSaveWalk, ADamagedGroundKeepsItsSavesAndStartsNoBattleOnIt) {
    ProgramDriver driver;
    const fs::path damaged = driver.Folder().Path() / "damaged";
    ASSERT_TRUE(WriteDamagedCopy(damaged, kTerrain)) << "no local header of " << kTerrain;

    // A skirmish on the profile's map, CloseQuarters: saved to a slot, and quit on the side's turn, whose start
    // wrote the autosave.
    int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        TapOverwrite(d, kSlot);
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds)) << "the save did not close";
        ASSERT_TRUE(d.Click(ZoneId::kPause, game::kPauseResume));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 10 * kSeconds));
    });
    ASSERT_EQ(code, 0);
    const std::size_t before = driver.Stderr().size();

    // The start meets the damaged ground: the autosave is not resumed, the start ends on the main menu.
    // The menu says which map cannot be played.
    const auto refusedAtTheStart = [](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
        EXPECT_EQ(d.GetGame().GetLevel(), nullptr);
        EXPECT_TRUE(d.IsBannerShowing());
        EXPECT_EQ(d.LastBannerText(), std::string("Close Quarters") + kNotLoaded);
    };
    driver.SetDataFolder(damaged.string());
    code = driver.Run([&](ProgramDriver& d) {
        refusedAtTheStart(d);
        d.DumpPng(Png("damaged_terrain_menu"));
        // The slot saved on that map is offered, does not load, and then says so, greyed.
        OpenLoadGame(d);
        ASSERT_TRUE(d.IsEnabled(ZoneId::kSaveLoad, SaveLoadZone::kFirstSlotId + kSlot));
        ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, SaveLoadZone::kFirstSlotId + kSlot));
        d.Frames(kSeconds);
        EXPECT_TRUE(d.IsShown(ZoneId::kSaveLoad)) << "state " << d.State();
        EXPECT_FALSE(d.IsEnabled(ZoneId::kSaveLoad, SaveLoadZone::kFirstSlotId + kSlot));
        EXPECT_EQ(d.GetGame().GetLevel(), nullptr);
        d.DumpPng(Png("damaged_terrain_load_game"));
    });
    ASSERT_EQ(code, 0);
    std::string said = driver.Stderr().substr(before);
    std::printf("%s", said.c_str());
    // Each try (the autosave, the slot) names the model and why, and the saved game that is kept.
    const std::string model = std::string("tinmarch: the model \"") + kTerrain +
                              "\" of Campaigns/Skirmish/CloseQuarters/Map.CNT did not load: it is damaged in "
                              "DataPC.zip\n";
    EXPECT_EQ(Count(said, model), 2) << said;
    EXPECT_EQ(Count(said, "tinmarch: the level \"Campaigns/Skirmish/CloseQuarters\" of the saved game did not "
                          "load; the saved game is kept as it is but cannot be resumed\n"),
              2)
        << said;

    // With the sound data set again the autosave, kept, resumes at the start; the player quits in the battle.
    driver.SetDataFolder("");
    code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
        EXPECT_NE(d.GetGame().GetLevel(), nullptr);
    });
    ASSERT_EQ(code, 0);

    // A new skirmish on the damaged map goes back to its setup instead of starting on no ground, and the setup
    // says why. No battle started, so the autosave of the battle before stays.
    ASSERT_TRUE(AutosaveInFile());
    const std::size_t third = driver.Stderr().size();
    driver.SetDataFolder(damaged.string());
    code = driver.Run([&](ProgramDriver& d) {
        refusedAtTheStart(d);
        ASSERT_TRUE(OpenSkirmishSetup(d)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 10 * kSeconds));
        ASSERT_TRUE(d.Click(ZoneId::kSkirmishSetup, game::kSkirmishSetupStyle.playId));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsBannerShowing(); }, 10 * kSeconds)) << "state " << d.State();
        EXPECT_EQ(d.GetGame().GetLevel(), nullptr);
        EXPECT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kSkirmishSetup); }, 10 * kSeconds))
            << "state " << d.State();
        EXPECT_TRUE(d.IsBannerShowing());
        EXPECT_EQ(d.LastBannerText(), std::string("Close Quarters") + kNotLoaded);
        d.DumpPng(Png("damaged_terrain_setup"));
    });
    ASSERT_EQ(code, 0);
    said = driver.Stderr().substr(third);
    std::printf("%s", said.c_str());
    EXPECT_EQ(Count(said, model), 2) << said;
    EXPECT_EQ(Count(said, "tinmarch: the level \"Campaigns/Skirmish/CloseQuarters\" did not load\n"), 1) << said;
    EXPECT_TRUE(AutosaveInFile()) << "the autosave of the battle before was cleared";

    // With the sound data set the autosave resumes.
    driver.SetDataFolder("");
    code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
        EXPECT_NE(d.GetGame().GetLevel(), nullptr);
    });
    ASSERT_EQ(code, 0);
}

// The first campaign mission on a damaged ground: after its comic the player is back on the campaign map,
// which names the mission as its panel does; stderr names its level as one path.
TEST(RefusedSaveWalk, ADamagedMissionGoesBackToTheCampaignMapAndSaysWhich) {
    ProgramDriver driver;
    const fs::path damaged = driver.Folder().Path() / "damaged";
    ASSERT_TRUE(WriteDamagedCopy(damaged, kMissionTerrain)) << "no local header of " << kMissionTerrain;
    driver.SetDataFolder(damaged.string());
    const int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(OpenCampaignMap(d)) << "state " << d.State();
        ASSERT_TRUE(d.Click(ZoneId::kCampaignMap, game::CampaignMapZone::kPlayId));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kComicOverlay); }, 10 * kSeconds))
            << "no comic; state " << d.State();
        ASSERT_TRUE(d.Click(ZoneId::kComicOverlay, game::ComicOverlayZone::kSkipId));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsBannerShowing(); }, 30 * kSeconds)) << "state " << d.State();
        EXPECT_EQ(d.GetGame().GetLevel(), nullptr);
        EXPECT_EQ(d.State(), game::kGameMainMenu);
        EXPECT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kCampaignMap); }, 5 * kSeconds))
            << "state " << d.State();
        EXPECT_TRUE(d.IsBannerShowing());
        // The name the map's panel gives the mission.
        EXPECT_EQ(d.LastBannerText(), std::string("Training ground") + kNotLoaded);
        d.Frames(5);  // the banner's text shows once it has opened
        EXPECT_TRUE(d.IsBannerShowing());
        d.DumpPng(Png("damaged_mission_campaign_map"));
    });
    ASSERT_EQ(code, 0);
    const std::string said = driver.Stderr();
    std::printf("%s", said.c_str());
    EXPECT_EQ(Count(said, "tinmarch: the level \"Campaigns/Standard/Mission01\" did not load\n"), 1) << said;
    // The model as its container names it.
    EXPECT_EQ(Count(said, "tinmarch: the model \"Campaigns/standard/Mission01/Terrain.MDL\" of "
                          "Campaigns/Standard/Mission01/Map.CNT did not load: it is damaged in DataPC.zip\n"),
              1)
        << said;
    EXPECT_EQ(said.find('\\'), std::string::npos) << said;
}

// Two slots Load Game cannot load, one with a value the game cannot use (a unit that used -3 actions) and one
// whose battle does not fit its map (another structure where its first one stands): each says why on the
// banner, as the main menu says it of the autosave, and is then greyed; no battle is left.
TEST(RefusedSaveWalk, ASlotLoadGameCannotLoadSaysWhy) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        SaveToSlot(d, 0, "");
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 10 * kSeconds));
    });
    ASSERT_EQ(code, 0);
    {
        ProfileFile file;
        ASSERT_TRUE(file.Ready());
        game::GameSlot saved;
        ASSERT_TRUE(file.Profile().ReadGameSlot(0, saved));
        ASSERT_NE(FirstUnit(saved), nullptr);
        ASSERT_NE(saved.structures[0].inUse, 0);
        game::GameSlot value = saved;
        FirstUnit(value)->actionsUsed = -3;
        file.Profile().WriteGameSlot(0, value);
        game::GameSlot misfit = saved;
        misfit.structures[0].inUse = misfit.structures[0].inUse == 1 ? 2 : 1;
        file.Profile().WriteGameSlot(1, misfit);
        // The start lands on the main menu.
        file.Profile().ClearSlot(game::kAutosaveSlot);
        ASSERT_TRUE(file.Profile().Save());
    }
    struct Case {
        int slot;
        const char* said;
        const char* picture;
    };
    const Case cases[] = {
        {0, "This saved game could not be loaded: it holds a value the game cannot use.", "load_game_refused_value"},
        {1, "This saved game could not be loaded: it does not fit the map it was played on.",
         "load_game_refused_misfit"},
    };
    code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_NO_FATAL_FAILURE(OpenLoadGame(d));
        ASSERT_FALSE(d.IsBannerShowing());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.picture);
            const int button = SaveLoadZone::kFirstSlotId + c.slot;
            ASSERT_TRUE(d.IsEnabled(ZoneId::kSaveLoad, button));
            ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, button));
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsBannerShowing(); }, 2 * kSeconds)) << "nothing said";
            EXPECT_EQ(d.BannerText(), c.said);
            EXPECT_TRUE(d.IsShown(ZoneId::kSaveLoad)) << "state " << d.State();
            EXPECT_FALSE(d.IsEnabled(ZoneId::kSaveLoad, button));
            EXPECT_EQ(d.GetGame().GetLevel(), nullptr);
            d.Frames(5);  // the banner's text shows once it has opened
            d.DumpPng(Png(c.picture));
            ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 10 * kSeconds));
        }
    });
    ASSERT_EQ(code, 0);
    for (const std::string& finding : audit.Findings()) {
        if (finding.find("cannot be resumed") == std::string::npos) ADD_FAILURE() << finding;
    }
}

// What the banner says of a profile kept from every save, at the start and at the first save skipped.
constexpr const char* kStartedLater =
    "Your profile is from a newer version of the game. It is kept as it is: the game starts on the defaults and "
    "nothing is saved this session.";
constexpr const char* kSkippedLater =
    "Your progress is not saved this session: your profile file is from a newer version of the game, so it is "
    "kept as it is.";
constexpr const char* kStartedDamaged =
    "Your profile could not be read and could not be set aside. It is kept as it is: the game starts on the "
    "defaults and nothing is saved this session.";
constexpr const char* kSkippedDamaged =
    "Your progress is not saved this session: your profile file is damaged and could not be set aside, so it is "
    "kept as it is.";

constexpr const char* kStartedAfresh =
    "Your profile could not be read, so the game starts on a new one. The damaged file is kept beside it, its "
    "name ending in .bad.";

// A profile file of version 5, with a record of its own.
void WriteLaterProfile(ProgramDriver& d) {
    engine::SaveStore store;
    ASSERT_TRUE(store.InitUserFolder());
    std::vector<std::uint8_t> record(8 + 80000, 0);
    record[0] = 5;
    record[8] = 17;
    const std::uint32_t checksum = engine::Crc32OfLength(record.data() + 8, record.size() - 8);
    for (int i = 0; i < 4; ++i) record[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(checksum >> (8 * i));
    ASSERT_TRUE(store.SaveNamed("savedata", record.data(), static_cast<std::uint32_t>(record.size())));
    ASSERT_TRUE(fs::exists(d.Folder().File("data/Tinmarch/savedata.sav")));
}

TEST(RefusedSaveWalk, AProfileOfALaterVersionSaysAtTheFirstSkippedSaveThatNothingIsSaved) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    WriteLaterProfile(driver);
    const std::string file = driver.Folder().File("data/Tinmarch/savedata.sav");
    const std::string before = ReadAll(file);
    ASSERT_FALSE(before.empty());
    int banners = 0;
    CountBannerShowings(driver, audit, banners);

    const int code = driver.Run([&](ProgramDriver& d) {
        // The start says it over the main menu.
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
        EXPECT_EQ(d.BannerText(), kStartedLater);
        // The side's turn starts with the autosave, the first save skipped: the banner says it, below the caption.
        ASSERT_NO_FATAL_FAILURE(PlayToTheFirstSkippedSave(d, banners, kSkippedLater, "later_profile_banner"));

        // The save screen's save: its notice, not the banner.
        TapOverwrite(d, kSlot);
        d.Frames(kSeconds);
        const auto* zone = game::FindZone<SaveLoadZone>(&d.Zones(), ZoneId::kSaveLoad);
        ASSERT_NE(zone, nullptr);
        EXPECT_TRUE(zone->IsShowingSaveFailure());
        d.DumpPng(Png("later_profile_save_failed"));
        ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, SaveLoadZone::kContinueId));
        ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, SaveLoadZone::kBackId));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds));
        ASSERT_TRUE(d.Click(ZoneId::kPause, game::kPauseResume));

        // The next day's autosave is skipped too, without another word: said once in the run.
        ASSERT_TRUE(EndTurnAndWaitForComputer(d)) << "state " << d.State() << " side " << d.CurrentSide();
        d.Frames(2 * kSeconds);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(ReadAll(file), before) << "the later version's file was written over";
    // The start says it once on stderr; nothing else may be said.
    ExpectSaidOnceAndNothingElse(driver, audit, "newer than this game's");
}

// A damaged profile (cut short) with every name it could be set aside under already taken beside it: the
// start says over the main menu that nothing is saved this session; the first save skipped, the autosave of
// the first turn, says why, below the "Your Turn" caption; later saves say nothing more, and the file is never
// written.
TEST(RefusedSaveWalk, ADamagedProfileThatCannotBeSetAsideSaysAtTheStartAndAtTheFirstSkippedSave) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const fs::path file = driver.Folder().File("data/Tinmarch/savedata.sav");
    const std::string damaged = WriteDamagedProfile(file);
    testsupport::TakeEverySetAsideName(file.string());
    int banners = 0;
    CountBannerShowings(driver, audit, banners);

    const int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
        EXPECT_EQ(d.BannerText(), kStartedDamaged);
        d.Frames(5);  // the banner's text shows once it has opened
        d.DumpPng(Png("damaged_profile_start"));
        ASSERT_NO_FATAL_FAILURE(PlayToTheFirstSkippedSave(d, banners, kSkippedDamaged, "damaged_profile_turn_banner"));
        // The next day's autosave is skipped too, without another word.
        ASSERT_TRUE(EndTurnAndWaitForComputer(d)) << "state " << d.State() << " side " << d.CurrentSide();
        d.Frames(2 * kSeconds);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(ReadAll(file), damaged) << "the damaged file was written over";
    ExpectSaidOnceAndNothingElse(driver, audit, "could not be moved aside");
}

// A damaged profile that can be set aside: the start says over the main menu that the game starts on a new
// profile and where the damaged one is kept; the new profile is written as usual, so nothing more is said.
TEST(RefusedSaveWalk, ADamagedProfileSetAsideSaysOverTheMainMenuThatTheGameStartsOnANewOne) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const fs::path file = driver.Folder().File("data/Tinmarch/savedata.sav");
    const std::string damaged = WriteDamagedProfile(file);
    const int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
        EXPECT_EQ(d.BannerText(), kStartedAfresh);
        d.Frames(5);
        d.DumpPng(Png("damaged_profile_set_aside_start"));
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(ReadAll(fs::path(file.string() + ".bad")), damaged);
    ExpectSaidOnceAndNothingElse(driver, audit, "it is kept as");
}

}  // namespace
}  // namespace e2e

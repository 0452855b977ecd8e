// What the start of the program tells the player on the banner, through the real program. A run that cannot
// save anything (no user folder, a lock file that cannot be taken, or a user folder that cannot be written)
// says so and why over the main menu, and says it again at the first save it skips; an autosave that cannot be
// resumed lands on a main menu that says why; notices of one start show one after the other, none in place of
// another, and none is carried into a battle the player starts at once, nor over the comic of a campaign
// mission started at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "e2e/battle_walks.h"
#include "e2e/frame_audit.h"
#include "e2e/profile_walks.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "game/core/game.h"
#include "game/core/player_profile.h"
#include "game/level/game_slot.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/comic_overlay_zone.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/match_setup_zones.h"
#include "support/read_only_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using game::ZoneId;

// The start, then the first turn's autosave: the main menu shows and the banner says the start's notice.
void ExpectOnTheMainMenu(ProgramDriver& d, const std::string& notice) {
    ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
    EXPECT_EQ(d.BannerText(), notice);
    d.Frames(5);  // the banner's text shows once it has opened
}

// A run that cannot save: over the main menu the start says that nothing is saved this session and why; the
// first turn's autosave, the first save skipped, says it again below the turn caption; the next day's says
// nothing more. Nothing is written, and stderr names the cause once. (Without a user folder, or in one that
// cannot be written, there are no pictures: screen dumps go there.)
struct CannotSaveCase {
    const char* name;
    // Makes the user folder unusable in the driver's folder.
    std::function<void(ProgramDriver&)> spoil;
    // Then the user folder is made one where nothing can be written.
    bool closeFolder;
    const char* atStart;
    const char* atSave;
    // What stderr says of it, once.
    const char* said;
};

const CannotSaveCase kCannotSaveCases[] = {
    {"not_locked",
     [](ProgramDriver& d) {
         // A link that leads back to itself cannot be opened, by root too.
         const std::string lock = d.Folder().File("data/Tinmarch/instance.lock");
         fs::create_directories(fs::path(lock).parent_path());
         ASSERT_EQ(::symlink(lock.c_str(), lock.c_str()), 0);
     },
     false,
     "Nothing is saved this session: the game could not take its lock file, which keeps a second copy of the "
     "game from writing over your profile.",
     "Your progress is not saved this session: the game could not take its lock file, which keeps a second "
     "copy of the game from writing over your profile.",
     "cannot be taken (Too many levels of symbolic links)"},
    {"no_folder",
     [](ProgramDriver& d) {
         // A file where the user folder goes.
         ASSERT_TRUE(d.Folder().Write("data/Tinmarch", "x", 1));
     },
     false,
     "The folder for your profile could not be made, so the game starts on the defaults and nothing is saved "
     "this session.",
     "Your progress is not saved this session: the folder for your profile could not be made.",
     "cannot be made; the game runs without saving anything"},
    {"not_writable",
     [](ProgramDriver& d) {
         // The lock file of an earlier run, which is locked all the same.
         ASSERT_TRUE(d.Folder().Write("data/Tinmarch/instance.lock", "", 0));
     },
     true,
     "The folder for your profile cannot be written, so nothing is saved this session.",
     "Your progress is not saved this session: the folder for your profile cannot be written.",
     "cannot be written ("},
};

// The row by its name in gtest's list of tests, of which ctest makes its names.
void PrintTo(const CannotSaveCase& c, std::ostream* out) { *out << c.name; }

class ARunThatCannotSave : public ::testing::TestWithParam<CannotSaveCase> {};

TEST_P(ARunThatCannotSave, SaysSoAndWhyAtTheStartAndAtTheFirstSkippedSave) {
    const CannotSaveCase& c = GetParam();
    ProgramDriver driver;
    FrameAudit audit(driver);
    ASSERT_NO_FATAL_FAILURE(c.spoil(driver));
    std::optional<testsupport::ReadOnlyFolder> closed;
    if (c.closeFolder) {
        closed.emplace(driver.Folder().File("data/Tinmarch"));
        if (!closed->Made()) GTEST_SKIP() << closed->Why();
    }
    int banners = 0;
    CountBannerShowings(driver, audit, banners);
    const int code = driver.Run([&](ProgramDriver& d) {
        ExpectOnTheMainMenu(d, c.atStart);
        d.DumpPng(Png(std::string(c.name) + "_start"));
        ASSERT_NO_FATAL_FAILURE(PlayToTheFirstSkippedSave(d, banners, c.atSave, std::string(c.name) + "_turn_banner"));
        ASSERT_TRUE(EndTurnAndWaitForComputer(d)) << "state " << d.State() << " side " << d.CurrentSide();
        d.Frames(2 * kSeconds);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(banners, 2);
    EXPECT_FALSE(fs::exists(driver.Folder().File("data/Tinmarch/savedata.sav")));
    ExpectSaidOnceAndNothingElse(driver, audit, c.said);
}

INSTANTIATE_TEST_SUITE_P(StartNoticeWalk, ARunThatCannotSave, ::testing::ValuesIn(kCannotSaveCases),
                         [](const ::testing::TestParamInfo<CannotSaveCase>& info) {
                             return std::string(info.param.name);
                         });

// An autosave that cannot be resumed, for each reason but a level that does not load (which names its map, as
// the refused-save walks show): the start lands on the main menu, which says that the last battle could not be
// resumed, and why.
TEST(StartNoticeWalk, AnAutosaveThatCannotBeResumedSaysWhyOnTheMainMenu) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    game::GameSlot saved;
    ASSERT_NO_FATAL_FAILURE(StartSkirmishAndReadTheAutosave(driver, saved));
    struct Case {
        const char* name;
        std::function<void(game::GameSlot&)> spoil;
        const char* notice;
        // What stderr says of it, once.
        const char* said;
    };
    const Case cases[] = {
        {"out_of_range", [](game::GameSlot& s) { s.day = 0; },
         "Your last battle could not be resumed: its saved game holds a value the game cannot use.",
         "holds a value out of range"},
        // Refused by the level as it restores the battle, not by the profile as it reads the slot.
        {"value_the_level_refuses", [](game::GameSlot& s) { FirstUnit(s)->actionsUsed = -3; },
         "Your last battle could not be resumed: its saved game holds a value the game cannot use.",
         "holds a value out of range"},
        {"no_mission",
         [](game::GameSlot& s) {
             s.gameMode = game::kGameModeCampaign;
             s.folder = "Campaigns\\Standard";
             s.missionIndex = 19;
         },
         "Your last battle could not be resumed: its mission is no longer in the campaign.",
         "which the campaign \"Standard\" does not hold"},
        {"misfit",
         [](game::GameSlot& s) { s.structures[0].inUse = s.structures[0].inUse == 1 ? 2 : 1; },
         "Your last battle could not be resumed: its saved game does not fit the map it was played on.",
         "does not fit the level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameSlot spoilt = saved;
        c.spoil(spoilt);
        ASSERT_NO_FATAL_FAILURE(WriteTheAutosave(spoilt));
        const std::size_t before = driver.Stderr().size();
        const int code = driver.Run([&](ProgramDriver& d) {
            ExpectOnTheMainMenu(d, c.notice);
            EXPECT_EQ(d.GetGame().GetLevel(), nullptr);
            d.DumpPng(Png(std::string("refused_autosave_") + c.name));
        });
        ASSERT_EQ(code, 0);
        EXPECT_EQ(Count(driver.Stderr().substr(before), c.said), 1) << driver.Stderr().substr(before);
    }
    for (const std::string& finding : audit.Findings()) {
        if (finding.find("cannot be resumed") == std::string::npos) ADD_FAILURE() << finding;
    }
}

// The next start of the driver's program says two notices, the lock that cannot be taken and an autosave that
// cannot be resumed (a unit that used -3 actions), the second waiting behind the first over the main menu.
void MakeAStartWithTwoNotices(ProgramDriver& driver) {
    game::GameSlot slot;
    ASSERT_NO_FATAL_FAILURE(StartSkirmishAndReadTheAutosave(driver, slot));
    FirstUnit(slot)->actionsUsed = -3;
    ASSERT_NO_FATAL_FAILURE(WriteTheAutosave(slot));
    // A link that leads back to itself in place of the lock file the runs before left: the lock cannot be
    // taken, by root too.
    const std::string lock = driver.Folder().File("data/Tinmarch/instance.lock");
    fs::remove(lock);
    ASSERT_EQ(::symlink(lock.c_str(), lock.c_str()), 0);
}

// What the first battle of such a start says of its first autosave: the save skipped, and why.
const char* const kSkippedSave =
    "Your progress is not saved this session: the game could not take its lock file, which keeps a second copy of "
    "the game from writing over your profile.";

// Only what such a start says on stderr may be found: the refused autosave and the lock that cannot be taken.
void ExpectOnlyTheStartsFindings(FrameAudit& audit) {
    for (const std::string& finding : audit.Findings()) {
        if (finding.find("cannot be resumed") == std::string::npos &&
            finding.find("cannot be taken") == std::string::npos) {
            ADD_FAILURE() << finding;
        }
    }
}

// A start with two notices, and the player starts a skirmish at once. The battle opens with neither over it,
// from the first frame of its level to well past the time both would have taken; what the battle has to say
// itself, that its first autosave is not saved, is said.
TEST(StartNoticeWalk, TheStartsNoticesAreNotCarriedIntoABattleStartedAtOnce) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    ASSERT_NO_FATAL_FAILURE(MakeAStartWithTwoNotices(driver));

    const std::string skipped = kSkippedSave;
    // What the banner showed while a battle was open, each showing once.
    std::vector<std::string> overTheBattle;
    audit.AlsoAfterFrame([&driver, &overTheBattle] {
        if (driver.GetGame().GetLevel() == nullptr || !driver.IsBannerShowing()) return;
        const std::string text = driver.BannerText();
        if (overTheBattle.empty() || overTheBattle.back() != text) overTheBattle.push_back(text);
    });
    std::string atStart;
    const int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
        d.Frames(5);  // the banner's text shows once it has opened
        atStart = d.BannerText();
        EXPECT_NE(atStart.find("lock file"), std::string::npos) << atStart;
        d.DumpPng(Png("carried_notice_menu"));
        ASSERT_TRUE(OpenSkirmishSetup(d)) << "state " << d.State();
        // The start's first notice still shows, the refusal waits behind it.
        ASSERT_TRUE(d.IsBannerShowing());
        EXPECT_EQ(d.BannerText(), atStart);
        ASSERT_TRUE(d.Click(ZoneId::kSkirmishSetup, game::kSkirmishSetupStyle.playId));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 30 * kSeconds)) << "state " << d.State();
        d.DumpPng(Png("carried_notice_battle"));
        // Both start notices would have ended by now.
        ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 20 * kSeconds));
        d.Frames(10 * kSeconds);
        d.DumpPng(Png("carried_notice_battle_later"));
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(overTheBattle, (std::vector<std::string>{skipped}));
    ExpectOnlyTheStartsFindings(audit);
}

// A start with two notices, and the player starts the campaign's first mission at once, the first notice still
// showing: the mission's comic plays with neither over it, from its first frame to its skip; the mission then
// says what it has to say itself, that its first autosave is not saved.
TEST(StartNoticeWalk, TheStartsNoticesAreNotSaidOverAMissionsComic) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    ASSERT_NO_FATAL_FAILURE(MakeAStartWithTwoNotices(driver));
    // What the banner showed over the comic and over the battle, each showing once.
    std::vector<std::string> overTheComic;
    std::vector<std::string> overTheBattle;
    int comicFrames = 0;
    audit.AlsoAfterFrame([&] {
        // The screens are made in the start-up loading.
        if (driver.State() == -1 || driver.State() == game::kGameStartup) return;
        const bool comic = driver.IsShown(ZoneId::kComicOverlay);
        if (comic) ++comicFrames;
        if (!driver.IsBannerShowing()) return;
        std::vector<std::string>* seen = comic                                     ? &overTheComic
                                         : driver.GetGame().GetLevel() != nullptr ? &overTheBattle
                                                                                  : nullptr;
        if (seen == nullptr) return;
        const std::string text = driver.BannerText();
        if (seen->empty() || seen->back() != text) seen->push_back(text);
    });
    const int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
        d.Frames(5);  // the banner's text shows once it has opened
        const std::string atStart = d.BannerText();
        EXPECT_NE(atStart.find("lock file"), std::string::npos) << atStart;
        ASSERT_TRUE(OpenCampaignMap(d)) << "state " << d.State();
        // The start's first notice still shows, the refusal waits behind it.
        ASSERT_TRUE(d.IsBannerShowing());
        EXPECT_EQ(d.BannerText(), atStart);
        d.DumpPng(Png("comic_notice_campaign_map"));
        ASSERT_TRUE(d.Click(ZoneId::kCampaignMap, game::CampaignMapZone::kPlayId));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kComicOverlay); }, 10 * kSeconds));
        d.DumpPng(Png("comic_notice_first_frame"));
        d.Frames(3 * kSeconds);
        d.DumpPng(Png("comic_notice_speech"));
        // Past the time both notices would have taken, unless the comic ends first.
        d.WaitFor([&d] { return !d.IsShown(ZoneId::kComicOverlay); }, 20 * kSeconds);
        if (d.IsShown(ZoneId::kComicOverlay)) {
            d.DumpPng(Png("comic_notice_later"));
            ASSERT_TRUE(d.Click(ZoneId::kComicOverlay, game::ComicOverlayZone::kSkipId));
        }
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
        d.Frames(5);
        d.DumpPng(Png("comic_notice_battle"));
        ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 20 * kSeconds));
    });
    ASSERT_EQ(code, 0);
    EXPECT_GT(comicFrames, 60) << "the comic did not play; the walk proves nothing";
    EXPECT_EQ(overTheComic, std::vector<std::string>{});
    EXPECT_NE(std::find(overTheBattle.begin(), overTheBattle.end(), std::string(kSkippedSave)), overTheBattle.end())
        << "the mission's first skipped save was not said";
    ExpectOnlyTheStartsFindings(audit);
}

// A damaged profile set aside on a full disk: the start says first that the game starts on a new profile, and
// then, once that has been read, that the new one could not be saved.
TEST(StartNoticeWalk, ADamagedProfileSetAsideOnAFullDiskSaysBothOneAfterTheOther) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const fs::path file = driver.Folder().File("data/Tinmarch/savedata.sav");
    const std::string damaged = WriteDamagedProfile(file);
    BlockProfileWrites(driver, true);
    int banners = 0;
    CountBannerShowings(driver, audit, banners);
    const char* const afresh =
        "Your profile could not be read, so the game starts on a new one. The damaged file is kept beside it, its "
        "name ending in .bad.";
    const char* const failed = "Your progress could not be saved. The game goes on and tries again at the next save.";
    const int code = driver.Run([&](ProgramDriver& d) {
        ExpectOnTheMainMenu(d, afresh);
        d.DumpPng(Png("set_aside_on_full_disk_first"));
        ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 12 * kSeconds));
        ASSERT_TRUE(d.WaitFor([&d] { return d.IsBannerShowing(); }, 2));
        EXPECT_EQ(d.BannerText(), failed);
        d.Frames(5);
        d.DumpPng(Png("set_aside_on_full_disk_second"));
        ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 12 * kSeconds));
        d.Frames(kSeconds);
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(banners, 2);
    EXPECT_EQ(ReadAll(fs::path(file.string() + ".bad")), damaged);
    const std::string said = driver.Stderr();
    EXPECT_EQ(Count(said, "the profile could not be written"), 1) << said;
    for (const std::string& finding : audit.Findings()) {
        if (finding.find("it is kept as") == std::string::npos &&
            finding.find("could not be written") == std::string::npos) {
            ADD_FAILURE() << finding;
        }
    }
}

}  // namespace
}  // namespace e2e

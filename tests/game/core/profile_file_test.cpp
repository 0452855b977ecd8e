// The profile over the real save store in a temporary user folder: a write blocked by a folder standing
// where the temporary file goes, a user folder that cannot exist, and a damaged profile file that is set aside
// or, when it cannot be moved, left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../engine/platform/scoped_env.h"
#include "engine/core/crc32.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "game/core/player_profile.h"
#include "support/set_aside_names.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerProfile;

// A save store whose user folder lies in a temporary folder, with no data archive mounted.
struct TempUserFolder {
    TempUserFolder() : home("XDG_DATA_HOME", (temp.Path() / "data").c_str()) {
        engine::SetActiveArchiveSet(nullptr);
        ready = store.InitUserFolder();
    }
    testsupport::TempFolder temp;
    platformtest::ScopedEnv home;
    engine::SaveStore store;
    bool ready = false;
};

// Polls as the game's loading state does; the number of polls until idle, -1 when it never is.
int Settle(PlayerProfile& profile) {
    profile.StartLoad();
    for (int poll = 1; poll <= 16; ++poll) {
        const int state = profile.Poll();
        if (state == game::kProfileNoFile) profile.Save();
        if (state == game::kProfileIdle) return poll;
    }
    return -1;
}

TEST(ProfileFileTest, AFailedWriteLeavesTheOldFileLoadable) {
    TempUserFolder folder;
    engine::SaveStore& store = folder.store;
    ASSERT_TRUE(folder.ready);
    {
        engine::NamedSaveBlob blob{store};
        PlayerProfile profile{blob, store};
        EXPECT_LE(Settle(profile), 4);
        profile.SetStartCount(5);
        profile.Save();
        ASSERT_FALSE(profile.IsDirty());
        // A folder where the temporary file goes makes every write fail, even for root.
        fs::create_directory(fs::path(store.Folder()) / "savedata.sav.tmp");
        profile.SetStartCount(6);
        profile.Save();
        EXPECT_EQ(profile.Poll(), game::kProfileIdle);
        EXPECT_TRUE(profile.IsDirty());
    }
    fs::remove(fs::path(store.Folder()) / "savedata.sav.tmp");
    engine::NamedSaveBlob blob{store};
    PlayerProfile again{blob, store};
    EXPECT_EQ(Settle(again), 1);
    EXPECT_EQ(again.GetStartCount(), 5);
}

// What the start found is said for the screen it shows over and goes when a battle opens; a save that failed
// or was skipped is said for the whole run.
TEST(ProfileFileTest, TheStartsNoticesBelongToTheirScreenAndTheSavesToTheRun) {
    using game::NoticeScope;
    using game::ProfileNotice;
    const std::pair<ProfileNotice, NoticeScope> cases[] = {
        {ProfileNotice::kStartedAfresh, NoticeScope::kScreen},
        {ProfileNotice::kStartedDamagedKept, NoticeScope::kScreen},
        {ProfileNotice::kStartedLaterVersion, NoticeScope::kScreen},
        {ProfileNotice::kStartedNoFolder, NoticeScope::kScreen},
        {ProfileNotice::kStartedNotLocked, NoticeScope::kScreen},
        {ProfileNotice::kStartedNotWritable, NoticeScope::kScreen},
        {ProfileNotice::kWriteFailed, NoticeScope::kRun},
        {ProfileNotice::kDamagedKept, NoticeScope::kRun},
        {ProfileNotice::kLaterVersionKept, NoticeScope::kRun},
        {ProfileNotice::kNoFolder, NoticeScope::kRun},
        {ProfileNotice::kNotLocked, NoticeScope::kRun},
        {ProfileNotice::kNotWritable, NoticeScope::kRun},
    };
    for (const auto& [notice, scope] : cases) {
        EXPECT_EQ(game::ProfileNoticeScope(notice), scope) << game::ProfileNoticeKey(notice);
    }
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class DamagedProfileTest : public ::testing::Test {
protected:
    DamagedProfileTest() {
        EXPECT_TRUE(folder_.ready);
        // A profile that has been played: 777 starts.
        engine::NamedSaveBlob blob{store_};
        PlayerProfile profile{blob, store_};
        Settle(profile);
        profile.SetStartCount(777);
        profile.Save();
        EXPECT_FALSE(profile.IsDirty());
        const std::string whole = ReadAll(File());
        cut_ = whole.substr(0, 120);
        WriteAll(File(), cut_);
    }
    // Settles the profile and gives what it said on stderr, which must be one line.
    static std::string SettleSayingOneLine(PlayerProfile& profile) {
        ::testing::internal::CaptureStderr();
        EXPECT_GT(Settle(profile), 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        return said;
    }
    fs::path File(const char* name = "savedata.sav") const { return fs::path(store_.Folder()) / name; }

    TempUserFolder folder_;
    engine::SaveStore& store_ = folder_.store;
    std::string cut_;
};

TEST_F(DamagedProfileTest, ACutFileIsSetAsideWithOneLineAndTheGameStartsOnDefaults) {
    engine::NamedSaveBlob blob{store_};
    PlayerProfile profile{blob, store_};
    const std::string said = SettleSayingOneLine(profile);
    EXPECT_NE(said.find("savedata.sav.bad"), std::string::npos) << said;
    EXPECT_EQ(profile.GetStartCount(), 0);
    EXPECT_EQ(profile.GetMusicVolume(), 40);
    EXPECT_EQ(ReadAll(File("savedata.sav.bad")), cut_);

    // The defaults are the new profile; the set-aside copy stays.
    engine::NamedSaveBlob again{store_};
    PlayerProfile next{again, store_};
    EXPECT_EQ(Settle(next), 1);
    EXPECT_EQ(ReadAll(File("savedata.sav.bad")), cut_);
}

TEST_F(DamagedProfileTest, ASecondDamagedFileKeepsTheFirstCopyAndTheLineNamesTheNewOne) {
    WriteAll(File("savedata.sav.bad"), "first");
    engine::NamedSaveBlob blob{store_};
    PlayerProfile profile{blob, store_};
    const std::string said = SettleSayingOneLine(profile);
    EXPECT_NE(said.find("savedata.sav.2.bad"), std::string::npos) << said;
    EXPECT_EQ(ReadAll(File("savedata.sav.bad")), "first");
    EXPECT_EQ(ReadAll(File("savedata.sav.2.bad")), cut_);
}

TEST_F(DamagedProfileTest, AFileThatCannotBeMovedAsideIsLeftAsItIs) {
    // Every name a copy could take is taken: the rename fails, even for root.
    testsupport::TakeEverySetAsideName(File());
    engine::NamedSaveBlob blob{store_};
    PlayerProfile profile{blob, store_};
    const std::string said = SettleSayingOneLine(profile);
    EXPECT_NE(said.find("could not be moved aside"), std::string::npos) << said;
    EXPECT_EQ(profile.GetMusicVolume(), 40);
    profile.SetStartCount(1);
    profile.Save();
    EXPECT_EQ(ReadAll(File()), cut_);
    EXPECT_FALSE(fs::exists(File("savedata.sav.tmp")));
}

// What the player is told on screen of a damaged profile: at the start, that the game starts on a new profile
// (the file set aside) or on the defaults without saving (the file kept where it is); then, at the first save
// the kept file skips and only then, that nothing is saved this session. A new profile saves as usual.
TEST_F(DamagedProfileTest, TheStartAndTheFirstSkippedSaveAreToldWithWhy) {
    using game::ProfileNotice;
    struct Case {
        const char* name;
        bool immovable;
        std::vector<ProfileNotice> atStart;
        // Told by three saves, each with a change to write.
        std::vector<ProfileNotice> bySaves;
    };
    const Case cases[] = {
        {"set aside", false, {ProfileNotice::kStartedAfresh}, {}},
        {"kept where it is", true, {ProfileNotice::kStartedDamagedKept}, {ProfileNotice::kDamagedKept}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(File(), cut_);
        if (c.immovable) testsupport::TakeEverySetAsideName(File());
        engine::NamedSaveBlob blob{store_};
        PlayerProfile profile{blob, store_};
        std::vector<ProfileNotice> told;
        profile.SetNoticeListener([&told](ProfileNotice notice) { told.push_back(notice); });
        SettleSayingOneLine(profile);
        EXPECT_EQ(told, c.atStart);
        told.clear();
        for (int count = 1; count <= 3; ++count) {
            profile.SetStartCount(count);
            EXPECT_EQ(profile.Save(), !c.immovable) << count;
        }
        EXPECT_EQ(told, c.bySaves);
        if (c.immovable) {
            EXPECT_EQ(ReadAll(File()), cut_);
        }
    }
}

// A store that refuses every write for the run (no user folder, no lock against a second copy, or a user folder
// that cannot be written): the start says that nothing is saved this session and why, before the profile is
// read, whether there is a profile or not; the defaults of a first start are not written and the load still
// settles; the first save skipped after the start says it again, once; nothing is written and nothing is said
// on stderr.
TEST(ProfileFileTest, AStoreThatRefusesEveryWriteIsToldAtTheStartAndAtTheFirstSkippedSave) {
    using engine::WriteRefusal;
    using game::ProfileNotice;
    struct Case {
        const char* name;
        WriteRefusal why;
        bool withProfile;
        ProfileNotice atStart;
        ProfileNotice bySave;
    };
    const Case cases[] = {
        {"no folder, first start", WriteRefusal::kNoUserFolder, false, ProfileNotice::kStartedNoFolder,
         ProfileNotice::kNoFolder},
        {"not locked, first start", WriteRefusal::kNotLocked, false, ProfileNotice::kStartedNotLocked,
         ProfileNotice::kNotLocked},
        {"not locked, with a profile", WriteRefusal::kNotLocked, true, ProfileNotice::kStartedNotLocked,
         ProfileNotice::kNotLocked},
        {"not writable, first start", WriteRefusal::kFolderNotWritable, false, ProfileNotice::kStartedNotWritable,
         ProfileNotice::kNotWritable},
        {"not writable, with a profile", WriteRefusal::kFolderNotWritable, true, ProfileNotice::kStartedNotWritable,
         ProfileNotice::kNotWritable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempUserFolder folder;
        engine::SaveStore& store = folder.store;
        ASSERT_TRUE(folder.ready);
        const fs::path file = fs::path(store.Folder()) / "savedata.sav";
        if (c.withProfile) {
            engine::NamedSaveBlob blob{store};
            PlayerProfile profile{blob, store};
            Settle(profile);
            profile.SetStartCount(7);
            ASSERT_TRUE(profile.Save());
        }
        const std::string before = c.withProfile ? ReadAll(file) : std::string();
        store.RefuseWrites(c.why);
        engine::NamedSaveBlob blob{store};
        PlayerProfile profile{blob, store};
        std::vector<ProfileNotice> told;
        profile.SetNoticeListener([&told](ProfileNotice notice) { told.push_back(notice); });
        ::testing::internal::CaptureStderr();
        EXPECT_GT(Settle(profile), 0) << "the load never settled";
        EXPECT_EQ(profile.GetStartCount(), c.withProfile ? 7 : 0) << "the profile is read all the same";
        EXPECT_EQ(told, std::vector<ProfileNotice>{c.atStart});
        for (int count = 1; count <= 3; ++count) {
            profile.SetStartCount(count);
            EXPECT_FALSE(profile.Save()) << count;
        }
        EXPECT_EQ(told, (std::vector<ProfileNotice>{c.atStart, c.bySave}));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        if (c.withProfile) {
            EXPECT_EQ(ReadAll(file), before);
        } else {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

TEST(ProfileFileTest, WithoutATempUserFolderTheProfileRunsOnDefaults) {
    testsupport::TempFolder temp;
    const std::string file = temp.File("plain");
    ASSERT_TRUE(temp.Write("plain", "x", 1));
    platformtest::ScopedEnv xdg("XDG_DATA_HOME", file.c_str());
    platformtest::ScopedEnv home("HOME", file.c_str());
    engine::SaveStore store;
    EXPECT_FALSE(store.InitUserFolder());
    engine::NamedSaveBlob blob{store};
    PlayerProfile profile{blob, store};
    EXPECT_LE(Settle(profile), 4);
    EXPECT_EQ(profile.GetMusicVolume(), 40);
    EXPECT_TRUE(profile.IsDirty());
    EXPECT_FALSE(fs::exists(file + "/Tinmarch"));
}

// A profile written by a later version of the game: said in one line at the start, the file left byte for byte
// as it was, and this run plays on the defaults in memory, its saves refused, even across a second start. The
// player is told on screen at the first save it skips, once in each run.
TEST(ProfileFileTest, ALaterVersionIsSaidOnceAndNeverWrittenOver) {
    TempUserFolder folder;
    engine::SaveStore& store = folder.store;
    ASSERT_TRUE(folder.ready);
    // Version 5 with a record of its own: its first int would be the music volume of 17.
    std::vector<std::uint8_t> record(8 + 80000, 0);
    record[0] = 5;
    record[8] = 17;
    const std::uint32_t checksum = engine::Crc32OfLength(record.data() + 8, record.size() - 8);
    for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
    ASSERT_TRUE(store.SaveNamed("savedata", record.data(), static_cast<std::uint32_t>(record.size())));
    const fs::path file = fs::path(store.Folder()) / "savedata.sav";
    const std::string before = ReadAll(file);

    using game::ProfileNotice;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        engine::NamedSaveBlob blob{store};
        PlayerProfile profile{blob, store};
        std::vector<ProfileNotice> told;
        profile.SetNoticeListener([&told](ProfileNotice notice) { told.push_back(notice); });
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Settle(profile), 1);
        EXPECT_TRUE(profile.IsLaterVersionKept());
        EXPECT_EQ(profile.GetMusicVolume(), 40) << "the defaults";
        EXPECT_EQ(profile.GetStartCount(), 0);
        // The start is told to the listener, the banner, as well as on stderr.
        EXPECT_EQ(told, std::vector<ProfileNotice>{ProfileNotice::kStartedLaterVersion});
        profile.SetStartCount(3);
        // The save screen's save fails and the screen says so itself: not the listener.
        EXPECT_FALSE(profile.SaveGameToSlotAndWrite(2));
        EXPECT_FALSE(profile.IsSlotInUse(2));
        EXPECT_EQ(told.size(), 1u);
        // The first other save skipped (an autosave) is told to the listener, the banner; later ones are not.
        profile.SaveGameToSlot(1);
        EXPECT_FALSE(profile.Save());
        const std::vector<ProfileNotice> once{ProfileNotice::kStartedLaterVersion, ProfileNotice::kLaterVersionKept};
        EXPECT_EQ(told, once);
        profile.SaveGameToSlot(3);
        EXPECT_FALSE(profile.Save());
        EXPECT_FALSE(profile.SaveGameToSlotAndWrite(0));
        EXPECT_FALSE(profile.Save());
        EXPECT_EQ(told, once) << "once in the run";
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("version 5"), std::string::npos) << said;
        EXPECT_EQ(ReadAll(file), before);
    }
}

// Every write that fails is told to the listener once, until a write succeeds again; a write with nothing to
// write succeeds without touching the disk.
TEST(ProfileFileTest, AFailingWriteIsToldOnceUntilAWriteSucceeds) {
    TempUserFolder folder;
    engine::SaveStore& store = folder.store;
    ASSERT_TRUE(folder.ready);
    engine::NamedSaveBlob blob{store};
    PlayerProfile profile{blob, store};
    Settle(profile);
    int calls = 0;
    profile.SetNoticeListener([&calls](game::ProfileNotice notice) {
        EXPECT_EQ(notice, game::ProfileNotice::kWriteFailed);
        ++calls;
    });
    const fs::path blocker = fs::path(store.Folder()) / "savedata.sav.tmp";
    // (block the writes, the start count to store, whether the write succeeds, calls after it)
    struct Step {
        bool blocked;
        int count;
        bool written;
        int calls;
    };
    const Step steps[] = {{true, 1, false, 1}, {true, 2, false, 1}, {true, 3, false, 1},
                          {false, 4, true, 1}, {true, 5, false, 2}, {true, 6, false, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.count);
        if (step.blocked) {
            fs::create_directories(blocker / "inside");
        } else {
            fs::remove_all(blocker);
        }
        profile.SetStartCount(step.count);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(profile.Save(), step.written);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(calls, step.calls);
        EXPECT_EQ(profile.IsDirty(), !step.written);
    }
    fs::remove_all(blocker);
    engine::NamedSaveBlob again{store};
    PlayerProfile next{again, store};
    EXPECT_EQ(Settle(next), 1);
    EXPECT_EQ(next.GetStartCount(), 4) << "the last write that succeeded";
}

}  // namespace

/*
 * Tests for reading and writing the game's settings file and for switching the display mode. Each
 * test points XDG_DATA_HOME at a fresh temporary folder, so the settings file lands at
 * Tinmarch/settings.dat inside it. ReadSettings returns the saved full-screen flag and falls back
 * to 1 when there is no usable file. A file cut short is renamed aside to a numbered ".bad" copy,
 * with a line on stderr. The DisplayModeSwitch fixture creates an engine and records each relayout
 * callback, then clears every slot in TearDown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/engine_fixture.h"
#include "engine/platform/scoped_env.h"
#include "engine/platform/windows_engine.h"
#include "game/core/display_mode.h"
#include "game/core/settings_file.h"
#include "support/set_aside_names.h"
#include "support/temp_folder.h"

namespace {

// Packs each value as four bytes, low byte first, whatever the host's byte order. For example,
// Bytes({1, 0}) is the eight bytes 01 00 00 00 00 00 00 00, which is a version followed by a flag.
std::string Bytes(std::initializer_list<std::int32_t> values) {
    std::string bytes;
    for (std::int32_t value : values) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ReadSettings, FlagOfTheFileInTheUserFolder) {
    testsupport::TempFolder folder;
    platformtest::ScopedEnv dataHome("XDG_DATA_HOME", folder.Path().c_str());
    const std::string path = folder.File("Tinmarch/settings.dat");
    // The path follows XDG_DATA_HOME, so it resolves inside the temporary folder.
    EXPECT_EQ(game::SettingsPath(), path);
    // With no file present, the result is the default flag 1.
    EXPECT_EQ(game::ReadSettings(), 1) << "no file";

    struct Case {
        const char* what;
        std::string bytes;
        int flag;
    };
    // The cases show that the file is read as two 32-bit values. The version is ignored, as the
    // {7, 0} case shows. Anything shorter than eight bytes gives the default 1, and bytes after
    // the flag are ignored.
    const Case cases[] = {
        {"windowed", Bytes({1, 0}), 0},
        {"version not checked", Bytes({7, 0}), 0},
        {"full screen", Bytes({1, 1}), 1},
        {"empty", "", 1},
        {"version only", Bytes({1}), 1},
        {"seven bytes", Bytes({1, 0}).substr(0, 7), 1},
        {"bytes after the flag", Bytes({1, 0, 99}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewrites the same file before the read, so an earlier case that moved a short
        // file aside leaves nothing behind for the next one.
        ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(game::ReadSettings(), c.flag);
    }

    std::filesystem::remove(path);
    // A directory at the path cannot be read as a file, so the read falls back to the default.
    std::filesystem::create_directory(path);
    EXPECT_EQ(game::ReadSettings(), 1) << "a folder at the path";
}

// A settings file cut short is kept as "settings.dat.bad" with one line on stderr before the next write
// replaces it; one that cannot be moved aside is never written over in that run. A missing or empty file is
// an ordinary first start.
TEST(ReadSettings, ADamagedFileIsSetAsideOrLeftAlone) {
    testsupport::TempFolder folder;
    platformtest::ScopedEnv dataHome("XDG_DATA_HOME", folder.Path().c_str());
    const std::string path = folder.File("Tinmarch/settings.dat");
    const std::string aside = path + ".bad";
    // Five of the eight bytes: the whole version plus one byte of the flag, so the flag is
    // incomplete.
    const std::string cut = Bytes({1, 0}).substr(0, 5);

    // An absent file and an empty file are both a first start. Neither one prints anything or
    // creates a ".bad" copy.
    for (const std::string& firstStart : {std::string("absent"), std::string()}) {
        SCOPED_TRACE(firstStart.empty() ? "empty" : "absent");
        std::filesystem::remove(path);
        if (firstStart.empty()) {
            ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", "", 0));
        }
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game::ReadSettings(), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(std::filesystem::exists(aside));
    }

    ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", cut.data(), cut.size()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(game::ReadSettings(), 1);
    std::string said = ::testing::internal::GetCapturedStderr();
    // Exactly one newline is expected, meaning a single line of output that names the copy.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("settings.dat.bad"), std::string::npos) << said;
    EXPECT_EQ(ReadAll(aside), cut);
    // The damaged file was moved, not copied, so the path is free for the next write.
    EXPECT_FALSE(std::filesystem::exists(path));
    // Writing the flag 0 produces the full eight bytes and leaves the ".bad" copy untouched.
    EXPECT_TRUE(game::WriteSettings(0));
    EXPECT_EQ(ReadAll(path), Bytes({1, 0}));
    EXPECT_EQ(ReadAll(aside), cut);

    // Every name a copy could take is taken: the rename fails, even for root.
    testsupport::TakeEverySetAsideName(path);
    ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", cut.data(), cut.size()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(game::ReadSettings(), 1);
    said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be moved aside"), std::string::npos) << said;
    // When the damaged file could not be moved aside, writing is refused for the rest of the run,
    // so the cut bytes survive.
    EXPECT_FALSE(game::WriteSettings(0));
    EXPECT_EQ(ReadAll(path), cut);

    // The next run finds the way clear.
    for (int number = 1; number <= engine::kMaxSetAsideCopies; ++number) {
        std::filesystem::remove(engine::SetAsideCopyName(path, number));
    }
    EXPECT_EQ(game::ReadSettings(), 1);
    EXPECT_EQ(ReadAll(aside), cut);
    EXPECT_TRUE(game::WriteSettings(0));
}

// A second damaged settings file is kept beside the first copy, never over it; the line names the copy.
TEST(ReadSettings, ASecondDamagedFileKeepsTheFirstCopy) {
    testsupport::TempFolder folder;
    platformtest::ScopedEnv dataHome("XDG_DATA_HOME", folder.Path().c_str());
    const std::string path = folder.File("Tinmarch/settings.dat");
    // Three bytes and six bytes: both are short of eight, so both are treated as damaged.
    const std::string first = Bytes({1, 0}).substr(0, 3);
    const std::string second = Bytes({1, 1}).substr(0, 6);

    ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", first.data(), first.size()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(game::ReadSettings(), 1);
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", second.data(), second.size()));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(game::ReadSettings(), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The first copy already holds ".bad", so the second copy gets number 2.
    EXPECT_NE(said.find("settings.dat.2.bad"), std::string::npos) << said;

    EXPECT_EQ(ReadAll(path + ".bad"), first);
    EXPECT_EQ(ReadAll(path + ".2.bad"), second);
    EXPECT_FALSE(std::filesystem::exists(path));
}

class DisplayModeSwitch : public testsupport::EngineTest {
protected:
    // Clears every slot before the engine is torn down, so that no callback capturing this fixture
    // can outlive it.
    void TearDown() override {
        for (int slot = 0; slot < static_cast<int>(game::RelayoutSlot::kCount); ++slot) {
            game::SetRelayoutCallback(static_cast<game::RelayoutSlot>(slot), nullptr);
        }
        EngineTest::TearDown();
    }

    std::string SettingsFile() const { return folder.File("Tinmarch/settings.dat"); }

    // Records every callback with its slot and size.
    void RecordRelayouts() {
        for (int slot = 0; slot < static_cast<int>(game::RelayoutSlot::kCount); ++slot) {
            // Each entry records the slot and size, such as "2 1024x768". This lets a test check
            // both the order of the calls and the sizes passed.
            game::SetRelayoutCallback(static_cast<game::RelayoutSlot>(slot), [this, slot](int width, int height) {
                calls.push_back(std::to_string(slot) + " " + std::to_string(width) + "x" + std::to_string(height));
            });
        }
    }

    std::vector<std::string> calls;
};

TEST_F(DisplayModeSwitch, TwoSwitchesSaveEachModeAndReLayInSlotOrder) {
    engine::Engine* made = engine::CreateEngine(WindowedRecord());
    ASSERT_NE(made, nullptr);
    RecordRelayouts();

    // Starting windowed, the first switch goes to full screen and saves {1, 1}. The screen becomes
    // 1024x768, with halves of 512 and 384. Every slot is called in ascending order.
    ASSERT_TRUE(game::SwitchDisplayModeAndSave());
    EXPECT_TRUE(made->IsFullScreen());
    EXPECT_EQ(ReadAll(SettingsFile()), Bytes({1, 1}));
    EXPECT_EQ(game::ReadSettings(), 1);
    const game::ScreenSize& screen = game::GetScreenSize();
    EXPECT_EQ(std::vector<int>({screen.width, screen.height, screen.halfWidth, screen.halfHeight}),
              std::vector<int>({1024, 768, 512, 384}));
    EXPECT_EQ(calls, (std::vector<std::string>{"0 1024x768", "1 1024x768", "2 1024x768", "3 1024x768", "4 1024x768"}));

    calls.clear();
    // The second switch returns to windowed mode at 960x640 and saves a flag of 0. The half width
    // becomes 480.
    ASSERT_TRUE(game::SwitchDisplayModeAndSave());
    EXPECT_FALSE(made->IsFullScreen());
    EXPECT_EQ(ReadAll(SettingsFile()), Bytes({1, 0}));
    EXPECT_EQ(game::ReadSettings(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"0 960x640", "1 960x640", "2 960x640", "3 960x640", "4 960x640"}));
    EXPECT_EQ(game::GetScreenSize().halfWidth, 480);
}

TEST_F(DisplayModeSwitch, AFailedWriteKeepsTheOldFileAndTheNewMode) {
    engine::Engine* made = engine::CreateEngine(WindowedRecord());
    ASSERT_NE(made, nullptr);
    const std::string old = Bytes({1, 0});
    ASSERT_TRUE(folder.Write("Tinmarch/settings.dat", old.data(), old.size()));
    // A folder where the temporary file must go: refused even for a user who may write anywhere.
    std::filesystem::create_directory(SettingsFile() + ".tmp");
    std::filesystem::create_directory(SettingsFile() + ".tmp/inside");

    EXPECT_FALSE(game::SwitchDisplayModeAndSave());
    // The mode has already switched even though saving failed, and the old file keeps its windowed
    // flag.
    EXPECT_TRUE(made->IsFullScreen());
    EXPECT_EQ(ReadAll(SettingsFile()), old);
}

// A copy that could not take the one-copy lock (a lock file no one can open) switches the mode but writes
// no settings file, as it writes nothing else of the player's.
TEST_F(DisplayModeSwitch, ACopyWithoutTheLockWritesNoSettings) {
    std::filesystem::create_directories(folder.Path() / "Tinmarch");
    const std::string lock = folder.File("Tinmarch/instance.lock");
    // A symlink that points to itself cannot be opened, so the engine starts without holding the
    // lock. Its stderr output is captured only to keep the test output quiet.
    ASSERT_EQ(::symlink(lock.c_str(), lock.c_str()), 0);
    ::testing::internal::CaptureStderr();
    engine::Engine* made = engine::CreateEngine(WindowedRecord());
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(game::SwitchDisplayModeAndSave());
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(made->IsFullScreen());
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(DisplayModeSwitch, TheUserFolderIsMadeWhenMissing) {
    engine::Engine* made = engine::CreateEngine(WindowedRecord());
    ASSERT_NE(made, nullptr);
    // Removing the whole user folder checks that saving creates the folder again before writing.
    std::filesystem::remove_all(folder.Path() / "Tinmarch");
    ASSERT_TRUE(game::SwitchDisplayModeAndSave());
    EXPECT_EQ(ReadAll(SettingsFile()), Bytes({1, 1}));
}

TEST(DisplayModeSwitchWithoutEngine, FailsWithoutWriting) {
    testsupport::TempFolder folder;
    platformtest::ScopedEnv dataHome("XDG_DATA_HOME", folder.Path().c_str());
    // With no engine, the switch reports failure and creates no file.
    ASSERT_EQ(engine::GetEngine(), nullptr);
    EXPECT_FALSE(game::SwitchDisplayModeAndSave());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Tinmarch" / "settings.dat"));
}

}  // namespace

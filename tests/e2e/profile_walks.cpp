/*
 * Shared steps for the profile walks: raw file reads, a line counter, a file-level way to damage
 * or block the profile, a per-frame banner counter and an autosave round trip. The autosave steps
 * use ProfileFile, which loads the profile from the folder that the driver's XDG variables name.
 * So StartSkirmishAndReadTheAutosave and WriteTheAutosave must run while a ProgramDriver is alive,
 * between or after its runs. Fatal assertions inside helpers end only that helper, so callers that
 * go on need ASSERT_NO_FATAL_FAILURE or a check of HasFatalFailure.
 */
#include "e2e/profile_walks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "e2e/battle_walks.h"
#include "e2e/frame_audit.h"
#include "game/core/game.h"
#include "game/screens/match_setup_zones.h"

namespace e2e {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // Each search starts one byte past the last hit, so overlapping hits count: "aa" occurs twice
    // in "aaa". An empty part matches at every position and at the end, so "ab" gives 3.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string WriteDamagedProfile(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The file holds 120 copies of one byte. The same bytes are returned so a test can compare
    // them with what the file holds later.
    const std::string damaged(120, '\x5A');
    std::ofstream out(file, std::ios::binary);
    out << damaged;
    return damaged;
}

void BlockProfileWrites(ProgramDriver& d, bool blocked) {
    const fs::path temp = d.Folder().File("data/Tinmarch/savedata.sav.tmp");
    if (blocked) {
        // A folder sits where the temporary file would be written, so opening it as a file fails.
        // The child keeps the folder non-empty, so a plain remove of that path fails too.
        fs::create_directories(temp / "inside");
    } else {
        fs::remove_all(temp);
    }
}

void CountBannerShowings(ProgramDriver& driver, FrameAudit& audit, int& banners) {
    // The last state lives on the heap and is captured by value, so it outlives this call. The
    // driver and the counter are captured by reference and must outlive the audit's frames.
    auto showing = std::make_shared<bool>(false);
    audit.AlsoAfterFrame([&driver, &banners, showing] {
        const bool now = driver.IsBannerShowing();
        // Only a rising edge counts: a banner shown for 40 frames adds 1, and two banners back to
        // back with no hidden frame between them add 1 in all.
        if (now && !*showing) ++banners;
        *showing = now;
    });
}

void PlayToTheFirstSkippedSave(ProgramDriver& d, const int& banners, const std::string& atSave,
                               const std::string& picture) {
    // The start's own notice must end first, or the wait for the autosave banner below would
    // succeed at once.
    ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 12 * kSeconds));
    ASSERT_TRUE(OpenSkirmishSetup(d)) << "state " << d.State();
    // Only the start's notice may have been counted by now.
    EXPECT_EQ(banners, 1) << "said again before anything was to be saved";
    ASSERT_TRUE(d.Click(game::ZoneId::kSkirmishSetup, game::kSkirmishSetupStyle.playId));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsBannerShowing(); }, 30 * kSeconds)) << "state " << d.State();
    EXPECT_EQ(d.State(), game::kGameSideTurn);
    EXPECT_EQ(d.BannerText(), atSave);
    d.Frames(5);  // the banner's text shows once it has opened
    d.DumpPng(Png(picture));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn() && !d.IsBannerShowing(); }, 30 * kSeconds));
}

game::SavedUnit* FirstUnit(game::GameSlot& slot) {
    for (auto& team : slot.units) {
        for (game::SavedUnit& unit : team) {
            // A type of 0 is taken as an empty record.
            if (unit.type != 0) return &unit;
        }
    }
    return nullptr;
}

void StartSkirmishAndReadTheAutosave(ProgramDriver& driver, game::GameSlot& saved) {
    // A failed ASSERT inside the walk ends only the walk. The run then ends on its own, and the
    // code is checked separately.
    const int code = driver.Run([](ProgramDriver& d) { ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State(); });
    ASSERT_EQ(code, 0);
    ProfileFile file;
    ASSERT_TRUE(file.Ready());
    ASSERT_TRUE(file.Profile().ReadGameSlot(game::kAutosaveSlot, saved));
    ASSERT_NE(FirstUnit(saved), nullptr);
}

void WriteTheAutosave(const game::GameSlot& slot) {
    ProfileFile file;
    ASSERT_TRUE(file.Ready());
    file.Profile().WriteGameSlot(game::kAutosaveSlot, slot);
    ASSERT_TRUE(file.Profile().Save());
}

void ExpectSaidOnceAndNothingElse(ProgramDriver& driver, FrameAudit& audit, const std::string& line) {
    const std::string said = driver.Stderr();
    EXPECT_EQ(Count(said, line), 1) << said;
    // Any finding that does not mention the expected line is reported as its own failure.
    for (const std::string& finding : audit.Findings()) {
        if (finding.find(line) == std::string::npos) ADD_FAILURE() << finding;
    }
}

}  // namespace e2e

// The screens over the shipped data set: at first start the map picker lists every shipped map with a
// thumbnail that decodes and selects the profile's default map, a skirmish on it goes through the loading,
// between-turns and side-turn states, the speech-pack picker lists the six packs and each pick loads its 40
// lines, and every campaign mission's comic is its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "datacheck/data_check.h"
#include "datacheck/headless_game.h"
#include "engine/gui/list_box.h"
#include "engine/image/image.h"
#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/memory_save_store.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/script_reader.h"
#include "engine/platform/sound_file.h"
#include "game/core/game_sound_bank.h"
#include "game/core/player_profile.h"
#include "game/core/sound_backend.h"
#include "game/screens/comic_player.h"
#include "game/screens/game_screens.h"
#include "game/screens/map_picker_zone.h"
#include "game/screens/profile_view.h"
#include "game/screens/program_screens.h"
#include "game/screens/speech_picker_zone.h"
#include "game/screens/screen_fixture.h"
#include "support/build_paths.h"

namespace {

using game::ZoneId;

// Map thumbnails decoded from the mounted data as the game's texture table finds them; every other texture
// (the interface art of the screens) comes from the kit's loader.
class DecodingTextureLoader final : public game::TextureLoader {
public:
    // The wrapped loader is held by reference, so it must outlive this one; the fixture passes it
    // the kit's loader.
    explicit DecodingTextureLoader(game::TextureLoader& others) : others_(others) {}

    // Thumbnail handles are 1-based positions in sizes, so the first thumbnail gets 1. Handles
    // from the wrapped loader are shifted up by kOthers, so its handle 5 comes back as 1048581 and
    // the two ranges stay apart while fewer than 1048576 thumbnails load.
    std::uint32_t Load(const char* name) override {
        const std::string text = name;
        // The length check stops compare from being given a start before the string. For
        // "Maps/x/thumbnail" (16 characters) the compare starts at index 6.
        if (text.size() < 10 || text.compare(text.size() - 10, 10, "/thumbnail") != 0) {
            return kOthers + others_.Load(name);
        }
        engine::Image image;
        // Any result of Image::Load other than 1 gives handle 0, and the test reads that as a map
        // with no thumbnail.
        if (image.Load(name) != 1) return 0;
        sizes.push_back({name, {static_cast<int>(image.Width()), static_cast<int>(image.Height())}});
        return static_cast<std::uint32_t>(sizes.size());
    }
    void Release(std::uint32_t handle) override {
        // Thumbnail handles are never released, so their entries in sizes stay readable after the
        // screen lets go of them.
        if (handle > kOthers) others_.Release(handle - kOthers);
    }
    bool GetSize(std::uint32_t handle, int& width, int& height) const override {
        if (handle > kOthers) return others_.GetSize(handle - kOthers, width, height);
        // Handle 0 and any handle past the end of sizes report no size.
        if (handle == 0 || handle > sizes.size()) return false;
        width = sizes[handle - 1].second.first;
        height = sizes[handle - 1].second.second;
        return true;
    }
    // The size each thumbnail loaded at, in load order.
    std::vector<std::pair<std::string, std::pair<int, int>>> sizes;

private:
    // 1 << 20 is 1048576.
    static constexpr std::uint32_t kOthers = 1u << 20;
    game::TextureLoader& others_;
};

// A sound backend that opens each sample the bank loads through the game's sound reader.
class OpeningBackend final : public game::SoundBackend {
public:
    // Sample names in load order, split by whether they opened.
    std::vector<std::string> opened;
    std::vector<std::string> failed;

    void ResetBank(game::SoundBankId, const char*) override {}
    // A sample counts as opened only if the reader opens it and it holds at least one byte of PCM.
    // Each name goes to exactly one of the two lists.
    bool LoadSample(game::SoundBankId, int, const std::string& name, int, float, bool) override {
        engine::SoundFile file;
        const bool ok = file.Open(engine::WideString(name.c_str())) != 0 && file.PcmLength() > 0;
        (ok ? opened : failed).push_back(name);
        return ok;
    }
    // Streams are accepted without being opened, so only samples are checked.
    bool LoadStream(game::SoundBankId, int, const std::string&, float, bool) override { return true; }
    std::uint32_t Play(game::SoundBankId, int, float, bool) override { return 0; }
    void Stop(std::uint32_t) override {}
    void Fade(std::uint32_t, float, float, bool) override {}
    void StopStreams() override {}
};

// The screen kit over the shipped archive (no loose files), with a profile at its first start.
class ShippedScreensTest : public ::testing::Test, public screens_test::ScreenKit {
protected:
    // The mount result is stored rather than asserted, because a fatal assertion in a constructor
    // only returns from the constructor. SetUp checks it before the test body runs.
    ShippedScreensTest() {
        auto archive = datacheck::OpenArchiveFile(testsupport::DatasetArchive());
        opened_ = archive != nullptr && archives_.Mount(std::move(archive), "MainWad");
        engine::SetActiveArchiveSet(&archives_);
        engine::SetBaseFolderNarrow("/nonexistent/shipped-screens-test");
        // The defaults give the first-start profile, and the screens reach it and the thumbnail
        // loader through ui.
        playerProfile_.ResetDefaults();
        ui.profile = &profileView_;
        ui.textures = &textures_;
    }
    ~ShippedScreensTest() override {
        // Zones are destroyed while the archive set is still active, and the set is unset last.
        registry.DestroyZones();
        engine::SetActiveArchiveSet(nullptr);
    }
    void SetUp() override { ASSERT_TRUE(opened_) << testsupport::DatasetArchive(); }

    static engine::ListBox& ListOf(game::Zone& zone, int id) {
        // The control with this id must exist and be a ListBox, because the result of dynamic_cast
        // is dereferenced unchecked.
        return *dynamic_cast<engine::ListBox*>(zone.GetWindow()->FindControl(id));
    }

    engine::ArchiveSet archives_;
    bool opened_ = false;
    // Members are built in the order they are declared, and each of the next three takes the one
    // before it, so this order must stay.
    engine::MemorySaveStore store_;
    engine::NamedSaveBlob blob_{store_};
    game::PlayerProfile playerProfile_{blob_, store_};
    game::ProfileView profileView_{playerProfile_};
    DecodingTextureLoader textures_{loader};
};

TEST_F(ShippedScreensTest, AtFirstStartThePickerShowsEveryMapAndSelectsCloseQuarters) {
    game::RegisterMapPicker(registry);
    RegisterRecording(ZoneId::kPassAndPlaySetup);
    RegisterRecording(ZoneId::kSkirmishSetup);
    ASSERT_TRUE(registry.CreateZones());
    auto& picker = ZoneOf<game::MapPickerZone>(ZoneId::kMapPicker);
    // The profile-loading state hands the profile's map to the picker once the profile is read.
    picker.SelectMap(playerProfile_.GetDefaultMapFolder());
    // The picker is opened only after the map is selected, as it would be when the profile-loading
    // state runs first.
    OpenFully(picker, game::kZonePickMapSkirmish);

    const std::vector<game::MapInfo>& maps = picker.GetMaps();
    ASSERT_GE(maps.size(), 6u);
    // The list has one row per map the picker found.
    EXPECT_EQ(ListOf(picker, game::kMapPickerList).GetRowCount(), static_cast<int>(maps.size()));
    // The current map's folder is compared with a path that uses forward slashes. The skirmish
    // test replaces backslashes in the same profile value before using it.
    EXPECT_EQ(std::string(picker.GetCurrentMap().folder.GetNarrow()), "Campaigns/Skirmish/CloseQuarters");
    EXPECT_EQ(std::string(picker.GetCurrentMap().title.GetNarrow()), "Close Quarters");
    // Each map, once chosen, shows its own thumbnail at the thumbnail column's size.
    for (const game::MapInfo& map : maps) {
        const std::string folder = map.folder.GetNarrow();
        SCOPED_TRACE(folder);
        // A title equal to the folder means the title did not come from the map's details file.
        EXPECT_NE(std::string(map.title.GetNarrow()), folder) << "the details file was not read";
        picker.SelectMap(folder);
        // Each SelectMap must load the thumbnail again, because the last entry in sizes has to be
        // this map's own. 416 by 240 is the size the thumbnail column expects.
        ASSERT_NE(picker.GetCurrentMap().thumbnail, 0u);
        ASSERT_FALSE(textures_.sizes.empty());
        EXPECT_EQ(textures_.sizes.back().first, folder + "/thumbnail");
        EXPECT_EQ(textures_.sizes.back().second, (std::pair<int, int>{416, 240}));
    }
}

TEST_F(ShippedScreensTest, ASkirmishOnTheFirstStartMapGoesThroughLoadingBetweenTurnsAndTheSideTurn) {
    datacheck::HeadlessGame headless;
    ASSERT_TRUE(headless.UnitAssetsLoaded());
    std::string folder = playerProfile_.GetDefaultMapFolder();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    ASSERT_TRUE(headless.LoadMap(game::kGameLoadSkirmish, folder));
    std::vector<int> states = {game::kGameLoadSkirmish};
    // The loop runs at most 500 frames of 0.02 s, which is 10 seconds of game time. It stops once
    // the side turn has been recorded. A state is recorded only when it changes, and the list
    // starts with the loading state so that state is not recorded twice.
    for (int frame = 0; frame < 500 && states.back() != game::kGameSideTurn; ++frame) {
        const int state = headless.Game().GetState();
        if (state != states.back()) states.push_back(state);
        headless.RunFrames(1, 0.02f);
    }
    // The state after the last frame run is never read inside the loop, for example when the
    // 500-frame limit ends it.
    if (headless.Game().GetState() != states.back()) states.push_back(headless.Game().GetState());
    std::string trace;
    for (int state : states) trace += std::to_string(state) + " ";
    // At least three states are needed: loading, between turns and the side turn.
    ASSERT_GE(states.size(), 3u) << trace;
    EXPECT_EQ(states.back(), game::kGameSideTurn) << trace;
    EXPECT_NE(std::find(states.begin(), states.end(), game::kGameBetweenTurns), states.end()) << trace;
    EXPECT_EQ(headless.Game().GetTeamManager()->GetCurrentTeam()->GetKind(), game::kTeamBlue) << trace;
}

TEST_F(ShippedScreensTest, TheSpeechPickerListsSixPacksAndEachPickLoadsItsFortyLines) {
    OpeningBackend backend;
    game::GameSoundBank bank(backend);
    game::BankScreenSound bankSound(bank);
    // The picker plays its sounds through a bank whose backend opens every sample, so each pack's
    // lines are checked as they load.
    ui.sound = &bankSound;
    game::RegisterMenuInfoZones(registry);
    RegisterRecording(ZoneId::kMainMenu);
    RegisterRecording(ZoneId::kPause);
    ASSERT_TRUE(registry.CreateZones());
    auto& picker = ZoneOf<game::SpeechPickerZone>(ZoneId::kSpeechPicker);
    // The allied side starts on "Standard": pick every other pack, then "Standard" again.
    for (const int pack : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(pack);
        OpenFully(picker, 21);
        engine::ListBox& list = ListOf(picker, game::SpeechPickerZone::kAlliedListId);
        ASSERT_EQ(list.GetRowCount(), game::SpeechPickerZone::kPackCount);
        engine::WideString text;
        int value = -1;
        list.GetRow(pack, text, value);
        // Each row's value is its own index.
        ASSERT_EQ(value, pack);
        list.SetSelection(pack);
        testsupport::ZoneDriver::Send(picker, engine::kEventReleased, game::SpeechPickerZone::kAlliedListId, pack);
        // The list is cleared after the pick and before the picker hides, so only samples loaded
        // from then on are counted.
        backend.opened.clear();
        picker.SetShown(false, false);
        // gtest builds the message only when the check fails, so front() is called only on a
        // non-empty list. failed is never cleared, so one failure also fails every later pick.
        EXPECT_TRUE(backend.failed.empty()) << backend.failed.front();
        EXPECT_EQ(backend.opened.size(), static_cast<std::size_t>(game::kSpeechSlots));
        // rfind from position 0 tests for the prefix. The prefix uses backslashes, for example
        // "Sound\DLC\<pack folder>\".
        const std::string folder = std::string("Sound\\DLC\\") + game::SpeechPickerZone::PackFolder(pack) + "\\";
        for (const std::string& name : backend.opened) EXPECT_EQ(name.rfind(folder, 0), 0u) << name;
        // Profile slot 1 holds the name of the allied side's pack.
        EXPECT_EQ(playerProfile_.GetSpeechPackName(1), game::SpeechPickerZone::PackFolder(pack));
    }
}

TEST_F(ShippedScreensTest, EveryCampaignMissionPlaysItsOwnComic) {
    engine::ScriptReader campaign;
    ASSERT_EQ(campaign.Load("Campaigns/standard/Campaign"), 1);
    // Mission folders follow the MISSIONORDER keyword one per line. The list ends at an empty line
    // or at a line that starts with '['.
    ASSERT_EQ(campaign.FindKeyword("MISSIONORDER", true), 1);
    int missions = 0;
    const std::vector<game::ComicEvent> wait = game::WaitComic();
    std::set<std::string> speech;  // the text keys spoken, each mission's own
    for (engine::WideString line = campaign.ReadLine(); line.Length() != 0 && line.Data()[0] != '[';
         line = campaign.ReadLine()) {
        const std::string folder = "Campaigns/standard/" + std::string(line.GetNarrow());
        SCOPED_TRACE(folder);
        ++missions;
        game::ComicPlayer comic(ui);
        comic.Start(folder);
        const std::vector<game::ComicEvent>& events = comic.GetEvents();
        // A comic must hold more events than the wait comic alone.
        ASSERT_GT(events.size(), wait.size());
        EXPECT_EQ(events.back().action, game::ComicAction::kFinished);
        for (const game::ComicEvent& event : events) {
            if (event.action == game::ComicAction::kLeftSpeak || event.action == game::ComicAction::kRightSpeak) {
                // insert returns false when the key was already spoken, whether in an earlier
                // mission or earlier in the same comic.
                EXPECT_TRUE(speech.insert(event.argument).second) << event.argument << " is spoken in another comic too";
            }
        }
        // Played to its end at 30 frames a second, it finishes.
        int frames = 0;
        // The clock is stepped before every Tick. The cap of 30 × 120 = 3600 frames allows two
        // minutes, and frames counts only the ticks that returned non-zero.
        for (clock.Step(1.0 / 30.0); comic.Tick() != 0 && frames < 30 * 120; clock.Step(1.0 / 30.0)) ++frames;
        EXPECT_TRUE(comic.IsFinished()) << frames;
    }
    // The campaign must list at least eight missions.
    EXPECT_GE(missions, 8);
}

}  // namespace

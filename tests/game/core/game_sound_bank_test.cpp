// The game's sound bank over a recording backend: the bank tables, speech packs and their routing, the
// music's loops and fades, and the volumes kept in the profile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../units/unit_fakes.h"
#include "engine/platform/memory_save_store.h"
#include "engine/platform/save_blob.h"
#include "game/battle/battle_context.h"
#include "game/core/game_sound_bank.h"
#include "game/core/player_profile.h"

namespace {

using namespace game;

// Stands in for the sound backend by recording what it is asked to do. Each load fills a slot map
// per bank, unless the name is listed in `missing`; in that case the load returns false and the
// slot keeps what it held. Each play, stop, fade and stream stop is appended to `calls`, in order,
// so tests can check both what happened and the order it happened in.
class RecordingBackend final : public SoundBackend {
public:
    // What one load left in a slot. A stream load always records one voice and sets `stream`, so
    // tests can tell streamed music from samples.
    struct Loaded {
        std::string name;
        int voices = 0;
        float priority = 0.0f;
        bool replace = false;
        bool stream = false;
    };
    // One recorded backend call. Fields that do not apply keep their defaults; for example, stop
    // and fade record bank and slot as -1.
    struct Call {
        std::string what;
        int bank = -1;
        int slot = -1;
        float volume = 0.0f;
        bool loop = false;
        std::uint32_t handle = 0;
        float seconds = 0.0f;
        bool stop = false;
    };
    // Empties the bank's slots before its new table is loaded, and counts resets per bank. That
    // count lets a test see whether a speech pack was loaded a second time.
    void ResetBank(SoundBankId bank, const char* name) override {
        slots[static_cast<int>(bank)].clear();
        names[static_cast<int>(bank)] = name;
        ++resets[static_cast<int>(bank)];
    }
    // A failed load returns before touching the slot, so a missing sound leaves the slot empty or
    // holding the earlier pack's sound.
    bool LoadSample(SoundBankId bank, int slot, const std::string& name, int voices, float priority,
                    bool replace) override {
        if (missing.count(name) != 0) return false;
        slots[static_cast<int>(bank)][slot] = {name, voices, priority, replace, false};
        return true;
    }
    bool LoadStream(SoundBankId bank, int slot, const std::string& name, float priority, bool replace) override {
        if (missing.count(name) != 0) return false;
        slots[static_cast<int>(bank)][slot] = {name, 1, priority, replace, true};
        return true;
    }
    // An empty slot gives handle 0 and records nothing. Otherwise handles are pre-incremented, so
    // the first is 1 and 0 never names a playing sound.
    std::uint32_t Play(SoundBankId bank, int slot, float volume, bool loop) override {
        const auto& held = slots[static_cast<int>(bank)];
        if (held.count(slot) == 0) return 0;
        calls.push_back({"play", static_cast<int>(bank), slot, volume, loop, ++lastHandle});
        return lastHandle;
    }
    // Only the handle is recorded; bank and slot stay -1.
    void Stop(std::uint32_t handle) override { calls.push_back({"stop", -1, -1, 0, false, handle}); }
    void Fade(std::uint32_t handle, float volume, float seconds, bool stopAtEnd) override {
        calls.push_back({"fade", -1, -1, volume, false, handle, seconds, stopAtEnd});
    }
    // Recorded with only its name; every other field keeps its default.
    void StopStreams() override { calls.push_back({"streams"}); }

    // Keyed by bank id as an int, then by slot.
    std::map<int, std::map<int, Loaded>> slots;
    std::map<int, std::string> names;
    std::map<int, int> resets;
    // Only a name's presence counts; the mapped value is never read.
    std::map<std::string, int> missing;
    std::vector<Call> calls;
    std::uint32_t lastHandle = 0;
};

// The bank ids as ints, to index the recording maps.
constexpr int kGui = static_cast<int>(SoundBankId::kGui);
constexpr int kLevel = static_cast<int>(SoundBankId::kLevel);
constexpr int kMusic = static_cast<int>(SoundBankId::kMusic);
constexpr int kEnemy = static_cast<int>(SoundBankId::kEnemySpeech);
constexpr int kPlayer = static_cast<int>(SoundBankId::kPlayerSpeech);

// The fixture attaches the profile before `Load`, so the bank starts from the profile's defaults.
// The game mode source reads `mode` on every call, so a test changes speech routing just by
// assigning `mode`.
class SoundBankTest : public ::testing::Test {
protected:
    SoundBankTest() {
        profile.ResetDefaults();
        bank.SetProfile(&profile);
        bank.SetGameModeSource([this] { return mode; });
        bank.Load();
    }
    RecordingBackend backend;
    engine::MemorySaveStore store;
    // Members are built in declaration order. The store exists before the blob and profile that
    // take it, and the backend exists before the bank that takes it.
    engine::NamedSaveBlob blob{store};
    PlayerProfile profile{blob, store};
    GameSoundBank bank{backend};
    // Campaign mode unless a test assigns another.
    int mode = kGameModeCampaign;
};

// `Load` fills the GUI, preview, level and music banks. The GUI table has eight entries; slot 8 is
// used and slot 1 is left empty. Music slots are streamed. Until a pack is loaded, a side's speech
// pack name stays `kUninitialisedPack`.
TEST_F(SoundBankTest, TheBanksHoldTheirTables) {
    EXPECT_EQ(backend.names[kGui], "GUI");
    EXPECT_EQ(backend.names[static_cast<int>(SoundBankId::kPreview)], "VP");
    EXPECT_EQ(backend.names[kLevel], "LEVEL");
    EXPECT_EQ(backend.names[kMusic], "MUSIC");
    EXPECT_EQ(backend.slots[kGui].size(), 8u);
    EXPECT_EQ(backend.slots[kGui][8].name, "Sound\\ach");
    EXPECT_EQ(backend.slots[kGui][8].priority, 200.0f);
    EXPECT_EQ(backend.slots[kLevel].size(), 40u);
    const RecordingBackend::Loaded& stop = backend.slots[kLevel][28];
    EXPECT_EQ(stop.name, "Sound\\TrackedStop");
    EXPECT_FALSE(stop.replace);
    EXPECT_EQ(backend.slots[kLevel][23].name, "Sound\\shellexplosion4");
    EXPECT_TRUE(backend.slots[kMusic][0].stream);
    EXPECT_EQ(backend.slots[kMusic][3].name, "Music/LoseMusic");
    EXPECT_EQ(backend.slots[kMusic][3].priority, 9000.0f);
    EXPECT_EQ(bank.GetSpeechPackName(0), kUninitialisedPack);
}

// A pack fills 40 player-speech slots named `Sound\DLC\<pack>\<sound>`. Asking for the pack
// already loaded causes no second reset. A name that is empty, holds `/` or `\`, or is 32
// characters long falls back to the side's default: Pack1 for side 0, Standard for side 1.
TEST_F(SoundBankTest, SpeechPacksLoadOnceAndUnsafeNamesTakeTheDefault) {
    bank.LoadSpeechPack(1, "Pack3");
    ASSERT_EQ(backend.slots[kPlayer].size(), 40u);
    EXPECT_EQ(backend.names[kPlayer], "SPEECH");
    EXPECT_EQ(backend.slots[kPlayer][0].name, "Sound\\DLC\\Pack3\\Jump1");
    EXPECT_EQ(backend.slots[kPlayer][11].name, "Sound\\DLC\\Pack3\\Select8");
    EXPECT_EQ(backend.slots[kPlayer][20].name, "Sound\\DLC\\Pack3\\Hit1");
    EXPECT_FALSE(backend.slots[kPlayer][20].replace);
    EXPECT_EQ(backend.slots[kPlayer][20].voices, 1);
    EXPECT_EQ(backend.slots[kPlayer][39].name, "Sound\\DLC\\Pack3\\Congrats4");
    bank.LoadSpeechPack(1, "Pack3");
    EXPECT_EQ(backend.resets[kPlayer], 1) << "the same pack is not reloaded";

    // 32 characters is refused, while 31 is accepted further down, so the longest accepted name is
    // 31 characters.
    const std::string tooLong(32, 'x');
    const struct {
        int side;
        const char* name;
        const char* loaded;
    } cases[] = {{0, "", "Pack1"},          {0, "../../etc", "Pack1"}, {1, "A/B", "Standard"},
                 {1, "A\\B", "Standard"},   {1, tooLong.c_str(), "Standard"}};
    // Pack5 is loaded first, so the slot checked afterwards must come from the fallback pack and
    // not from an earlier case.
    for (const auto& c : cases) {
        bank.LoadSpeechPack(c.side, "Pack5");
        bank.LoadSpeechPack(c.side, c.name);
        EXPECT_EQ(bank.GetSpeechPackName(c.side), c.loaded) << c.name;
        const int speech = c.side == 0 ? kEnemy : kPlayer;
        EXPECT_EQ(backend.slots[speech][4].name, std::string("Sound\\DLC\\") + c.loaded + "\\Select1") << c.name;
    }
    bank.LoadSpeechPack(1, std::string(31, 'y'));
    EXPECT_EQ(bank.GetSpeechPackName(1), std::string(31, 'y'));
}

// Kind 4 always goes to the enemy-speech bank. Kind 2 goes to the enemy bank in skirmish and
// pass-and-play, but to the player bank in a campaign. Kinds 0, 1 and 3 go to the player bank. The
// volume 0.8 is the default effects volume of 80 divided by 100.
TEST_F(SoundBankTest, SpeechRoutesBySideAndMode) {
    bank.LoadSpeechPack(0, "Pack1");
    bank.LoadSpeechPack(1, "Standard");
    struct Case {
        int mode;
        int kind;
        int bank;
    };
    const Case cases[] = {{kGameModeCampaign, 4, kEnemy},   {kGameModeSkirmish, 4, kEnemy},
                          {kGameModeSkirmish, 2, kEnemy},   {kGameModePassAndPlay, 2, kEnemy},
                          {kGameModeCampaign, 2, kPlayer},  {kGameModeSkirmish, 1, kPlayer},
                          {kGameModeCampaign, 3, kPlayer},  {kGameModeSkirmish, 0, kPlayer}};
    for (const Case& c : cases) {
        mode = c.mode;
        backend.calls.clear();
        EXPECT_NE(bank.PlaySpeechSound(5, c.kind), 0u);
        ASSERT_EQ(backend.calls.size(), 1u);
        EXPECT_EQ(backend.calls[0].bank, c.bank) << "mode " << c.mode << " kind " << c.kind;
        EXPECT_FLOAT_EQ(backend.calls[0].volume, 0.8f);
        EXPECT_FALSE(backend.calls[0].loop);
    }
    // With speech switched off, no backend call is made and the result is 0.
    profile.SetOptionFlags(profile.GetOptionFlags() | kOptionSpeechOff);
    backend.calls.clear();
    EXPECT_EQ(bank.PlaySpeechSound(5, 4), 0u);
    EXPECT_TRUE(backend.calls.empty());
}

// Track 2 plays once, at the default music volume of 40, that is 0.4. Starting track 0 fades the
// win handle to 0 over 0.5 s with stop-at-end set, then plays the theme looped. A music volume of
// 150 is clamped to 100 and fades the current handle to 1.0 without stopping it. An effects volume
// of -4 is clamped to 0.
TEST_F(SoundBankTest, MusicLoopsExceptTheEndingsAndFadesWhenReplaced) {
    const std::uint32_t win = bank.PlayMusicTrack(2);
    ASSERT_NE(win, 0u);
    EXPECT_FALSE(backend.calls.back().loop) << "the win music plays once";
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.4f);
    const std::uint32_t theme = bank.PlayMusicTrack(0);
    // The calls are the win play, its fade and the theme play, so the fade is second to last.
    ASSERT_GE(backend.calls.size(), 3u);
    const RecordingBackend::Call& fade = backend.calls[backend.calls.size() - 2];
    EXPECT_EQ(fade.what, "fade");
    EXPECT_EQ(fade.handle, win);
    EXPECT_EQ(fade.volume, 0.0f);
    EXPECT_EQ(fade.seconds, 0.5f);
    EXPECT_TRUE(fade.stop);
    EXPECT_EQ(backend.calls.back().slot, 0);
    EXPECT_TRUE(backend.calls.back().loop);
    EXPECT_EQ(bank.GetMusicHandle(), theme);

    bank.SetMusicVolume(150);
    EXPECT_EQ(profile.GetMusicVolume(), 100);
    EXPECT_EQ(backend.calls.back().what, "fade");
    EXPECT_EQ(backend.calls.back().handle, theme);
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 1.0f);
    EXPECT_FALSE(backend.calls.back().stop);
    bank.SetEffectsVolume(-4);
    EXPECT_EQ(profile.GetEffectsVolume(), 0);
    EXPECT_EQ(bank.GetEffectsVolume(), 0.0f);

    // With nothing stopped for a menu, a resume makes no backend call; only a stop reaches
    // `StopStreams`.
    bank.StopStreams(false);
    EXPECT_NE(backend.calls.back().what, "streams");
    bank.StopStreams(true);
    EXPECT_EQ(backend.calls.back().what, "streams");
}

// A menu over the battle stops the streams; when the battle resumes, the looped music that was stopped starts
// again, once, at the music volume of that moment (the settings screen may have changed it meanwhile). Music
// stopped on purpose in between, the endings that play once, and silence stay as they were.
TEST_F(SoundBankTest, TheMusicAMenuStoppedStartsAgainWhenTheBattleResumes) {
    struct Case {
        const char* name;
        int playing;       // the track playing when the menu opens; -1: none
        bool stoppedAfter;  // the music is stopped while the menu is open (the battle is left)
        int resumed;       // the track started again; -1: none
    };
    const Case cases[] = {
        {"the theme", 0, false, 0},
        {"the menu music", 1, false, 1},
        {"the win music, played once", 2, false, -1},
        {"nothing playing", -1, false, -1},
        {"the theme, stopped before the menu closes", 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from silence at music volume 40.
        bank.StopMusic();
        bank.SetMusicVolume(40);
        if (c.playing >= 0) {
            ASSERT_NE(bank.PlayMusicTrack(c.playing), 0u);
        }
        backend.calls.clear();
        // The pause menu, the objective from it and the pause menu again: two stops before the resume.
        bank.StopStreams(true);
        bank.StopStreams(true);
        // Both stops reach the backend, and the music handle is given up after the first.
        ASSERT_EQ(backend.calls.size(), 2u);
        EXPECT_EQ(backend.calls[0].what, "streams");
        EXPECT_EQ(bank.GetMusicHandle(), 0u);
        // The volume changes while the menu is open. The resumed track must play at 70/100 = 0.7,
        // not at 40.
        bank.SetMusicVolume(70);
        if (c.stoppedAfter) bank.StopMusic();
        backend.calls.clear();
        bank.StopStreams(false);
        // Once music was stopped, a single-play ending, or silence, gives no call and no handle on
        // resume.
        if (c.resumed < 0) {
            EXPECT_TRUE(backend.calls.empty());
            EXPECT_EQ(bank.GetMusicHandle(), 0u);
            continue;
        }
        ASSERT_EQ(backend.calls.size(), 1u);
        const RecordingBackend::Call& play = backend.calls[0];
        EXPECT_EQ(play.what, "play");
        EXPECT_EQ(play.bank, kMusic);
        EXPECT_EQ(play.slot, c.resumed);
        EXPECT_TRUE(play.loop);
        EXPECT_FLOAT_EQ(play.volume, 0.7f);
        EXPECT_EQ(bank.GetMusicHandle(), play.handle);
        // A second resume has nothing left to start.
        bank.StopStreams(false);
        EXPECT_EQ(backend.calls.size(), 1u);
    }
}

// A sound that does not load is named on stderr, once for each load that misses it; the sounds that load
// are not.
TEST_F(SoundBankTest, ASoundThatDoesNotLoadIsNamedOnStderr) {
    // One missing name each for speech, GUI or level, and music. The expected order follows the
    // calls: `Load` reports GUI or level first, then music, and `LoadSpeechPack` reports last.
    backend.missing["Sound\\DLC\\Pack2\\Hit3"] = 1;
    backend.missing["Sound\\KaChing"] = 1;
    backend.missing["Music/WinMusic"] = 1;
    testing::internal::CaptureStderr();
    bank.Load();
    bank.LoadSpeechPack(0, "Pack2");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
              "tinmarch: the sound \"Sound\\KaChing\" is missing or damaged\n"
              "tinmarch: the sound \"Music/WinMusic\" is missing or damaged\n"
              "tinmarch: the sound \"Sound\\DLC\\Pack2\\Hit3\" is missing or damaged\n");
}

// Playing an empty slot returns 0, whether the slot was never in the table or its file failed to
// load. Here kind 4 in campaign mode picks side 0's enemy bank, whose slot 0 (Jump1) did not load.
TEST_F(SoundBankTest, EmptySlotsGiveNullAndTheVolumesWaitForTheProfile) {
    EXPECT_EQ(bank.PlayUiSound(1), 0u) << "slot 1 holds nothing";
    EXPECT_EQ(bank.PlayLevelSound(0, false), 0u);
    backend.missing["Sound\\DLC\\Pack2\\Jump1"] = 1;
    bank.LoadSpeechPack(0, "Pack2");
    EXPECT_EQ(bank.PlaySpeechSound(0, 4), 0u);

    // Without a profile, `SetMusicVolume` leaves the volumes at 40 and 80, and the sound still
    // plays, at 0.8 and looped.
    GameSoundBank early{backend};
    early.SetMusicVolume(10);
    EXPECT_EQ(early.GetMusicVolumeInt(), 40);
    EXPECT_EQ(early.GetEffectsVolumeInt(), 80);
    EXPECT_NE(early.PlayLevelSound(3, true), 0u);
    EXPECT_FLOAT_EQ(backend.calls.back().volume, 0.8f);
    EXPECT_TRUE(backend.calls.back().loop);

    // Applying the stored volumes after a load leaves the record unchanged.
    profile.Save();
    // After a save, setting the volumes to the values already stored must not mark the profile
    // dirty.
    bank.SetEffectsVolume(profile.GetEffectsVolume());
    bank.SetMusicVolume(profile.GetMusicVolume());
    EXPECT_FALSE(profile.IsDirty());
}

}  // namespace

namespace {

// This runs over the real engine backend and the test data folder. A file that cannot be found
// makes `LoadSample` return false, and neither UI slot 0 nor music track 0 gives a handle here.
TEST(EngineSoundBackendTest, AMissingFileLeavesTheSlotEmpty) {
    units_test::DataFolder data;
    game::EngineSoundBackend backend;
    game::GameSoundBank bank{backend};
    bank.Load();
    EXPECT_FALSE(backend.LoadSample(game::SoundBankId::kGui, 1, "Sound\\NoSuchSound", 1, 99.0f, true));
    EXPECT_EQ(bank.PlayUiSound(0), 0u);
    EXPECT_EQ(bank.PlayMusicTrack(0), 0u);
}

}  // namespace

/*
 * Loads the backend's sound banks and plays sounds from them for the game. Load resets the
 * interface, preview, level and music banks and fills each one from its constant table, while
 * LoadSpeechPack refills one side's speech bank from a named pack. Each Play method picks a bank
 * and a slot and passes the effects or music volume, which is read from the profile when one is
 * set. PlayMusicTrack, StopMusic and StopStreams share the music state (music_, musicType_,
 * stoppedType_), so a stop for a menu can bring the looped track back afterwards. A sound that
 * fails to load is named on stderr, and its slot stays silent.
 */
#include "game/core/game_sound_bank.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/battle/battle_context.h"
#include "game/core/player_profile.h"

namespace game {
namespace {

// One sample of a fixed table: the bank slot it fills and the file loaded, then the voice limit,
// priority and replace flag, which are passed unchanged to LoadSample.
struct SoundLine {
    int slot;
    const char* name;
    int voices;
    float priority;
    bool replace;
};

constexpr SoundLine kGuiSounds[] = {
    {0, "Sound\\buttonclick", 2, 99, true}, {2, "Sound\\ZoomOpen", 2, 99, true},
    {3, "Sound\\yourturn", 1, 99, true},    {4, "Sound\\Textpopup", 2, 99, true},
    {5, "Sound\\Bleep", 2, 99, true},       {6, "Sound\\fail", 4, 99, true},
    {7, "Sound\\swish", 2, 99, true},       {8, "Sound\\ach", 1, 200, true},
};

constexpr SoundLine kPreviewSounds[] = {
    {0, "Sound\\DLC\\Pack1\\Select4", 1, 99, true},   {1, "Sound\\DLC\\Pack2\\Select6", 1, 99, true},
    {2, "Sound\\DLC\\Pack3\\Congrats2", 1, 99, true}, {3, "Sound\\DLC\\Pack4\\Select2", 1, 99, true},
    {4, "Sound\\DLC\\Pack5\\Congrats1", 1, 99, true},
};

constexpr SoundLine kLevelSounds[] = {
    {1, "Sound\\AAFire4", 2, 99, true},
    {2, "Sound\\RifleSniper", 1, 99, true},
    {3, "Sound\\RifleStandard", 1, 99, true},
    {4, "Sound\\RPGFire2", 1, 99, true},
    {5, "Sound\\GrenadeToss", 1, 99, true},
    {6, "Sound\\MLRSFire", 6, 99, true},
    {7, "Sound\\AAFire3", 2, 99, true},
    {8, "Sound\\ChaingunFire2", 8, 99, true},
    {9, "Sound\\ChaingunFire1", 1, 99, true},
    {10, "Sound\\AAFire3", 1, 99, true},
    {11, "Sound\\GunRicochet", 2, 99, true},
    {12, "Sound\\HeadShot", 2, 99, true},
    {13, "Sound\\RPGFire1", 2, 99, true},
    {14, "Sound\\ChaingunTail1", 2, 99, true},
    {15, "Sound\\ChaingunTail2", 6, 99, true},
    {16, "Sound\\ChaingunTail2", 6, 99, true},
    {17, "Sound\\ChaingunTail2", 2, 99, true},
    {18, "Sound\\AAFire1", 1, 99, true},
    {19, "Sound\\FlakExplode", 6, 99, true},
    {20, "Sound\\shellexplosion1", 1, 99, true},
    {21, "Sound\\shellexplosion2", 1, 99, true},
    {22, "Sound\\shellexplosion3", 1, 99, true},
    {23, "Sound\\shellexplosion4", 1, 99, true},
    {24, "Sound\\UnderwaterExplosion", 1, 99, true},
    {25, "Sound\\helidie", 1, 99, true},
    {26, "Sound\\Footfall_Ground", 1, 50, true},
    {27, "Sound\\TrackedMove", 1, 50, true},
    {28, "Sound\\TrackedStop", 1, 50, false},
    {29, "Sound\\WheeledMove", 1, 50, true},
    {30, "Sound\\WheeledStop", 1, 50, false},
    {31, "Sound\\SeaborneMove", 1, 50, true},
    {32, "Sound\\SeaborneStop", 1, 50, false},
    {33, "Sound\\ChopperMove", 1, 50, false},
    {34, "Sound\\HelpIcon", 1, 50, true},
    {35, "Sound\\UnitReady", 1, 40, true},
    {36, "Sound\\KaChing", 4, 40, true},
    {37, "Sound\\ReStocked", 4, 40, true},
    {38, "Sound\\JumpWater", 2, 30, true},
    {39, "Sound\\suck", 1, 60, true},
    {40, "Sound\\Captured", 1, 60, true},
};

// Indexed by track type 0..3 and loaded into the music bank slots of the same numbers;
// PlayMusicTrack plays the win and lose tracks once and loops the other two.
constexpr const char* kMusic[] = {"Music/Theme", "Music/MenuMusic", "Music/WinMusic", "Music/LoseMusic"};
constexpr float kMusicPriority = 9000.0f;
constexpr int kWinMusic = 2;
constexpr int kLoseMusic = 3;

// A speech pack's groups: the first slot, the suffix, how many, the voice limit and the replace flag.
struct SpeechGroup {
    int firstSlot;
    const char* suffix;
    int count;
    int voices;
    bool replace;
};

// The six groups fill 40 consecutive slots: Jump 0..3, Select 4..11, Yes 12..19, Hit 20..27, Death
// 28..35 and Congrats 36..39.
constexpr SpeechGroup kSpeechGroups[] = {
    {0, "\\Jump", 4, 2, true},  {4, "\\Select", 8, 2, true},  {12, "\\Yes", 8, 2, true},
    {20, "\\Hit", 8, 1, false}, {28, "\\Death", 8, 1, false}, {36, "\\Congrats", 4, 1, true},
};
constexpr float kSpeechPriority = 99.0f;
// Indexed by the side index of LoadSpeechPack: 0 takes the enemy default and 1 the player default.
constexpr const char* kDefaultPacks[2] = {kDefaultEnemyPack, kDefaultPlayerPack};
constexpr std::size_t kMaxPackName = 31;

// A sound that does not load leaves its slot silent; it is named on stderr, as missing models are.
void ReportUnless(bool loaded, const std::string& name) {
    if (!loaded) std::fprintf(stderr, "tinmarch: the sound \"%s\" is missing or damaged\n", name.c_str());
}

template <std::size_t N>
void LoadLines(SoundBackend& backend, SoundBankId bank, const SoundLine (&lines)[N]) {
    for (const SoundLine& line : lines) {
        ReportUnless(backend.LoadSample(bank, line.slot, line.name, line.voices, line.priority, line.replace),
                     line.name);
    }
}

// Side 0 speaks through the enemy speech bank; any other value speaks through the player one.
SoundBankId SpeechBank(int side) { return side == 0 ? SoundBankId::kEnemySpeech : SoundBankId::kPlayerSpeech; }

}  // namespace

GameSoundBank::GameSoundBank(SoundBackend& backend) : backend_(backend) {}

GameSoundBank::~GameSoundBank() = default;

void GameSoundBank::Load() {
    backend_.ResetBank(SoundBankId::kGui, "GUI");
    LoadLines(backend_, SoundBankId::kGui, kGuiSounds);
    backend_.ResetBank(SoundBankId::kPreview, "VP");
    LoadLines(backend_, SoundBankId::kPreview, kPreviewSounds);
    backend_.ResetBank(SoundBankId::kLevel, "LEVEL");
    LoadLines(backend_, SoundBankId::kLevel, kLevelSounds);
    backend_.ResetBank(SoundBankId::kMusic, "MUSIC");
    // The four music files go in as streams, one per track type, at a priority far above any
    // sample's (9000, against 200 at most).
    for (int slot = 0; slot < 4; ++slot) {
        ReportUnless(backend_.LoadStream(SoundBankId::kMusic, slot, kMusic[slot], kMusicPriority, true), kMusic[slot]);
    }
}

// Refuses an empty name, a name over 31 characters, and any name holding a slash, a backslash or
// "..", so an accepted name adds exactly one path part under Sound\DLC.
bool GameSoundBank::IsSafePackName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxPackName && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos;
}

void GameSoundBank::LoadSpeechPack(int side, const std::string& name) {
    const int index = side == 0 ? 0 : 1;
    // A refused name falls back to the side's default pack instead of failing.
    const std::string pack = IsSafePackName(name) ? name : std::string(kDefaultPacks[index]);
    // When the pack asked for is already loaded on that side, the method returns before the bank
    // is reset, so nothing is reloaded.
    if (packs_[index] == pack) return;
    packs_[index] = pack;
    const SoundBankId bank = SpeechBank(index);
    backend_.ResetBank(bank, "SPEECH");
    for (const SpeechGroup& group : kSpeechGroups) {
        for (int i = 0; i < group.count; ++i) {
            // For a pack P, the third Select sample is "Sound\DLC\P\Select3" in slot 6; file
            // numbers start at 1, and slots start at the group's first slot.
            const std::string file = "Sound\\DLC\\" + pack + group.suffix + std::to_string(i + 1);
            ReportUnless(backend_.LoadSample(bank, group.firstSlot + i, file, group.voices, kSpeechPriority,
                                             group.replace),
                         file);
        }
    }
}

std::uint32_t GameSoundBank::PlayUiSound(int index) {
    return backend_.Play(SoundBankId::kGui, index, GetEffectsVolume(), false);
}

std::uint32_t GameSoundBank::PlayPreview(int index) {
    return backend_.Play(SoundBankId::kPreview, index, GetEffectsVolume(), false);
}

std::uint32_t GameSoundBank::PlayLevelSound(int index, bool loop) {
    return backend_.Play(SoundBankId::kLevel, index, GetEffectsVolume(), loop);
}

std::uint32_t GameSoundBank::PlaySpeechSound(int index, int teamKind) {
    // When speech is switched off in the profile's options, nothing plays and 0 is returned, the
    // same value as a voice that did not start.
    if (profile_ != nullptr && (profile_->GetOptionFlags() & kOptionSpeechOff) != 0) return 0;
    const bool campaign = !gameMode_ || gameMode_() == kGameModeCampaign;
    // Team kind 4 always takes side 0. Kind 2 takes side 0 outside a campaign and side 1 inside
    // one, and every other kind takes side 1. With no mode callback, the game counts as a
    // campaign.
    const int side = teamKind == 4 || (teamKind == 2 && !campaign) ? 0 : 1;
    return backend_.Play(SpeechBank(side), index, GetEffectsVolume(), false);
}

std::uint32_t GameSoundBank::PlayMusicTrack(int type) {
    // The current track stops even when the requested type is out of range, so an invalid type
    // leaves the music silent.
    StopMusic();
    if (type < 0 || type > 3) return 0;
    // Only types other than win and lose loop. musicType_ is set only when the backend returns a
    // voice, so a failed play leaves it at -1.
    music_ = backend_.Play(SoundBankId::kMusic, type, GetMusicVolume(), type != kWinMusic && type != kLoseMusic);
    if (music_ != 0) musicType_ = type;
    return music_;
}

void GameSoundBank::StopMusic() {
    if (music_ != 0) backend_.Fade(music_, 0.0f, kMusicFadeSeconds, true);
    music_ = 0;
    musicType_ = -1;
    // Music stopped on purpose is not brought back when the streams are let go.
    stoppedType_ = -1;
}

void GameSoundBank::FadeOut(std::uint32_t handle, float seconds) {
    if (handle != 0) backend_.Fade(handle, 0.0f, seconds, true);
}

void GameSoundBank::StopSound(std::uint32_t handle) {
    if (handle != 0) backend_.Stop(handle);
}

void GameSoundBank::StopLoop(int handle, float fadeSeconds) {
    // The int handle from StartLoop is cast back to the backend's unsigned handle; a fade of zero
    // or less stops the sound at once.
    const auto h = static_cast<std::uint32_t>(handle);
    if (fadeSeconds > 0.0f) {
        FadeOut(h, fadeSeconds);
    } else {
        StopSound(h);
    }
}

void GameSoundBank::StopStreams(bool stop) {
    if (stop) {
        // A second stop (one menu opening from another) keeps the track the first one ended.
        if (music_ != 0 && musicType_ != kWinMusic && musicType_ != kLoseMusic) stoppedType_ = musicType_;
        backend_.StopStreams();
        // When nothing was playing at a stop, stoppedType_ keeps the value it had before.
        music_ = 0;
        musicType_ = -1;
        return;
    }
    // Letting the streams go plays the remembered track once and then forgets it; a win or lose
    // track is never remembered, so it does not restart.
    const int resumed = stoppedType_;
    stoppedType_ = -1;
    if (resumed >= 0) PlayMusicTrack(resumed);
}

void GameSoundBank::SetMusicVolume(int volume) {
    volume = std::clamp(volume, 0, 100);
    // Applying the stored value after a load changes nothing to write.
    if (profile_ != nullptr && profile_->GetMusicVolume() != volume) profile_->SetMusicVolume(volume);
    // A request of 150 becomes 100 and the playing track fades to 1.0; a request of -5 becomes 0
    // and fades the track to silence.
    if (music_ != 0) backend_.Fade(music_, static_cast<float>(volume) / 100.0f, kMusicFadeSeconds, false);
}

void GameSoundBank::SetEffectsVolume(int volume) {
    volume = std::clamp(volume, 0, 100);
    if (profile_ != nullptr && profile_->GetEffectsVolume() != volume) profile_->SetEffectsVolume(volume);
}

int GameSoundBank::GetMusicVolumeInt() const {
    // Values read back from the profile are clamped as well, so a file holding 250 still reports
    // 100.
    return profile_ != nullptr ? std::clamp(profile_->GetMusicVolume(), 0, 100) : kStandInMusicVolume;
}

int GameSoundBank::GetEffectsVolumeInt() const {
    return profile_ != nullptr ? std::clamp(profile_->GetEffectsVolume(), 0, 100) : kStandInEffectsVolume;
}

}  // namespace game

/*
 * Keeps the player's settings, statistics, campaign results and saved-game slots in one fixed-size
 * byte record held by the save blob, read and written as 32-bit ints and fixed-length text fields
 * at set offsets. StartLoad begins a load and upgrades or refuses a record of another version.
 * Poll must then be called until the state settles, moving through loading, no file and
 * damaged-file handling; each of these ends on the defaults when nothing usable was read. Setters
 * mark the record dirty, and Save writes only a dirty record, holding back when the store refuses
 * writes, the damaged file stayed in place or the file is of a later version. The slot methods
 * turn the running game into a slot record and back through the game object.
 */
#include "game/core/player_profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/little_endian.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "engine/core/frame_timer.h"
#include "game/core/game.h"
#include "game/core/slot_record.h"
#include "game/level/saved_battle.h"

namespace game {
namespace {

// Field offsets of the record.
constexpr std::size_t kMusicVolume = 0;
constexpr std::size_t kEffectsVolume = 4;
constexpr std::size_t kOptions = 12;
constexpr std::size_t kMatchOptions = 16;
constexpr std::size_t kDefaultMap = 36;
constexpr std::size_t kDefaultMapSize = 128;
constexpr std::size_t kMaskLow = 164;
constexpr std::size_t kMaskHigh = 168;
constexpr std::size_t kGraphicsLevel = 424;
constexpr std::size_t kKills = 428;
constexpr std::size_t kSkirmishWins = 432;
constexpr std::size_t kSniperKills = 436;
constexpr std::size_t kTotalIncome = 440;
constexpr std::size_t kGameType = 444;
constexpr std::size_t kDifficulty = 448;
constexpr std::size_t kNameSize = 32;
constexpr std::size_t kCampaignName = 452;
constexpr std::size_t kSpeechPacks = 484;  // side 0, then side 1
constexpr std::size_t kStartCountStop = 548;
constexpr std::size_t kStartCount = 552;
constexpr std::size_t kCampaigns = 556;
constexpr std::size_t kCampaignSize = 672;
// Each campaign entry starts with its name in the first kNameSize (32) bytes, so its results begin
// 32 bytes in.
constexpr std::size_t kCampaignResults = 32;
// Campaign entries fill 556 up to 3244, so the assert below holds only with kCampaignEntries * 672
// == 2688, which is four entries.
constexpr std::size_t kSlots = 3244;
static_assert(kCampaigns + kCampaignEntries * kCampaignSize == kSlots);
// The slots end exactly at the record size, so the saved games are the last part of the record.
static_assert(kSlots + kProfileSlots * kSlotRecordSize == static_cast<std::size_t>(kProfileRecordSize));

// What an old record of versions 2 and 3 carries: the first nine ints.
constexpr std::size_t kCarriedBytes = 36;
// Defaults written by ResetDefaults for a first start, a missing file or an unreadable one.
constexpr int kDefaultGraphicsLevel = 2;
constexpr std::uint32_t kDefaultOptions = 0x33;
constexpr int kDefaultMusicVolume = 40;
constexpr int kDefaultEffectsVolume = 80;

// Slot 1 starts at 3244 + kSlotRecordSize; callers check the slot with IsSlot first.
std::size_t SlotOffset(int slot) { return kSlots + static_cast<std::size_t>(slot) * kSlotRecordSize; }
bool IsSlot(int slot) { return slot >= 0 && slot < kProfileSlots; }
// Each result is two ints (8 bytes), and each difficulty holds kCampaignMissions results. For
// entry 1, difficulty 2, mission 3 this gives 556 + 672 + 32 + 2 * kCampaignMissions * 8 + 24.
std::size_t ResultOffset(int entry, int difficulty, int mission) {
    return kCampaigns + static_cast<std::size_t>(entry) * kCampaignSize + kCampaignResults +
           static_cast<std::size_t>(difficulty) * kCampaignMissions * 8 + static_cast<std::size_t>(mission) * 8;
}

// Used only in the messages written to stderr.
std::string SaveFileName() { return engine::SaveStoreBase::NamedFileName(engine::NamedSaveBlob::kName); }

// The last component of a folder path.
std::string LastComponent(const std::string& folder) {
    // Either separator counts. A path with none is returned whole, and a trailing separator gives
    // an empty string.
    const std::size_t cut = folder.find_last_of("/\\");
    return cut == std::string::npos ? folder : folder.substr(cut + 1);
}

// What the player is told of a store that refuses every write: at the start, or at the first save skipped.
ProfileNotice RefusalNotice(engine::WriteRefusal why, bool atStart) {
    // kNotLocked and kNone both fall through to the not-locked notice, so every refusal gets some
    // notice.
    switch (why) {
        case engine::WriteRefusal::kNoUserFolder:
            return atStart ? ProfileNotice::kStartedNoFolder : ProfileNotice::kNoFolder;
        case engine::WriteRefusal::kFolderNotWritable:
            return atStart ? ProfileNotice::kStartedNotWritable : ProfileNotice::kNotWritable;
        case engine::WriteRefusal::kNotLocked:
        case engine::WriteRefusal::kNone:
            break;
    }
    return atStart ? ProfileNotice::kStartedNotLocked : ProfileNotice::kNotLocked;
}

}  // namespace

// Maps each notice to the text key shown to the player; a value outside the enum falls back to the
// write-failure key.
const char* ProfileNoticeKey(ProfileNotice notice) {
    switch (notice) {
        case ProfileNotice::kWriteFailed:
            return "SAVE_PROFILE_FAILED";
        case ProfileNotice::kDamagedKept:
            return "SAVE_PROFILE_DAMAGED_KEPT";
        case ProfileNotice::kLaterVersionKept:
            return "SAVE_PROFILE_LATER_KEPT";
        case ProfileNotice::kStartedAfresh:
            return "PROFILE_STARTED_AFRESH";
        case ProfileNotice::kStartedDamagedKept:
            return "PROFILE_STARTED_DAMAGED_KEPT";
        case ProfileNotice::kStartedLaterVersion:
            return "PROFILE_STARTED_LATER_KEPT";
        case ProfileNotice::kStartedNoFolder:
            return "PROFILE_STARTED_NO_FOLDER";
        case ProfileNotice::kStartedNotLocked:
            return "PROFILE_STARTED_NOT_LOCKED";
        case ProfileNotice::kNoFolder:
            return "SAVE_PROFILE_NO_FOLDER";
        case ProfileNotice::kNotLocked:
            return "SAVE_PROFILE_NOT_LOCKED";
        case ProfileNotice::kStartedNotWritable:
            return "PROFILE_STARTED_NOT_WRITABLE";
        case ProfileNotice::kNotWritable:
            return "SAVE_PROFILE_NOT_WRITABLE";
    }
    return "SAVE_PROFILE_FAILED";
}

// Only a failed write gets its own display time; every other notice uses the shorter kept time.
float ProfileNoticeSeconds(ProfileNotice notice) {
    return notice == ProfileNotice::kWriteFailed ? kWriteFailureSeconds : kProfileKeptSeconds;
}

// The notices given at start are tied to the screen; the notices from saving are kept for the
// whole run.
NoticeScope ProfileNoticeScope(ProfileNotice notice) {
    switch (notice) {
        case ProfileNotice::kStartedAfresh:
        case ProfileNotice::kStartedDamagedKept:
        case ProfileNotice::kStartedLaterVersion:
        case ProfileNotice::kStartedNoFolder:
        case ProfileNotice::kStartedNotLocked:
        case ProfileNotice::kStartedNotWritable:
            return NoticeScope::kScreen;
        case ProfileNotice::kWriteFailed:
        case ProfileNotice::kDamagedKept:
        case ProfileNotice::kLaterVersionKept:
        case ProfileNotice::kNoFolder:
        case ProfileNotice::kNotLocked:
        case ProfileNotice::kNotWritable:
            break;
    }
    return NoticeScope::kRun;
}

// The blob is sized and versioned before the first GetData, so the defaults are written into a
// payload of the record's size.
PlayerProfile::PlayerProfile(engine::SaveBlob& blob, engine::SaveStoreBase& store) : blob_(blob), store_(store) {
    blob_.Setup(kProfileRecordSize, kProfileVersion);
    // Until a load, the game runs on the defaults; nothing is written unless something changes.
    ResetDefaults();
    dirty_ = false;
}

PlayerProfile::~PlayerProfile() = default;

// When the blob has no payload and cannot make one, a local buffer of the record size is used
// instead, so every offset below kProfileRecordSize can still be read and written.
std::uint8_t* PlayerProfile::GetData() {
    if (blob_.GetPayload() == nullptr && !blob_.ResetBuffer()) {
        fallback_.resize(kProfileRecordSize);
        return fallback_.data();
    }
    return blob_.GetPayload();
}

// The const overload casts away const because the non-const one may have to create the buffer.
const std::uint8_t* PlayerProfile::GetData() const { return const_cast<PlayerProfile*>(this)->GetData(); }

// Offsets are not checked here; every caller passes one of the constants above or one derived from
// them.
std::int32_t PlayerProfile::GetInt(std::size_t offset) const {
    return static_cast<std::int32_t>(engine::LoadU32(GetData() + offset));
}

// The record is marked dirty even when the value is unchanged.
void PlayerProfile::SetInt(std::size_t offset, std::int32_t value) {
    engine::StoreU32(GetData() + offset, static_cast<std::uint32_t>(value));
    dirty_ = true;
}

std::string PlayerProfile::GetText(std::size_t offset, std::size_t size) const {
    return ReadFieldText(GetData() + offset, size);
}

void PlayerProfile::SetText(std::size_t offset, std::size_t size, const std::string& text) {
    WriteFieldText(GetData() + offset, size, text);
    dirty_ = true;
}

// --- Lifecycle ---------------------------------------------------------------------------------------------

void PlayerProfile::ResetDefaults() {
    // Zeroes the whole record, so campaign results and every saved-game slot are cleared along
    // with the settings.
    std::memset(GetData(), 0, kProfileRecordSize);
    SetInt(kMusicVolume, kDefaultMusicVolume);
    SetInt(kEffectsVolume, kDefaultEffectsVolume);
    SetInt(kOptions, static_cast<std::int32_t>(kDefaultOptions));
    SetText(kDefaultMap, kDefaultMapSize, kDefaultMapFolder);
    SetInt(kGraphicsLevel, kDefaultGraphicsLevel);
    SetText(kCampaignName, kNameSize, kDefaultCampaignName);
    SetText(kSpeechPacks, kNameSize, kDefaultEnemyPack);
    SetText(kSpeechPacks + kNameSize, kNameSize, kDefaultPlayerPack);
    dirty_ = true;
}

void PlayerProfile::StartLoad() {
    // A store that refuses every write is told first: it is why nothing is saved, whatever the file holds.
    if (store_.WritesRefused() && !refusalSaid_) {
        // The refusal is told at most once for this object, however many loads follow.
        refusalSaid_ = true;
        Tell(RefusalNotice(store_.GetWriteRefusal(), true));
    }
    // Setup is run again because a load from another version may have left the blob sized for that
    // version.
    blob_.Setup(kProfileRecordSize, kProfileVersion);
    state_ = kProfileLoading;
    // The slots of the record loaded now are tried afresh: a map that came back resumes.
    refused_.fill(false);
    // Load may finish at once or later; Poll reads its state either way.
    blob_.Load();
    // Taking state 6 leaves state 2 for Poll; the other states stay for Poll to read.
    if (blob_.TakeState() == engine::SaveBlob::kOtherVersion) Upgrade();
}

// A record of an older version is replaced by the defaults, except that versions 2 and 3 keep
// their first nine ints.
void PlayerProfile::Upgrade() {
    const std::uint32_t version = blob_.OtherVersionId();
    const std::uint32_t size = blob_.OtherVersionSize();
    if (version > kProfileVersion) {
        // Written by a later version of the game, whose player would lose everything if this one saved its
        // defaults over it: the file stays as it is and this run keeps its progress in memory only.
        std::fprintf(stderr,
                     "tinmarch: the profile %s is of version %u, newer than this game's %u; it is left as it is "
                     "and this run starts on the defaults without saving\n",
                     SaveFileName().c_str(), static_cast<unsigned>(version), static_cast<unsigned>(kProfileVersion));
        // A nonzero laterVersion_ makes every later Save return false without writing.
        laterVersion_ = version;
        // The payload read from the newer file is dropped, so the defaults are written into a
        // fresh buffer.
        blob_.ResetBuffer();
        ResetDefaults();
        Tell(ProfileNotice::kStartedLaterVersion);
        return;
    }
    // Copied before ResetBuffer, which would discard the old payload. The size check keeps the
    // copy within what the old file held.
    std::array<std::uint8_t, kCarriedBytes> carried{};
    const bool carries = (version == 2 || version == 3) && size >= kCarriedBytes && blob_.GetPayload() != nullptr;
    if (carries) std::memcpy(carried.data(), blob_.GetPayload(), kCarriedBytes);
    // The old file is kept beside the new one before anything is written over it.
    store_.KeepNamedVersion(engine::NamedSaveBlob::kName, version);
    // Both paths end with ResetDefaults, so the version of the record in memory is the current one
    // and it is dirty.
    blob_.ResetBuffer();
    ResetDefaults();
    if (!carries) return;
    // The nine ints cover the two volumes, the options and the four match options, which sit at
    // offsets 0 to 35.
    std::memcpy(GetData(), carried.data(), kCarriedBytes);
    // Old volumes are clamped to 0 to 100; a stored 140 becomes 100 and a stored -5 becomes 0.
    SetMusicVolume(std::clamp(GetMusicVolume(), 0, 100));
    SetEffectsVolume(std::clamp(GetEffectsVolume(), 0, 100));
}

void PlayerProfile::ApplyVolumes() {
    // The callback gets the effects volume first, then the music volume; without a callback
    // nothing happens.
    if (volumes_) volumes_(GetEffectsVolume(), GetMusicVolume());
}

void PlayerProfile::Tell(ProfileNotice notice) const {
    // Without a notice callback the notice is dropped.
    if (notice_) notice_(notice);
}

// Said once until a successful Save clears writeFailureSaid_.
void PlayerProfile::TellFailedWrite(ProfileNotice notice) {
    if (writeFailureSaid_) return;
    writeFailureSaid_ = true;
    Tell(notice);
}

// Returns the state after this step; callers keep polling while it reads kProfileLoading or
// kProfileDamaged.
int PlayerProfile::Poll() {
    switch (state_) {
        case kProfileSaving:
            // A failed write leaves the record dirty; the next Save tries again.
            state_ = kProfileIdle;
            break;
        case kProfileLoading:
            // Taking the state consumes it, so each blob result is handled on one poll only.
            switch (blob_.TakeState()) {
                case engine::SaveBlob::kLoaded:
                    // A clean load ends any retry count from an earlier damaged file.
                    damagedLoads_ = 0;
                    state_ = kProfileIdle;
                    ApplyVolumes();
                    break;
                // A missing file is a first start: the defaults are put in place and the volumes
                // applied, and the record is left dirty so the next Save writes it.
                case engine::SaveBlob::kNoFile:
                    damagedLoads_ = 0;
                    state_ = kProfileNoFile;
                    ResetDefaults();
                    ApplyVolumes();
                    break;
                // The blob's error is read on the following polls; the state stays damaged until
                // it reports kFoundBadFile.
                case engine::SaveBlob::kBadFile:
                    state_ = kProfileDamaged;
                    break;
                default:
                    break;
            }
            break;
        case kProfileDamaged:
            if (blob_.GetError() != engine::SaveBlob::kFoundBadFile) break;
            if (blob_.IsDamagedFileInPlace()) {
                // The file could not be moved aside: the game runs on the defaults in memory and the blob keeps
                // every save off the file, so nothing the player had is lost.
                std::fprintf(stderr,
                             "tinmarch: the profile %s cannot be read and could not be moved aside; the game "
                             "runs on the defaults and leaves the file as it is\n",
                             SaveFileName().c_str());
                // The file stays in place, so Save refuses to write for the rest of the run; see
                // the check on IsDamagedFileInPlace there.
                damagedLoads_ = 0;
                state_ = kProfileIdle;
                ResetDefaults();
                ApplyVolumes();
                Tell(ProfileNotice::kStartedDamagedKept);
                break;
            }
            std::fprintf(stderr,
                         "tinmarch: the profile %s cannot be read; it is kept as %s and the game starts on the "
                         "defaults\n",
                         SaveFileName().c_str(),
                         store_.LastSetAsideFileName().c_str());
            // The player learns it once, at the first file set aside in this start.
            if (damagedLoads_ == 0) Tell(ProfileNotice::kStartedAfresh);
            // The damaged file was set aside, so the new load is a first start; a file that fails again gives
            // the defaults rather than a wait that never ends.
            if (++damagedLoads_ < 2) {
                // The first damaged file makes damagedLoads_ 1 and loads again; a second one makes
                // it 2 and falls to the defaults below.
                StartLoad();
            } else {
                damagedLoads_ = 0;
                state_ = kProfileNoFile;
                ResetDefaults();
                ApplyVolumes();
            }
            break;
        default:
            break;
    }
    return state_;
}

bool PlayerProfile::Save() {
    // A clean record counts as saved; nothing is written.
    if (!dirty_) return true;
    if (store_.WritesRefused()) {
        // The defaults of a first start are not written either; the start said that nothing is saved, and the
        // load has settled. The first save skipped after the start says it again, once, with why.
        if (state_ == kProfileNoFile) {
            // A first start under a refusing store settles here without telling the player a
            // second time.
            state_ = kProfileIdle;
        } else {
            TellFailedWrite(RefusalNotice(store_.GetWriteRefusal(), false));
        }
        return false;
    }
    // A damaged profile that could not be moved aside is never written over, nor is the profile of a later
    // version: what the player does now is kept in memory only. The start said so; the first save skipped says
    // it again, once, with why: no write can succeed in this run to clear the flag.
    if (blob_.IsDamagedFileInPlace()) {
        TellFailedWrite(ProfileNotice::kDamagedKept);
        return false;
    }
    if (laterVersion_ != 0) {
        TellFailedWrite(ProfileNotice::kLaterVersionKept);
        return false;
    }
    // Poll turns kProfileSaving back into kProfileIdle on its next call, whatever the write did.
    state_ = kProfileSaving;
    blob_.Save();
    if (blob_.GetError() == engine::SaveBlob::kSaved) {
        dirty_ = false;
        // A success lets a later failure be told again.
        writeFailureSaid_ = false;
        return true;
    }
    // Said once until a write succeeds again: the autosave of every turn would repeat it.
    if (!writeFailureSaid_) std::fprintf(stderr, "tinmarch: the profile could not be written; it is kept in memory\n");
    TellFailedWrite(ProfileNotice::kWriteFailed);
    return false;
}

// --- Fields ------------------------------------------------------------------------------------------------

int PlayerProfile::GetMusicVolume() const { return GetInt(kMusicVolume); }
int PlayerProfile::GetEffectsVolume() const { return GetInt(kEffectsVolume); }
void PlayerProfile::SetMusicVolume(int volume) { SetInt(kMusicVolume, volume); }
void PlayerProfile::SetEffectsVolume(int volume) { SetInt(kEffectsVolume, volume); }
std::uint32_t PlayerProfile::GetOptionFlags() const { return static_cast<std::uint32_t>(GetInt(kOptions)); }
void PlayerProfile::SetOptionFlags(std::uint32_t flags) { SetInt(kOptions, static_cast<std::int32_t>(flags)); }

// The four match options are consecutive ints at offsets 16, 20, 24 and 28.
std::array<int, 4> PlayerProfile::GetMatchOptions() const {
    std::array<int, 4> options{};
    for (std::size_t i = 0; i < options.size(); ++i) options[i] = GetInt(kMatchOptions + i * 4);
    return options;
}

void PlayerProfile::SetMatchOptions(const std::array<int, 4>& options) {
    for (std::size_t i = 0; i < options.size(); ++i) SetInt(kMatchOptions + i * 4, options[i]);
}

int PlayerProfile::GetGraphicsLevel() const { return GetInt(kGraphicsLevel); }
// Read clamped to 0 to 3 but stored as given, so a stored 7 reads as 3 and indexes results at
// difficulty 3.
int PlayerProfile::GetDifficulty() const { return std::clamp(GetInt(kDifficulty), 0, 3); }
void PlayerProfile::SetDifficulty(int difficulty) { SetInt(kDifficulty, difficulty); }
int PlayerProfile::GetGameType() const { return GetInt(kGameType); }
void PlayerProfile::SetGameType(int type) { SetInt(kGameType, type); }
std::uint32_t PlayerProfile::GetTotalIncome() const { return static_cast<std::uint32_t>(GetInt(kTotalIncome)); }
void PlayerProfile::AddTotalIncome(int amount) {
    // Unsigned arithmetic wraps modulo 2^32, and a negative amount lowers the total.
    SetInt(kTotalIncome, static_cast<std::int32_t>(GetTotalIncome() + static_cast<std::uint32_t>(amount)));
}
int PlayerProfile::GetSkirmishWins() const { return GetInt(kSkirmishWins); }
// Returns the count after the increment; the three counters below work the same way.
int PlayerProfile::IncSkirmishWins() {
    SetInt(kSkirmishWins, GetSkirmishWins() + 1);
    return GetSkirmishWins();
}
int PlayerProfile::GetSniperKills() const { return GetInt(kSniperKills); }
int PlayerProfile::IncSniperKills() {
    SetInt(kSniperKills, GetSniperKills() + 1);
    return GetSniperKills();
}
int PlayerProfile::GetKills() const { return GetInt(kKills); }
int PlayerProfile::IncKills() {
    SetInt(kKills, GetKills() + 1);
    return GetKills();
}
std::uint32_t PlayerProfile::GetEarnedMaskLow() const { return static_cast<std::uint32_t>(GetInt(kMaskLow)); }
std::uint32_t PlayerProfile::GetEarnedMaskHigh() const { return static_cast<std::uint32_t>(GetInt(kMaskHigh)); }
void PlayerProfile::SetEarnedMaskLow(std::uint32_t mask) { SetInt(kMaskLow, static_cast<std::int32_t>(mask)); }
void PlayerProfile::SetEarnedMaskHigh(std::uint32_t mask) { SetInt(kMaskHigh, static_cast<std::int32_t>(mask)); }
bool PlayerProfile::GetStartCountStop() const { return GetInt(kStartCountStop) != 0; }
int PlayerProfile::GetStartCount() const { return GetInt(kStartCount); }
void PlayerProfile::SetStartCount(int count) { SetInt(kStartCount, count); }

std::string PlayerProfile::GetDefaultMapName() const {
    const std::string folder = GetText(kDefaultMap, kDefaultMapSize);
    // A stored folder that fails IsSafeRelativeFolder is replaced on read by the default folder;
    // the stored bytes stay.
    return IsSafeRelativeFolder(folder) ? folder : std::string(kDefaultMapFolder);
}
void PlayerProfile::SetDefaultMapName(const std::string& folder) { SetText(kDefaultMap, kDefaultMapSize, folder); }

std::string PlayerProfile::GetCurrentCampaignName() const {
    const std::string name = GetText(kCampaignName, kNameSize);
    return IsSafeRelativeFolder(name) ? name : std::string(kDefaultCampaignName);
}
void PlayerProfile::SetCurrentCampaignName(const std::string& name) { SetText(kCampaignName, kNameSize, name); }

std::string PlayerProfile::GetSpeechPackName(int side) const {
    // Side 0 reads the first pack; any other side reads the second.
    return GetText(kSpeechPacks + (side == 0 ? 0 : kNameSize), kNameSize);
}
void PlayerProfile::SetSpeechPackName(int side, const std::string& name) {
    SetText(kSpeechPacks + (side == 0 ? 0 : kNameSize), kNameSize, name);
}

// --- Campaign progress -------------------------------------------------------------------------------------

int PlayerProfile::FindCampaignEntry(bool claim) {
    // Matches entries by the current campaign name; with claim true, the first empty entry is
    // zeroed and takes that name when none matches.
    const std::string name = GetCurrentCampaignName();
    int empty = -1;
    for (int entry = 0; entry < kCampaignEntries; ++entry) {
        const std::string held = GetText(kCampaigns + static_cast<std::size_t>(entry) * kCampaignSize, kNameSize);
        if (held == name) return entry;
        if (held.empty() && empty < 0) empty = entry;
    }
    // With claim false or no empty entry, nothing in the record changes.
    if (!claim || empty < 0) return -1;
    std::uint8_t* record = GetData() + kCampaigns + static_cast<std::size_t>(empty) * kCampaignSize;
    std::memset(record, 0, kCampaignSize);
    // FindCampaignEntry does not mark the record dirty itself; the SetInt calls that follow in
    // SetMissionResult do.
    WriteFieldText(record, kNameSize, name);
    return empty;
}

MissionResult PlayerProfile::GetMissionResult(int difficulty, int mission) const {
    // Out-of-range arguments and a campaign with no entry both give a zeroed result.
    if (difficulty < 0 || difficulty > 3 || mission < 0 || mission >= kCampaignMissions) return {};
    // The cast is needed only to call the non-const search; with claim false it writes nothing.
    const int entry = const_cast<PlayerProfile*>(this)->FindCampaignEntry(false);
    if (entry < 0) return {};
    const std::size_t at = ResultOffset(entry, difficulty, mission);
    return {GetInt(at), GetInt(at + 4)};
}

void PlayerProfile::SetMissionResult(int mission, int value, int second) {
    if (mission < 0 || mission >= kCampaignMissions) return;
    const int entry = FindCampaignEntry(true);
    // Four other campaigns hold every entry: the result is not recorded.
    if (entry < 0) return;
    // The result goes under the current difficulty, clamped by GetDifficulty.
    const std::size_t at = ResultOffset(entry, GetDifficulty(), mission);
    SetInt(at, value);
    SetInt(at + 4, second);
}

// --- Saved games -------------------------------------------------------------------------------------------

const std::uint8_t* PlayerProfile::GetSlotBytes(int slot) const {
    // Null for a slot outside 0 to kProfileSlots - 1.
    return IsSlot(slot) ? GetData() + SlotOffset(slot) : nullptr;
}

// A slot counts as in use when its first int is nonzero.
bool PlayerProfile::IsSlotInUse(int slot) const { return IsSlot(slot) && GetInt(SlotOffset(slot)) != 0; }

// A refused slot is one whose resume failed since the last load; StartLoad, ClearSlot and
// WriteGameSlot clear the flag.
bool PlayerProfile::IsSlotRefused(int slot) const { return IsSlot(slot) && refused_[static_cast<std::size_t>(slot)]; }

void PlayerProfile::ClearSlot(int slot) {
    if (!IsSlot(slot)) return;
    std::memset(GetData() + SlotOffset(slot), 0, kSlotRecordSize);
    refused_[static_cast<std::size_t>(slot)] = false;
    dirty_ = true;
}

bool PlayerProfile::ReadGameSlot(int slot, GameSlot& out) const {
    // False both for a bad slot number and for a record ReadSlotRecord rejects.
    return IsSlot(slot) && ReadSlotRecord(GetData() + SlotOffset(slot), out);
}

void PlayerProfile::WriteGameSlot(int slot, const GameSlot& in) {
    if (!IsSlot(slot)) return;
    WriteSlotRecord(in, GetData() + SlotOffset(slot));
    refused_[static_cast<std::size_t>(slot)] = false;
    dirty_ = true;
}

std::string PlayerProfile::GetMapTitle(const std::string& folder) const {
    // Without the title callback the last folder component serves as the map title.
    return mapTitle_ ? mapTitle_(folder) : LastComponent(folder);
}

// Returns false so that callers can return its result directly.
bool PlayerProfile::RefuseSlot(int slot) {
    refused_[static_cast<std::size_t>(slot)] = true;
    return false;
}

void PlayerProfile::SaveGameToSlot(int n) {
    if (!IsSlot(n)) return;
    // Without a game only the difficulty, the match options and the in-use mark are filled in.
    GameSlot slot;
    if (game_ != nullptr) {
        slot.date = game_->GetFrameTimer().FormatDate();
        slot.gameMode = game_->GetGameMode();
        const CampaignInfo* campaign = game_->GetCampaign();
        if (slot.gameMode == kGameModeCampaign) {
            // A campaign game with no campaign object leaves the folder, mission and names at
            // their defaults.
            if (campaign != nullptr) {
                slot.folder = campaign->GetFolder();
                slot.missionIndex = campaign->GetSelectedMissionIndex();
                slot.description = campaign->GetListedName();
                slot.title = campaign->GetSelectedMissionName();
            }
        } else {
            slot.folder = GetDefaultMapName();
            slot.missionIndex = 0;
            slot.description = slot.gameMode == kGameModePassAndPlay ? "Pass & Play" : "Skirmish";
            slot.title = GetMapTitle(slot.folder);
        }
        slot.nextUnitId = game_->GetUnitIdCounter();
        if (game_->GetLevel() != nullptr && game_->GetTeamManager() != nullptr) {
            // The unit id counter goes both into the slot and to SaveBattle.
            SaveBattle(slot, *game_->GetLevel(), *game_->GetTeamManager(), slot.nextUnitId);
        }
    }
    slot.difficulty = GetDifficulty();
    slot.matchOptions = GetMatchOptions();
    slot.inUse = 1;
    WriteGameSlot(n, slot);
}

// Writes one slot and saves the profile; on failure the slot is put back so the record in memory
// does not claim a save the file lacks.
bool PlayerProfile::SaveGameToSlotAndWrite(int n) {
    if (!IsSlot(n)) return false;
    const std::uint8_t* record = GetData() + SlotOffset(n);
    // The slot's bytes, its refused flag and the said flag are all taken before SaveGameToSlot
    // changes them.
    const std::vector<std::uint8_t> before(record, record + kSlotRecordSize);
    const bool refused = refused_[static_cast<std::size_t>(n)];
    const bool said = writeFailureSaid_;
    SaveGameToSlot(n);
    // Setting the flag makes Save skip its failure message and notice for this attempt; the caller
    // learns of the failure from the return value.
    writeFailureSaid_ = true;
    if (Save()) return true;
    // Restored only on failure; a successful Save has already cleared the flag.
    writeFailureSaid_ = said;
    std::memcpy(GetData() + SlotOffset(n), before.data(), kSlotRecordSize);
    refused_[static_cast<std::size_t>(n)] = refused;
    return false;
}

bool PlayerProfile::LoadGameFromSlot(int n) {
    // A refused slot is not tried again until the next load or a new write to it.
    if (!IsSlot(n) || game_ == nullptr || refused_[static_cast<std::size_t>(n)]) return false;
    GameSlot slot;
    // Every field is checked before the running battle is touched.
    if (!ReadGameSlot(n, slot)) {
        std::fprintf(stderr,
                     "tinmarch: the saved game in slot %d holds a value out of range; it is kept as it is but "
                     "cannot be resumed\n",
                     n);
        lastResume_ = ResumeResult::kOutOfRange;
        // The slot stays as it is but is refused until it is written again or a new load begins.
        return RefuseSlot(n);
    }
    // The choices the slot brings along, put back when it does not resume.
    const std::array<int, 4> options = GetMatchOptions();
    const std::string map = GetText(kDefaultMap, kDefaultMapSize);
    const int difficulty = GetInt(kDifficulty);
    // The running battle is dropped before the settings of the slot are put in place.
    game_->DropBattleForResume();
    // A campaign slot keeps the player's map and match options; only skirmish and pass-and-play
    // slots bring their own.
    if (slot.gameMode != kGameModeCampaign) {
        SetMatchOptions(slot.matchOptions);
        SetDefaultMapName(slot.folder);
    }
    SetDifficulty(slot.difficulty);
    const ResumeResult result = game_->ResumeSavedBattle(slot);
    lastResume_ = result;
    if (result == ResumeResult::kResumed) return true;
    // Any result other than kResumed puts back the three values taken above.
    SetMatchOptions(options);
    SetDefaultMapName(map);
    SetDifficulty(difficulty);
    // A campaign that does not load now may load another time; a level that does not take the slot is said
    // by the game and refused.
    return result == ResumeResult::kNoCampaign ? false : RefuseSlot(n);
}

}  // namespace game

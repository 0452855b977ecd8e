/*
 * Loads a campaign folder's map texture, its Campaign file and each listed mission's PARAMS block
 * into a fixed array, then serves the selected mission's texts, folder, start tile and cash pair.
 * Load must come first: it clears earlier missions and selection, and ReadCampaignFile calls
 * ParseMission once per listed folder, keeping only missions that load and parse. SelectMission
 * sets selected_, the level path and the wrapped mission text. Most getters read through
 * GetMission, which falls back to an empty mission, so they work before any selection. Medals come
 * from the days used measured against three par counts, and RecordResult stores them in the
 * profile, advances the selection and saves.
 */
#include "game/core/campaign.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/gui/bitmap_font.h"
#include "engine/platform/script_reader.h"
#include "game/core/player_profile.h"
#include "game/core/slot_record.h"
#include "game/core/string_table.h"

namespace game {
namespace {

// Upper bound of each par count; values read outside 0..kMaxPar are clamped into that range.
constexpr int kMaxPar = 10000;
// Indexed by the profile's difficulty (0 when there is no profile) to pick the difficulty line of
// the mission text.
constexpr const char* kDifficultyKeys[] = {"GEN_EASY", "GEN_MEDIUM", "GEN_HARD", "GEN_SILLY"};

// Up to n integer fields of a line, split at commas, blanks and tabs, each read as "%i" does; the fields
// read (a field that does not start with a number ends the reading).
int ReadIntFields(const char* line, int* out, int n) {
    int read = 0;
    const char* p = line;
    while (read < n) {
        while (*p == ',' || *p == ' ' || *p == '\t') ++p;
        if (*p == '\0') break;
        char* end = nullptr;
        // Base 0 gives the prefixes of "%i": "0x" reads hex and a leading 0 reads octal.
        const long value = std::strtol(p, &end, 0);
        // A field that does not start with a number stops the reading, so "5,x,9" yields only 5.
        if (end == p) break;
        out[read++] = static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
        // After the number, the rest of the field up to the next separator is skipped, so "12px,7"
        // yields 12 then 7.
        p = end;
        while (*p != '\0' && *p != ',' && *p != ' ' && *p != '\t') ++p;
    }
    return read;
}

// A mission folder name that stays inside its campaign: one plain path element.
bool IsPlainFolderName(const std::string& name) {
    // Rejecting separators and dot names keeps the joined "<campaign>/<name>/Mission" path
    // directly under the campaign folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// With no string table the key itself is shown; escapes turns escaped newlines in the looked-up
// text into line breaks.
engine::WideString LookedUp(const StringTable* strings, const char* key, bool escapes) {
    engine::WideString text = strings != nullptr ? strings->Lookup(key) : engine::WideString(key);
    if (escapes) text.UnescapeNewlines();
    return text;
}

}  // namespace

// E.g. (2,1) beats (3,9) and (2,4) beats (2,3), but (2,3) does not beat (2,3), so a tie keeps the
// stored result.
bool IsBetterResult(int medal, int margin, int storedMedal, int storedMargin) {
    if (medal != storedMedal) return medal < storedMedal;
    return margin > storedMargin;
}

// folder_ is provisional here; Load replaces it with the path it is given.
Campaign::Campaign(const std::string& name, CampaignServices services)
    : services_(std::move(services)), folder_("Campaigns\\" + name) {}

Campaign::~Campaign() { ReleaseResources(); }

// Leaves the text empty and mapTexture_ at 0, so Load and the destructor can both call it without
// releasing a texture twice.
void Campaign::ReleaseResources() {
    wrapped_.Clear();
    if (mapTexture_ != 0 && services_.releaseTexture) services_.releaseTexture(mapTexture_);
    mapTexture_ = 0;
}

int Campaign::Difficulty() const { return services_.profile != nullptr ? services_.profile->GetDifficulty() : 0; }

// Returns false, with no missions, when the map texture or the Campaign file cannot be loaded; the
// campaign texts are loaded before the missions are parsed, and parsing looks their keys up.
bool Campaign::Load(const std::string& path) {
    folder_ = path;
    ReleaseResources();
    missions_ = {};
    count_ = 0;
    selected_ = -1;
    if (services_.loadTexture) mapTexture_ = services_.loadTexture(folder_ + "/CampaignMap");
    if (mapTexture_ == 0) return false;
    engine::ScriptReader reader;
    if (reader.Load((folder_ + "/Campaign").c_str()) == 0) return false;
    if (services_.strings != nullptr) services_.strings->LoadCampaignTexts(1, folder_.c_str());
    return ReadCampaignFile(reader);
}

bool Campaign::ReadCampaignFile(engine::ScriptReader& reader) {
    // A missing LISTBOXNAME keeps "Unnamed"; a missing MISSIONORDER section still counts as a
    // successful load with zero missions.
    listedName_ = engine::WideString("Unnamed");
    if (reader.FindKeyword("LISTBOXNAME", true) != 0) listedName_ = reader.ReadLine();
    std::unique_ptr<engine::ScriptReader> order = reader.ExtractSection(true, "MISSIONORDER", "MISSIONORDEREND");
    if (!order) return true;
    // Stops at the first empty line or once kMaxCampaignMissions missions are kept; skipped lines
    // use no slot, because count_ only grows on success.
    while (count_ < kMaxCampaignMissions) {
        const engine::WideString line = order->ReadLine();
        if (line.IsEmpty()) break;
        const std::string name = line.GetNarrow();
        // A folder name that would leave the campaign is skipped like a mission that does not load.
        if (!IsPlainFolderName(name)) continue;
        engine::ScriptReader mission;
        if (mission.Load((folder_ + "/" + name + "/Mission").c_str()) == 0) continue;
        // The slot is reset before parsing, so fields from a failed earlier attempt never carry
        // over into the next listed mission.
        CampaignMission& entry = missions_[static_cast<std::size_t>(count_)];
        entry = CampaignMission{};
        if (!ParseMission(mission, entry)) continue;
        entry.folder = name;
        ++count_;
    }
    return true;
}
// The block's first three lines are the name, map and third text keys, followed by the marker,
// par, pair and start tile lines. A missing key line rejects the mission; a short or unreadable
// numeric line keeps the CampaignMission defaults.
bool Campaign::ParseMission(engine::ScriptReader& reader, CampaignMission& mission) const {
    std::unique_ptr<engine::ScriptReader> params = reader.ExtractSection(true, "PARAMS", "ENDPARAMS");
    if (!params) return false;
    std::string keys[3];
    for (std::string& key : keys) {
        key = params->ReadLine().GetNarrow();
        if (key.empty()) return false;
    }
    mission.nameText = LookedUp(services_.strings, keys[0].c_str(), false);
    mission.mapText = LookedUp(services_.strings, keys[1].c_str(), true);
    mission.thirdText = LookedUp(services_.strings, keys[2].c_str(), true);
    int values[3] = {};
    std::string line = params->ReadLine().GetNarrow();
    // Markers lie on the picture; par turns are counts of days.
    if (ReadIntFields(line.c_str(), values, 2) == 2) {
        // E.g. a marker line "1500, -4" becomes 1023, 0.
        mission.markerX = std::clamp(values[0], 0, kPictureSize - 1);
        mission.markerY = std::clamp(values[1], 0, kPictureSize - 1);
    }
    line = params->ReadLine().GetNarrow();
    // All three pars are required; a line with only two keeps all of the defaults {1, 5, 5}.
    if (ReadIntFields(line.c_str(), values, 3) == 3) {
        for (int i = 0; i < 3; ++i) mission.pars[static_cast<std::size_t>(i)] = std::clamp(values[i], 0, kMaxPar);
    }
    line = params->ReadLine().GetNarrow();
    // Zeroed first because this line may hold fewer fields: "300" gives pair {0, 300}.
    values[0] = values[1] = 0;
    ReadIntFields(line.c_str(), values, 2);
    mission.pair = {values[1], values[0]};
    line = params->ReadLine().GetNarrow();
    HexCoord tile;
    // An unreadable start tile label falls back to the same tile as the CampaignMission default.
    mission.startTile = ParseHexLabel(line, tile) ? tile : MakeHexCoord(23, 15);
    return true;
}

const CampaignMission& Campaign::GetMission(int index) const {
    // One shared empty mission is returned for any out-of-range index, including selected_ of -1
    // before a selection.
    static const CampaignMission kNone;
    return index >= 0 && index < count_ ? missions_[static_cast<std::size_t>(index)] : kNone;
}

void Campaign::SelectMission(int index) {
    // An out-of-range index leaves the selection, the text and the fade unchanged.
    if (index < 0 || index >= count_) return;
    selected_ = index;
    const CampaignMission& mission = GetMission(index);
    // selectedFolder_ keeps the bare mission folder name (GetSelectedMissionRecord), while
    // levelFolder_ holds the full path.
    selectedFolder_ = mission.folder;
    // One separator throughout, as the map picker's folders have: the data lookups take either, and what the
    // level's loaders say of its files then names them as one path.
    levelFolder_ = folder_ + "/" + mission.folder;
    std::replace(levelFolder_.begin(), levelFolder_.end(), '\\', '/');
    char head[64];
    // E.g. index 2 of 5 missions gives "Mission 3 of 5", then the difficulty name, a blank line
    // and the map text.
    std::snprintf(head, sizeof(head), "Mission %i of %i\n", index + 1, count_);
    engine::WideString text(head);
    text.Append(LookedUp(services_.strings, kDifficultyKeys[Difficulty()], false));
    text.AppendNarrow("\n\n");
    text.Append(mission.mapText);
    text.UnescapeNewlines();
    // The old lines are cleared first, so without a menu font the mission text stays empty.
    wrapped_.Clear();
    if (services_.menuFont != nullptr) {
        wrapped_.Wrap(*services_.menuFont, text, kTextWidth);
    }
    // Restarts DrawMapText's line fade from the time the map screen last saw.
    selectedAt_ = lastNow_;
}

std::string Campaign::GetSelectedMissionName() const { return GetMission(selected_).nameText.GetNarrow(); }
std::string Campaign::GetSelectedMissionMapName() const {
    engine::WideString text(GetMission(selected_).mapText);
    text.UnescapeNewlines();
    const std::string lines = text.GetNarrow();
    // Keeps only the first line of the unescaped map text, or the whole text when it has no
    // newline.
    return lines.substr(0, lines.find('\n'));
}
std::string Campaign::GetSelectedMissionRecord() const { return selectedFolder_; }
HexCoord Campaign::GetSelectedStartTile() const { return GetMission(selected_).startTile; }
int Campaign::GetPairValue(int index) const {
    // Any index other than 0 or 1 yields 0.
    return index == 0 || index == 1 ? GetMission(selected_).pair[static_cast<std::size_t>(index)] : 0;
}

// --- Medals and results --------------------------------------------------------------------------------------

void Campaign::MedalFor(int daysUsed, int& medal, int& margin) const {
    // Days are counted against the pars in turn. With pars {1, 5, 5}: 0 days gives gold with
    // margin 1, 3 days silver with margin 3 (5 − 2), 8 days bronze with margin 3 (5 − 2), and 11
    // or more days medal 4 with margin 0.
    const auto& pars = GetMission(selected_).pars;
    // Computed in 64 bits so the chained subtractions cannot overflow for any int day count.
    const long long p[3] = {pars[0], pars[1], pars[2]};
    const long long u = daysUsed;
    if (u < p[0]) {
        medal = 1;
        margin = static_cast<int>(p[0] - u);
    } else if (u - p[0] < p[1]) {
        medal = 2;
        margin = static_cast<int>(p[1] - (u - p[0]));
    } else if (u - p[0] - p[1] < p[2]) {
        medal = 3;
        margin = static_cast<int>(p[2] - (u - p[0] - p[1]));
    } else {
        medal = 4;
        margin = 0;
    }
}

int Campaign::GetFinishedMedal() const {
    int medal = 0;
    int margin = 0;
    // The day counter starts at 1, so the days used are one less; with no day service 0 days are
    // assumed.
    MedalFor(services_.currentDay ? services_.currentDay() - 1 : 0, medal, margin);
    return medal;
}

int Campaign::GetFinishedMargin() const {
    int medal = 0;
    int margin = 0;
    // Uses the same day count as GetFinishedMedal, so medal and margin describe the same result.
    MedalFor(services_.currentDay ? services_.currentDay() - 1 : 0, medal, margin);
    return margin;
}

bool Campaign::GetStoredResult(int& medal, int& margin) const {
    const PlayerProfile* profile = services_.profile;
    const MissionResult stored =
        profile != nullptr && selected_ >= 0 ? profile->GetMissionResult(profile->GetDifficulty(), selected_)
                                             : MissionResult{};
    medal = stored.value;
    margin = stored.second;
    return stored.value != 0;
}

bool Campaign::RecordResult(int medal, int margin) {
    // Cleared first so WasNewRecord reports only this call. A first result is stored without being
    // flagged; a later one replaces it only when IsBetterResult says so.
    newRecord_ = false;
    PlayerProfile* profile = services_.profile;
    if (profile != nullptr && selected_ >= 0) {
        const MissionResult stored = profile->GetMissionResult(profile->GetDifficulty(), selected_);
        if (stored.value == 0) {
            profile->SetMissionResult(selected_, medal, margin);
        } else if (IsBetterResult(medal, margin, stored.value, stored.second)) {
            profile->SetMissionResult(selected_, medal, margin);
            newRecord_ = true;
        }
    }
    // After the last mission the selection wraps to mission 0 and false is returned; the profile
    // is saved in either case.
    const bool another = selected_ + 1 < count_;
    SelectMission(another ? selected_ + 1 : 0);
    if (profile != nullptr) profile->Save();
    return another;
}

bool Campaign::IsCompleted(int difficulty) const {
    // Gives true when there are no missions, and false when there are missions but no profile.
    for (int m = 0; m < count_; ++m) {
        if (services_.profile == nullptr || services_.profile->GetMissionResult(difficulty, m).value == 0) {
            return false;
        }
    }
    return true;
}

bool Campaign::AllMissionsGold(int difficulty) const {
    for (int m = 0; m < count_; ++m) {
        // Medal value 1 is gold in MedalFor.
        if (services_.profile == nullptr || services_.profile->GetMissionResult(difficulty, m).value != 1) {
            return false;
        }
    }
    return true;
}

// Returns the first mission without a result; when all have one it returns the last mission, and 0
// when there are none.
int Campaign::GetFirstUnfinished(int difficulty) const {
    for (int m = 0; m < count_; ++m) {
        if (services_.profile == nullptr || services_.profile->GetMissionResult(difficulty, m).value == 0) return m;
    }
    return count_ > 0 ? count_ - 1 : 0;
}

}  // namespace game

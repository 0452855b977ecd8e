// The base campaign: its campaign file and texts, and every mission of its mission order loaded as the
// game's campaign loading state loads it. The readers drop bad lines silently, so every refusal they report
// is a fault, and the counts they read must equal the counts written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "datacheck/data_check.h"
#include "datacheck/headless_game.h"
#include "datacheck/script_watch.h"
#include "engine/platform/script_reader.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_map_file.h"
#include "game/battle/hex_map_source.h"
#include "game/core/campaign.h"
#include "game/core/campaign_titles.h"
#include "game/core/string_table.h"
#include "game/level/level.h"
#include "game/level/mission.h"
#include "game/level/script_block.h"
#include "game/level/script_manager.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit_balance_check.h"
#include "game/units/unit_catalogue.h"

namespace datacheck {

namespace {

// Bounds on how many missions the mission order may list. The fault message in CheckCampaign
// spells out "8 to 20" itself, so changing either bound means changing that text as well.
constexpr int kMinMissions = 8;
constexpr int kMaxMissions = 20;
// A comic with more accepted events than this is reported. The message in CheckMission repeats the
// number 31, so it must be kept in step with this constant.
constexpr int kMaxComicEvents = 31;
// Markers closer than this overlap on the campaign map and are hard to tell apart.
constexpr int kMinMarkerSpacing = 120;
// Every keyword here must appear in at least one mission script of the campaign. They are matched
// against the upper-cased first token of each command line, so they must stay upper case.
constexpr const char* kCommands[] = {"SPAWN",    "MOVEUNIT", "PICKUPUNIT",     "DROPUNIT",       "STOPUNIT", "LANDUNIT",
                                     "KILLUNIT", "RELINQUISH", "IMMOBILIZEUNIT", "ASSIGNUNITNAME", "INTEL", "WAITINTEL",
                                     "PAUSE", "HELPICON", "CAMSCROLL", "HOTSPOT", "ADDTRIGGER"};

// A text file's lines as written, numbered from 1, with the "//" comments and trailing blanks cut.
struct TextLine {
    // Counts every '\n' from 1, empty lines included, so the number matches the line a text editor
    // shows.
    int number;
    std::string text;
};

// Splits the bytes at '\n' and keeps one entry per line, empty ones included. Each byte is taken
// as one char, so this suits single-byte text files only. A "//" anywhere on a line ends it, even
// inside a value.
std::vector<TextLine> Lines(const std::vector<std::uint8_t>& bytes) {
    std::vector<TextLine> lines;
    std::string line;
    int number = 1;
    // Cuts the comment first, then the trailing blanks, then the leading ones. For example, "
    // SPAWN,a // x\r" becomes "  SPAWN,a ", then "  SPAWN,a", then "SPAWN,a". Removing '\r' lets
    // files with CRLF line ends read the same as LF ones.
    const auto flush = [&] {
        if (const std::size_t comment = line.find("//"); comment != std::string::npos) line.erase(comment);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        // A line of only blanks has no non-blank start and is stored as empty text instead of
        // calling substr with npos.
        lines.push_back({number, start == std::string::npos ? std::string() : line.substr(start)});
        line.clear();
    };
    for (std::uint8_t byte : bytes) {
        if (byte == '\n') {
            flush();
            // The number advances only after flush, so each stored line keeps the number of the
            // line it came from.
            ++number;
        } else {
            line += static_cast<char>(byte);
        }
    }
    // Keeps a last line that has no '\n' after it. A file ending in '\n' gets no extra empty
    // entry.
    if (!line.empty()) flush();
    return lines;
}

// The non-empty lines between "[start]" and "[end]" (or the next "[" line when end is empty); found tells
// whether the start marker is there.
std::vector<TextLine> Block(const std::vector<TextLine>& lines, const std::string& start, const std::string& end,
                            bool& found) {
    std::vector<TextLine> out;
    found = false;
    for (const TextLine& line : lines) {
        if (!found) {
            // The marker must be the whole trimmed line, compared after Upper, so "[params]" and
            // "[PARAMS]" both match. Lines before the first match are skipped.
            found = Upper(line.text) == "[" + start + "]";
            continue;
        }
        // With an empty end, any line starting with '[' closes the block. Otherwise only the exact
        // end marker does, and without it the block runs to the end of the file. Empty lines are
        // dropped, so callers' indexes such as params[3] count only non-empty lines.
        if (end.empty() ? line.text.rfind('[', 0) == 0 : Upper(line.text) == "[" + end + "]") break;
        if (!line.text.empty()) out.push_back(line);
    }
    return out;
}

// Fields split at runs of the separators.
std::vector<std::string> Split(const std::string& text, const char* separators) {
    std::vector<std::string> fields;
    // Leading separators are skipped and runs of them count as one. So Split("a,,b", ",") gives
    // {"a", "b"}, and text made only of separators gives no fields at all.
    std::size_t at = text.find_first_not_of(separators);
    while (at != std::string::npos) {
        const std::size_t end = text.find_first_of(separators, at);
        fields.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : text.find_first_not_of(separators, end);
    }
    return fields;
}

// What a refinery pays its owner at each of its turn starts.
constexpr int kRefineryIncome = 50;

// Accepts one optional sign followed by at least one digit. "", "+", "-" and "12a" are all
// rejected, and "-7" is accepted.
bool IsInt(const std::string& text) {
    std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    return at < text.size() && text.find_first_not_of("0123456789", at) == std::string::npos;
}

// Collects every refusal a reader reports, with its line, so the caller can turn each one into a
// fault under the right file name.
class Sink final : public game::MissionDiagnostics {
public:
    void Refuse(int line, const std::string& message) override { refused.emplace_back(line, message); }
    std::vector<std::pair<int, std::string>> refused;
};

// Every hex a unit of the type can move to from the start.
std::set<std::uint32_t> Reachable(const game::HexMap& map, game::HexCoord start, int unitType) {
    // A flood fill that uses the vector as a stack. A step counts when the neighbour exists and
    // its step cost is above zero; turns and movement points are ignored. The set both guards
    // against revisiting a hex and is the result, so it includes the start hex.
    std::set<std::uint32_t> seen = {start.Packed()};
    std::vector<game::HexCoord> open = {start};
    while (!open.empty()) {
        const game::HexCoord hex = open.back();
        open.pop_back();
        for (int d = 0; d < game::kDirectionCount; ++d) {
            game::HexCoord next;
            if (!game::HexNeighbour(hex, d, next) || map.GetStepCost(hex, next, unitType) <= 0.0f) continue;
            if (seen.insert(next.Packed()).second) open.push_back(next);
        }
    }
    return seen;
}

// Each block of a script as written: its "[name]" line and its command lines.
std::vector<std::pair<TextLine, std::vector<TextLine>>> ScriptBlocks(const std::vector<TextLine>& lines) {
    // A '[' line outside braces opens a new block. "{" and "}" must stand alone on their lines to
    // switch collection on and off, and nesting is not counted. Command lines seen before any
    // header are dropped, and a '[' line inside braces is kept as a command.
    std::vector<std::pair<TextLine, std::vector<TextLine>>> blocks;
    bool inBlock = false;
    for (const TextLine& line : lines) {
        if (line.text.empty()) continue;
        if (!inBlock && line.text[0] == '[') {
            blocks.push_back({line, {}});
        } else if (line.text == "{" || line.text == "}") {
            inBlock = line.text == "{";
        } else if (inBlock && !blocks.empty()) {
            blocks.back().second.push_back(line);
        }
    }
    return blocks;
}

// The command lines of each block as the script's tokeniser splits them.
ScriptText CommandTexts(const std::vector<TextLine>& lines) {
    ScriptText text;
    for (const auto& [header, commands] : ScriptBlocks(lines)) {
        // The block name lies between '[' and the first ']' and is upper-cased, so "[Day2_Start]"
        // becomes "DAY2_START". Headers that repeat append to the same entry.
        std::vector<ScriptCommandText>& out = text[Upper(header.text.substr(1, header.text.find(']') - 1))];
        for (const TextLine& command : commands) {
            // Arguments come from a split without the blank, so they keep their inner blanks as
            // the game's reader does. The keyword comes from a split that also breaks at blanks.
            // "MOVEUNIT(Tank1,C4)" gives keyword "MOVEUNIT" and args {"Tank1","C4"}, while "SPAWN
            // a" gives no arguments.
            const auto tokens = Split(command.text, ",\t()");
            out.push_back({command.number, Upper(Split(command.text, ", \t()").front()),
                           std::vector<std::string>(tokens.begin() + 1, tokens.end())});
        }
    }
    return text;
}

}  // namespace

// What the whole campaign must show at least once.
struct CampaignCoverage {
    // Upper-cased command keywords seen in any script. It also briefly holds the "first mission
    // teaches" marker, which is erased before the kCommands check.
    std::set<std::string> commands;
    // The condition ids that win or lose some mission, gathered from each level's loaded settings.
    std::set<int> win;
    std::set<int> lose;
    // Set once any mission's settings mark it as a survivor mission.
    bool survivor = false;
    // Written only after a mission's settings load. A mission that returns early therefore leaves
    // the previous mission's mask here.
    std::uint32_t lastMask = 0;
};

// Checks the campaign file, its text table, the map picture and the cast list. It then checks each
// mission in order through one shared headless game, and finally checks what the campaign as a
// whole must use.
void DataCheck::CheckCampaign(const std::string& name) {
    const std::string folder = "Campaigns/" + name;
    const std::string campaignName = folder + "/Campaign.TXT";
    const std::vector<std::uint8_t>* campaign = Find(campaignName);
    if (campaign == nullptr) {
        Fault(campaignName, "", "missing");
        return;
    }
    const std::vector<TextLine> lines = Lines(*campaign);
    bool found = false;
    const std::vector<TextLine> listed = Block(lines, "LISTBOXNAME", "", found);
    // The first non-empty line after [LISTBOXNAME], up to the next '[' line, must equal the title
    // exactly, with case kept.
    if (!found || listed.empty() || listed.front().text != game::kCampaignTitles[0]) {
        Fault(campaignName, "", std::string("[LISTBOXNAME] must be followed by \"") + game::kCampaignTitles[0] + "\"");
    }
    // The game reads the order up to its first empty line: an empty line inside it would drop the rest.
    std::vector<std::string> missions;
    bool inOrder = false;
    for (const TextLine& line : lines) {
        if (!inOrder) {
            // Unlike Block, this loop stops at the first empty line as well as at a '[' line, to
            // match how the game reads the order.
            inOrder = Upper(line.text) == "[MISSIONORDER]";
            continue;
        }
        if (line.text.empty() || line.text[0] == '[') break;
        missions.push_back(line.text);
    }
    if (missions.size() < kMinMissions || missions.size() > kMaxMissions) {
        Fault(campaignName, "", "[MISSIONORDER] lists " + std::to_string(missions.size()) + " missions, not 8 to 20");
    }

    // The campaign's own text table, read as the game reads it.
    game::StringTable table;
    // The table is readied before ReadTable fills slot 1, the same slot CheckMission's key lookups
    // use.
    table.Init();
    const std::string localeName = folder + "/Locale/eng.txt";
    if (const std::vector<std::uint8_t>* locale = Find(localeName)) {
        engine::ScriptReader reader;
        reader.LoadFromImage(locale->data(), locale->size(), "eng");
        const int rows = table.ReadTable(1, reader);
        int written = 0;
        for (std::size_t i = 2; i + 1 < locale->size(); i += 2) written += (*locale)[i] == '[' && (*locale)[i + 1] == 0 &&
                                                                                  (i == 2 || (*locale)[i - 2] == '\n');
        // The reader drops bad entries silently, so fewer rows than '[' starts shows that some
        // entries were lost.
        if (rows != written) {
            Fault(localeName, "", "the string table read " + std::to_string(rows) + " of " + std::to_string(written) + " entries");
        }
    } else {
        Fault(localeName, "", "missing");
    }
    if (Find(folder + "/CampaignMap.png") == nullptr) Fault(folder + "/CampaignMap.png", "", "missing");

    std::set<std::string> cast;
    // Picture names are stored upper-cased so that comic LEFTON and RIGHTON names match them
    // whatever their case.
    if (const std::vector<std::uint8_t>* castList = Find("Comic/cast.txt")) {
        for (const TextLine& line : Lines(*castList)) {
            if (!line.text.empty()) cast.insert(Upper(line.text));
        }
    } else {
        Fault("Comic/cast.txt", "", "missing");
    }

    HeadlessGame game;
    if (!game.UnitAssetsLoaded()) return;  // named by the map checks
    CampaignCoverage coverage;
    // Each mission's unlock mask must hold every bit of the previous one. With a previous mask of
    // 0b0110 and a current one of 0b0100, the AND gives 0b0100, which differs from 0b0110, so a
    // fault is reported.
    std::uint32_t previousMask = 0;
    for (std::size_t i = 0; i < missions.size(); ++i) {
        CheckMission(game, table, cast, folder + "/" + missions[i], i == 0, coverage);
        if ((coverage.lastMask & previousMask) != previousMask) {
            Fault(folder + "/" + missions[i] + "/Mission.TXT", "", "the unlock list drops types an earlier mission opened");
        }
        previousMask = coverage.lastMask;
    }

    // What the campaign as a whole must use.
    for (const char* command : kCommands) {
        if (coverage.commands.count(command) == 0) Fault(folder, "", std::string("no mission script uses ") + command);
    }
    // Each of these win condition ids must win at least one mission; the fault names it through
    // WinLoseConditionName.
    for (int id : {3, 10, 22}) {
        if (coverage.win.count(id) == 0) Fault(folder, "", std::string("no mission is won by ") + game::WinLoseConditionName(id));
    }
    // Either id 11 or id 13 satisfies the tile-reaching rule.
    if (coverage.win.count(11) == 0 && coverage.win.count(13) == 0) Fault(folder, "", "no mission is won by reaching a tile");
    for (int id : {2, 4, 7, 9}) {
        if (coverage.lose.count(id) == 0) Fault(folder, "", std::string("no mission is lost by ") + game::WinLoseConditionName(id));
    }
    // Runs after the mission loop. It checks the picture, markers and start tiles through the
    // game's own Campaign loader.
    CheckCampaignInfo(folder, missions);
    if (!coverage.survivor) Fault(folder, "", "no survivor mission");
    // Type 0 is skipped. Each buyable type's bit must be set in the last checked mission's mask.
    for (int type = 1; type < game::kUnitTypeCount; ++type) {
        if (game::IsBuyableUnitType(type) && (coverage.lastMask & (1u << type)) == 0) {
            Fault(folder, "", "the last mission does not open " + std::string(game::FindUnitDescriptor(type)->keyword));
        }
    }
}

// Compares each mission's marker against the picture size and against earlier markers. It also
// checks that each start tile is a playable tile of that mission's map.
void DataCheck::CheckCampaignInfo(const std::string& folder, const std::vector<std::string>& listed) {
    const std::string campaignName = folder + "/Campaign.TXT";
    const std::string pictureName = folder + "/CampaignMap.png";
    // The picture's size from its PNG header (the width and height of the IHDR chunk).
    const std::vector<std::uint8_t>* picture = Find(pictureName);
    // A PNG begins with an 8-byte signature, then the IHDR length and type, so width and height
    // sit at bytes 16 and 20. Files too short to hold both are skipped.
    if (picture == nullptr || picture->size() < 24) return;  // named above
    // Reads four bytes big-endian. For example, bytes 00 00 04 00 give 1024.
    const auto be32 = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{(*picture)[at]} << 24) | ((*picture)[at + 1] << 16) |
                                ((*picture)[at + 2] << 8) | (*picture)[at + 3]);
    };
    const int width = be32(16);
    const int height = be32(20);

    // The campaign as the game loads it (the map texture stands in as present).
    game::CampaignServices services;
    // Every texture load reports handle 1, so the campaign loads without any graphics.
    services.loadTexture = [](const std::string&) { return 1u; };
    game::Campaign campaign("", services);
    if (!campaign.Load(folder)) {
        Fault(campaignName, "", "the campaign does not load");
        return;
    }
    if (campaign.GetMissionCount() != static_cast<int>(listed.size())) {
        Fault(campaignName, "", "the campaign took " + std::to_string(campaign.GetMissionCount()) + " of the " +
                                    std::to_string(listed.size()) + " missions listed");
    }
    for (int i = 0; i < campaign.GetMissionCount(); ++i) {
        const game::CampaignMission& mission = campaign.GetMission(i);
        const std::string missionName = folder + "/" + mission.folder + "/Mission.TXT";
        // The marker line as written: the campaign clamps a marker onto the picture, which would hide one
        // placed off it.
        std::string markerWhere;
        std::string startWhere;
        // These start as the loaded values. Any field the file does not hold as a whole number
        // leaves the loaded value in place for the comparison below.
        int written[2] = {mission.markerX, mission.markerY};
        if (const std::vector<std::uint8_t>* bytes = Find(missionName)) {
            bool found = false;
            const std::vector<TextLine> params = Block(Lines(*bytes), "PARAMS", "ENDPARAMS", found);
            if (params.size() > 6) startWhere = "line " + std::to_string(params[6].number);
            if (params.size() > 3) {
                markerWhere = "line " + std::to_string(params[3].number);
                const auto fields = Split(params[3].text, ", \t");
                for (std::size_t k = 0; k < 2 && k < fields.size(); ++k) {
                    if (IsInt(fields[k])) written[k] = std::atoi(fields[k].c_str());
                }
            }
        }
        // A marker written off the picture, or one that differs from the loaded value, is
        // reported. If the loader clamped a written 2100 onto a 2048-wide picture, the written
        // value still fails the width test.
        if (written[0] < 0 || written[0] >= width || written[1] < 0 || written[1] >= height ||
            written[0] != mission.markerX || written[1] != mission.markerY) {
            Fault(missionName, markerWhere, "the marker " + std::to_string(written[0]) + "," + std::to_string(written[1]) +
                                                " lies outside the " + std::to_string(width) + "x" +
                                                std::to_string(height) + " campaign picture");
        }
        // Only earlier missions are compared, so each close pair is reported once, on the later
        // mission, using the loaded positions.
        for (int j = 0; j < i; ++j) {
            const game::CampaignMission& other = campaign.GetMission(j);
            const double dx = mission.markerX - other.markerX;
            const double dy = mission.markerY - other.markerY;
            // Squared distances are compared in double to avoid a square root. With dx 100 and dy
            // 60 the sum is 13600, below 14400, so a fault is reported.
            if (dx * dx + dy * dy < double{kMinMarkerSpacing} * kMinMarkerSpacing) {
                Fault(missionName, markerWhere, "the marker lies within " + std::to_string(kMinMarkerSpacing) +
                                                    " px of " + other.folder + "'s");
            }
        }
        // The start tile: a tile of the mission's map inside its playable shape.
        const game::HexCoord start = mission.startTile;
        game::HexFileImage image;
        const std::vector<std::uint8_t>* map = Find(folder + "/" + mission.folder + "/" + game::kHexMapFileName);
        // Each test runs only when the ones before it pass. The map is decoded only when present,
        // and the tile is read only when it lies below the header's width and height.
        const bool onMap = game::IsValidHex(start) && map != nullptr &&
                           game::DecodeHexMapImage(map->data(), map->size(), image) &&
                           start.column < image.header.width && start.row < image.header.height &&
                           image.At(start.column, start.row).terrain != game::kTerrainNone;
        if (!onMap) {
            Fault(missionName, startWhere,
                  "the start tile " + game::FormatHexLabel(start) + " is not a playable tile of the mission's map");
        }
    }
}

// Checks one mission's files, loads its level through the headless game, and checks settings, map,
// script and comic against each other. It adds what it finds to coverage and then plays the
// mission's days.
void DataCheck::CheckMission(HeadlessGame& headless, const game::StringTable& table, const std::set<std::string>& cast,
                             const std::string& folder, bool first, CampaignCoverage& coverage) {
    const std::string missionName = folder + "/Mission.TXT";
    const std::string scriptName = folder + "/Script.TXT";
    const std::string comicName = folder + "/comic.TXT";
    const std::string mapName = folder + "/" + game::kHexMapFileName;
    // A key fails when it is empty or when slot 1 of the campaign table returns the no-string text
    // for it.
    const auto key = [&](const std::string& file, int line, const std::string& text) {
        if (text.empty() || table.LookupInTable(text.c_str(), 1).GetNarrow() == std::string(game::StringTable::kNoString)) {
            Fault(file, "line " + std::to_string(line), "key \"" + text + "\" is not in the campaign's text table");
        }
    };
    const std::vector<std::uint8_t>* mission = Find(missionName);
    const std::vector<std::uint8_t>* script = Find(scriptName);
    const std::vector<std::uint8_t>* comic = Find(comicName);
    const std::vector<std::uint8_t>* mapBytes = Find(mapName);
    for (const auto& [file, bytes] : {std::pair{missionName, mission}, {scriptName, script}, {comicName, comic}, {mapName, mapBytes}}) {
        if (bytes == nullptr) Fault(file, "", "missing");
    }
    // All four files are reported before this return, so one run names every missing file at once.
    if (mission == nullptr || script == nullptr || comic == nullptr || mapBytes == nullptr) return;

    // The readers keep a blank after a comma in the value or argument that follows it.
    const std::vector<TextLine> missionLines = Lines(*mission);
    const std::vector<TextLine> scriptLines = Lines(*script);
    for (const auto& [file, lines] : {std::pair{missionName, &missionLines}, {scriptName, &scriptLines}}) {
        for (const TextLine& line : *lines) {
            // Lines already have their comments cut, so a comma followed by a blank inside a "//"
            // comment is not reported.
            if (line.text.find(", ") != std::string::npos || line.text.find(",\t") != std::string::npos) {
                Fault(file, "line " + std::to_string(line.number), "a blank after a comma stays in the value that follows");
            }
        }
    }

    // PARAMS: every line written out, the keys in the campaign table.
    bool found = false;
    const std::vector<TextLine> params = Block(missionLines, "PARAMS", "ENDPARAMS", found);
    std::pair<int, int> startCash{0, 0};
    int parTotal = 0;
    int goldPar = 0;
    int parLine = 0;
    // Block drops empty lines, so blank lines inside PARAMS do not count towards the seven.
    if (!found || params.size() != 7) {
        Fault(missionName, "", "[PARAMS] ... [ENDPARAMS] must hold 7 lines: three keys, marker, par turns, start cash, start tile");
    } else {
        for (int k = 0; k < 3; ++k) key(missionName, params[k].number, params[k].text);
        // The expected number of fields for the marker, par and start cash lines, in that order.
        const std::size_t counts[] = {2, 3, 2};
        for (int k = 0; k < 3; ++k) {
            const auto fields = Split(params[3 + k].text, ", \t");
            if (fields.size() != counts[k] || !std::all_of(fields.begin(), fields.end(), IsInt)) {
                Fault(missionName, "line " + std::to_string(params[3 + k].number),
                      "expected " + std::to_string(counts[k]) + " whole numbers");
            } else if (k == 2) {
                // The first number is the start cash compared with cash targets below. If PARAMS
                // is malformed, the values stay zero.
                startCash = {std::stoi(fields[0]), std::stoi(fields[1])};
            } else if (k == 1) {
                // parTotal sums the three par numbers, counting negatives as zero, and goldPar is
                // the first. For "5,8,-1" these give 13 and 5, and the mission is later played for
                // 16 days.
                for (const std::string& field : fields) parTotal += std::max(0, std::stoi(field));
                goldPar = std::stoi(fields[0]);
                parLine = params[3 + k].number;
            }
        }
        game::HexCoord start;
        if (!game::ParseHexLabel(params[6].text, start) || !game::IsValidHex(start)) {
            Fault(missionName, "line " + std::to_string(params[6].number), "\"" + params[6].text + "\" is not a tile");
        }
    }

    // The level as the campaign loading state loads it, its script watched from the first day's start on.
    const ScriptText text = CommandTexts(scriptLines);
    std::unique_ptr<ScriptWatch> watch;
    // Builds the watch at the first day start only, so it observes the script from that day on.
    // The hook is cleared after loading because it captures this function's locals by reference.
    headless.SetDayStartHook([&](int) {
        if (watch == nullptr) watch = std::make_unique<ScriptWatch>(headless.Game(), text);
    });
    const bool loaded = headless.LoadMission(folder, startCash);
    headless.SetDayStartHook(nullptr);
    if (!loaded) {
        Fault(mapName, "", "the campaign loading state does not load the level");
        return;
    }
    game::Game& g = headless.Game();
    game::Level& level = *g.GetLevel();
    game::TeamManager& teams = *g.GetTeamManager();

    Sink missionSink;
    // Loads the mission settings again, this time with a sink, so each line the reader refuses is
    // reported at its line.
    level.LoadMission(folder, &missionSink);
    for (const auto& [line, message] : missionSink.refused) Fault(missionName, "line " + std::to_string(line), message);
    const game::MissionSettings& settings = level.GetMission();
    coverage.survivor = coverage.survivor || settings.survivor;
    for (const auto& [block, list] : {std::pair{"WIN", &settings.win}, {"LOSE", &settings.lose}}) {
        const std::vector<TextLine> written = Block(missionLines, block, std::string("END") + block, found);
        // A survivor mission's WIN block is exempt from the count check, but its conditions still
        // count towards coverage.
        if (found && !(settings.survivor && std::string(block) == "WIN") && written.size() != list->size()) {
            Fault(missionName, "", std::string("[") + block + "] holds " + std::to_string(written.size()) +
                                       " lines but the reader took " + std::to_string(list->size()));
        }
        for (const game::MissionCondition& condition : *list) (std::string(block) == "WIN" ? coverage.win : coverage.lose).insert(condition.id);
    }
    for (const TextLine& line : Block(missionLines, "UNLOCK", "ENDUNLOCK", found)) {
        const int type = game::ParseUnitTypeKeyword(line.text);
        // Type 0 means the keyword names no unit type. A known type must also have its bit set in
        // the loaded mask.
        if (type == 0 || (settings.unlockMask & (1u << type)) == 0) {
            Fault(missionName, "line " + std::to_string(line.number), "\"" + line.text + "\" opens no unit type");
        }
    }
    coverage.lastMask = settings.unlockMask;

    // The sides, the start and the conditions against the map.
    std::set<int> kinds;
    for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
        if (const game::Team* team = teams.GetTeam(slot)) kinds.insert(team->GetKind());
    }
    // Neutral teams are ignored, so the remaining kinds must be exactly blue and enemy.
    kinds.erase(game::kTeamNeutral);
    if (kinds != std::set<int>{game::kTeamBlue, game::kTeamEnemy}) Fault(mapName, "", "the campaign sides must be kinds 1 and 4");
    game::HexFileImage image;
    game::DecodeHexMapImage(mapBytes->data(), mapBytes->size(), image);
    game::HexMap map;
    map.SetBattleContext(&g);
    game::LoadHexMapFromMemory(map, mapBytes->data(), mapBytes->size());
    std::vector<std::pair<game::HexCoord, int>> playerStarts;
    bool enemyHQ = false;
    int refineries = 0;
    for (int row = 0; row < image.header.height; ++row) {
        for (int column = 0; column < image.header.width; ++column) {
            const game::HexFileRecord& r = image.At(column, row);
            if (r.objectClass == game::kObjectNone) continue;
            // Only owners 0, 1 and 4 may appear on a campaign map. Each other owner is reported at
            // its tile.
            if (r.objectOwner != 0 && r.objectOwner != 1 && r.objectOwner != 4) {
                Fault(mapName, "tile " + game::FormatHexLabel(game::MakeHexCoord(column, row)),
                      "owner " + std::to_string(r.objectOwner) + ": campaign maps use 0, 1 and 4");
            }
            if (r.objectClass == game::kObjectUnitStart && r.objectOwner == game::kTeamBlue) {
                // Blue unit starts keep their unit type, which the tile-reaching check moves with.
                playerStarts.emplace_back(game::MakeHexCoord(column, row), r.objectType);
            }
            enemyHQ = enemyHQ || (r.objectClass == game::kObjectStructure && r.objectType == game::kStructureHQ &&
                                  r.objectOwner == game::kTeamEnemy);
            // Refineries of every owner are counted, which only makes the gold bound below more
            // generous.
            if (r.objectClass == game::kObjectStructure && r.objectType == game::kStructureRefinery) ++refineries;
        }
    }
    for (const game::MissionCondition& condition : settings.win) {
        const std::string where = std::string(game::WinLoseConditionName(condition.id));
        if (condition.id == game::WLC_NO_ENEMY_HQ && !enemyHQ) Fault(missionName, "", where + " but the enemy has no HQ");
        if (condition.id == game::WLC_CASHGRAB && condition.amount <= startCash.first) {
            Fault(missionName, "", where + " " + std::to_string(condition.amount) + " does not exceed the start cash " +
                                       std::to_string(startCash.first));
        }
        // Gold is a win within the first par span: on day goldPar at the latest. Every refinery of the map
        // paying the player 50 at each of its turn starts from day 1 is more than any player can hold, so a
        // target above that is out of reach of the gold par.
        const std::int64_t mostByGold = startCash.first + std::int64_t{kRefineryIncome} * refineries * goldPar;
        if (condition.id == game::WLC_CASHGRAB && goldPar > 0 && condition.amount > mostByGold) {
            Fault(missionName, "line " + std::to_string(parLine),
                  "the gold par of " + std::to_string(goldPar) + " days cannot be met: " + where + " " +
                      std::to_string(condition.amount) + " but at most " + std::to_string(mostByGold) +
                      " from the start cash and every refinery by then");
        }
        // The general and supersoldier conditions flood from each player start with that unit
        // type. Other tile conditions use the start's own unit type. One reaching start is enough.
        if (condition.id >= game::WLC_REACHTILE_GENERAL && condition.id <= game::WLC_REACHTILE_ANY) {
            bool reached = false;
            for (const auto& [hex, type] : playerStarts) {
                const int mover = condition.id == game::WLC_REACHTILE_GENERAL       ? game::UT_GENERAL
                                  : condition.id == game::WLC_REACHTILE_SUPERSOLDIER ? game::UT_SUPERSOLDIER
                                                                                     : type;
                reached = reached || Reachable(map, hex, mover).count(condition.tile.Packed()) != 0;
            }
            if (!reached) Fault(missionName, "", where + " " + condition.argument + " cannot be reached from a player start");
        }
    }
    // The level is checked as loaded, before any day is played. Survivor missions may count as won
    // already, but no mission may count as lost.
    if (const int won = level.CheckWinLose(true, teams); won != 0 && !settings.survivor) {
        Fault(missionName, "", std::string("won on day 1 by ") + game::WinLoseConditionName(won));
    }
    if (const int lost = level.CheckWinLose(false, teams); lost != 0) {
        Fault(missionName, "", std::string("lost on day 1 by ") + game::WinLoseConditionName(lost));
    }

    // The script: every block and command the file holds is loaded.
    Sink scriptSink;
    game::ScriptManager scripts(g, g);
    scripts.Init(folder);
    scripts.SetTeamManager(&teams);
    scripts.Load(&scriptSink);
    for (const auto& [line, message] : scriptSink.refused) Fault(scriptName, "line " + std::to_string(line), message);
    // Blocks are counted as the file writes them, then compared with the blocks the manager
    // loaded.
    const std::vector<std::pair<TextLine, std::vector<TextLine>>> blocks = ScriptBlocks(scriptLines);
    if (static_cast<int>(blocks.size()) != scripts.GetBlockCount()) {
        Fault(scriptName, "", std::to_string(blocks.size()) + " blocks written, " + std::to_string(scripts.GetBlockCount()) + " loaded");
    }
    // Unit names: bound by SPAWN or ASSIGNUNITNAME before a later command, block or day uses them.
    std::map<std::string, int> boundOnDay;  // name -> earliest day block that binds it
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto& [header, commands] = blocks[b];
        // Written and loaded blocks are paired by position. Written blocks beyond the loaded count
        // skip the action count check.
        const game::ScriptBlock* loaded = static_cast<int>(b) < scripts.GetBlockCount() ? scripts.GetBlock(static_cast<int>(b)) : nullptr;
        if (loaded != nullptr && loaded->GetActionCount() != static_cast<int>(commands.size())) {
            Fault(scriptName, "line " + std::to_string(header.number),
                  "block " + header.text + ": " + std::to_string(commands.size()) + " commands written, " +
                      std::to_string(loaded->GetActionCount()) + " loaded");
        }
        // "[DAY3_START]" gives day 3. Every other header gets 1<<20, so trigger blocks may use
        // names bound on any day, but names bound in them count for no other block. A name bound
        // on day d is usable only in blocks of later days, not in another block of the same day.
        int day = 1 << 20;  // trigger blocks run after the day blocks that set their triggers
        if (std::sscanf(header.text.c_str(), "[DAY%d_START]", &day) != 1) day = 1 << 20;
        std::set<std::string> boundHere;
        for (const TextLine& command : commands) {
            const auto tokens = Split(command.text, ",\t()");
            const std::string keyword = Upper(Split(command.text, ", \t()").front());
            coverage.commands.insert(keyword);
            const std::vector<std::string> args(tokens.begin() + 1, tokens.end());
            if ((keyword == "INTEL" && !args.empty())) key(scriptName, command.number, args[0]);
            if (keyword == "HELPICON" && args.size() > 1) key(scriptName, command.number, args[1]);
            if ((keyword == "INTEL" && !args.empty()) || (keyword == "HELPICON" && args.size() > 1)) {
                const std::string& text = args[keyword == "INTEL" ? 0 : 1];
                // The campaigns folder is the mission folder cut at its last '/'. Each language
                // lacking text for the key is reported.
                for (const std::string& language : LanguagesWithoutText(folder.substr(0, folder.rfind('/')), text)) {
                    Fault(scriptName, "line " + std::to_string(command.number),
                          "block " + header.text + ": key \"" + text + "\" has no text in language \"" + language + "\"");
                }
            }
            // A temporary marker that is erased after the loop, so it never counts as a command.
            if (first && keyword == "HELPICON") coverage.commands.insert("first mission teaches");
            std::vector<std::string> uses;
            // SPAWN binds its first argument and ASSIGNUNITNAME binds its second. PICKUPUNIT uses
            // two names, and the listed commands use none. Every other command with arguments
            // treats its first argument as a unit name.
            if (keyword == "SPAWN" && !args.empty()) {
                boundHere.insert(args[0]);
            } else if (keyword == "ASSIGNUNITNAME" && args.size() > 1) {
                boundHere.insert(args[1]);
            } else if (keyword == "PICKUPUNIT" && args.size() > 1) {
                uses = {args[0], args[1]};
            } else if (keyword != "INTEL" && keyword != "WAITINTEL" && keyword != "PAUSE" && keyword != "HELPICON" &&
                       keyword != "CAMSCROLL" && keyword != "HOTSPOT" && keyword != "ADDTRIGGER" && !args.empty()) {
                uses = {args[0]};
            }
            for (const std::string& used : uses) {
                const auto bound = boundOnDay.find(used);
                // A name passes when it was bound earlier in this block or in a block of an
                // earlier day.
                if (boundHere.count(used) == 0 && (bound == boundOnDay.end() || bound->second >= day)) {
                    Fault(scriptName, "line " + std::to_string(command.number), "unit name \"" + used + "\" is not bound before it is used");
                }
            }
        }
        // emplace keeps the first binding in file order if a later block binds the same name
        // again.
        for (const std::string& name : boundHere) boundOnDay.emplace(name, day);
    }
    if (first && coverage.commands.erase("first mission teaches") == 0) {
        Fault(scriptName, "", "the first mission does not teach with HELPICON");
    }

    // The comic, as the comic player reads it.
    int events = 0;
    double lastTime = 0.0;
    std::string lastKeyword;
    for (const TextLine& line : Lines(*comic)) {
        if (line.text.empty()) continue;
        const std::string where = "line " + std::to_string(line.number);
        const auto fields = Split(line.text, ", \t");
        // Each comic line is a time, a keyword and, for four keywords, a third field giving a
        // picture or a text key.
        const std::string keyword = fields.size() > 1 ? Upper(fields[1]) : "";
        const bool needsArgument = keyword == "LEFTON" || keyword == "RIGHTON" || keyword == "LSPEAK" || keyword == "RSPEAK";
        const bool known = needsArgument || keyword == "LEFTOFF" || keyword == "RIGHTOFF" || keyword == "FINISHED";
        char* end = nullptr;
        // strtod must use up the whole time field. "1.5" passes and "1.5s" is reported.
        const double time = std::strtod(fields[0].c_str(), &end);
        if (!known || *end != '\0' || (needsArgument && fields.size() < 3)) {
            Fault(comicName, where, "not an event the comic player reads: \"" + line.text + "\"");
            continue;
        }
        // Equal times are allowed. Since lastTime starts at 0, a negative first time is reported.
        // Rejected lines do not move lastTime.
        if (time < lastTime) Fault(comicName, where, "events must come in time order");
        lastTime = time;
        if ((keyword == "LEFTON" || keyword == "RIGHTON") && cast.count(Upper(fields[2])) == 0) {
            Fault(comicName, where, "picture \"" + fields[2] + "\" is not in the cast list");
        }
        if (keyword == "LSPEAK" || keyword == "RSPEAK") key(comicName, line.number, fields[2]);
        // Only accepted lines count, both towards the limit of 31 and as the last keyword.
        ++events;
        lastKeyword = keyword;
    }
    if (events > kMaxComicEvents) {
        Fault(comicName, "", std::to_string(events) + " events: the comic player takes at most 31 and plays its wait comic instead");
    }
    // An empty comic leaves lastKeyword empty, so it is reported as not ending with FINISHED.
    if (lastKeyword != "FINISHED") Fault(comicName, "", "the last event must be FINISHED");

    // The mission played without orders for its par turns and three days more.
    CheckScriptHexes(level.GetHexMap(), scriptName, text);
    // Plays the par total plus three days, passing the watch created during loading and the
    // command texts it checks.
    PassMissionDays(headless, scriptName, parTotal + 3, text, watch);
}

}  // namespace datacheck

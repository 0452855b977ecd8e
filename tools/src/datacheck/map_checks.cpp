// The skirmish and pass-and-play maps: each listed map loads as the game loads it, is the same under a half
// turn, gives both sides what a battle needs, and lets each side's engineers reach what they must capture.
#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <set>
#include <string>
#include <tuple>

#include "datacheck/data_check.h"
#include "datacheck/headless_game.h"
#include "engine/platform/script_reader.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_map_file.h"
#include "game/battle/hex_map_source.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/level/level.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"

namespace datacheck {

namespace {

// Each folder name read from the list is appended to this prefix. The first entry is then
// compared, ignoring case, with this prefix followed by CloseQuarters.
constexpr const char* kSkirmishFolder = "Campaigns/Skirmish/";
constexpr const char* kMapList = "Campaigns/Skirmish/standardpassandplaymaps.TXT";
// If the list names fewer folders than this, it is a fault. The fault text writes the number out
// as 6, so the two must be changed together.
constexpr int kMinimumMaps = 6;

using game::HexCoord;
using game::HexFileImage;
using game::HexFileRecord;

// Builds the location label used in faults, such as "tile " followed by the game's hex label.
std::string Tile(HexCoord hex) { return "tile " + game::FormatHexLabel(hex); }

// Turns blue into green and green into blue. Every other owner, neutral included, comes back
// unchanged, so under the half turn a neutral object must face a neutral object.
int SwapSides(int owner) { return owner == game::kTeamBlue ? game::kTeamGreen : owner == game::kTeamGreen ? game::kTeamBlue : owner; }

// What stands on each tile, with three-hex buildings spread over their footprints: (class, type, owner, flag).
using Occupant = std::tuple<int, int, int, int>;

// Returns one entry per record, indexed as row * width + column. Tiles with nothing on them keep
// an all-zero tuple. A structure writes its occupant onto every hex of its footprint, so each hex
// of a building compares against the matching hex of its image. Footprint hexes that fall off the
// grid are dropped, and where footprints overlap, the later record in row-major order wins.
std::vector<Occupant> Occupants(const HexFileImage& image) {
    // The row * width + column indexing below assumes the image holds width * height records.
    std::vector<Occupant> out(image.records.size());
    for (int row = 0; row < image.header.height; ++row) {
        for (int column = 0; column < image.header.width; ++column) {
            const HexFileRecord& r = image.At(column, row);
            if (r.objectClass == game::kObjectNone) continue;
            // The fourth slot holds the record's immobile flag, so a fixed object and a free one
            // of the same type count as different.
            const Occupant occupant{r.objectClass, r.objectType, r.objectOwner, r.immobile};
            const auto hexes = r.objectClass == game::kObjectStructure
                                   ? game::StructureFootprint(game::MakeHexCoord(column, row), r.objectType, r.mirrored != 0)
                                   : std::vector<HexCoord>{game::MakeHexCoord(column, row)};
            for (HexCoord hex : hexes) {
                if (hex.column >= 0 && hex.row >= 0 && hex.column < image.header.width && hex.row < image.header.height) {
                    out[static_cast<std::size_t>(hex.row * image.header.width + hex.column)] = occupant;
                }
            }
        }
    }
    return out;
}

// The first tile that differs from its image under a half turn about the centre of the used tiles, with
// sides 1 and 2 swapped; empty when the map is symmetric.
std::pair<std::string, std::string> FindAsymmetry(const HexFileImage& image) {
    // The minimum starts above any real value and the maximum below it. A maxColumn still at -1
    // afterwards means no tile has terrain.
    int minColumn = image.header.width, maxColumn = -1, minY = 1 << 20, maxY = -1;
    for (int row = 0; row < image.header.height; ++row) {
        for (int column = 0; column < image.header.width; ++column) {
            if (image.At(column, row).terrain == game::kTerrainNone) continue;
            // Doubling the row keeps the half-row offset a whole number. For example, column 3,
            // row 2 gives y = 4, and column 4, row 2 gives y = 5.
            const int y = 2 * row + ((column & 1) == 0 ? 1 : 0);  // even columns stand half a row lower
            minColumn = std::min(minColumn, column), maxColumn = std::max(maxColumn, column);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxColumn < 0) return {"", "no used tile"};
    // The half turn sends a column to minColumn + maxColumn - column. When that sum is odd, every
    // column lands on one of the other parity, for example columns 0 to 9 send column 2 to 7. The
    // offset rows then cannot line up.
    if ((minColumn + maxColumn) % 2 != 0) {
        return {"", "an even number of used columns: a half turn would break the hex parity"};
    }
    const std::vector<Occupant> occupants = Occupants(image);
    for (int row = 0; row < image.header.height; ++row) {
        for (int column = 0; column < image.header.width; ++column) {
            const HexFileRecord& a = image.At(column, row);
            const HexCoord hex = game::MakeHexCoord(column, row);
            // Example: with used columns 2 to 8, column 3 turns to column 7 and column 5 turns to
            // itself.
            const int turnedColumn = minColumn + maxColumn - column;
            const int turnedY = minY + maxY - (2 * row + ((column & 1) == 0 ? 1 : 0));
            const int turnedRow = (turnedY - ((turnedColumn & 1) == 0 ? 1 : 0)) / 2;
            // The turned tile may still fall outside the grid, because the bounds come from used
            // tiles only.
            const bool inside = turnedColumn >= 0 && turnedColumn < image.header.width && turnedRow >= 0 &&
                                turnedRow < image.header.height;
            if (!inside) {
                // A used tile whose image is off the grid is a fault. An unused tile there is
                // ignored.
                if (a.terrain != game::kTerrainNone) return {Tile(hex), "its half-turn image lies off the map"};
                continue;
            }
            const HexFileRecord& b = image.At(turnedColumn, turnedRow);
            const std::string image_label = game::FormatHexLabel(game::MakeHexCoord(turnedColumn, turnedRow));
            // The ground layers must match exactly; unlike owners, nothing in them is swapped.
            if (a.terrain != b.terrain || a.level != b.level || a.overlay != b.overlay || a.height != b.height) {
                return {Tile(hex), "terrain, level, road or height differ from its half-turn image " + image_label};
            }
            // The tuple is taken as a copy, so swapping its owner leaves the shared occupant table
            // untouched. Class, type and the immobile flag must match as they are.
            auto mine = occupants[static_cast<std::size_t>(row * image.header.width + column)];
            const auto& theirs = occupants[static_cast<std::size_t>(turnedRow * image.header.width + turnedColumn)];
            std::get<2>(mine) = SwapSides(std::get<2>(mine));
            if (mine != theirs) {
                return {Tile(hex), "what stands here differs from its half-turn image " + image_label +
                                       " (sides 1 and 2 swapped)"};
            }
        }
    }
    // An empty message tells the caller that the map passed.
    return {};
}

// Every hex an engineer can walk to from the start.
std::set<std::uint32_t> Walkable(const game::HexMap& map, HexCoord start) {
    // This is a breadth-first flood keyed by packed coordinates. A step counts only when the
    // neighbour exists and its engineer step cost is above zero. The start hex is always in the
    // result, even when it cannot be walked.
    std::set<std::uint32_t> seen = {start.Packed()};
    std::deque<HexCoord> open = {start};
    while (!open.empty()) {
        const HexCoord hex = open.front();
        open.pop_front();
        for (int d = 0; d < game::kDirectionCount; ++d) {
            HexCoord next;
            if (!game::HexNeighbour(hex, d, next) || map.GetStepCost(hex, next, game::UT_ENGINEER) <= 0.0f) continue;
            // The insert succeeds only the first time a hex is seen, so each hex is queued once
            // and the loop ends.
            if (seen.insert(next.Packed()).second) open.push_back(next);
        }
    }
    return seen;
}

// True when a walkable hex touches one of the building's hexes.
bool Reaches(const std::set<std::uint32_t>& walkable, const std::vector<HexCoord>& footprint) {
    // Only the neighbours of the footprint are tested, not the footprint hexes themselves, so an
    // engineer must be able to stand beside the building.
    for (HexCoord hex : footprint) {
        for (int d = 0; d < game::kDirectionCount; ++d) {
            HexCoord next;
            if (game::HexNeighbour(hex, d, next) && walkable.count(next.Packed()) != 0) return true;
        }
    }
    return false;
}

// A structure's anchor hex paired with its raw map record, gathered by CheckMap for the side,
// reach and level checks.
struct Placed {
    HexCoord hex;
    HexFileRecord record;
};

// The words by which the map picker's texts name a structure type: a word that starts with one of them names it.
struct StructureWord {
    // Matched as a prefix at the start of a word, so a stem such as "factor" also matches
    // "factory" and "factories".
    const char* word;  // lower case
    // Used only in the fault text.
    const char* name;  // with its article
    // Compared against the record's objectType.
    int type;
};
// Several words share one type, for example airport and airfield. The table order fixes the order
// of NamedStructures' output.
constexpr StructureWord kStructureWords[] = {
    {"build pad", "a build pad", game::kStructureBuildPad},  {"factor", "a factory", game::kStructureFactory},
    {"airport", "an airport", game::kStructureAirport},       {"airfield", "an airport", game::kStructureAirport},
    {"dockyard", "a dockyard", game::kStructureDockyard},    {"shipyard", "a dockyard", game::kStructureDockyard},
    {"harbo", "a dockyard", game::kStructureDockyard},       {"barracks", "a barracks", game::kStructureBarracks},
    {"hq", "an HQ", game::kStructureHQ},                      {"headquarters", "an HQ", game::kStructureHQ},
    {"repair", "a repair station", game::kStructureRepairS}, {"refiner", "a refinery", game::kStructureRefinery},
    {"radio", "a radio mast", game::kStructureRadio},        {"silo", "a silo", game::kStructureSilo},
    {"supply", "a supply shed", game::kStructureSupplyShed},
};

// The structure types a text names, each once, in the order of kStructureWords.
std::vector<const StructureWord*> NamedStructures(const std::string& text) {
    std::string lower = text;
    // The argument is cast to unsigned char before tolower, which keeps bytes above 127 well
    // defined.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
    std::vector<const StructureWord*> out;
    std::set<int> seen;
    for (const StructureWord& entry : kStructureWords) {
        // Each occurrence is tried in turn, starting one character on, until one passes the
        // boundary tests.
        for (std::size_t at = lower.find(entry.word); at != std::string::npos; at = lower.find(entry.word, at + 1)) {
            // The word must start a word. Only a preceding lower-case letter rejects it, so digits
            // and punctuation count as boundaries.
            if (at > 0 && isLetter(lower[at - 1])) continue;
            const std::size_t end = at + std::char_traits<char>::length(entry.word);
            // Only "hq" must also end a word. For example, "hqs" is rejected, while the stems may
            // run on, as "refiner" does into "refinery".
            if (entry.type == game::kStructureHQ && end < lower.size() && isLetter(lower[end])) continue;
            // Only the first accepted occurrence of a word matters. A type already found through
            // another word, such as "shipyard" after "dockyard", is not added again.
            if (seen.insert(entry.type).second) out.push_back(&entry);
            break;
        }
    }
    return out;
}

}  // namespace

// Reads the folder list, checks its length and first entry, and then checks every listed map with
// one shared headless game.
void DataCheck::CheckSkirmishMaps() {
    const std::vector<std::uint8_t>* list = Find(kMapList);
    if (list == nullptr) {
        Fault(kMapList, "", "missing");
        return;
    }
    engine::ScriptReader reader;
    reader.LoadFromImage(list->data(), list->size(), "standardpassandplaymaps");
    std::vector<std::string> folders;
    // Reading stops at the first line of length zero, so any folders after a blank line are never
    // checked.
    for (engine::WideString line = reader.ReadLine(); line.Length() != 0; line = reader.ReadLine()) {
        folders.push_back(kSkirmishFolder + std::string(line.GetNarrow()));
    }
    if (folders.size() < kMinimumMaps) {
        Fault(kMapList, "", "lists " + std::to_string(folders.size()) + " maps, fewer than 6");
    }
    // Both sides are upper-cased, so the case of the listed name does not matter. An empty list is
    // reported here as well as by the count.
    if (folders.empty() || Upper(folders.front()) != Upper(std::string(kSkirmishFolder) + "CloseQuarters")) {
        Fault(kMapList, "line 1", "the profile's default map CloseQuarters must come first");
    }
    // The game is built only after the list checks, so faults in the list are reported even when
    // the unit tables fail to load.
    HeadlessGame game;
    if (!game.UnitAssetsLoaded()) {
        Fault("Units/BasicParams.TXT", "", "the game does not load the unit tables, so no map can be checked");
        return;
    }
    for (const std::string& folder : folders) CheckMap(game, folder);
}

// Loads the map as the game does, then decodes the raw records for the checks that follow: the
// picker files, the half-turn symmetry, the sides' buildings and starts, the picker texts,
// engineer reach, and finally the level as loaded in both game states. An early return happens
// only when the map file is missing or refused.
void DataCheck::CheckMap(HeadlessGame& headless, const std::string& folder) {
    const std::string mapName = folder + "/" + game::kHexMapFileName;
    const std::vector<std::uint8_t>* bytes = Find(mapName);
    if (bytes == nullptr) {
        Fault(mapName, "", "missing");
        return;
    }
    game::HexMap map;
    // GetMoveCost and GetStepCost below read the unit tables through this context, so it must be
    // set before the map is used.
    map.SetBattleContext(&headless.Game());  // the unit tables for movement costs
    // Serves every file the map reader asks for from the checker's own entries, copying the bytes.
    const auto loader = [this](const std::string& path, std::vector<std::uint8_t>& out) {
        const std::vector<std::uint8_t>* found = Find(path);
        if (found != nullptr) out = *found;
        return found != nullptr;
    };
    // Loading from memory is repeated only to obtain the reader's reason text; its result is not
    // used.
    if (!game::LoadHexMap(map, folder, loader)) {
        std::string reason;
        game::LoadHexMapFromMemory(map, bytes->data(), bytes->size(), &reason);
        Fault(mapName, "", "refused by the map reader: " + reason);
        return;
    }
    HexFileImage image;
    // The raw records keep the owner, the mirrored flag and the object classes that the checks
    // below walk tile by tile.
    game::DecodeHexMapImage(bytes->data(), bytes->size(), image);

    // The map picker's files.
    const std::string detailsName = folder + "/details.TXT";
    std::string pickerText;  // the title and the description the map picker shows
    int usedTiles = 0;
    // The size class is judged by the tiles that have terrain, not by the grid's width times
    // height.
    for (const HexFileRecord& record : image.records) usedTiles += record.terrain != game::kTerrainNone ? 1 : 0;
    if (const std::vector<std::uint8_t>* details = Find(detailsName)) {
        engine::ScriptReader text;
        text.LoadFromImage(details->data(), details->size(), "details");
        int size = -1;
        // Every line read is appended to pickerText, an empty one included. The function returns
        // false for an empty line, so a blank title or subtitle fails the check.
        const auto readText = [&] {
            const engine::WideString line = text.ReadLine();
            pickerText += std::string(line.GetNarrow()) + "\n";
            return line.Length() != 0;
        };
        // The reads must come in this order: the keyword, then the title, the subtitle and the
        // size class. A failure skips the later reads.
        if (text.FindKeyword("NAMES", true) != 1 || !readText() || !readText() || text.ReadInt(size) != 1) {
            Fault(detailsName, "", "needs [NAMES] with a title, a subtitle and a size class");
        } else if (size != (usedTiles <= 300 ? 0 : usedTiles <= 800 ? 1 : 2)) {
            Fault(detailsName, "", "size class " + std::to_string(size) + " does not fit " + std::to_string(usedTiles) +
                                       " used tiles (0 up to 300, 1 up to 800, 2 above)");
        }
    } else {
        Fault(detailsName, "", "missing");
    }
    if (Find(folder + "/thumbnail.png") == nullptr) Fault(folder + "/thumbnail.png", "", "missing");

    // An empty message means the map is symmetric; otherwise the tile and the reason are reported.
    if (const auto [where, message] = FindAsymmetry(image); !message.empty()) Fault(mapName, where, message);

    // The sides' buildings and starts.
    std::vector<Placed> structures;
    // Any neutral object that is not of the feature class sets this, whatever its class.
    bool neutrals = false;
    for (int row = 0; row < image.header.height; ++row) {
        for (int column = 0; column < image.header.width; ++column) {
            const HexFileRecord& r = image.At(column, row);
            const HexCoord hex = game::MakeHexCoord(column, row);
            if (r.objectClass == game::kObjectNone) continue;
            if (r.objectOwner != game::kTeamNeutral && r.objectOwner != game::kTeamBlue && r.objectOwner != game::kTeamGreen) {
                Fault(mapName, Tile(hex), "owner " + std::to_string(r.objectOwner) + ": maps of this list use 0, 1 and 2");
            }
            if (r.objectClass == game::kObjectStructure) structures.push_back({hex, r});
            if (r.objectOwner == game::kTeamNeutral && r.objectClass != game::kObjectFeature) neutrals = true;
            // A unit start must stand where its own unit type has a move cost above zero.
            if (r.objectClass == game::kObjectUnitStart && map.GetMoveCost(hex, r.objectType) <= 0.0f) {
                Fault(mapName, Tile(hex), "a unit of type " + std::to_string(r.objectType) + " starts where it cannot stand");
            }
        }
    }
    // Counts the placed structures of one owner and one type.
    const auto count = [&](int owner, int type) {
        return std::count_if(structures.begin(), structures.end(), [&](const Placed& p) {
            return p.record.objectOwner == owner && p.record.objectType == type;
        });
    };
    // A pad beside any hex of the building, as the level links them.
    const auto padBeside = [&](const Placed& building) {
        const auto footprint =
            game::StructureFootprint(building.hex, building.record.objectType, building.record.mirrored != 0);
        for (const Placed& pad : structures) {
            if (pad.record.objectType != game::kStructureBuildPad) continue;
            for (HexCoord hex : footprint) {
                for (int d = 0; d < game::kDirectionCount; ++d) {
                    if (game::HexStep(hex, d) == pad.hex) return &pad;
                }
            }
        }
        return static_cast<const Placed*>(nullptr);
    };
    // Each side needs exactly one HQ and at least one refinery. For barracks and for factories, at
    // least one of its own must have a pad beside it.
    for (int side : {game::kTeamBlue, game::kTeamGreen}) {
        const std::string who = "side " + std::to_string(side);
        if (count(side, game::kStructureHQ) != 1) Fault(mapName, "", who + " needs exactly one HQ");
        if (count(side, game::kStructureRefinery) == 0) Fault(mapName, "", who + " has no refinery");
        for (int producer : {game::kStructureBarracks, game::kStructureFactory}) {
            const bool withPad = std::any_of(structures.begin(), structures.end(), [&](const Placed& p) {
                return p.record.objectOwner == side && p.record.objectType == producer && padBeside(p) != nullptr;
            });
            if (!withPad) {
                Fault(mapName, "", who + (producer == game::kStructureBarracks ? " has no barracks" : " has no factory") +
                                       " with a build pad");
            }
        }
    }
    if (!neutrals) Fault(mapName, "", "no neutral structure stands between the sides");
    // The picker's texts promise only buildings the map holds.
    for (const StructureWord* named : NamedStructures(pickerText)) {
        const bool held = std::any_of(structures.begin(), structures.end(),
                                      [&](const Placed& p) { return p.record.objectType == named->type; });
        if (!held) Fault(detailsName, "", std::string("the map picker's text names ") + named->name + ", but the map has none");
    }

    // Engineers from each barracks pad reach every neutral structure and the enemy HQ, unless the side can
    // cross by sea or air.
    for (const Placed& barracks : structures) {
        // Neutral barracks are skipped. Any other owner, including one outside sides 1 and 2, is
        // checked.
        if (barracks.record.objectType != game::kStructureBarracks || barracks.record.objectOwner == game::kTeamNeutral) continue;
        const Placed* pad = padBeside(barracks);
        if (pad == nullptr) continue;
        const int side = barracks.record.objectOwner;
        // One dockyard or airport of the side is enough to skip every reach check for all of its
        // barracks.
        const bool seaOrAir = count(side, game::kStructureDockyard) + count(side, game::kStructureAirport) > 0;
        const std::set<std::uint32_t> walkable = Walkable(map, pad->hex);
        for (const Placed& target : structures) {
            const int owner = target.record.objectOwner;
            // The targets are neutral structures other than build pads, and the HQ of the other
            // side.
            const bool wanted = owner == game::kTeamNeutral
                                    ? target.record.objectType != game::kStructureBuildPad
                                    : owner == SwapSides(side) && target.record.objectType == game::kStructureHQ;
            if (!wanted || seaOrAir) continue;
            if (!Reaches(walkable, game::StructureFootprint(target.hex, target.record.objectType, target.record.mirrored != 0))) {
                Fault(mapName, Tile(target.hex), "an engineer of side " + std::to_string(side) + " cannot walk here from the barracks pad at " +
                                                     game::FormatHexLabel(pad->hex));
            }
        }
    }

    // The level as the game loads it for pass-and-play and for skirmish.
    for (int state : {game::kGameLoadPassAndPlay, game::kGameLoadSkirmish}) {
        const std::string mode = state == game::kGameLoadSkirmish ? "skirmish" : "pass-and-play";
        if (!headless.LoadMap(state, folder)) {
            Fault(mapName, "", "the " + mode + " loading state does not load the level");
            continue;
        }
        game::Game& g = headless.Game();
        const game::StructureManager& manager = g.GetLevel()->GetStructureManager();
        for (const Placed& placed : structures) {
            // The level is expected to hold a structure of the same type at each anchor hex the
            // map file gives.
            const game::Structure* found = manager.FindAtHex(placed.hex);
            if (found == nullptr || found->GetType() != placed.record.objectType) {
                Fault(mapName, Tile(placed.hex), "the level made no structure of type " + std::to_string(placed.record.objectType) + " here");
            } else if (placed.record.objectType == game::kStructureBuildPad && found->GetLinkedStructure() == nullptr) {
                Fault(mapName, Tile(placed.hex), "a build pad linked to no building");
            }
        }
        std::set<int> kinds;
        // The team kinds are gathered from every slot, and neutral is then removed. For skirmish
        // the expected set is blue and the enemy kind; for pass-and-play it is blue and green.
        for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
            if (const game::Team* team = g.GetTeamManager()->GetTeam(slot)) kinds.insert(team->GetKind());
        }
        std::set<int> expected = {game::kTeamBlue, state == game::kGameLoadSkirmish ? game::kTeamEnemy : game::kTeamGreen};
        kinds.erase(game::kTeamNeutral);
        if (kinds != expected) {
            std::string found;
            for (int kind : kinds) found += (found.empty() ? "" : ", ") + std::to_string(kind);
            Fault(mapName, "", "the " + mode + " sides are {" + found + "}");
        }
        // Right after loading, neither a win nor a loss may already hold.
        if (state == game::kGameLoadSkirmish && (g.CheckSkirmishWin() || g.CheckSkirmishLoss())) {
            Fault(mapName, "", "the skirmish is already decided on day 1 (condition " + std::to_string(g.GetEndCondition()) + ")");
        }
    }
}

}  // namespace datacheck

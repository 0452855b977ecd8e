// The script of a campaign mission: its texts in every shipped language, the hexes its commands name, and the
// mission played without orders: every side ends its turn as soon as no script block runs, day after day,
// while the mission's own script runs as in the game. Each trigger hex the script sets is reached
// by a unit of the player's side sent onto it, so that its block runs as when a player walks there. The day
// blocks must finish, no command may fail or come to nothing and nothing may be left running; a turn that
// never ends means a block waits for ever.
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datacheck/data_check.h"
#include "datacheck/headless_game.h"
#include "datacheck/script_watch.h"
#include "engine/platform/script_reader.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_map.h"
#include "game/core/string_table.h"
#include "game/level/level.h"
#include "game/level/script_block.h"
#include "game/level/script_manager.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/move_orders.h"
#include "game/units/unit.h"

namespace datacheck {

namespace {

constexpr float kFrameSeconds = 0.02f;
// Game time one side's turn may take while blocks run (pauses, scrolls, walking units) before it has hung.
constexpr int kTurnLimitFrames = 300 * 50;
// Foot soldiers walk onto trigger hexes: they cross the most kinds of ground.
constexpr int kTriggerWalker = game::UT_GRUNT;

// The day of a "DAYn_START" block; 0 for any other name.
int DayOfBlock(const std::string& name) {
    int day = 0;
    char tail = 0;
    return std::sscanf(name.c_str(), "DAY%d_STAR%c", &day, &tail) == 2 && tail == 'T' ? day : 0;
}

// Sends a unit of the player's side onto the trigger hex, as a player walking there would: the one already
// standing on it is told it has arrived; otherwise a foot soldier made on a free hex near it walks onto it.
// Returns the id of the unit made (0 when none was), which the caller removes once it has arrived.
int WalkOntoTrigger(game::Game& g, game::HexCoord hex) {
    game::TeamManager& teams = *g.GetTeamManager();
    game::ScriptManager& scripts = g.GetLevel()->GetScriptManager();
    if (teams.FindUnitAt(hex) != nullptr) {
        scripts.SetInputHex(hex);
        scripts.StartTriggeredBlocks();
        return 0;
    }
    game::Team* blue = teams.FindTeam(game::kTeamBlue);
    game::HexCoord near[4];
    int count = 4;
    if (blue == nullptr || !g.GetLevel()->GetHexMap().FindNearbyFreeHexes(hex, near, count)) return 0;
    for (int i = 0; i < count; ++i) {
        if (near[i] == hex) continue;  // the free hex itself is among those near it
        const int id = blue->SpawnUnit(kTriggerWalker, near[i], 0, false, 1.0f);
        game::Unit* walker = id != 0 ? teams.FindUnitById(id) : nullptr;
        if (walker == nullptr) continue;
        walker->SetScripted(true);
        walker->QueueOrder(std::make_unique<game::MoveOrder>(hex));
        return id;
    }
    return 0;
}

}  // namespace

std::vector<std::string> DataCheck::LanguagesWithoutText(const std::string& campaignFolder, const std::string& key) {
    if (languageCampaign_ != campaignFolder) {
        languageTables_.clear();
        languageCampaign_ = campaignFolder;
        for (const auto& [name, entry] : entries_) {
            if (name.rfind("LOCALE/", 0) != 0 || name.find('/', 7) != std::string::npos) continue;
            // The reader may hand out the name upper-cased; the game names its locale files in lower case.
            std::string code = entry.first.substr(7, entry.first.rfind('.') - 7);
            for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            auto table = std::make_unique<game::StringTable>();
            table->Init();
            const std::string files[2] = {entry.first, campaignFolder + "/Locale/" + code + ".txt"};
            for (int index = 0; index < 2; ++index) {
                const std::vector<std::uint8_t>* bytes = Find(files[index]);
                if (bytes == nullptr) continue;
                engine::ScriptReader reader;
                reader.LoadFromImage(bytes->data(), bytes->size(), code.c_str());
                table->ReadTable(index, reader);
            }
            languageTables_[code] = std::move(table);
        }
    }
    std::vector<std::string> missing;
    for (const auto& [code, table] : languageTables_) {
        if (table->Lookup(key.c_str()).GetNarrow() == std::string(game::StringTable::kNoString)) missing.push_back(code);
    }
    return missing;
}

void DataCheck::CheckScriptHexes(const game::HexMap& map, const std::string& scriptName, const ScriptText& text) {
    for (const auto& [block, commands] : text) {
        for (const ScriptCommandText& c : commands) {
            // Which argument is a hex, and whether a unit must stand there.
            int at = -1;
            bool stands = false;
            if (c.keyword == "SPAWN") at = 2, stands = true;
            if (c.keyword == "MOVEUNIT" && c.args.size() > 1 && Upper(c.args[1]) != "INPUTLOC") at = 1, stands = true;
            if (c.keyword == "ASSIGNUNITNAME") at = 0, stands = true;
            if (c.keyword == "HELPICON" || c.keyword == "CAMSCROLL" || c.keyword == "HOTSPOT" || c.keyword == "ADDTRIGGER") at = 0;
            game::HexCoord hex;
            if (at < 0 || static_cast<std::size_t>(at) >= c.args.size() || !game::ParseHexLabel(c.args[at], hex)) continue;
            const std::string where = "line " + std::to_string(c.line);
            const game::HexTile& tile = map.GetTile(hex);
            if (tile.terrain == game::kTerrainNone) {
                Fault(scriptName, where, "block [" + block + "]: " + c.args[at] + " is off the map");
            } else if (stands && tile.objectClass == game::kObjectStructure && tile.objectType != game::kStructureBuildPad) {
                Fault(scriptName, where, "block [" + block + "]: " + c.args[at] +
                                             " lies inside a structure, where a unit can stand but no route leaves");
            }
        }
    }
}

void DataCheck::PassMissionDays(HeadlessGame& headless, const std::string& scriptName, int days, const ScriptText& text,
                                std::unique_ptr<ScriptWatch>& watched) {
    game::Game& g = headless.Game();
    game::TeamManager& teams = *g.GetTeamManager();
    game::ScriptManager& scripts = g.GetLevel()->GetScriptManager();
    if (watched == nullptr) watched = std::make_unique<ScriptWatch>(g, text);
    ScriptWatch& watch = *watched;
    std::vector<game::HexCoord> triggers;
    int walker = 0;
    int lastTurn = -1;
    int turnFrames = 0;
    bool ended = false;
    while (teams.GetDay() <= days) {
        headless.RunFrames(1, kFrameSeconds);
        watch.Settle();
        for (game::HexCoord hex : watch.TakeNewTriggers()) triggers.push_back(hex);
        const int state = g.GetState();
        if (state == game::kGameWon || state == game::kGameLost) {
            ended = true;
            break;
        }
        const int turn = teams.GetDay() * game::kTeamKindCount + teams.GetCurrentSlot();
        turnFrames = turn == lastTurn ? turnFrames + 1 : 0;
        lastTurn = turn;
        const game::Team* team = teams.GetCurrentTeam();
        if (turnFrames > kTurnLimitFrames) {
            Fault(scriptName, "", "day " + std::to_string(teams.GetDay()) + ": the turn of side " +
                                      std::to_string(team != nullptr ? team->GetKind() : -1) +
                                      " does not end without orders (state " + std::to_string(state) + ")");
            break;
        }
        if (state != game::kGameSideTurn || g.IsAnyBlockRunning() || teams.IsBusy()) continue;
        if (walker != 0) {
            // The walker has arrived (or stopped) and its block has run: it leaves the battle again.
            if (game::Unit* unit = teams.FindUnitById(walker)) unit->Kill(true, nullptr);
            walker = 0;
            continue;
        }
        if (team != nullptr && team->GetKind() == game::kTeamBlue && !triggers.empty()) {
            walker = WalkOntoTrigger(g, triggers.front());
            triggers.erase(triggers.begin());
            continue;
        }
        g.SetState(game::kGameBetweenTurns);
    }
    watch.Finish();
    for (const auto& [line, message] : watch.Faults()) Fault(scriptName, line > 0 ? "line " + std::to_string(line) : "", message);

    // The day blocks of the days that were played out; the day the battle ended may stop its block.
    const int lastFullDay = ended ? teams.GetDay() - 1 : days;
    for (int b = 0; b < scripts.GetBlockCount(); ++b) {
        const game::ScriptBlock& block = *scripts.GetBlock(b);
        const std::string name = Upper(block.GetName().GetNarrow());
        const auto lines = text.find(name);
        const auto lineOf = [&](int command) {
            const bool known = lines != text.end() && command < static_cast<int>(lines->second.size());
            return known ? "line " + std::to_string(lines->second[static_cast<std::size_t>(command)].line) : std::string();
        };
        const int day = DayOfBlock(name);
        if (day > lastFullDay) continue;
        if (block.IsRunning()) {
            Fault(scriptName, lineOf(block.GetCurrentCommand()),
                  "block [" + name + "] is still running after day " + std::to_string(lastFullDay) + ", at this command");
        } else if (day > 0 && !block.IsDone()) {
            Fault(scriptName, "", "block [" + name + "] did not run to its end on its day");
        }
    }
}

}  // namespace datacheck

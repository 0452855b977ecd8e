/*
 * Checks a mission's script while it is played. Registered as the observer of every script block,
 * it is handed each command in BeforeCommand and AfterCommand. There it finds the command's text
 * by block name and index, records faults, and queues what a move or a drop must lead to. Settle
 * is meant to be called after each frame: it judges those expectations once their units come to
 * rest. TakeNewTriggers hands each trigger hex set by ADDTRIGGER to the caller once. Finish
 * reports what is still pending and any block that never ran. The level's script manager must
 * outlive the watch, because the destructor detaches it from every block.
 */
#include "datacheck/script_watch.h"

#include <cstdio>

#include "datacheck/data_check.h"
#include "engine/core/wide_string.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_map_source.h"
#include "game/battle/hex_path.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/level/script_commands.h"
#include "game/level/script_manager.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace datacheck {

namespace {

// The day of a "DAYn_START" block; 0 for any other name, -1 for a day name whose number is below 1.
int DayOfBlock(const std::string& name) {
    // The name must be "DAY", a number, "_STAR" and then a T. "DAY2_START" gives 2, "DAY0_START"
    // gives -1, and "INTRO" gives 0. Characters after the T are not checked.
    int day = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "DAY%d_STAR%c", &day, &tail) != 2 || tail != 'T') return 0;
    return day >= 1 ? day : -1;
}

// Block names are upper-cased, the same form used to look them up in text_.
std::string BlockName(const game::ScriptBlock& block) { return Upper(block.GetName().GetNarrow()); }

// These commands name a unit in their first argument; PICKUPUNIT also names one in its second.
bool IsUnitCommand(const std::string& keyword) {
    return keyword == "MOVEUNIT" || keyword == "PICKUPUNIT" || keyword == "DROPUNIT" || keyword == "STOPUNIT" ||
           keyword == "LANDUNIT" || keyword == "KILLUNIT" || keyword == "RELINQUISH" || keyword == "IMMOBILIZEUNIT";
}

// A unit counts as at rest when no orders are queued and it is not busy.
bool Resting(game::Unit& unit) { return unit.GetOrderCount() == 0 && !unit.IsBusy(); }

}  // namespace

ScriptWatch::ScriptWatch(game::Game& game, const ScriptText& text)
    : game_(game), scripts_(game.GetLevel()->GetScriptManager()), text_(text) {
    for (int b = 0; b < scripts_.GetBlockCount(); ++b) scripts_.GetBlock(b)->SetObserver(this);
}

ScriptWatch::~ScriptWatch() {
    for (int b = 0; b < scripts_.GetBlockCount(); ++b) scripts_.GetBlock(b)->SetObserver(nullptr);
}

// Returns null for a block missing from text_ or an index outside its commands. Such a command
// escapes every check below.
const ScriptCommandText* ScriptWatch::Command(const game::ScriptBlock& block, int command) const {
    const auto it = text_.find(BlockName(block));
    if (it == text_.end() || command < 0 || command >= static_cast<int>(it->second.size())) return nullptr;
    return &it->second[static_cast<std::size_t>(command)];
}

game::Unit* ScriptWatch::Named(const std::string& name) const {
    return game::FindScriptUnit(scripts_, engine::WideString(name.c_str()));
}

// Scans every slot and unit index. It skips the unit itself, gone units and units that have a
// carrier, which share their carrier's hex.
bool ScriptWatch::HexShared(const game::Unit& unit) const {
    const game::TeamManager& teams = *game_.GetTeamManager();
    for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
        const game::Team* team = teams.GetTeam(slot);
        for (int i = 0; team != nullptr && i < game::kMaxTeamUnits; ++i) {
            const game::Unit* other = team->GetUnit(i);
            if (other == nullptr || other == &unit || other->GetState() == game::kUnitGone || other->GetCarrierId() != 0) continue;
            if (other->GetHexPos() == unit.GetHexPos()) return true;
        }
    }
    return false;
}

void ScriptWatch::BeforeCommand(const game::ScriptBlock& block, int command) {
    // The block is recorded before the text lookup, so a block whose commands have no text still
    // counts as run in Finish.
    ran_.insert(&block);
    const ScriptCommandText* c = Command(block, command);
    if (c == nullptr) return;
    const std::string in = "block [" + BlockName(block) + "]: ";
    const auto arg = [&](std::size_t i) { return i < c->args.size() ? c->args[i] : std::string(); };
    if (IsUnitCommand(c->keyword)) {
        // The name must resolve at the moment the command starts, not merely somewhere in the
        // script.
        for (std::size_t i = 0; i < (c->keyword == "PICKUPUNIT" ? 2u : 1u); ++i) {
            if (Named(arg(i)) == nullptr) Fault(c->line, in + "\"" + arg(i) + "\" names no unit when " + c->keyword + " runs");
        }
    }
    game::HexCoord hex;
    // The MOVEUNIT fails here if it reads INPUTLOC while the variable is not yet set.
    if (c->keyword == "MOVEUNIT" && Upper(arg(1)) == "INPUTLOC" &&
        !scripts_.GetLocationVariable(engine::WideString("INPUTLOC"), hex)) {
        Fault(c->line, in + "INPUTLOC names no hex: no trigger hex has been reached");
    }
    if (c->keyword == "ASSIGNUNITNAME" && game::ParseHexLabel(arg(0), hex) &&
        game_.GetTeamManager()->FindUnitAt(hex) == nullptr) {
        Fault(c->line, in + "no unit stands on " + arg(0) + " to take the name \"" + arg(1) + "\"");
    }
    if (c->keyword == "LANDUNIT") {
        if (game::Unit* unit = Named(arg(0))) {
            if (unit->GetOrderCount() != 0) {
                Fault(c->line, in + "\"" + arg(0) + "\" lands while its orders still run");
            } else if (HexShared(*unit)) {
                Fault(c->line, in + "\"" + arg(0) + "\" lands on " + game::FormatHexLabel(unit->GetHexPos()) +
                                   ", a hex another unit holds");
            }
        }
    }
    // The drop is queued with the carrier's and passenger's ids and an empty target. Settle judges
    // it once the carrier rests.
    if (c->keyword == "DROPUNIT") {
        if (game::Unit* carrier = Named(arg(0))) {
            if (!carrier->IsAirborne()) {
                Fault(c->line, in + "\"" + arg(0) + "\" stands on the ground: DROPUNIT drops nothing");
            } else if (carrier->GetPassengerId() == 0) {
                Fault(c->line, in + "\"" + arg(0) + "\" carries nobody: DROPUNIT drops nothing");
            } else {
                drops_.push_back({carrier->GetId(), carrier->GetPassengerId(), {}, c->line, arg(0), in});
            }
        }
    }
}

void ScriptWatch::AfterCommand(const game::ScriptBlock& block, int command, int result) {
    const ScriptCommandText* c = Command(block, command);
    if (c == nullptr) return;
    const std::string in = "block [" + BlockName(block) + "]: ";
    const auto arg = [&](std::size_t i) { return i < c->args.size() ? c->args[i] : std::string(); };
    // A failed command gives this one fault and skips the checks that follow.
    if (result == game::kScriptFailed) {
        Fault(c->line, in + "the command failed while the mission was played");
        return;
    }
    game::HexMap& map = game_.GetLevel()->GetHexMap();
    if (c->keyword == "SPAWN") {
        game::Unit* unit = Named(arg(0));
        bool leaves = false;
        // Stops at the first direction that has a route, so one way out is enough.
        for (int d = 0; unit != nullptr && d < game::kDirectionCount && !leaves; ++d) {
            game::HexCoord next;
            game::HexPath route;
            leaves = game::HexNeighbour(unit->GetHexPos(), d, next) &&
                     map.FindRoute(unit->GetHexPos(), next, route, unit->GetType(), 0, false);
        }
        if (unit != nullptr && !leaves) {
            Fault(c->line, in + "the unit spawned on " + arg(2) + " has no route off its hex");
        }
    } else if (c->keyword == "PICKUPUNIT") {
        game::Unit* carrier = Named(arg(0));
        game::Unit* passenger = Named(arg(1));
        // Judged right after the command returns: the passenger's carrier must already be the
        // named carrier.
        if (carrier != nullptr && passenger != nullptr && passenger->GetCarrier() != carrier) {
            Fault(c->line, in + "\"" + arg(0) + "\" never reaches \"" + arg(1) + "\": nothing is picked up");
        }
    } else if (c->keyword == "MOVEUNIT") {
        game::Unit* unit = Named(arg(0));
        game::HexCoord target;
        // Without a known target, whether from INPUTLOC or a parsed label, no expectation is
        // queued.
        const bool known = Upper(arg(1)) == "INPUTLOC" ? scripts_.GetLocationVariable(engine::WideString("INPUTLOC"), target)
                                                      : game::ParseHexLabel(arg(1), target);
        if (unit != nullptr && known) {
            // The last move ordered is the one judged.
            std::erase_if(moves_, [&](const Expectation& e) { return e.unitId == unit->GetId(); });
            moves_.push_back({unit->GetId(), 0, target, c->line, arg(0), in});
        }
    } else if (c->keyword == "ADDTRIGGER") {
        game::HexCoord hex;
        // Only hexes whose tile holds a trigger are taken, and each packed hex only once for the
        // life of the watch, so ADDTRIGGER repeated on one hex queues it once.
        if (game::ParseHexLabel(arg(0), hex) && map.GetTile(hex).trigger != nullptr &&
            triggersSet_.insert(hex.Packed()).second) {
            newTriggers_.push_back(hex);
        }
    }
}

// Judges the pending moves and drops and removes every one that is settled. Those still under way
// stay for the next call or for Finish.
void ScriptWatch::Settle() {
    game::TeamManager& teams = *game_.GetTeamManager();
    const game::HexMap& map = game_.GetLevel()->GetHexMap();
    std::erase_if(moves_, [&](const Expectation& e) {
        game::Unit* unit = teams.FindUnitById(e.unitId);
        // A unit that is dying or gone ends its expectation without a fault.
        if (unit == nullptr || unit->GetState() == game::kUnitDying || unit->GetState() == game::kUnitGone) return true;
        if (!Resting(*unit)) return false;
        // A move of a carried unit, or a drop, may have been sent to a free hex near the one written, which
        // the script reserved for the unit.
        const game::HexCoord at = unit->GetHexPos();
        // Resting on the written hex passes. So does resting on a hex whose drop reservation
        // carries the unit's id.
        if (!(at == e.target) && map.GetTile(at).dropReservation != e.unitId) {
            Fault(e.line, e.block + "\"" + e.name + "\" comes to rest on " + game::FormatHexLabel(at) + " and never reaches " +
                              game::FormatHexLabel(e.target));
        }
        return true;
    });
    std::erase_if(drops_, [&](const Expectation& e) {
        game::Unit* carrier = teams.FindUnitById(e.unitId);
        if (carrier == nullptr || carrier->GetState() == game::kUnitDying || carrier->GetState() == game::kUnitGone) return true;
        if (!Resting(*carrier)) return false;
        const game::Unit* passenger = teams.FindUnitById(e.passengerId);
        // A passenger that still has a carrier when the carrier rests was never let go.
        if (passenger != nullptr && passenger->GetCarrierId() != 0) {
            Fault(e.line, e.block + "\"" + e.name + "\" comes to rest and never lets its passenger go");
        }
        return true;
    });
}

// Whatever is still pending is reported and then cleared, so a second call reports only block
// faults.
void ScriptWatch::Finish() {
    for (const Expectation& e : moves_) {
        Fault(e.line, e.block + "\"" + e.name + "\" is still on its way to " + game::FormatHexLabel(e.target) + " when the check ends");
    }
    for (const Expectation& e : drops_) Fault(e.line, e.block + "\"" + e.name + "\" is still carrying when the check ends");
    moves_.clear();
    drops_.clear();
    for (int b = 0; b < scripts_.GetBlockCount(); ++b) {
        const game::ScriptBlock& block = *scripts_.GetBlock(b);
        const std::string name = BlockName(block);
        const int day = DayOfBlock(name);
        // A block counts as run if any of its commands was observed, or if it is done or still
        // running.
        const bool ran = ran_.count(&block) != 0 || block.IsDone() || block.IsRunning();
        const auto it = text_.find(name);
        const int line = it != text_.end() && !it->second.empty() ? it->second.front().line : 0;
        // Faults are judged in this order: an invalid day number, then a name shadowed by an
        // earlier block (FindBlock returns another block), and then a non-day block that never
        // ran. Day blocks that never ran are not reported here.
        if (day < 0) {
            Fault(line, "block [" + name + "]: no day has that number, so it never runs");
        } else if (scripts_.FindBlock(block.GetName()) != &block) {
            Fault(line, "block [" + name + "]: an earlier block has the same name, so this one never runs");
        } else if (day == 0 && !ran) {
            Fault(line, "block [" + name + "] never runs: no trigger hex that starts it is reached");
        }
    }
}

// Hands over the hexes gathered since the last call and leaves the list empty.
std::vector<game::HexCoord> ScriptWatch::TakeNewTriggers() { return std::exchange(newTriggers_, {}); }

}  // namespace datacheck

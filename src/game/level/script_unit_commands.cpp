// The script commands that make, name and drive units.
#include <memory>

#include "game/battle/battle_context.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_path.h"
#include "game/level/mission.h"
#include "game/level/script_commands.h"
#include "game/level/script_manager.h"
#include "game/teams/ai_player.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/action_orders.h"
#include "game/units/move_orders.h"
#include "game/units/unit.h"

namespace game {
namespace {

// The carrier state MoveUnitCommand waits for before it sends on a passenger that is waiting for
// its carrier.
constexpr int kUnitIdle = 1;

HexMap& Map(ScriptManager& manager) { return manager.Battle().GetHexMap(); }

// Marks the hex as held for the unit, so later MOVEUNIT and DROPUNIT commands treat it as taken;
// nothing is marked when EditTile answers null.
void Reserve(ScriptManager& manager, HexCoord hex, int unitId) {
    if (HexTile* tile = Map(manager).EditTile(hex)) tile->dropReservation = unitId;
}

// A command whose first argument names a unit.
class UnitCommand : public ScriptAction {
public:
    using ScriptAction::ScriptAction;
    // Always accepts. Argument 0 is the unit's name, looked up again on every Target call, so a
    // unit named after loading, or one since removed, is seen as it is at the time.
    bool Parse(const ScriptLine& line) override {
        name_ = line.Argument(0);
        return true;
    }

protected:
    // Every command in this file that uses Target answers kScriptDone, not kScriptFailed, when it
    // is null.
    Unit* Target() const { return FindScriptUnit(Manager(), name_); }

    engine::WideString name_;
};

class SpawnCommand final : public ScriptAction {
public:
    using ScriptAction::ScriptAction;
    // SPAWN(name, type, hex, team, direction). The command is refused for an unknown type (0), a
    // hex that does not parse, a team above kTeamEnemy, or a direction of 6 or more, which
    // excludes the value ParseDirectionKeyword gives for text that is not a TD_ keyword.
    bool Parse(const ScriptLine& line) override {
        name_ = line.Argument(0);
        type_ = ParseUnitTypeKeyword(ScriptArgumentAscii(line.Argument(1)));
        team_ = ParseTeamKeyword(ScriptArgumentAscii(line.Argument(3)));
        direction_ = ParseDirectionKeyword(ScriptArgumentAscii(line.Argument(4)));
        return type_ != 0 && ParseScriptHex(line.Argument(2), hex_) && team_ <= kTeamEnemy && direction_ < 6;
    }
    // Runs in one frame. A missing team manager or team, a spawn id of 0, or an id no unit answers
    // to each end in kScriptFailed. On success the name is bound to the id, so later commands find
    // the unit by that name.
    int Execute() override {
        TeamManager* teams = Manager().GetTeamManager();
        Team* team = teams != nullptr ? teams->GetOrCreateTeam(team_) : nullptr;
        const int id = team != nullptr ? team->SpawnUnit(type_, hex_, direction_, false, 1.0f) : 0;
        Unit* unit = id != 0 ? Manager().Battle().FindUnitById(id) : nullptr;
        if (unit == nullptr) return kScriptFailed;
        unit->SetScripted(true);
        Manager().SetUnitVariable(name_, id);
        return kScriptDone;
    }

private:
    engine::WideString name_;
    int type_ = 0;
    HexCoord hex_{-1, -1};
    // The defaults are the values the keyword parsers give for text they do not know.
    int team_ = 5;
    int direction_ = 6;
};

class MoveUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    // MOVEUNIT(name, hex), or MOVEUNIT(name, INPUTLOC) to take the location variable INPUTLOC when
    // the command executes. The command is refused when argument 1 is neither.
    bool Parse(const ScriptLine& line) override {
        UnitCommand::Parse(line);
        inputLocation_ = line.Argument(1).EqualsNarrow("INPUTLOC");
        return inputLocation_ || ParseScriptHex(line.Argument(1), hex_);
    }
    // The first call runs Start. When Start has had to send the carrier ahead, later frames wait
    // here until the carrier is gone or idle, then run Start again with hex_ now set to the chosen
    // candidate. This answers done unless that second Start needs another carrier move.
    int Execute() override {
        if (waitingForCarrier_) {
            Unit* unit = Target();
            Unit* carrier = unit != nullptr ? unit->GetCarrier() : nullptr;
            if (carrier != nullptr && carrier->GetState() != kUnitIdle) return kScriptPending;
            waitingForCarrier_ = false;
            Start();
            return waitingForCarrier_ ? kScriptPending : kScriptDone;
        }
        return Start();
    }

private:
    // A unit without a carrier is simply ordered to the target. A passenger goes straight to the
    // target when it is empty and unreserved or reserved for it. Otherwise up to four free hexes
    // near the target are tried, first as hexes the passenger reaches on a route with a count
    // below 2, then as hexes the carrier can approach.
    int Start() {
        Unit* unit = Target();
        if (unit == nullptr) return kScriptDone;
        unit->SetScripted(true);
        HexCoord target = hex_;
        if (inputLocation_ && !Manager().GetLocationVariable(engine::WideString("INPUTLOC"), target)) return kScriptDone;
        Unit* carrier = unit->GetCarrier();
        if (carrier == nullptr) {
            unit->QueueOrder(std::make_unique<MoveOrder>(target));
            return kScriptDone;
        }
        HexMap& map = Map(Manager());
        // -1 stands for an invalid target, whose tile is not read, and keeps that target out of
        // the direct branch.
        const int reserved = IsValidHex(target) ? map.GetTile(target).dropReservation : -1;
        if (Manager().Battle().FindUnitAt(target) == nullptr && (reserved == 0 || reserved == unit->GetId())) {
            return SendPassenger(*unit, target);
        }
        HexCoord candidates[4];
        int count = 4;
        // No free hex near the target ends the command as failed.
        if (!map.FindNearbyFreeHexes(target, candidates, count)) return kScriptFailed;
        HexPath route;
        for (int i = 0; i < count; ++i) {
            if (map.FindRoute(unit->GetHexPos(), candidates[i], route, unit->GetType(), 2, false) && route.count < 2) {
                return SendPassenger(*unit, candidates[i]);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!map.FindRoute(carrier->GetHexPos(), candidates[i], route, carrier->GetType(), 2, true)) continue;
            HexList hexes;
            map.PathToHexList(hexes, route);
            // A list of one hex or fewer gives the carrier nowhere to go, so the next candidate is
            // tried. Otherwise the carrier is sent to the list's last hex.
            if (hexes.count <= 1) continue;
            carrier->QueueOrder(std::make_unique<MoveOrder>(hexes.hexes[static_cast<std::size_t>(hexes.count - 1)]));
            // The passenger goes to the candidate once the carrier stands next to it.
            hex_ = candidates[i];
            // Cleared so that the retry in Execute goes to the candidate instead of reading
            // INPUTLOC over it at the start of Start.
            inputLocation_ = false;
            // Holding the candidate for this unit lets the retry pass the reservation check (the
            // reservation equals the unit's id) while other commands see the hex as taken.
            Reserve(Manager(), candidates[i], unit->GetId());
            waitingForCarrier_ = true;
            return kScriptPending;
        }
        return kScriptFailed;
    }

    // The hex is reserved before the move is queued, so a DROPUNIT or MOVEUNIT executing later
    // sees it as taken.
    int SendPassenger(Unit& unit, HexCoord hex) {
        Reserve(Manager(), hex, unit.GetId());
        unit.QueueOrder(std::make_unique<MoveOrder>(hex));
        return kScriptDone;
    }

    // hex_ keeps the candidate after a carrier detour. Because a command keeps its state for the
    // whole level, a later run of the block moves to that candidate, not to the parsed hex.
    HexCoord hex_{-1, -1};
    bool inputLocation_ = false;
    bool waitingForCarrier_ = false;
};

class PickUpUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    bool Parse(const ScriptLine& line) override {
        UnitCommand::Parse(line);
        passenger_ = line.Argument(1);
        return true;
    }
    // PICKUPUNIT(carrier, passenger). The first call queues a path to the passenger and then the
    // pick-up, and answers pending. Later calls answer done once the carrier is gone or no longer
    // busy. A missing carrier or passenger, or no route, answers done at once without orders.
    int Execute() override {
        Unit* carrier = Target();
        if (loading_) {
            if (carrier == nullptr || !carrier->IsBusy()) loading_ = false;
        } else if (carrier != nullptr) {
            carrier->SetScripted(true);
            HexMap& map = Map(Manager());
            // The carrier's move budget is flooded over the map from its hex before the route to
            // the passenger is sought.
            map.FloodMoveBudget(carrier->GetHexPos(), *carrier, carrier->GetMoveAllowance());
            Unit* passenger = FindScriptUnit(Manager(), passenger_);
            HexPath route;
            if (passenger != nullptr &&
                map.FindRoute(carrier->GetHexPos(), passenger->GetHexPos(), route, carrier->GetType(), 0, false)) {
                carrier->QueueOrder(std::make_unique<FollowPathOrder>(route));
                carrier->QueueOrder(std::make_unique<PickUpOrder>(passenger->GetId()));
                loading_ = true;
            }
        }
        return loading_ ? kScriptPending : kScriptDone;
    }

private:
    engine::WideString passenger_;
    bool loading_ = false;
};

class DropUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    // DROPUNIT(carrier). A carrier that is not airborne gets no orders. Otherwise the drop hex is
    // the target of its last move order, or its own hex. A drop hex taken by another unit, or
    // reserved by anyone, is replaced by one free hex nearby, which is reserved. A PickUpOrder
    // with id 0 is then queued after the moves.
    int Execute() override {
        Unit* carrier = Target();
        if (carrier == nullptr) return kScriptDone;
        carrier->SetScripted(true);
        if (!carrier->IsAirborne()) return kScriptDone;
        HexMap& map = Map(Manager());
        BattleContext& battle = Manager().Battle();
        int index = 0;
        HexCoord drop = carrier->GetHexPos();
        // Only one free hex is asked for.
        HexCoord free[1];
        int count = 1;
        // The hex lookup answers with the carrier itself where it hovers (its rider rides with it): only
        // another unit makes a drop hex taken.
        const auto takenByAnother = [&](HexCoord hex) {
            const Unit* standing = battle.FindUnitAt(hex);
            return standing != nullptr && standing != carrier && standing->GetCarrier() != carrier;
        };
        if (UnitOrder* move = carrier->FindLastMoveOrder(carrier->GetOrderCount(), index)) {
            move->GetTargetHex(drop);
            // IsValidHex comes first, so GetTile never reads an invalid hex. When no free hex is
            // found, the move order stays as it was.
            if (!IsValidHex(drop) || takenByAnother(drop) || map.GetTile(drop).dropReservation != 0) {
                if (map.FindNearbyFreeHexes(drop, free, count)) {
                    carrier->SetOrderAt(std::make_unique<MoveOrder>(free[0]), index);
                    Reserve(Manager(), free[0], carrier->GetId());
                }
            }
        } else if (takenByAnother(drop) || map.GetTile(drop).dropReservation != 0) {
            if (map.FindNearbyFreeHexes(drop, free, count)) {
                carrier->QueueOrder(std::make_unique<MoveOrder>(free[0]));
                Reserve(Manager(), free[0], carrier->GetId());
            }
        }
        carrier->QueueOrder(std::make_unique<PickUpOrder>(0));
        return kScriptDone;
    }
};

class StopUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    int Execute() override {
        // Every queued order of the unit is cancelled.
        if (Unit* unit = Target()) unit->CancelOrders();
        return kScriptDone;
    }
};

class LandUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    int Execute() override {
        // Sets the unit down at once rather than through an order.
        if (Unit* unit = Target()) unit->SetAirborne(false);
        return kScriptDone;
    }
};

class KillUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    int Execute() override {
        // The kill goes through the unit's order queue rather than acting at once.
        if (Unit* unit = Target()) unit->QueueOrder(std::make_unique<KillOrder>(true));
        return kScriptDone;
    }
};

class RelinquishCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    // Acts only on its first execution in the level. Later runs of the block answer done without
    // handing the unit back again.
    int Execute() override {
        if (done_) return kScriptDone;
        done_ = true;
        if (Unit* unit = Target()) unit->SetScripted(false);
        return kScriptDone;
    }

private:
    bool done_ = false;
};

class ImmobilizeUnitCommand final : public UnitCommand {
public:
    using UnitCommand::UnitCommand;
    bool Parse(const ScriptLine& line) override {
        UnitCommand::Parse(line);
        on_ = line.Argument(1).EqualsNarrow("ON");
        // Exactly two arguments are needed, and the second must be ON or OFF.
        return line.argumentCount == 2 && (on_ || line.Argument(1).EqualsNarrow("OFF"));
    }
    // The flag is set only in the enemy team's AI player. Nothing happens when there is no unit,
    // no team manager, no enemy team or no AI player.
    int Execute() override {
        Unit* unit = Target();
        TeamManager* teams = Manager().GetTeamManager();
        Team* enemy = teams != nullptr ? teams->FindTeam(kTeamEnemy) : nullptr;
        AIPlayer* ai = enemy != nullptr ? enemy->GetAIPlayer() : nullptr;
        if (unit != nullptr && ai != nullptr) ai->SetUnitImmobilized(unit->GetId(), on_);
        return kScriptDone;
    }

private:
    bool on_ = false;
};

class AssignUnitNameCommand final : public ScriptAction {
public:
    using ScriptAction::ScriptAction;
    // ASSIGNUNITNAME(hex, name): unlike the other commands, the hex comes first. Whichever unit
    // stands there when the command executes gets the name and is marked scripted; an empty hex
    // leaves the name unbound.
    bool Parse(const ScriptLine& line) override {
        name_ = line.Argument(1);
        return ParseScriptHex(line.Argument(0), hex_);
    }
    int Execute() override {
        if (Unit* unit = Manager().Battle().FindUnitAt(hex_)) {
            Manager().SetUnitVariable(name_, unit->GetId());
            unit->SetScripted(true);
        }
        return kScriptDone;
    }

private:
    HexCoord hex_{-1, -1};
    engine::WideString name_;
};

}  // namespace

// Matches the keyword against the ten unit commands through CreateFromEntries.
std::unique_ptr<ScriptAction> CreateUnitCommand(const engine::WideString& keyword, ScriptManager& manager) {
    static constexpr ScriptCommandEntry kCommands[] = {
        {"SPAWN", MakeScriptCommand<SpawnCommand>},           {"MOVEUNIT", MakeScriptCommand<MoveUnitCommand>},
        {"PICKUPUNIT", MakeScriptCommand<PickUpUnitCommand>}, {"DROPUNIT", MakeScriptCommand<DropUnitCommand>},
        {"STOPUNIT", MakeScriptCommand<StopUnitCommand>},     {"LANDUNIT", MakeScriptCommand<LandUnitCommand>},
        {"KILLUNIT", MakeScriptCommand<KillUnitCommand>},     {"RELINQUISH", MakeScriptCommand<RelinquishCommand>},
        {"IMMOBILIZEUNIT", MakeScriptCommand<ImmobilizeUnitCommand>}, {"ASSIGNUNITNAME", MakeScriptCommand<AssignUnitNameCommand>},
    };
    return CreateFromEntries(kCommands, keyword, manager);
}

}  // namespace game

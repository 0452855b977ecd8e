// The whole campaign through the real program at the Easy difficulty: each mission chosen on the campaign map,
// its comic skipped, then won by the player's own orders (taps on units, hexes, structures and the shop)
// against the computer player, within its par days for at least a bronze medal. After each win the medal is
// kept in the profile and the next mission opens on the map; after the last one the credits show and the
// campaign counts as completed. The missions the orders win so far are also played one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/battle_orders.h"
#include "e2e/battle_walks.h"
#include "e2e/campaign_walks.h"
#include "e2e/frame_audit.h"
#include "game/battle/battle_context.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_coord.h"
#include "game/battle/hex_map_source.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/campaign.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/result_screens.h"
#include "game/screens/screen_services.h"
#include "game/screens/shop_zone.h"
#include "game/screens/zone.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {
namespace {

using game::ZoneId;
using Wishes = std::vector<std::pair<int, int>>;

// The same every day.
std::function<Wishes()> Always(Wishes wishes) {
    return [wishes] { return wishes; };
}

constexpr int kMissions = 8;
constexpr int kEasy = 0;
// The achievement the base campaign's last win earns.
constexpr int kCampaignComplete = 2;

game::HexCoord Hex(const char* label) {
    game::HexCoord hex{};
    game::ParseHexLabel(label, hex);
    return hex;
}

// The first structure of the type owned by the side; null when there is none.
game::Structure* StructureOf(ProgramDriver& d, int type, int owner) {
    game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        game::Structure* s = structures.GetStructure(slot);
        if (s != nullptr && s->GetType() == type && s->GetTeam() == owner) return s;
    }
    return nullptr;
}

// How many live units of the type the side whose turn it is has.
int CountOwn(ProgramDriver& d, int type) {
    int count = 0;
    if (game::Team* team = CurrentTeam(d)) {
        for (const int id : OwnUnitIds(*team)) count += LiveUnit(*team, id)->GetType() == type;
    }
    return count;
}

// Each engineer's own structure to take: the nearest that the side does not own and no other live engineer
// of the side goes for, of the type (any but build pads with type 0). An engineer keeps its structure until
// the side owns it.
class Claims {
public:
    Claims(ProgramDriver& d, int type, int human) : d_(d), type_(type), human_(human) {}

    game::Structure* For(const game::Unit& engineer) {
        game::Structure* kept = claimed_[engineer.GetId()];
        if (kept != nullptr && kept->GetTeam() != human_) return kept;
        game::TeamManager& teams = *d_.GetGame().GetTeamManager();
        game::StructureManager& structures = d_.GetGame().GetLevel()->GetStructureManager();
        game::Structure* best = nullptr;
        for (int slot = 0; slot < game::kMaxStructures; ++slot) {
            game::Structure* s = structures.GetStructure(slot);
            if (s == nullptr || s->GetTeam() == human_ || s->GetType() == game::kStructureBuildPad) continue;
            if (type_ != 0 && s->GetType() != type_) continue;
            bool taken = false;
            for (const auto& [id, other] : claimed_) {
                const game::Unit* holder = teams.FindUnitById(id);
                taken = taken || (other == s && id != engineer.GetId() && holder != nullptr &&
                                  holder->GetState() != game::kUnitGone);
            }
            if (taken) continue;
            if (best == nullptr || Distance(*s, engineer) < Distance(*best, engineer)) best = s;
        }
        claimed_[engineer.GetId()] = best;
        return best;
    }

private:
    // Hexes to the structure, the enemy's unit-making buildings counting as eight nearer: taken, they stop
    // the enemy's reinforcements.
    static int Distance(const game::Structure& s, const game::Unit& engineer) {
        const bool producer = s.GetTeam() != game::kTeamNeutral &&
                              (s.GetType() == game::kStructureBarracks || s.GetType() == game::kStructureFactory);
        return game::HexDistance(s.GetHex(), engineer.GetHexPos()) - (producer ? 8 : 0);
    }

    ProgramDriver& d_;
    int type_;
    int human_;
    std::map<int, game::Structure*> claimed_;
};

// How the player goes about each mission, from its briefing: where the units head, what the engineers take
// and what is bought.
DayPlan PlanFor(ProgramDriver& d, int mission, int human) {
    DayPlan plan;
    const auto fight = [&d, human](const game::Unit& unit, game::HexCoord& goal) {
        return FightGoal(d, unit, human, goal);
    };
    const auto onto = [](game::HexCoord tile) {
        return [tile](const game::Unit&, game::HexCoord& goal) {
            goal = tile;
            return true;
        };
    };
    const auto enemyHq = [&d](const game::Unit&) { return StructureOf(d, game::kStructureHQ, game::kTeamEnemy); };
    // Orders from the front back: the units nearest the enemy headquarters first, the engineers last.
    const auto nearestTheHqFirst = [enemyHq](const game::Unit& unit) {
        const game::Structure* hq = enemyHq(unit);
        const int engineerLast = unit.GetType() == game::UT_ENGINEER ? 1000 : 0;
        return engineerLast + (hq != nullptr ? game::HexDistance(unit.GetHexPos(), hq->GetHex()) : 0);
    };
    switch (mission) {
        case 0:  // First Steps: any unit on the mill's road end.
            plan.marchGoal = onto(Hex("G15"));
            break;
        case 1: {  // The Crossing: the fighters go for the nearest enemy from the first day, over the ford; an
                   // engineer takes the refinery on the near bank first, then follows to the headquarters once a
                   // fighter stands on the far bank and no enemy fighter is near it. The other engineer stays at
                   // home, and one lost is bought again.
            plan.captureGoal = [&d, human, enemyHq](const game::Unit& unit) -> game::Structure* {
                game::Structure* near = StructureOf(d, game::kStructureRefinery, game::kTeamNeutral);
                if (near != nullptr && near->GetHex().column < 8) return near;
                game::Team* team = CurrentTeam(d);
                // The first engineer stays at home while another one lives: the side never loses its last.
                int engineers = 0;
                int first = unit.GetId();
                for (const int id : team != nullptr ? OwnUnitIds(*team) : std::vector<int>{}) {
                    if (LiveUnit(*team, id)->GetType() != game::UT_ENGINEER) continue;
                    ++engineers;
                    first = std::min(first, id);
                }
                if (engineers >= 2 && first == unit.GetId()) return nullptr;
                bool across = false;
                for (const int id : team != nullptr ? OwnUnitIds(*team) : std::vector<int>{}) {
                    const game::Unit* u = LiveUnit(*team, id);
                    across = across || (u->GetType() != game::UT_ENGINEER && u->GetHexPos().column >= 12);
                }
                // An engineer waits at home while an enemy fighter stands within reach of it.
                bool threatened = false;
                for (const game::Unit* u : EnemyUnits(d, human)) {
                    threatened = threatened || (u->GetType() != game::UT_ENGINEER &&
                                                game::HexDistance(u->GetHexPos(), unit.GetHexPos()) <= 3);
                }
                if (threatened && unit.GetHexPos().column < 12) return nullptr;
                return across || unit.GetHexPos().column >= 12 ? enemyHq(unit) : nullptr;
            };
            plan.marchGoal = [fight](const game::Unit& unit, game::HexCoord& goal) {
                // An engineer with nothing to take waits at home.
                if (unit.GetType() != game::UT_ENGINEER) return fight(unit, goal);
                goal = Hex("D3");
                return true;
            };
            plan.rank = nearestTheHqFirst;
            // An engineer in place of one lost, so that one always stands ready to take the headquarters.
            plan.wishes = [&d] {
                Wishes wishes;
                if (CountOwn(d, game::UT_ENGINEER) < 2) wishes.emplace_back(game::kStructureBarracks, game::UT_ENGINEER);
                wishes.emplace_back(game::kStructureBarracks, game::UT_TROOPER);
                return wishes;
            };
            break;
        }
        case 2:  // Clear the Valley: every enemy unit destroyed.
            plan.marchGoal = [fight](const game::Unit& unit, game::HexCoord& goal) {
                return unit.GetType() != game::UT_ENGINEER && fight(unit, goal);
            };
            plan.wishes = Always({{game::kStructureFactory, game::UT_MED_TANK}});
            break;
        case 3:  // The Duke's Flight: the general to the airfield, the others clear the way.
            plan.marchGoal = [fight](const game::Unit& unit, game::HexCoord& goal) {
                if (unit.GetType() != game::UT_GENERAL) return fight(unit, goal);
                goal = Hex("I21");
                return true;
            };
            plan.marchFirst = [](const game::Unit& unit) { return unit.GetType() == game::UT_GENERAL; };
            break;
        case 4: {  // Hold Out: the town held for the days around the headquarters; the engineer undoes the
                   // enemy's captures of it.
            const auto ownHq = [&d, human](const game::Unit&) { return StructureOf(d, game::kStructureHQ, human); };
            plan.captureGoal = ownHq;
            plan.marchGoal = [ownHq](const game::Unit& unit, game::HexCoord& goal) {
                const game::Structure* hq = ownHq(unit);
                if (hq != nullptr) goal = hq->GetHex();
                return hq != nullptr;
            };
            plan.besideGoal = [](const game::Unit&) { return true; };
            // The town stands on a hill that nothing climbs: the headquarters below is held by what the barracks
            // sends out, an engineer beside it first, and the factory's guns fire from the hill.
            plan.wishes = [&d, human] {
                game::Team* team = CurrentTeam(d);
                const game::Structure* hq = StructureOf(d, game::kStructureHQ, human);
                bool guarded = false;
                for (const int id : team != nullptr ? OwnUnitIds(*team) : std::vector<int>{}) {
                    const game::Unit* u = LiveUnit(*team, id);
                    guarded = guarded || (u->GetType() == game::UT_ENGINEER && hq != nullptr &&
                                          game::HexDistance(u->GetHexPos(), hq->GetHex()) < 3);
                }
                return Wishes{{game::kStructureBarracks, guarded ? game::UT_TROOPER : game::UT_ENGINEER},
                              {game::kStructureFactory, game::UT_MLRS}};
            };
            break;
        }
        case 5: {  // Supply Run: the refineries taken under the tanks' escort while the infantry keeps clear; the
                   // cash kept but for a second tank and an engineer in place of one lost.
            auto claims = std::make_shared<Claims>(d, game::kStructureRefinery, human);
            plan.captureGoal = [claims](const game::Unit& unit) { return claims->For(unit); };
            plan.marchGoal = [fight](const game::Unit& unit, game::HexCoord& goal) {
                return unit.GetType() == game::UT_LIGHT_TANK && fight(unit, goal);
            };
            plan.wishes = [&d] {
                Wishes wishes;
                if (CountOwn(d, game::UT_LIGHT_TANK) < 2) wishes.emplace_back(game::kStructureFactory, game::UT_LIGHT_TANK);
                if (CountOwn(d, game::UT_ENGINEER) < 2) wishes.emplace_back(game::kStructureBarracks, game::UT_ENGINEER);
                return wishes;
            };
            break;
        }
        case 6: {  // Harbour Town: every structure taken; an engineer near a structure of the side's own that
                   // the enemy is taking undoes the capture first.
            auto claims = std::make_shared<Claims>(d, 0, human);
            plan.captureGoal = [&d, human, claims](const game::Unit& unit) -> game::Structure* {
                game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
                for (int slot = 0; slot < game::kMaxStructures; ++slot) {
                    game::Structure* s = structures.GetStructure(slot);
                    if (s != nullptr && s->GetTeam() == human && s->GetType() != game::kStructureBuildPad &&
                        s->GetCapturingTeam() != 0 && s->GetCapturingTeam() != human &&
                        game::HexDistance(unit.GetHexPos(), s->GetHex()) < 8) {
                        return s;
                    }
                }
                return claims->For(unit);
            };
            // The fighters hunt the enemy's engineers first, so that what was taken stays taken.
            plan.marchGoal = [&d, human, fight](const game::Unit& unit, game::HexCoord& goal) {
                int best = -1;
                for (const game::Unit* u : EnemyUnits(d, human)) {
                    const int distance = game::HexDistance(u->GetHexPos(), unit.GetHexPos());
                    if (u->GetType() == game::UT_ENGINEER && (best < 0 || distance < best)) {
                        best = distance;
                        goal = u->GetHexPos();
                    }
                }
                return (best >= 0 && unit.GetType() != game::UT_ENGINEER) || fight(unit, goal);
            };
            // Three engineers take the town, five once the enemy has four fighters or fewer left, so that the
            // last structures are taken at once, while the rest of the cash keeps the enemy's infantry off
            // them: tanks until three have shells left (a tank's shells run out), then troopers, whose rifles
            // never do.
            plan.wishes = [&d, human] {
                int enemyFighters = 0;
                for (const game::Unit* u : EnemyUnits(d, human)) enemyFighters += u->GetType() != game::UT_ENGINEER;
                int armedTanks = 0;
                if (game::Team* team = CurrentTeam(d)) {
                    for (const int id : OwnUnitIds(*team)) {
                        const game::Unit* u = LiveUnit(*team, id);
                        armedTanks += u->GetType() == game::UT_MED_TANK && u->HasAmmo();
                    }
                }
                const int engineers = CountOwn(d, game::UT_ENGINEER);
                Wishes wishes;
                if (engineers < 3) wishes.emplace_back(game::kStructureBarracks, game::UT_ENGINEER);
                if (armedTanks < 3) wishes.emplace_back(game::kStructureFactory, game::UT_MED_TANK);
                if (enemyFighters <= 4 && engineers < 5) {
                    wishes.emplace_back(game::kStructureBarracks, game::UT_ENGINEER);
                }
                wishes.emplace_back(game::kStructureBarracks, game::UT_TROOPER);
                return wishes;
            };
            break;
        }
        default: {  // Iron Gate: the gate is broken, the rocket launchers empty the far side of the wall from
                    // behind it, and the guns and engineers go through to the enemy headquarters.
            const game::HexCoord gate = Hex("J15");
            // The enemy's fighting units: its engineers, trucks and the gate itself aside.
            const auto isFighter = [](const game::Unit& u) {
                return u.GetType() != game::UT_ENGINEER && u.GetType() != game::UT_DOOR && u.GetType() != game::UT_TRUCK;
            };
            const auto enemyFighters = [&d, human, isFighter] {
                int fighters = 0;
                for (const game::Unit* u : EnemyUnits(d, human)) fighters += isFighter(*u);
                return fighters;
            };
            // With this few fighters left the enemy can no longer hold its headquarters: what its buildings
            // send out one at a time falls to the guns at their doors.
            constexpr int kFewFighters = 6;
            // Enemy units within two hexes of the gate, engineers aside: while any stands there, whatever goes
            // through is shot from both sides of the gate at once.
            const auto gateHeld = [&d, human, gate] {
                int held = 0;
                for (const game::Unit* u : EnemyUnits(d, human)) {
                    held += u->GetType() != game::UT_DOOR && u->GetType() != game::UT_ENGINEER &&
                            game::HexDistance(u->GetHexPos(), gate) <= 2;
                }
                return held;
            };
            auto claims = std::make_shared<Claims>(d, game::kStructureRefinery, human);
            plan.captureGoal = [&d, human, claims, enemyHq, isFighter,
                                enemyFighters](const game::Unit& unit) -> game::Structure* {
                // The refineries on this side of the wall first, and again when the enemy took one.
                game::Structure* refinery = claims->For(unit);
                if (refinery != nullptr && refinery->GetHex().column < 15) return refinery;
                // Through the gate once a gun of the side stands beyond it or the enemy has few fighters left,
                // and no enemy fighter is near.
                game::Team* team = CurrentTeam(d);
                bool across = enemyFighters() <= kFewFighters;
                for (const int id : team != nullptr ? OwnUnitIds(*team) : std::vector<int>{}) {
                    const game::Unit* u = LiveUnit(*team, id);
                    across = across || (u->GetType() != game::UT_ENGINEER && u->GetHexPos().column >= 16);
                }
                bool threatened = false;
                for (const game::Unit* u : EnemyUnits(d, human)) {
                    threatened = threatened || (isFighter(*u) && game::HexDistance(u->GetHexPos(), unit.GetHexPos()) <= 2);
                }
                if ((!across || threatened) && unit.GetHexPos().column < 14) return nullptr;
                return enemyHq(unit);
            };
            // The rocket launchers fire over the wall from the hexes along it, in two groups around a truck
            // each that fills their racks; J12 to J14 stays free as the way to the gate.
            const std::vector<game::HexCoord> batteries = {Hex("H14"), Hex("K14"), Hex("I13"), Hex("K13"),
                                                           Hex("G14"), Hex("L14"), Hex("G13"), Hex("M13"),
                                                           Hex("H12"), Hex("L12")};
            const std::vector<game::HexCoord> depots = {Hex("H13"), Hex("L13")};
            // The first hex of the list free for the unit (of any unit when keepOut is UT_NONE, else of units of
            // that type); false when the unit stands on one already or none is free.
            const auto firstFree = [&d](const game::Unit& unit, const std::vector<game::HexCoord>& hexes,
                                        int keepOut, game::HexCoord& goal) {
                game::BattleContext& battle = d.GetGame().GetLevel()->Battle();
                for (const game::HexCoord hex : hexes) {
                    const game::Unit* there = battle.FindUnitAt(hex);
                    if (there == &unit) return false;
                    if (there == nullptr || (keepOut != game::UT_NONE && there->GetType() != keepOut)) {
                        goal = hex;
                        return true;
                    }
                }
                return false;
            };
            const auto isGun = [](const game::Unit& unit) {
                return unit.GetType() != game::UT_ENGINEER && unit.GetType() != game::UT_MLRS &&
                       unit.GetType() != game::UT_TRUCK;
            };
            plan.besideGoal = [isGun, enemyFighters](const game::Unit& unit) {
                return isGun(unit) && enemyFighters() <= kFewFighters;
            };
            plan.marchGoal = [&d, human, fight, gateHeld, batteries, depots, firstFree, isGun, enemyFighters,
                              enemyHq](const game::Unit& unit, game::HexCoord& goal) {
                // A truck stops on a depot, whatever stands there but another truck; a launcher on a free
                // battery hex.
                if (unit.GetType() == game::UT_TRUCK) return firstFree(unit, depots, game::UT_TRUCK, goal);
                if (unit.GetType() == game::UT_MLRS) return firstFree(unit, batteries, game::UT_NONE, goal);
                // An engineer with nothing to take waits near the gate.
                if (unit.GetType() == game::UT_ENGINEER) {
                    goal = Hex("J10");
                    return true;
                }
                // Whatever came through the gate is hunted first, its engineers before the rest.
                int best = -1;
                for (const game::Unit* u : EnemyUnits(d, human)) {
                    if (u->GetType() == game::UT_DOOR || u->GetHexPos().column > 14) continue;
                    const int distance = game::HexDistance(u->GetHexPos(), unit.GetHexPos()) -
                                         (u->GetType() == game::UT_ENGINEER ? 10 : 0);
                    if (best < 0 || distance < best) {
                        best = distance;
                        goal = u->GetHexPos();
                    }
                }
                if (best >= 0) return true;
                // With few of the enemy's fighters left, the guns make for its headquarters, where its new
                // units come out, ahead of the engineers.
                if (enemyFighters() <= kFewFighters) {
                    if (const game::Structure* hq = enemyHq(unit)) {
                        goal = hq->GetHex();
                        return true;
                    }
                }
                // Until the sixth day the guns wait on both flanks, out of reach from the gate, while the enemy
                // holds it with more than half their number. Each gun takes the flank nearer to it (a tie goes
                // by its place among the side's guns), never one chosen by its id: the ids a battle hands out
                // are no plan, and a split by them can send every gun to one flank.
                game::Team* team = CurrentTeam(d);
                int guns = 0;
                int gunsBefore = 0;
                for (const int id : team != nullptr ? OwnUnitIds(*team) : std::vector<int>{}) {
                    if (id == unit.GetId()) gunsBefore = guns;
                    guns += isGun(*LiveUnit(*team, id));
                }
                if (d.Day() < 6 && guns < 2 * gateHeld()) {
                    const int toG = game::HexDistance(unit.GetHexPos(), Hex("G12"));
                    const int toM = game::HexDistance(unit.GetHexPos(), Hex("M12"));
                    goal = toG < toM || (toG == toM && gunsBefore % 2 == 0) ? Hex("G12") : Hex("M12");
                    return true;
                }
                return fight(unit, goal);
            };
            // Once through, the front presses on before it fires, so that the ones behind it can follow through
            // the gate; the units take their orders from the front back.
            plan.marchFirst = [](const game::Unit& unit) {
                return unit.GetType() != game::UT_MLRS && unit.GetHexPos().column >= 15;
            };
            plan.rank = nearestTheHqFirst;
            // Three engineers kept, so that one still reaches the headquarters when the others fall on the
            // way; ten launchers bought one a day, a truck for each four up to two; heavy tanks with the rest
            // of the cash.
            plan.wishes = [&d] {
                const int launchers = CountOwn(d, game::UT_MLRS);
                const int trucks = CountOwn(d, game::UT_TRUCK);
                Wishes wishes;
                if (CountOwn(d, game::UT_ENGINEER) < 3) wishes.emplace_back(game::kStructureBarracks, game::UT_ENGINEER);
                if (launchers >= 2 && trucks < 2 && trucks * 4 < launchers) {
                    wishes.emplace_back(game::kStructureFactory, game::UT_TRUCK);
                }
                if (launchers < 10) wishes.emplace_back(game::kStructureFactory, game::UT_MLRS);
                wishes.emplace_back(game::kStructureFactory, game::UT_HEAVY_TANK);
                return wishes;
            };
            break;
        }
    }
    return plan;
}

// The player's days of the selected mission until it is won: the day it was won on, 0 when it was not won
// within the days or the battle ended otherwise.
int PlayToTheWin(ProgramDriver& d, int mission, int lastDay) {
    const int human = d.CurrentSide();
    const DayPlan plan = PlanFor(d, mission, human);
    DayOrders done;
    for (int day = 1; day <= lastDay; ++day) {
        if (!d.WaitFor([&d] { return d.IsHumanTurn() || d.State() == game::kGameWon || d.State() == game::kGameLost; },
                       60 * kSeconds)) {
            return 0;
        }
        if (d.State() == game::kGameWon) return d.Day();
        if (d.State() == game::kGameLost) return 0;
        game::Team* team = CurrentTeam(d);
        if (team == nullptr) return 0;
        PlayDay(d, *team, human, plan, done);
        // A tap that met a building of the side's own opened its shop, or one on a carrier its move choice:
        // closed again, and a unit still selected let go, before the turn ends.
        if (d.IsShown(ZoneId::kShop)) d.Click(ZoneId::kShop, game::kShopCancel);
        if (d.IsShown(ZoneId::kMoveChoice)) Choose(d, game::kChoiceCancel);
        if (game::Unit* selected = d.GetGame().GetSelectedUnit()) LetGo(d, *selected);
        d.Frames(5);
        std::string others;
        game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
        for (int slot = 0; slot < game::kMaxStructures; ++slot) {
            const game::Structure* s = structures.GetStructure(slot);
            if (s != nullptr && s->GetTeam() != human) others += " " + game::FormatHexLabel(s->GetHex());
        }
        std::printf("mission %d day %d (frame %d): bought %d moves %d attacks %d captures %d; enemy units %zu, "
                    "cash %d; not held:%s\n",
                    mission + 1, d.Day(), d.Frame(), done.bought, done.moves, done.attacks, done.captures,
                    EnemyUnits(d, human).size(), team->GetCash(), others.c_str());
        std::fflush(stdout);
        if (d.WaitFor([&d] { return d.State() == game::kGameWon; }, kSeconds)) return d.Day();
        if (!BattleGoesOn(d)) continue;
        if (!EndTurnAndWaitForComputer(d) && d.State() != game::kGameWon) return 0;
    }
    return d.WaitFor([&d] { return d.State() == game::kGameWon; }, kSeconds) ? d.Day() : 0;
}

// The medal a win after these days used earns: the survivor's gold, else gold within the first par span, silver
// within the second, bronze within the third.
int MedalFor(const game::CampaignMission& m, int used, bool survivor) {
    if (survivor || used < m.pars[0]) return 1;
    if (used < m.pars[0] + m.pars[1]) return 2;
    return used < m.pars[0] + m.pars[1] + m.pars[2] ? 3 : 4;
}

// The selected mission played from the campaign map to its win screen and continued: won within its par days
// for at least bronze. wonOn is the day it was won on (0 when it was not); the medal it earns by the par
// spans is added to the report with the days used.
void WinSelectedMission(ProgramDriver& d, game::Campaign& campaign, int mission, int& wonOn, int& medal,
                        std::string& report) {
    wonOn = 0;
    ASSERT_EQ(campaign.GetSelectedMissionIndex(), mission);
    const game::CampaignMission& m = campaign.GetMission(mission);
    const int bronzeDays = m.pars[0] + m.pars[1] + m.pars[2];
    PlaySelectedMission(d, false);
    const int day = PlayToTheWin(d, mission, bronzeDays + 3);
    const bool survivor = d.GetGame().GetLevel() != nullptr && d.GetGame().GetLevel()->GetMission().survivor;
    ASSERT_GT(day, 0) << "mission " << mission + 1 << " was not won; day " << d.Day() << " state " << d.State();
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMissionWon); }, 20 * kSeconds));
    d.DumpPng(Png("campaign_won_" + std::to_string(mission + 1)));
    wonOn = day;
    medal = MedalFor(m, day - 1, survivor);
    char line[160];
    std::snprintf(line, sizeof line, "mission %d: won on day %d, %d days used; par days %d, %d, %d; medal %d\n",
                  mission + 1, day, day - 1, m.pars[0], m.pars[1], m.pars[2], medal);
    report += line;
    std::printf("%s", line);
    std::fflush(stdout);
    EXPECT_LE(medal, 3) << "mission " << mission + 1 << " won after its par days";
    ASSERT_TRUE(d.Click(ZoneId::kMissionWon, game::kWinContinue));
}

// The driver of the campaign walks: the battles' game time passes in the frame timer's largest steps, and only
// the pictures are shaded: the orders, the game and the audit need the draws, not their pixels.
void SetUpForLongBattles(ProgramDriver& driver) {
    driver.SetFrameNanoseconds(100'000'000);
    driver.SetRasterisedFrameEvery(1 << 30);
}

TEST(CampaignWinsWalk, EveryMissionIsWonInOrderWithinItsParDaysAndTheCampaignEndsWithTheCredits) {
    ProgramDriver driver;
    SetUpForLongBattles(driver);
    FrameAudit audit(driver);
    std::string report;
    const int code = driver.Run(
        [&report](ProgramDriver& d) {
            ASSERT_TRUE(OpenCampaignMap(d));
            game::Campaign* campaign = TheCampaign(d);
            ASSERT_NE(campaign, nullptr);
            ASSERT_EQ(campaign->GetMissionCount(), kMissions);
            ASSERT_EQ(d.GetGame().GetDifficulty(), kEasy);
            for (int mission = 0; mission < kMissions; ++mission) {
                int wonOn = 0;
                int medal = 0;
                WinSelectedMission(d, *campaign, mission, wonOn, medal, report);
                if (wonOn == 0) return;
                if (mission + 1 == kMissions) break;
                ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kCampaignMap); }, 30 * kSeconds));
                EXPECT_GE(campaign->GetHighestSelectable(), mission + 1) << "mission " << mission + 2 << " is locked";
                EXPECT_EQ(campaign->GetSelectedMissionIndex(), mission + 1);
                // The medal kept in the profile, read on the map with the mission's marker tapped.
                ASSERT_TRUE(PickMission(d, mission)) << "the marker of mission " << mission + 1 << " cannot be tapped";
                int stored = 0;
                int margin = 0;
                ASSERT_TRUE(campaign->GetStoredResult(stored, margin)) << "no medal stored for mission " << mission + 1;
                EXPECT_EQ(stored, medal) << "mission " << mission + 1;
                ASSERT_TRUE(PickMission(d, mission + 1));
            }
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kCredits); }, 30 * kSeconds))
                << "no credits after the last mission; state " << d.State();
            EXPECT_TRUE(campaign->IsCompleted(kEasy));
            // The last mission's win earns the campaign-completed award.
            const game::ScreenAchievements* achievements = d.Zones().Get(ZoneId::kCredits)->Services().achievements;
            ASSERT_NE(achievements, nullptr);
            EXPECT_TRUE(achievements->IsEarned(kCampaignComplete));
            // The credits rise from the bottom of their area: the picture waits until the first lines are up.
            d.Frames(40);
            d.DumpPng(Png("campaign_end_credits"));
        },
        60 * 60 * 60 * 4);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", report.c_str());
}

// One mission on a fresh profile, chosen by setting the campaign map's selection to it (the missions before it
// are not played), won through the game as in the walk above, and its medal kept in the profile.
class CampaignMissionWalk : public ::testing::TestWithParam<int> {};

TEST_P(CampaignMissionWalk, IsWonWithinItsParDaysAndItsMedalKept) {
    const int mission = GetParam();
    ProgramDriver driver;
    SetUpForLongBattles(driver);
    FrameAudit audit(driver);
    std::string report;
    const int code = driver.Run(
        [&report, mission](ProgramDriver& d) {
            ASSERT_TRUE(OpenCampaignMap(d));
            game::Campaign* campaign = TheCampaign(d);
            ASSERT_NE(campaign, nullptr);
            ASSERT_EQ(d.GetGame().GetDifficulty(), kEasy);
            campaign->SelectMission(mission);
            int wonOn = 0;
            int medal = 0;
            WinSelectedMission(d, *campaign, mission, wonOn, medal, report);
            if (wonOn == 0) return;
            // After the last mission the credits come instead of the map.
            const ZoneId next = mission + 1 == kMissions ? ZoneId::kCredits : ZoneId::kCampaignMap;
            ASSERT_TRUE(d.WaitFor([&d, next] { return d.IsShown(next); }, 30 * kSeconds));
            campaign->SelectMission(mission);
            int stored = 0;
            int margin = 0;
            ASSERT_TRUE(campaign->GetStoredResult(stored, margin)) << "no medal stored";
            EXPECT_EQ(stored, medal);
        },
        60 * 60 * 60);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", report.c_str());
}

// The missions the orders of the walk win so far (numbered from 0).
INSTANTIATE_TEST_SUITE_P(Missions, CampaignMissionWalk, ::testing::Values(0, 1, 2, 3, 4, 5, 6, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Mission" + std::to_string(info.param + 1);
                         });

}  // namespace
}  // namespace e2e

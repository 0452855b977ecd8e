#pragma once
// Orders of the human side as a player gives them with the pointer, shared by the walks that play battles
// to their end: the shop, attacks, captures, and a day of orders that sends every unit after a goal.
#include <functional>
#include <utility>
#include <vector>

#include "e2e/program_driver.h"

namespace game {
class Structure;
class Team;
class Unit;
}  // namespace game

namespace e2e {

game::Team* CurrentTeam(ProgramDriver& d);

// The structure of the side of the type with a free pad for a new unit; null when there is none.
game::Structure* OwnProducer(ProgramDriver& d, int side, int type);

// A tap on the producer opens its shop; the unit type is picked in the shop's grid and bought when the side
// can pay for it, else the shop is cancelled. True once the unit stands on the producer's pad.
bool Buy(ProgramDriver& d, game::Team& team, game::Structure& producer, int unitType, bool pictures);

// The live units of every side other than the human one and neutral.
std::vector<game::Unit*> EnemyUnits(ProgramDriver& d, int human);

// The side's live units, by id, so that a unit lost during the turn is not reached through a stale pointer.
std::vector<int> OwnUnitIds(game::Team& team);
game::Unit* LiveUnit(game::Team& team, int id);

// The unit attacks the weakest enemy unit it may reach: true when the enemy lost health. False when it
// reaches none. The watch, when given, is called between the frames the attack plays.
bool AttackWith(ProgramDriver& d, game::Unit& unit, int human, const std::function<void()>& watch = {});

// The engineer takes an order to capture the structure once it is marked for it; true once the structure
// belongs to the side or its capture has advanced.
bool Capture(ProgramDriver& d, game::Unit& engineer, game::Structure& structure, int human);

// The structure an engineer goes for: one whose capture the side has begun, else the nearest of another side
// (build pads aside), the enemy's unit-making buildings counting as six hexes nearer.
game::Structure* CaptureGoal(ProgramDriver& d, const game::Unit& unit, int human);

// Where a fighting unit heads: the nearest enemy unit, else the nearest structure of the enemy.
bool FightGoal(ProgramDriver& d, const game::Unit& unit, int human, game::HexCoord& goal);

// What the human side did in the battle so far.
struct DayOrders {
    int bought = 0;
    int moves = 0;
    int attacks = 0;
    int captures = 0;
};

// How a day of orders goes. Each unit first attacks what it reaches; an engineer with a structure to take
// captures it instead, marching beside it first; a unit with nothing in reach marches on its goal and
// attacks from there. Then the side buys, in order, what it can pay for.
struct DayPlan {
    // The structure an engineer goes for; null: the engineer fights and marches like the others.
    std::function<game::Structure*(const game::Unit&)> captureGoal;
    // Where a unit heads when nothing is in its reach; false: it stays where it is.
    std::function<bool(const game::Unit&, game::HexCoord&)> marchGoal;
    // Whether the unit marches beside its goal (onto it when false).
    std::function<bool(const game::Unit&)> besideGoal;
    // The units take their orders by this rank, lowest first (in slot order when empty or equal): those at
    // the front first, so that they clear the way for the ones behind.
    std::function<int(const game::Unit&)> rank;
    // Whether the unit marches on its goal before it looks for something to attack.
    std::function<bool(const game::Unit&)> marchFirst;
    // (producer structure type, unit type) bought in this order while the side can pay; asked once a day
    // after the units' orders.
    std::function<std::vector<std::pair<int, int>>()> wishes;
};

bool BattleGoesOn(ProgramDriver& d);

void PlayDay(ProgramDriver& d, game::Team& team, int human, const DayPlan& plan, DayOrders& done);

}  // namespace e2e

#pragma once
// The only way units come into being.
#include <memory>

#include "game/units/unit.h"

namespace game {

class BattleContext;
class UnitTeam;

// The id of a unit made only to be looked at (the shop's display units, the turn announcer's walker): no unit of
// a battle has it, and making such a unit spends none of the battle's ids, so pictures never run a battle out of
// them.
inline constexpr int kPictureUnitId = -1;

// Makes the class of the type (an unknown type makes a LIGHT_TANK) for the side, gives it the id (a fresh
// one from the battle when 0), full fuel and ammunition and its turn's movement; null when the battle has
// no fresh id left to give. With its model the unit also gets the side's tint and its first animation; a
// logic-only unit touches neither the scene nor random stream 0. Holds one process-wide lock throughout, so
// units may be made on the computer player's worker while the main thread makes others. The caller inserts
// the unit into its side and places it.
std::unique_ptr<Unit> CreateUnit(BattleContext& battle, int unitType, UnitTeam* team, int id,
                                 Unit::Presentation presentation = Unit::Presentation::kWithModel);

}  // namespace game

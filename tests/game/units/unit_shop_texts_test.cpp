// The shop's unit texts (data/Locale/eng.txt, "[KEY] text" lines: the shop name, line and text of each type)
// read as claims about the types. Each claim a text may make is a phrase of a table with the rule it stands
// for, checked against the unit tables and the unit classes; every word that makes a claim of some kind
// (captures, repairs, builds, carries, weapons, firing, strengths and weaknesses, speed, cost, armour, range)
// must lie inside a phrase of the table, so that no claim goes unchecked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/battle/structure.h"
#include "game/units/unit_catalogue.h"
#include "game/units/unit_class_table.h"
#include "game/units/unit_tables.h"
#include "unit_fakes.h"

namespace units_test {
namespace {

// --- The figures a rule reads ------------------------------------------------------------------------------

enum class Vs { kInfantry, kVehicles, kAirborne, kShips };

int Rating(int type, Vs against) {
    const UnitParams& p = GetUnitParams(type);
    switch (against) {
        case Vs::kInfantry:
            return p.vsInfantry;
        case Vs::kVehicles:
            return p.vsVehicles;
        case Vs::kAirborne:
            return p.vsAirborne;
        case Vs::kShips:
            return p.vsShips;
    }
    return 0;
}

bool RatedAtLeast(int type, std::initializer_list<Vs> kinds, int least) {
    return std::all_of(kinds.begin(), kinds.end(), [&](Vs v) { return Rating(type, v) >= least; });
}

bool RatedAtMost(int type, std::initializer_list<Vs> kinds, int most) {
    return std::all_of(kinds.begin(), kinds.end(), [&](Vs v) { return Rating(type, v) <= most; });
}

const UnitDescriptor& Row(int type) { return *FindUnitDescriptor(type); }
float Hurt(int attacker, int defender) { return DamageTableLookup(attacker, defender, 0); }
float Move(int type) { return GetUnitParams(type).moveAllowance; }
int Cost(int type) { return GetUnitParams(type).cost; }
const UnitParams& Params(int type) { return GetUnitParams(type); }
bool Tank(int type) { return type == UT_LIGHT_TANK || type == UT_MED_TANK || type == UT_HEAVY_TANK; }
bool Warship(int type) { return type >= UT_SUBMARINE && type <= UT_AEGIS; }
bool GroundVehicle(int type) { return Row(type).category == 2; }
bool LandUnit(int type) { return Row(type).movesOnLand && !Row(type).isAircraft; }

// Types 1..23: the door is no unit anybody buys or fields.
template <typename Pred>
std::vector<int> TypesWhere(Pred pred) {
    std::vector<int> types;
    for (int type = 1; type <= 23; ++type) {
        if (pred(type)) types.push_back(type);
    }
    return types;
}

template <typename Pred>
bool NoneOf(const std::vector<int>& types, Pred pred) {
    return std::none_of(types.begin(), types.end(), pred);
}

bool Armed(int type) {
    if (!Row(type).isArmed) return false;
    for (int defender = 1; defender <= 24; ++defender) {
        if (Hurt(type, defender) > 0.0f) return true;
    }
    return false;
}

bool LaunchesOneOf(int type, std::initializer_list<LaunchKind> kinds) {
    const LaunchKind launch = GetUnitClassRow(type).weapon.launch;
    return std::find(kinds.begin(), kinds.end(), launch) != kinds.end();
}

// A soldier's rocket launcher: a shell from a soldier's shoulder.
bool SoldiersRocketLauncher(int type) { return IsInfantryType(type) && LaunchesOneOf(type, {LaunchKind::kShell}); }
bool Rockets(int type) {
    return SoldiersRocketLauncher(type) || LaunchesOneOf(type, {LaunchKind::kRocketSalvo, LaunchKind::kLobbedRocket});
}
bool Gun(int type) {
    return !IsInfantryType(type) && LaunchesOneOf(type, {LaunchKind::kShell, LaunchKind::kBurst, LaunchKind::kMortar});
}
bool Shells(int type) { return LaunchesOneOf(type, {LaunchKind::kShell, LaunchKind::kMortar}); }

// Nothing of the group moves further (when most) or less far (when least) in a turn than the type.
template <typename Pred>
bool MovesMostOf(int type, Pred group, bool most) {
    if (!group(type)) return false;
    for (int other : TypesWhere(group)) {
        if (other != type && (most ? Move(other) >= Move(type) : Move(other) < Move(type))) return false;
    }
    return true;
}

template <typename Pred>
bool CostsMostOf(int type, Pred group, bool most) {
    if (!group(type)) return false;
    for (int other : TypesWhere(group)) {
        if (other != type && (most ? Cost(other) > Cost(type) : Cost(other) < Cost(type))) return false;
    }
    return true;
}

// No type hurts the defender more than the attacker does.
bool HurtsMost(int attacker, int defender) {
    for (int other = 1; other <= 24; ++other) {
        if (Hurt(other, defender) > Hurt(attacker, defender)) return false;
    }
    return Hurt(attacker, defender) > 0.0f;
}

// --- The rules that ask the unit classes ----------------------------------------------------------------------

// A building nobody owns, for a unit's capture steps.
class NeutralBuilding final : public Structure {
public:
    NeutralBuilding() : Structure(H(5, 4), kTeamNeutral, nullptr, nullptr) {}
    int GetType() const override { return 9; }
};

// A side whose units go over to the side that takes them.
class YieldingTeam final : public FakeTeam {
public:
    YieldingTeam() : FakeTeam(kTeamNeutral) {}
    void TransferUnit(Unit&, int teamKind) override { kind = teamKind; }
};

struct Rules {
    FakeUnitBattle& battle;
    // Each type's shop name in lower case, with an "s", as a text names a kind of enemy.
    std::map<std::string, int> plurals;

    Unit& Make(int type, FakeTeam& team, HexCoord hex) {
        Unit& unit = battle.Make(type, &team, hex, Unit::Presentation::kLogicOnly);
        unit.Resupply(true);
        return unit;
    }

    // A unit of the type beside a building nobody owns gets somewhere capturing it through its capture steps
    // (the steps the capture orders run).
    bool CapturesBuildings(int type) {
        FakeTeam blue(kTeamBlue);
        Unit& unit = Make(type, blue, H(4, 4));
        NeutralBuilding building;
        unit.BeginCapture();
        for (int step = 0; step < 400 && !unit.CaptureStructureStep(building); ++step) {
        }
        const bool captured = building.GetCapturingTeam() == kTeamBlue || building.GetTeam() == kTeamBlue;
        battle.Destroy(unit);
        return captured;
    }

    // A unit of the type may act on a neutral truck beside it, and its capture steps bring the truck over.
    bool CapturesNeutralUnits(int type) {
        FakeTeam blue(kTeamBlue);
        YieldingTeam neutral;
        Unit& unit = Make(type, blue, H(4, 4));
        Unit& prize = Make(UT_TRUCK, neutral, H(4, 3));
        const bool acts = unit.CanAttack(prize);
        unit.BeginCapture();
        for (int step = 0; step < 400 && !unit.CaptureUnitStep(prize); ++step) {
        }
        const bool captured = acts && neutral.GetKind() == kTeamBlue;
        battle.Destroy(prize);
        battle.Destroy(unit);
        return captured;
    }

    // A unit of the type is a carrier that takes every type of the cargo.
    template <typename Pred>
    bool Carries(int type, Pred cargo) {
        FakeTeam blue(kTeamBlue);
        Unit& unit = Make(type, blue, H(4, 4));
        bool carries = unit.IsCarrier();
        for (int passenger : TypesWhere(cargo)) carries = carries && unit.CanCarryType(passenger);
        battle.Destroy(unit);
        return carries;
    }

    // What a friendly medium tank beside a unit of the type gets from it, with its fuel and ammunition spent
    // and half its health gone, served as the turn start and the end of a move serve a unit: by the supplier
    // it finds beside it. Answers whether the tank got its fuel and ammunition back, or its health.
    bool Serves(int type, bool health) {
        FakeTeam blue(kTeamBlue);
        Unit& unit = Make(type, blue, H(4, 4));
        Unit& tank = Make(UT_MED_TANK, blue, H(4, 3));
        tank.SetAmmo(0);
        tank.SetFuel(0.0f);
        tank.SetHealth(0.5f);
        const bool served = tank.FindAdjacentSupplier() == &unit;
        if (served) tank.Resupply(true);
        const bool result = health ? tank.GetHealth() > 0.5f
                                   : served && tank.GetAmmo() == Params(UT_MED_TANK).ammoCapacity &&
                                         tank.GetFuel() == Params(UT_MED_TANK).fuelCapacity;
        battle.Destroy(tank);
        battle.Destroy(unit);
        return result;
    }

    // A unit of the type that has spent its whole movement on a move this turn may still attack an enemy it
    // can hurt at the far end of its range.
    bool FiresAfterMoving(int type) {
        const std::vector<int> targets =
            TypesWhere([type](int t) { return LandUnit(t) && Hurt(type, t) > 0.0f; });
        if (targets.empty()) return false;
        FakeTeam blue(kTeamBlue);
        FakeTeam enemy(kTeamEnemy);
        Unit& unit = Make(type, blue, H(5, 6));
        if (unit.IsAircraft()) unit.SetAirborneFlag(true);
        unit.SetMovementLeft(0.0f);
        const HexCoord at = H(5, 6 - Params(type).maxRange);
        Unit& foe = Make(targets.front(), enemy, at);
        HexMap& map = *battle.map;
        map.ClearMarkBits(kMarkAll);
        map.ClearRangeSteps();
        map.MarkAttackRange(unit, nullptr, false);
        const bool fires = unit.CanStillAct() && unit.CanAttack(foe) && (map.GetMarkBits(at) & kMarkAttack) != 0;
        map.ClearMarkBits(kMarkAll);
        battle.Destroy(foe);
        battle.Destroy(unit);
        return fires;
    }

    // Each type or kind of the list ("fighters and anti-air guns") hurts the type, a tenth of its health a
    // shot or more.
    bool HurtByEach(int type, const std::string& list) {
        std::string names = list;
        for (std::size_t cut; (cut = names.find(" and ")) != std::string::npos;) names.replace(cut, 5, ",");
        std::stringstream named(names);
        int count = 0;
        for (std::string enemy; std::getline(named, enemy, ',');) {
            enemy.erase(0, enemy.find_first_not_of(' '));
            enemy.erase(enemy.find_last_not_of(' ') + 1);
            std::vector<int> attackers;
            if (enemy == "aircraft") {
                attackers = TypesWhere([](int t) { return Row(t).isAircraft; });
            } else if (enemy == "ships" || enemy == "warships") {
                attackers = TypesWhere(Warship);
            } else if (plurals.count(enemy) != 0) {
                attackers = {plurals[enemy]};
            } else {
                ADD_FAILURE() << "\"" << enemy << "\" names no type and no kind of types";
                return false;
            }
            const bool hurt = std::any_of(attackers.begin(), attackers.end(),
                                          [type](int a) { return Hurt(a, type) >= 0.0999f; });
            if (!hurt) return false;
            ++count;
        }
        return count > 0;
    }
};

// --- The claims -----------------------------------------------------------------------------------------------

// A phrase (lower case, whole words; a trailing '*' lets its last word run on) and the rule it claims. A list
// claim runs on to the end of its sentence, naming the types its rule checks. A rule marked never stands for
// what no unit of the game does; every other rule holds for some types and not for others.
struct Claim {
    const char* phrase;
    const char* rule;
    bool (*holds)(Rules&, int type, const std::string& list);
    bool list = false;
    bool never = false;
};

#define RULE(body)                                                  \
    [](Rules & r, int type, const std::string& list) -> bool {      \
        (void)r, (void)type, (void)list;                            \
        return body;                                                \
    }

// Read in order: a phrase that an earlier claim has taken is not read again, so a longer phrase comes first.
const Claim kClaims[] = {
    // What hurts it: a list of types and kinds to the end of the sentence.
    {"guard it from", "each type or kind named after it hurts it, a tenth of its health a shot or more",
     RULE(r.HurtByEach(type, list)), true},
    // What a type captures.
    {"captures buildings and neutral units", "captures buildings and neutral units",
     RULE(r.CapturesBuildings(type) && r.CapturesNeutralUnits(type))},
    {"take over buildings and neutral units", "captures buildings and neutral units",
     RULE(r.CapturesBuildings(type) && r.CapturesNeutralUnits(type))},
    {"captur*", "captures buildings or units", RULE(r.CapturesBuildings(type) || r.CapturesNeutralUnits(type))},
    {"take over", "captures buildings or units", RULE(r.CapturesBuildings(type) || r.CapturesNeutralUnits(type))},
    {"takes over", "captures buildings or units", RULE(r.CapturesBuildings(type) || r.CapturesNeutralUnits(type))},
    // What it repairs and builds: units are repaired on their side's pads at the turn start and made by the
    // producing buildings, never by another unit.
    {"repair*", "restores the health of a unit beside it", RULE(r.Serves(type, true)), false, true},
    {"mend*", "restores the health of a unit beside it", RULE(r.Serves(type, true)), false, true},
    {"fix*", "restores the health of a unit beside it", RULE(r.Serves(type, true)), false, true},
    {"heal*", "restores the health of a unit beside it", RULE(r.Serves(type, true)), false, true},
    {"build", "makes units or buildings", RULE(false), false, true},
    {"builds", "makes units or buildings", RULE(false), false, true},
    {"built", "makes units or buildings", RULE(false), false, true},
    {"construct*", "makes units or buildings", RULE(false), false, true},
    // What it carries.
    {"carrier for infantry", "carries every soldier on foot", RULE(r.Carries(type, IsInfantryType))},
    {"moves infantry", "carries every soldier on foot", RULE(r.Carries(type, IsInfantryType))},
    {"carries land units", "carries every land unit", RULE(r.Carries(type, LandUnit))},
    {"lands troops and vehicles on far shores", "carries every land unit", RULE(r.Carries(type, LandUnit))},
    {"lifts a soldier or vehicle", "carries every land unit", RULE(r.Carries(type, LandUnit))},
    {"carr*", "carries units", RULE(r.Carries(type, [](int) { return false; }))},
    {"lift*", "carries units", RULE(r.Carries(type, [](int) { return false; }))},
    {"transport*", "carries units", RULE(r.Carries(type, [](int) { return false; }))},
    // What it supplies.
    {"resupplies units", "refills the fuel and ammunition of a unit beside it", RULE(r.Serves(type, false))},
    {"brings ammunition and fuel", "refills the fuel and ammunition of a unit beside it", RULE(r.Serves(type, false))},
    {"resuppl*", "refills the fuel and ammunition of a unit beside it", RULE(r.Serves(type, false))},
    {"suppl*", "refills the fuel and ammunition of a unit beside it", RULE(r.Serves(type, false))},
    // Whether it fires after moving.
    {"cannot fire after moving", "cannot attack once it has moved", RULE(!r.FiresAfterMoving(type))},
    {"can fire after moving", "attacks after a move", RULE(r.FiresAfterMoving(type))},
    {"fires after moving", "attacks after a move", RULE(r.FiresAfterMoving(type))},
    {"indirect fire", "needs no clear line of sight for its shots", RULE(Armed(type) && !Params(type).lineOfSight)},
    // Whether it is armed, and with what.
    {"unarmed", "has no weapon", RULE(!Armed(type))},
    {"no weapons", "has no weapon", RULE(!Armed(type))},
    {"no weapon", "has no weapon", RULE(!Armed(type))},
    {"no gun of its own", "has no weapon", RULE(!Armed(type))},
    {"cannot fight", "has no weapon", RULE(!Armed(type))},
    {"armed against vehicles", "rated 3 or more against vehicles", RULE(RatedAtLeast(type, {Vs::kVehicles}, 3))},
    {"armed", "has a weapon", RULE(Armed(type))},
    {"with a rocket launcher", "a soldier firing rockets from the shoulder", RULE(SoldiersRocketLauncher(type))},
    {"rocket launcher", "a soldier firing rockets from the shoulder", RULE(SoldiersRocketLauncher(type))},
    {"rocket*", "fires rockets", RULE(Rockets(type))},
    {"launcher*", "fires rockets", RULE(Rockets(type))},
    {"missile*", "fires rockets", RULE(Rockets(type))},
    {"rifle*", "fires bullets", RULE(LaunchesOneOf(type, {LaunchKind::kBullet}))},
    {"bullet*", "fires bullets", RULE(LaunchesOneOf(type, {LaunchKind::kBullet}))},
    {"throws grenades over cover", "throws grenades, with no clear line of sight needed",
     RULE(LaunchesOneOf(type, {LaunchKind::kGrenade}) && !Params(type).lineOfSight)},
    {"grenade*", "throws grenades", RULE(LaunchesOneOf(type, {LaunchKind::kGrenade}))},
    {"long-range guns", "a gun reaching 3 hexes or more", RULE(Gun(type) && Params(type).maxRange >= 3)},
    {"gun against aircraft", "a gun rated 4 or more against aircraft",
     RULE(Gun(type) && RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"gun", "a vehicle's or ship's gun", RULE(Gun(type))},
    {"guns", "a vehicle's or ship's gun", RULE(Gun(type))},
    {"cannon*", "a vehicle's or ship's gun", RULE(Gun(type))},
    {"shell targets close to the shore", "fires shells and hurts land units",
     RULE(Shells(type) && RatedAtLeast(type, {Vs::kInfantry}, 1))},
    {"shells the enemy from a distance", "fires shells beyond the next hex",
     RULE(Shells(type) && Params(type).maxRange >= 2)},
    {"shell*", "fires shells", RULE(Shells(type))},
    {"bombards the coast from far out at sea", "reaches 3 hexes or more and hurts land units",
     RULE(Params(type).maxRange >= 3 && RatedAtLeast(type, {Vs::kInfantry}, 1))},
    // What it is strong or weak against, by the shop's ratings and the damage table.
    {"hold their own against enemy infantry", "rated 3 or more against infantry",
     RULE(RatedAtLeast(type, {Vs::kInfantry}, 3))},
    {"holds its own against most ground units", "rated 3 or more against infantry and vehicles",
     RULE(RatedAtLeast(type, {Vs::kInfantry, Vs::kVehicles}, 3))},
    {"runs down infantry", "rated 3 or more against infantry", RULE(RatedAtLeast(type, {Vs::kInfantry}, 3))},
    {"removes enemy infantry", "rated 3 or more against infantry", RULE(RatedAtLeast(type, {Vs::kInfantry}, 3))},
    {"wears down enemy infantry", "rated 2 or more against infantry", RULE(RatedAtLeast(type, {Vs::kInfantry}, 2))},
    {"picks off infantry from a distance", "rated 4 or more against infantry, reaching beyond the next hex",
     RULE(RatedAtLeast(type, {Vs::kInfantry}, 4) && Params(type).maxRange >= 2)},
    {"strongest against infantry", "rated higher against infantry than against anything else",
     RULE(Rating(type, Vs::kInfantry) >
          std::max({Rating(type, Vs::kVehicles), Rating(type, Vs::kAirborne), Rating(type, Vs::kShips)}))},
    {"against ground targets", "rated 3 or more against infantry and vehicles",
     RULE(RatedAtLeast(type, {Vs::kInfantry, Vs::kVehicles}, 3))},
    {"does little against targets on the ground", "rated 2 or less against infantry and vehicles",
     RULE(RatedAtMost(type, {Vs::kInfantry, Vs::kVehicles}, 2))},
    {"does next to nothing against vehicles", "rated 0 against vehicles", RULE(RatedAtMost(type, {Vs::kVehicles}, 0))},
    {"barely scratch a vehicle", "rated 1 or less against vehicles", RULE(RatedAtMost(type, {Vs::kVehicles}, 1))},
    {"beyond the reach", "hurts no vehicle",
     RULE(NoneOf(TypesWhere(GroundVehicle), [type](int v) { return Hurt(type, v) > 0.0f; }))},
    {"vehicles that come too close pay for it", "rated 2 or more against vehicles",
     RULE(RatedAtLeast(type, {Vs::kVehicles}, 2))},
    {"hunts tanks and ships", "rated 3 or more against vehicles and ships",
     RULE(RatedAtLeast(type, {Vs::kVehicles, Vs::kShips}, 3))},
    {"hunts tanks", "rated 3 or more against vehicles", RULE(RatedAtLeast(type, {Vs::kVehicles}, 3))},
    {"punch through armor", "rated 3 or more against vehicles", RULE(RatedAtLeast(type, {Vs::kVehicles}, 3))},
    {"through armor", "rated 3 or more against vehicles", RULE(RatedAtLeast(type, {Vs::kVehicles}, 3))},
    {"hard-hitting", "rated 4 or more against infantry or vehicles",
     RULE(std::max(Rating(type, Vs::kInfantry), Rating(type, Vs::kVehicles)) >= 4)},
    {"breaks fortified lines", "hurts the gate as much as any type does", RULE(HurtsMost(type, UT_DOOR))},
    {"deadly to other aircraft", "rated 4 or more against aircraft", RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"clears the sky of enemy aircraft", "rated 4 or more against aircraft",
     RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"guards your skies", "rated 4 or more against aircraft", RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"keeps helicopters away", "rated 4 or more against aircraft", RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"shields the fleet from aircraft", "rated 4 or more against aircraft",
     RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"fills the sky with fire", "rated 4 or more against aircraft", RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"enemy aircraft will think twice", "rated 4 or more against aircraft",
     RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"hunter of ships", "rated 3 or more against ships", RULE(RatedAtLeast(type, {Vs::kShips}, 3))},
    {"strikes ships", "rated 3 or more against ships", RULE(RatedAtLeast(type, {Vs::kShips}, 3))},
    {"rules the water", "rated 4 or more against ships", RULE(RatedAtLeast(type, {Vs::kShips}, 4))},
    {"hunts submarines", "hurts submarines more than any other type does", RULE(HurtsMost(type, UT_SUBMARINE))},
    {"sinks submarines", "hurts submarines more than any other type does", RULE(HurtsMost(type, UT_SUBMARINE))},
    {"destroyers are its most dangerous foe", "no type hurts it more than the destroyer",
     RULE(HurtsMost(UT_DESTROYER, type))},
    {"needs cover from below", "submarines hurt it", RULE(Hurt(UT_SUBMARINE, type) >= 0.0999f)},
    {"stay clear of enemy ships", "warships hurt it and it cannot fight back",
     RULE(r.HurtByEach(type, "warships") && RatedAtMost(type, {Vs::kShips}, 0))},
    // Its range.
    {"strikes from far behind the line", "reaches 3 hexes or more", RULE(Params(type).maxRange >= 3)},
    {"cannot hit units next to it", "cannot attack the next hex", RULE(Params(type).minRange >= 2)},
    {"helpless up close", "cannot attack the next hex", RULE(Params(type).minRange >= 2)},
    {"long-range", "reaches 3 hexes or more", RULE(Params(type).maxRange >= 3)},
    {"from a distance", "reaches beyond the next hex", RULE(Params(type).maxRange >= 2)},
    // Its speed, cost, armour and ground.
    {"trades armor for speed", "something of its kind moves less far and is hurt less by a heavy tank's shot",
     RULE(!TypesWhere([type](int t) {
                return Row(t).category == Row(type).category && Move(t) < Move(type) &&
                       Hurt(UT_HEAVY_TANK, t) < Hurt(UT_HEAVY_TANK, type);
            }).empty())},
    {"a slower enemy", "most land units move less far",
     RULE(TypesWhere([type](int t) { return LandUnit(t) && Move(t) < Move(type); }).size() * 2 >
          TypesWhere(LandUnit).size())},
    {"fastest of the tanks", "no other tank moves as far", RULE(MovesMostOf(type, Tank, true))},
    {"fast tank", "no other tank moves as far", RULE(MovesMostOf(type, Tank, true))},
    {"fast warship", "no other warship moves as far", RULE(MovesMostOf(type, Warship, true))},
    {"fast*", "nothing of its kind moves as far",
     RULE(MovesMostOf(type, [type](int t) { return Row(t).category == Row(type).category; }, true))},
    {"slow*", "nothing of its kind moves less far",
     RULE(MovesMostOf(type, [type](int t) { return Row(t).category == Row(type).category; }, false))},
    {"cheapest soldier", "no soldier costs less", RULE(CostsMostOf(type, IsInfantryType, false))},
    {"cheap*", "fewer than a quarter of the types cost less",
     RULE(TypesWhere([type](int t) { return Cost(t) < Cost(type); }).size() * 4 < 23)},
    {"costs a great deal", "no ground vehicle costs more", RULE(CostsMostOf(type, GroundVehicle, true))},
    {"heavily armored", "a heavy tank's shot hurts no ground vehicle less",
     RULE(GroundVehicle(type) && NoneOf(TypesWhere(GroundVehicle), [type](int v) {
              return Hurt(UT_HEAVY_TANK, v) < Hurt(UT_HEAVY_TANK, type);
          }))},
    {"thinly armored", "a medium tank's shot hurts it more than it hurts a medium tank",
     RULE(Hurt(UT_MED_TANK, type) > Hurt(UT_MED_TANK, UT_MED_TANK))},
    {"armored", "a vehicle or a ship", RULE(Row(type).category == 2 || Row(type).category == 4)},
    {"march over almost any ground", "crosses rough ground", RULE(Row(type).crossesRoughTerrain)},
    // Every unit shows on the map to every side.
    {"hidden", "is hidden from its enemies", RULE(false), false, true},
};

#undef RULE

// The beginnings of the words that make a claim; each found in a text must lie inside a phrase of the table.
// A stem written with a trailing space is a whole word.
const char* const kClaimWords[] = {
    "captur", "take over", "takes over", "repair", "mend", "fix", "heal", "build ", "builds ", "built ",
    "construct", "carr", "lift", "transport", "suppl", "resuppl", "ammunition", "ammo", "fuel", "fire", "firing",
    "shoot", "moving", "armed", "unarmed", "weapon", "rifle", "launcher", "rocket", "grenade", "gun ", "guns ",
    "shell", "cannon", "missile", "torpedo", "bomb", "bullet", "pistol", "against", "deadly", "hunt", "sink",
    "weak", "strong", "little", "scratch", "reach", "helpless", "strike", "picks", "removes", "rules", "foe",
    "danger", "clear", "guard", "hit", "punch", "armor", "armour", "fast", "slow", "speed", "quick", "cheap",
    "cost", "expensive", "range", "distance", "far ", "hidden", "stealth", "invisible", "unseen",
};

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Where the phrase stands in the text as words (from a word's start; to a word's end unless it ends in '*').
std::vector<std::pair<std::size_t, std::size_t>> FindPhrase(const std::string& text, std::string phrase) {
    const bool runsOn = !phrase.empty() && phrase.back() == '*';
    if (runsOn) phrase.pop_back();
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) {
        if (at > 0 && IsLetter(text[at - 1])) continue;
        std::size_t end = at + phrase.size();
        if (runsOn) {
            while (end < text.size() && IsLetter(text[end])) ++end;
        } else if (end < text.size() && IsLetter(text[end])) {
            continue;
        }
        found.emplace_back(at, end);
    }
    return found;
}

// The words of the text that make a claim, where no phrase of the table stands (taken is blanked).
std::vector<std::string> UncoveredClaimWords(const std::string& taken) {
    std::vector<std::string> words;
    for (const char* stem : kClaimWords) {
        std::string word = stem;
        const bool whole = word.back() == ' ';
        if (whole) word.pop_back();
        for (const auto& [at, end] : FindPhrase(taken, whole ? word : word + "*")) {
            words.push_back(taken.substr(at, end - at));
        }
    }
    return words;
}

// The texts of one type, read against the table; failures name the type, the text and the rule.
void ExpectClaimsHold(Rules& rules, int type, const std::string& ownName, const std::string& text,
                      std::map<std::string, int>& made) {
    const std::string plain = Lower(text);
    std::string taken = plain;
    // The type named as itself is no claim about it ("the supply truck brings", "the anti-air gun keeps").
    for (const auto& [at, end] : FindPhrase(taken, "the " + ownName)) taken.replace(at, end - at, end - at, ' ');
    for (const Claim& claim : kClaims) {
        for (auto [at, end] : FindPhrase(taken, claim.phrase)) {
            std::string list;
            if (claim.list) {
                const std::size_t stop = std::min(plain.find('.', end), plain.size());
                list = plain.substr(end, stop - end);
                end = stop;
            }
            ++made[claim.phrase];
            EXPECT_TRUE(claim.holds(rules, type, list))
                << "the text says \"" << plain.substr(at, end - at) << "\", but the type fails the rule: "
                << claim.rule;
            taken.replace(at, end - at, end - at, ' ');
        }
    }
    for (const std::string& word : UncoveredClaimWords(taken)) {
        ADD_FAILURE() << "the text makes a claim with \"" << word << "\" that no phrase of the claims table covers";
    }
}

std::map<std::string, std::string> ProjectUnitTexts() {
    std::ifstream in(testsupport::SourceDir() + "/data/Locale/eng.txt", std::ios::binary);
    EXPECT_TRUE(in);
    std::map<std::string, std::string> texts;
    for (std::string line; std::getline(in, line);) {
        const std::size_t close = line.find("] ");
        if (line.rfind("[UT", 0) == 0 && close != std::string::npos) {
            texts[line.substr(1, close - 1)] = line.substr(close + 2);
        }
    }
    return texts;
}

class ShopTextsTest : public UnitsTest {};

TEST_F(ShopTextsTest, ProjectShopTextsFitTheTables) {
    const std::map<std::string, std::string> texts = ProjectUnitTexts();
    Rules rules{battle, {}};
    for (int type = 1; type <= 24; ++type) {
        const std::string suffix = std::string(Row(type).keyword).substr(3);
        ASSERT_EQ(texts.count("UT_" + suffix), 1u) << suffix;
        rules.plurals[Lower(texts.at("UT_" + suffix)) + "s"] = type;
    }
    ASSERT_EQ(rules.plurals["grunts"], UT_GRUNT);

    std::map<std::string, int> made;
    for (int type = 1; type <= 24; ++type) {
        const std::string suffix = std::string(Row(type).keyword).substr(3);
        const std::string ownName = Lower(texts.at("UT_" + suffix));
        for (const std::string& key : {"UTL_" + suffix, "UTD_" + suffix}) {
            ASSERT_EQ(texts.count(key), 1u) << key;
            SCOPED_TRACE(key + ": " + texts.at(key));
            ExpectClaimsHold(rules, type, ownName, texts.at(key), made);
        }
    }
    // The kinds of claim the texts make today, each read at least once.
    for (const char* phrase : {"captures buildings and neutral units", "carrier for infantry", "carries land units",
                               "resupplies units", "with a rocket launcher", "rifle*", "grenade*", "unarmed",
                               "guard it from", "holds its own against most ground units", "long-range"}) {
        EXPECT_GT(made[phrase], 0) << "no text makes the claim \"" << phrase << "\"";
    }
}

// Each rule tells some types from the others (none holds for every type), and a rule marked never holds
// for none; so that a phrase the texts use checks something.
TEST_F(ShopTextsTest, EachClaimTellsTypesApart) {
    Rules rules{battle, {}};
    for (const Claim& claim : kClaims) {
        if (claim.list) continue;
        SCOPED_TRACE(claim.phrase);
        int holding = 0;
        for (int type = 1; type <= 23; ++type) holding += claim.holds(rules, type, "") ? 1 : 0;
        if (claim.never) {
            EXPECT_EQ(holding, 0);
        } else {
            EXPECT_GT(holding, 0);
            EXPECT_LT(holding, 23);
        }
    }
}

// The rules that ask the unit classes, by hand from the class descriptions.
TEST_F(ShopTextsTest, ClassRulesAnswerAsTheClassesDo) {
    Rules rules{battle, {}};
    struct Case {
        int type;
        bool capturesBuildings, capturesUnits, resupplies, repairs, firesAfterMoving;
    };
    const Case cases[] = {
        {UT_ENGINEER, true, true, false, false, false},  {UT_TRUCK, false, false, true, false, false},
        {UT_MLRS, false, false, false, false, true},     {UT_ARTILLERY, false, false, false, false, true},
        {UT_TROOPER, false, false, false, false, true},  {UT_APC, false, false, false, false, false},
        {UT_BOMBER, false, false, false, false, true},   {UT_SUBMARINE, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(rules.CapturesBuildings(c.type), c.capturesBuildings);
        EXPECT_EQ(rules.CapturesNeutralUnits(c.type), c.capturesUnits);
        EXPECT_EQ(rules.Serves(c.type, false), c.resupplies);
        EXPECT_EQ(rules.Serves(c.type, true), c.repairs);
        EXPECT_EQ(rules.FiresAfterMoving(c.type), c.firesAfterMoving);
    }
    EXPECT_TRUE(rules.Carries(UT_APC, IsInfantryType));
    EXPECT_FALSE(rules.Carries(UT_APC, LandUnit));
    EXPECT_TRUE(rules.Carries(UT_SKYHOOK, LandUnit));
    EXPECT_FALSE(rules.Carries(UT_SKYHOOK, Warship));
    EXPECT_TRUE(rules.Carries(UT_FERRY, Warship));
    EXPECT_FALSE(rules.Carries(UT_GRENADIER, [](int) { return false; }));
}

}  // namespace
}  // namespace units_test

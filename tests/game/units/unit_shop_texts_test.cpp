// The shop's unit texts (data/Locale/eng.txt, "[KEY] text" lines: the shop name, line and text of each type)
// read as claims about the types. Each claim a text may make is a phrase of a table with the rule it stands
// for, checked against the unit tables, the unit classes and the campaigns' missions. Every word of a text
// lies inside a phrase of the table or is one of a short list of plain words that claim nothing, so a text
// that says something new fails until a rule reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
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

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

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

// Most land units move less far in a turn than the type.
bool OutrunsMostLandUnits(int type) {
    return TypesWhere([type](int t) { return LandUnit(t) && Move(t) < Move(type); }).size() * 2 >
           TypesWhere(LandUnit).size();
}

// The type's figure lies strictly between the two other types' figures.
template <typename Figure>
bool Between(Figure figure, int low, int type, int high) {
    return figure(low) < figure(type) && figure(type) < figure(high);
}

// A unit of the water that no land unit can hurt: under the surface.
bool BeneathTheWaves(int type) {
    return Row(type).crossesWater && !Row(type).movesOnLand &&
           NoneOf(TypesWhere(LandUnit), [type](int t) { return Hurt(t, type) > 0.0f; });
}

// No type hurts the defender more than the attacker does.
bool HurtsMost(int attacker, int defender) {
    for (int other = 1; other <= 24; ++other) {
        if (Hurt(other, defender) > Hurt(attacker, defender)) return false;
    }
    return Hurt(attacker, defender) > 0.0f;
}

// Armored: a vehicle or a ship that most of the attackers rated 3 or more against vehicles (the ones that
// punch through armor) hurt less than they hurt most soldiers on foot. One attacker alone cannot tell it: a
// heavy tank's shot does 40, the most any shot does, to a soldier and to the carrier alike. A vehicle those
// attackers treat as they treat a soldier (the supply truck: 33 to 40 of each shot, as for a trooper) is no
// armored one.
bool Armored(int type) {
    if (Row(type).category != 2 && Row(type).category != 4) return false;
    const std::vector<int> soldiers = TypesWhere(IsInfantryType);
    const std::vector<int> hunters = TypesWhere([](int t) { return RatedAtLeast(t, {Vs::kVehicles}, 3); });
    const auto spared = [&](int attacker) {
        const auto hurtMore = [&](int soldier) { return Hurt(attacker, soldier) > Hurt(attacker, type); };
        return std::count_if(soldiers.begin(), soldiers.end(), hurtMore) * 2 > std::ssize(soldiers);
    };
    return std::count_if(hunters.begin(), hunters.end(), spared) * 2 > std::ssize(hunters);
}

// The attacker is among the worst threats to the defender: it hurts it, and fewer than three types hurt it
// more. A text names two or three dangers to guard a unit from; a type that three others outdo is a lesser
// one, and naming it would send the player after the wrong enemy (a grenadier's 10 % against a heavy tank,
// where the gunship and the heavy tank do 25 % and three more types 18 %).
bool AmongWorstThreats(int attacker, int defender) {
    int worse = 0;
    for (int other = 1; other <= 24; ++other) worse += Hurt(other, defender) > Hurt(attacker, defender) ? 1 : 0;
    return Hurt(attacker, defender) > 0.0f && worse < 3;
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

    // Each type or kind of the list ("fighters and anti-air guns") is among the worst threats to the type. A
    // kind counts by its member that hurts the type most: guarding a unit from aircraft guards it from the
    // worst of them.
    bool ThreatenedByEach(int type, const std::string& list) {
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
            const int worst = *std::max_element(attackers.begin(), attackers.end(), [type](int a, int b) {
                return Hurt(a, type) < Hurt(b, type);
            });
            if (!AmongWorstThreats(worst, type)) return false;
            ++count;
        }
        return count > 0;
    }
};

// Some mission of the campaigns is lost when the player's sides have no unit of the type left: a lose list
// ("[LOSE]" to "[ENDLOSE]" of a Mission.TXT) names "WLC_NO_ALLIED_" and the type's name. Read here line by
// line, as the units tests link no level code.
bool MissionLostWithout(int type) {
    const std::string wanted = "wlc_no_allied_" + Lower(std::string(Row(type).keyword).substr(3));
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(testsupport::SourceDir() + "/data/Campaigns")) {
        if (Lower(entry.path().filename().string()) != "mission.txt") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        bool lose = false;
        for (std::string line; std::getline(in, line);) {
            line = Lower(line.substr(0, line.find_first_of(" ,\r\t")));
            if (line == "[lose]" || line == "[endlose]") lose = line == "[lose]";
            if (lose && line == wanted) return true;
        }
    }
    return false;
}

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
    {"guard it from", "each type or kind named after it is among the worst threats to it",
     RULE(r.ThreatenedByEach(type, list)), true},
    // What a type captures.
    {"captures buildings and neutral units", "captures buildings and neutral units",
     RULE(r.CapturesBuildings(type) && r.CapturesNeutralUnits(type))},
    {"take over buildings and neutral units for your side", "captures buildings and neutral units",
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
    {"moves infantry across the field", "carries every soldier on foot", RULE(r.Carries(type, IsInfantryType))},
    {"carries land units across water", "carries every land unit and crosses water",
     RULE(r.Carries(type, LandUnit) && Row(type).crossesWater)},
    {"carries land units", "carries every land unit", RULE(r.Carries(type, LandUnit))},
    {"lands troops and vehicles on far shores", "carries every land unit", RULE(r.Carries(type, LandUnit))},
    {"lifts a soldier or vehicle over rivers and mountains and sets it down behind the enemy",
     "carries every land unit and enters water and raised ground",
     RULE(r.Carries(type, LandUnit) && Params(type).moveCost[4] > 0.0f && Params(type).moveCost[1] > 0.0f)},
    {"carr*", "carries units", RULE(r.Carries(type, [](int) { return false; }))},
    {"lift*", "carries units", RULE(r.Carries(type, [](int) { return false; }))},
    {"transport*", "carries units", RULE(r.Carries(type, [](int) { return false; }))},
    // What it supplies.
    {"resupplies units in the field", "refills the fuel and ammunition of a unit beside it",
     RULE(r.Serves(type, false))},
    {"brings ammunition and fuel to the front", "refills the fuel and ammunition of a unit beside it",
     RULE(r.Serves(type, false))},
    {"losing it can leave a whole column stranded", "refills the fuel and ammunition of a unit beside it",
     RULE(r.Serves(type, false))},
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
    {"so keep them out of the fight", "has no weapon", RULE(!Armed(type))},
    {"so keep it behind the front line", "has no weapon", RULE(!Armed(type))},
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
    {"throws grenades", "throws grenades", RULE(LaunchesOneOf(type, {LaunchKind::kGrenade}))},
    {"grenade*", "throws grenades", RULE(LaunchesOneOf(type, {LaunchKind::kGrenade}))},
    {"long-range guns", "a gun reaching 3 hexes or more", RULE(Gun(type) && Params(type).maxRange >= 3)},
    {"mobile gun against aircraft", "a ground vehicle's gun rated 4 or more against aircraft",
     RULE(GroundVehicle(type) && Gun(type) && RatedAtLeast(type, {Vs::kAirborne}, 4))},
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
    {"removes enemy infantry one by one", "rated 3 or more against infantry",
     RULE(RatedAtLeast(type, {Vs::kInfantry}, 3))},
    {"a squad of them wears down enemy infantry", "rated 2 or more against infantry",
     RULE(RatedAtLeast(type, {Vs::kInfantry}, 2))},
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
    {"hunts tanks and ships from the air", "an aircraft rated 3 or more against vehicles and ships",
     RULE(Row(type).isAircraft && RatedAtLeast(type, {Vs::kVehicles, Vs::kShips}, 3))},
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
    {"keeps helicopters away from your army", "rated 4 or more against aircraft",
     RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"shields the fleet from aircraft", "rated 4 or more against aircraft",
     RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"fills the sky with fire", "rated 4 or more against aircraft", RULE(RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"keep it near your fleet and enemy aircraft will think twice", "a warship rated 4 or more against aircraft",
     RULE(Warship(type) && RatedAtLeast(type, {Vs::kAirborne}, 4))},
    {"hunter of ships beneath the waves", "rated 3 or more against ships, on water out of every land unit's reach",
     RULE(RatedAtLeast(type, {Vs::kShips}, 3) && BeneathTheWaves(type))},
    {"strikes ships from beneath the waves", "rated 3 or more against ships, on water out of every land unit's reach",
     RULE(RatedAtLeast(type, {Vs::kShips}, 3) && BeneathTheWaves(type))},
    {"rules the water", "rated 4 or more against ships", RULE(RatedAtLeast(type, {Vs::kShips}, 4))},
    {"hunts submarines", "hurts submarines more than any other type does", RULE(HurtsMost(type, UT_SUBMARINE))},
    {"sinks submarines", "hurts submarines more than any other type does", RULE(HurtsMost(type, UT_SUBMARINE))},
    {"destroyers are its most dangerous foe", "no type hurts it more than the destroyer",
     RULE(HurtsMost(UT_DESTROYER, type))},
    {"needs cover from below", "the submarine is among the worst threats to it",
     RULE(AmongWorstThreats(UT_SUBMARINE, type))},
    {"must stay clear of enemy ships", "warships are among the worst threats to it and it cannot fight back",
     RULE(r.ThreatenedByEach(type, "warships") && RatedAtMost(type, {Vs::kShips}, 0))},
    // Its range.
    {"strikes from far behind the line", "reaches 3 hexes or more", RULE(Params(type).maxRange >= 3)},
    {"cannot hit units next to it", "cannot attack the next hex", RULE(Params(type).minRange >= 2)},
    {"helpless up close", "cannot attack the next hex", RULE(Params(type).minRange >= 2)},
    {"long-range", "reaches 3 hexes or more", RULE(Params(type).maxRange >= 3)},
    {"from a distance", "reaches beyond the next hex", RULE(Params(type).maxRange >= 2)},
    {"from behind the line", "reaches beyond the next hex", RULE(Params(type).maxRange >= 2)},
    {"keeps its distance", "reaches beyond the next hex", RULE(Params(type).maxRange >= 2)},
    {"so keep an escort close by", "cannot attack the next hex", RULE(Params(type).minRange >= 2)},
    {"so keep a screen of troops in front of it", "cannot attack the next hex", RULE(Params(type).minRange >= 2)},
    // Its speed, cost, armour and ground.
    {"trades armor for speed", "something of its kind moves less far and is hurt less by a heavy tank's shot",
     RULE(!TypesWhere([type](int t) {
                return Row(t).category == Row(type).category && Move(t) < Move(type) &&
                       Hurt(UT_HEAVY_TANK, t) < Hurt(UT_HEAVY_TANK, type);
            }).empty())},
    {"harasses the flanks of a slower enemy", "armed, and most land units move less far",
     RULE(Armed(type) && OutrunsMostLandUnits(type))},
    {"for raids", "armed, and most land units move less far", RULE(Armed(type) && OutrunsMostLandUnits(type))},
    {"stands between the light and the heavy tank in speed, cost and armor",
     "the light tank moves further, costs less and is hurt more by a heavy tank's shot; the heavy tank the other way",
     RULE(Between(Move, UT_HEAVY_TANK, type, UT_LIGHT_TANK) && Between(Cost, UT_LIGHT_TANK, type, UT_HEAVY_TANK) &&
          Between([](int t) { return Hurt(UT_HEAVY_TANK, t); }, UT_HEAVY_TANK, type, UT_LIGHT_TANK))},
    {"fastest of the tanks", "no other tank moves as far", RULE(MovesMostOf(type, Tank, true))},
    {"fast tank", "no other tank moves as far", RULE(MovesMostOf(type, Tank, true))},
    {"fast warship", "no other warship moves as far", RULE(MovesMostOf(type, Warship, true))},
    {"fast*", "nothing of its kind moves as far",
     RULE(MovesMostOf(type, [type](int t) { return Row(t).category == Row(type).category; }, true))},
    {"moves slowly", "nothing of its kind moves less far",
     RULE(MovesMostOf(type, [type](int t) { return Row(t).category == Row(type).category; }, false))},
    {"slow*", "nothing of its kind moves less far",
     RULE(MovesMostOf(type, [type](int t) { return Row(t).category == Row(type).category; }, false))},
    {"cheapest soldier on the field", "no soldier costs less", RULE(CostsMostOf(type, IsInfantryType, false))},
    // Said with no kind, "the cheapest" is the cheapest of the shop: the player buys from every type at once,
    // so a text that means the cheapest of a kind names the kind.
    {"cheapest", "no type costs less", RULE(CostsMostOf(type, [](int) { return true; }, false))},
    {"cheap", "fewer than a quarter of the types cost less",
     RULE(TypesWhere([type](int t) { return Cost(t) < Cost(type); }).size() * 4 < 23)},
    {"costs a great deal", "no ground vehicle costs more", RULE(CostsMostOf(type, GroundVehicle, true))},
    {"costs more than any other unit", "no type costs as much",
     RULE(CostsMostOf(type, [](int) { return true; }, true))},
    {"costs more than a heavy tank", "costs more than a heavy tank", RULE(Cost(type) > Cost(UT_HEAVY_TANK))},
    {"heavy warship", "no warship costs more", RULE(CostsMostOf(type, Warship, true))},
    {"all-round armored tank", "a tank rated 3 or more against infantry and vehicles",
     RULE(Tank(type) && RatedAtLeast(type, {Vs::kInfantry, Vs::kVehicles}, 3))},
    {"heavily armored", "a heavy tank's shot hurts no ground vehicle less",
     RULE(GroundVehicle(type) && NoneOf(TypesWhere(GroundVehicle), [type](int v) {
              return Hurt(UT_HEAVY_TANK, v) < Hurt(UT_HEAVY_TANK, type);
          }))},
    {"on the ground it is thinly armored", "a land unit that a medium tank's shot hurts more than a medium tank",
     RULE(LandUnit(type) && Hurt(UT_MED_TANK, type) > Hurt(UT_MED_TANK, UT_MED_TANK))},
    {"thinly armored", "a medium tank's shot hurts it more than it hurts a medium tank",
     RULE(Hurt(UT_MED_TANK, type) > Hurt(UT_MED_TANK, UT_MED_TANK))},
    {"armored",
     "a vehicle or a ship that most attackers rated 3 or more against vehicles hurt less than most soldiers",
     RULE(Armored(type))},
    {"march over almost any ground", "crosses rough ground", RULE(Row(type).crossesRoughTerrain)},
    {"patrols the coast", "a warship that enters the shore", RULE(Warship(type) && Params(type).moveCost[5] > 0.0f)},
    // What it is: a kind of unit, once the phrases above have read what the kind's name says about it.
    {"elite soldier", "a soldier no other soldier is rated as high as against infantry",
     RULE(IsInfantryType(type) && NoneOf(TypesWhere(IsInfantryType), [type](int t) {
              return t != type && Rating(t, Vs::kInfantry) >= Rating(type, Vs::kInfantry);
          }))},
    {"outruns and outfights every other soldier",
     "a soldier that no other soldier moves as far as, nor hurts any unit more than",
     RULE(MovesMostOf(type, IsInfantryType, true) && NoneOf(TypesWhere(IsInfantryType), [type](int t) {
              for (int defender = 1; defender <= 24; ++defender) {
                  if (Hurt(t, defender) > Hurt(type, defender)) return true;
              }
              return false;
          }))},
    {"attack helicopter", "an armed aircraft", RULE(Row(type).isAircraft && Armed(type))},
    {"helicopter*", "an aircraft", RULE(Row(type).isAircraft)},
    {"warship*", "a warship", RULE(Warship(type))},
    {"infantry", "a soldier on foot", RULE(IsInfantryType(type))},
    // What becomes of the battle without it.
    {"your commander on the field", "a mission is lost when the player has none of the type left",
     RULE(MissionLostWithout(type))},
    {"lose him and the battle may be lost with him", "a mission is lost when the player has none of the type left",
     RULE(MissionLostWithout(type))},
    // The gate: it stands where it is, and shots open it.
    {"a fortified gate in a wall", "never moves, and no bullet hurts it",
     RULE(Move(type) == 0.0f && NoneOf(TypesWhere([](int t) { return LaunchesOneOf(t, {LaunchKind::kBullet}); }),
                                       [type](int t) { return Hurt(t, type) > 0.0f; }))},
    {"blocks the road through a wall", "never moves", RULE(Move(type) == 0.0f)},
    {"destroy it to open the way", "never moves, and some type hurts it",
     RULE(Move(type) == 0.0f && !TypesWhere([type](int t) { return Hurt(t, type) > 0.0f; }).empty())},
    // Every unit shows on the map to every side.
    {"hidden", "is hidden from its enemies", RULE(false), false, true},
};

#undef RULE

// The words a text may use outside every phrase of the table: they join the claims and claim nothing.
const char* const kPlainWords[] = {
    "a",   "an", "the", "and", "but", "so",  "also", "of",   "in",   "on",   "to",   "for", "with",
    "is",  "are", "has", "can", "it",  "its", "he",   "they", "them", "their", "that",
};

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

void Blank(std::string& text, std::size_t at, std::size_t end) { text.replace(at, end - at, end - at, ' '); }

// What one text of a type says that the table does not bear out: each claim whose rule the type fails, and
// each word that no claim reads and that is not plain. Counts the claims read in made.
std::vector<std::string> Objections(Rules& rules, int type, const std::string& ownName, const std::string& text,
                                    std::map<std::string, int>& made) {
    std::vector<std::string> objections;
    const std::string plain = Lower(text);
    std::string taken = plain;
    // The type named as itself is no claim about it ("the supply truck brings", "troopers are", "artillery
    // shells").
    for (const auto& [at, end] : FindPhrase(taken, "the " + ownName)) Blank(taken, at, end);
    for (const auto& [at, end] : FindPhrase(taken, ownName + "s")) Blank(taken, at, end);
    if (taken.rfind(ownName, 0) == 0 && (taken.size() == ownName.size() || !IsLetter(taken[ownName.size()]))) {
        Blank(taken, 0, ownName.size());
    }
    for (const Claim& claim : kClaims) {
        for (auto [at, end] : FindPhrase(taken, claim.phrase)) {
            std::string list;
            if (claim.list) {
                const std::size_t stop = std::min(plain.find('.', end), plain.size());
                list = plain.substr(end, stop - end);
                end = stop;
            }
            ++made[claim.phrase];
            if (!claim.holds(rules, type, list)) {
                objections.push_back("the text says \"" + plain.substr(at, end - at) +
                                     "\", but the type fails the rule: " + claim.rule);
            }
            Blank(taken, at, end);
        }
    }
    // Every other word: letters, with the hyphens and apostrophes inside a word.
    for (std::size_t at = 0; at < taken.size();) {
        if (!IsLetter(taken[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < taken.size() && (IsLetter(taken[end]) || taken[end] == '-' || taken[end] == '\'')) ++end;
        const std::string word = taken.substr(at, end - at);
        if (std::find(std::begin(kPlainWords), std::end(kPlainWords), word) == std::end(kPlainWords)) {
            objections.push_back("no claim of the table reads \"" + word + "\"");
        }
        at = end;
    }
    return objections;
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

std::string Suffix(int type) { return std::string(Row(type).keyword).substr(3); }

// Each type's shop name in lower case with an "s", as a text names a kind of enemy.
void NamePlurals(Rules& rules, const std::map<std::string, std::string>& texts) {
    for (int type = 1; type <= 24; ++type) {
        ASSERT_EQ(texts.count("UT_" + Suffix(type)), 1u) << Suffix(type);
        rules.plurals[Lower(texts.at("UT_" + Suffix(type))) + "s"] = type;
    }
}

class ShopTextsTest : public UnitsTest {};

TEST_F(ShopTextsTest, ProjectShopTextsFitTheTables) {
    const std::map<std::string, std::string> texts = ProjectUnitTexts();
    Rules rules{battle, {}};
    NamePlurals(rules, texts);
    ASSERT_EQ(rules.plurals["grunts"], UT_GRUNT);

    std::map<std::string, int> made;
    for (int type = 1; type <= 24; ++type) {
        const std::string ownName = Lower(texts.at("UT_" + Suffix(type)));
        for (const std::string& key : {"UTL_" + Suffix(type), "UTD_" + Suffix(type)}) {
            ASSERT_EQ(texts.count(key), 1u) << key;
            SCOPED_TRACE(key + ": " + texts.at(key));
            for (const std::string& objection : Objections(rules, type, ownName, texts.at(key), made)) {
                ADD_FAILURE() << objection;
            }
        }
    }
    // The kinds of claim the texts make today, each read at least once.
    for (const char* phrase : {"captures buildings and neutral units", "carrier for infantry", "carries land units",
                               "resupplies units in the field", "with a rocket launcher", "rifle*", "throws grenades",
                               "unarmed", "guard it from", "holds its own against most ground units", "long-range",
                               "lose him and the battle may be lost with him"}) {
        EXPECT_GT(made[phrase], 0) << "no text makes the claim \"" << phrase << "\"";
    }
}

// Texts that once said what the game does not do, each with the objection it must meet: a claim whose rule
// fails, or a word that no claim reads.
TEST_F(ShopTextsTest, UntrueAndUnreadWordsFail) {
    Rules rules{battle, {}};
    NamePlurals(rules, ProjectUnitTexts());
    struct Case {
        int type;
        const char* ownName;
        const char* text;
        const char* objection;
    };
    const Case cases[] = {
        // One mission of eight has a commando, and none is lost with him.
        {UT_SUPERSOLDIER, "commando",
         "The commando is worth a squad on his own. Many missions depend on bringing him through alive.",
         "no claim of the table reads \"missions\""},
        // The grenadier does 10 % to a heavy tank; five types do 15 % or more.
        {UT_HEAVY_TANK, "heavy tank",
         "It moves slowly and costs a great deal, so guard it from aircraft and grenadiers.",
         "the text says \"guard it from aircraft and grenadiers\", but the type fails the rule"},
        {UT_HEAVY_TANK, "heavy tank", "So guard it from grenadiers.", "the text says \"guard it from grenadiers\""},
        {UT_HEAVY_TANK, "heavy tank", "So guard it from medium tanks and aircraft.", ""},
        {UT_BOMBER, "gunship", "Guard it from fighters and anti-air guns.", ""},
        {UT_BOMBER, "gunship", "Guard it from grunts.", "the text says \"guard it from grunts\""},
        // Every unit is seen by both sides, and no ground gives cover.
        {UT_LIGHT_TANK, "light tank", "A fast tank for scouting and raids.",
         "no claim of the table reads \"scouting\""},
        {UT_SNIPER, "sniper", "The sniper waits in cover and removes enemy infantry one by one.",
         "no claim of the table reads \"cover\""},
        // A general is lost with a mission; no mission is lost with its commando.
        {UT_GENERAL, "general", "Lose him and the battle may be lost with him.", ""},
        {UT_SUPERSOLDIER, "commando", "Lose him and the battle may be lost with him.",
         "the text says \"lose him and the battle may be lost with him\""},
        // Own names stand for the type; other names do not.
        {UT_TROOPER, "trooper", "Troopers are cheap.", ""},
        {UT_TROOPER, "trooper", "Grunts are cheap.", "no claim of the table reads \"grunts\""},
        // The grunt costs 50, less than every other type; the engineer and the truck 75, the trooper 100.
        {UT_TROOPER, "trooper", "Troopers are the cheapest.", "the text says \"cheapest\""},
        {UT_ENGINEER, "engineer", "Engineers are the cheapest.", "the text says \"cheapest\""},
        {UT_TRUCK, "supply truck", "The cheapest.", "the text says \"cheapest\""},
        {UT_GRUNT, "grunt", "Grunts are the cheapest.", ""},
        {UT_TROOPER, "trooper", "Troopers are cheaper.", "no claim of the table reads \"cheaper\""},
        // Of the eight types rated 3 or more against vehicles, all but the commando hurt the truck as much as a
        // trooper or more (33 to 40 of each shot); six hurt the carrier 3 to 10 less than a trooper, and all
        // eight hurt the heavy tank less.
        {UT_TRUCK, "supply truck", "It is armored.", "the text says \"armored\""},
        {UT_APC, "carrier", "It is armored.", ""},
        {UT_HEAVY_TANK, "heavy tank", "It is armored.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::map<std::string, int> made;
        const std::vector<std::string> objections = Objections(rules, c.type, c.ownName, c.text, made);
        if (std::string(c.objection).empty()) {
            EXPECT_TRUE(objections.empty()) << objections.front();
        } else {
            EXPECT_TRUE(std::any_of(objections.begin(), objections.end(), [&c](const std::string& o) {
                return o.find(c.objection) != std::string::npos;
            })) << "expected: " << c.objection;
        }
    }
}

// Each rule tells some types from the others (none holds for every type, the gate among them), and a rule
// marked never holds for none; so that a phrase the texts use checks something.
TEST_F(ShopTextsTest, EachClaimTellsTypesApart) {
    Rules rules{battle, {}};
    for (const Claim& claim : kClaims) {
        if (claim.list) continue;
        SCOPED_TRACE(claim.phrase);
        int holding = 0;
        for (int type = 1; type <= 24; ++type) holding += claim.holds(rules, type, "") ? 1 : 0;
        if (claim.never) {
            EXPECT_EQ(holding, 0);
        } else {
            EXPECT_GT(holding, 0);
            EXPECT_LT(holding, 24);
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

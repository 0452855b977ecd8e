// Orders of the human side through the pointer (see battle_orders.h).
#include "e2e/battle_orders.h"

#include <algorithm>
#include <string>

#include "e2e/battle_walks.h"
#include "engine/core/int_rect.h"
#include "game/battle/hex_map.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/screens/shop_zone.h"
#include "game/screens/zone.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {

using game::ZoneId;

namespace {

constexpr int kEngineerType = game::UT_ENGINEER;

game::ShopZone& TheShop(ProgramDriver& d) { return dynamic_cast<game::ShopZone&>(*d.Zones().Get(ZoneId::kShop)); }

}  // namespace

game::Team* CurrentTeam(ProgramDriver& d) {
    game::TeamManager* teams = d.GetGame().GetTeamManager();
    return teams != nullptr ? teams->GetCurrentTeam() : nullptr;
}

// The structure of the side of the type with a free pad for a new unit; null when there is none.
game::Structure* OwnProducer(ProgramDriver& d, int side, int type) {
    game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        game::Structure* s = structures.GetStructure(slot);
        if (s != nullptr && s->GetTeam() == side && s->GetType() == type && s->FindFreePad() != nullptr) return s;
    }
    return nullptr;
}

// A tap on the producer opens its shop; the unit type is picked in the shop's grid and bought when the side
// can pay for it, else the shop is cancelled. True once the unit stands on the producer's pad.
bool Buy(ProgramDriver& d, game::Team& team, game::Structure& producer, int unitType, bool pictures) {
    const int unitsBefore = team.CountLiveUnits();
    if (!BringOnScreen(d, producer.GetHex()) || !d.ClickHex(producer.GetHex())) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kShop); }, 2 * kSeconds)) return false;
    game::ShopZone& shop = TheShop(d);
    int index = -1;
    for (int i = 0; i < shop.GetCount(); ++i) {
        if (shop.GetEntry(i).unitType == unitType) index = i;
    }
    if (index >= 0 && index != shop.GetSelected()) {
        const engine::IntRect r = shop.GetEntry(index).hitRect;
        d.ClickAt(r.x + r.width / 2, r.y + r.height / 2);
        d.Frames(3);
    }
    if (pictures) d.DumpPng(Png("shop"));
    const bool buy = index >= 0 && shop.GetSelected() == index && shop.GetEntry(index).affordable &&
                     d.IsEnabled(ZoneId::kShop, game::kShopBuy);
    if (!d.Click(ZoneId::kShop, buy ? game::kShopBuy : game::kShopCancel)) return false;
    if (!d.WaitFor([&] { return d.State() == game::kGameSideTurn && !d.IsShown(ZoneId::kShop); }, 5 * kSeconds)) {
        return false;
    }
    const bool bought = buy && d.WaitFor([&] { return team.CountLiveUnits() == unitsBefore + 1; }, 10 * kSeconds);
    Settle(d);
    return bought;
}

// The live units of every side other than the human one and neutral.
std::vector<game::Unit*> EnemyUnits(ProgramDriver& d, int human) {
    std::vector<game::Unit*> units;
    game::TeamManager* teams = d.GetGame().GetTeamManager();
    for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
        game::Team* enemy = teams->GetTeam(slot);
        if (enemy == nullptr || enemy->GetKind() == human || enemy->GetKind() == game::kTeamNeutral) continue;
        for (int index = 0; index < game::kMaxTeamUnits; ++index) {
            game::Unit* u = enemy->GetUnit(index);
            if (u != nullptr && u->GetState() != game::kUnitGone && u->GetState() != game::kUnitDying) {
                units.push_back(u);
            }
        }
    }
    return units;
}

// The side's live units, by id, so that a unit lost during the turn is not reached through a stale pointer.
std::vector<int> OwnUnitIds(game::Team& team) {
    std::vector<int> ids;
    for (int index = 0; index < game::kMaxTeamUnits; ++index) {
        const game::Unit* u = team.GetUnit(index);
        if (u != nullptr && u->GetState() != game::kUnitGone && u->GetState() != game::kUnitDying) {
            ids.push_back(u->GetId());
        }
    }
    return ids;
}

game::Unit* LiveUnit(game::Team& team, int id) {
    game::Unit* u = team.FindUnitById(id);
    return u != nullptr && u->GetState() != game::kUnitGone && u->GetState() != game::kUnitDying ? u : nullptr;
}

// The unit attacks the weakest enemy unit it may reach: true when the enemy lost health. False when it
// reaches none.
bool AttackWith(ProgramDriver& d, game::Unit& unit, int human, const std::function<void()>& watch) {
    if (!unit.CanStillAct() || !BringOnScreen(d, unit.GetHexPos()) || !Select(d, unit)) return false;
    game::Unit* target = nullptr;
    for (game::Unit* enemy : EnemyUnits(d, human)) {
        int x = 0;
        int y = 0;
        if (!enemy->IsTargetMarked() || !d.HexOnScreen(enemy->GetHexPos(), x, y)) continue;
        if (target == nullptr || enemy->GetHealth() < target->GetHealth()) target = enemy;
    }
    if (target == nullptr) {
        LetGo(d, unit);
        return false;
    }
    const float before = target->GetHealth();
    d.ClickHex(target->GetHexPos());
    const auto watched = [&watch](bool done) {
        if (watch) watch();
        return done;
    };
    const bool hit = d.WaitFor(
        [&] { return watched(target->GetState() == game::kUnitGone || target->GetHealth() < before); },
        20 * kSeconds);
    d.WaitFor([&] { return watched(d.IsHumanTurn()); }, 30 * kSeconds);
    return hit;
}

// The engineer takes an order to capture the structure once it is marked for it; true once the structure
// belongs to the side or its capture has advanced.
bool Capture(ProgramDriver& d, game::Unit& engineer, game::Structure& structure, int human) {
    if (!engineer.CanStillAct() || !BringOnScreen(d, engineer.GetHexPos()) || !Select(d, engineer)) return false;
    if (!structure.IsTargetMarked() || !d.ClickHex(structure.GetHex())) {
        LetGo(d, engineer);
        return false;
    }
    const float progressBefore = structure.GetCapturingTeam() == human ? structure.GetCaptureProgress() : 0.0f;
    const bool taken = d.WaitFor(
        [&] {
            return structure.GetTeam() == human ||
                   (structure.GetCapturingTeam() == human && structure.GetCaptureProgress() > progressBefore);
        },
        20 * kSeconds);
    Settle(d);
    return taken;
}

// The structure an engineer goes for: one whose capture the side has begun, else the nearest of another side
// (build pads aside), the enemy's unit-making buildings counting as six hexes nearer: the battle is won once
// the enemy has none.
game::Structure* CaptureGoal(ProgramDriver& d, const game::Unit& unit, int human) {
    game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
    constexpr int kProducerPull = 6;
    game::Structure* best = nullptr;
    int bestScore = 0;
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        game::Structure* s = structures.GetStructure(slot);
        if (s == nullptr || s->GetTeam() == human || s->GetType() == game::kStructureBuildPad) continue;
        const bool producer = s->GetTeam() != game::kTeamNeutral && s->GetType() >= game::kStructureFactory &&
                              s->GetType() <= game::kStructureHQ;
        int score = game::HexDistance(s->GetHex(), unit.GetHexPos()) - (producer ? kProducerPull : 0);
        if (s->GetCapturingTeam() == human) score -= 100;
        if (best == nullptr || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    return best;
}

// Where a fighting unit heads: the nearest enemy unit, else the nearest structure of the enemy.
bool FightGoal(ProgramDriver& d, const game::Unit& unit, int human, game::HexCoord& goal) {
    int best = -1;
    for (const game::Unit* u : EnemyUnits(d, human)) {
        const int distance = game::HexDistance(u->GetHexPos(), unit.GetHexPos());
        if (best < 0 || distance < best) {
            best = distance;
            goal = u->GetHexPos();
        }
    }
    if (best >= 0) return true;
    game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        const game::Structure* s = structures.GetStructure(slot);
        if (s == nullptr || s->GetTeam() == human || s->GetTeam() == game::kTeamNeutral) continue;
        const int distance = game::HexDistance(s->GetHex(), unit.GetHexPos());
        if (best < 0 || distance < best) {
            best = distance;
            goal = s->GetHex();
        }
    }
    return best >= 0;
}

bool BattleGoesOn(ProgramDriver& d) { return d.State() == game::kGameSideTurn || d.IsHumanTurn(); }

void PlayDay(ProgramDriver& d, game::Team& team, int human, const DayPlan& plan, DayOrders& done) {
    std::vector<int> ids = OwnUnitIds(team);
    if (plan.rank) {
        std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
            return plan.rank(*team.FindUnitById(a)) < plan.rank(*team.FindUnitById(b));
        });
    }
    for (const int id : ids) {
        game::Unit* unit = LiveUnit(team, id);
        if (unit == nullptr || !BattleGoesOn(d)) continue;
        // Each unit's orders start with nothing selected: a unit an order left selected is let go first.
        if (game::Unit* held = d.GetGame().GetSelectedUnit(); held != nullptr && held != unit) LetGo(d, *held);
        game::Structure* structure =
            unit->GetType() == kEngineerType && plan.captureGoal ? plan.captureGoal(*unit) : nullptr;
        if (structure != nullptr) {
            if (Capture(d, *unit, *structure, human)) {
                ++done.captures;
            } else if (MoveToward(d, *unit, structure->GetHex(), true)) {
                ++done.moves;
                unit = LiveUnit(team, id);
                if (unit != nullptr && Capture(d, *unit, *structure, human)) ++done.captures;
            }
            continue;
        }
        const bool marchFirst = plan.marchFirst && plan.marchFirst(*unit);
        if (!marchFirst && AttackWith(d, *unit, human)) {
            ++done.attacks;
            continue;
        }
        game::HexCoord goal{};
        if (!plan.marchGoal || !plan.marchGoal(*unit, goal)) continue;
        const bool beside = plan.besideGoal && plan.besideGoal(*unit);
        if (MoveToward(d, *unit, goal, beside)) ++done.moves;
        unit = LiveUnit(team, id);
        if (unit != nullptr && AttackWith(d, *unit, human)) ++done.attacks;
    }
    const std::vector<std::pair<int, int>> wishes = plan.wishes ? plan.wishes() : std::vector<std::pair<int, int>>{};
    for (const auto& [type, unitType] : wishes) {
        game::Structure* producer = OwnProducer(d, human, type);
        if (producer != nullptr && BattleGoesOn(d) && Buy(d, team, *producer, unitType, false)) {
            ++done.bought;
        }
    }
}

}  // namespace e2e

#include "e2e/battle_walks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <queue>
#include <utility>
#include <vector>

#include "engine/gui/dialog_control.h"
#include "engine/image/colour_gradient.h"
#include "engine/platform/engine_root.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/render/render_target.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_map_source.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/game.h"
#include "game/core/game_view.h"
#include "game/level/level.h"
#include "game/level/scene_structure_presenter.h"
#include "game/screens/battle_dialogs.h"
#include "game/screens/hud_zones.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/move_choice_zone.h"
#include "game/core/player_ports.h"
#include "game/screens/match_setup_zones.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {

using game::ZoneId;

namespace {

constexpr std::uint16_t kMoveMark = 0x001;

}  // namespace

std::string Png(const std::string& name) { return std::string(TINMARCH_E2E_PICTURES) + "/" + name + ".png"; }

bool OpenSkirmishSetup(ProgramDriver& d) {
    if (!d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds)) return false;
    d.DumpPng(Png("main_menu"));
    if (!d.Click(ZoneId::kMainMenu, game::kMainPlay)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kGameType); }, 2 * kSeconds)) return false;
    d.DumpPng(Png("game_type"));
    if (!d.Click(ZoneId::kGameType, game::kTypeSkirmish) || !d.Click(ZoneId::kGameType, game::kTypeStart)) {
        return false;
    }
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kSkirmishSetup); }, 2 * kSeconds)) return false;
    d.DumpPng(Png("skirmish_setup"));
    return true;
}

bool PlaySkirmish(ProgramDriver& d) {
    if (!d.Click(ZoneId::kSkirmishSetup, game::kSkirmishSetupStyle.playId)) return false;
    return d.WaitFor([&d] { return d.IsHumanTurn(); }, 30 * kSeconds);
}

bool OpenCampaignMap(ProgramDriver& d) {
    if (!d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds)) return false;
    if (!d.Click(ZoneId::kMainMenu, game::kMainPlay)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kGameType); }, 2 * kSeconds)) return false;
    if (!d.Click(ZoneId::kGameType, game::kTypeCampaign) || !d.Click(ZoneId::kGameType, game::kTypeStart)) return false;
    return d.WaitFor([&d] { return d.IsShown(ZoneId::kCampaignMap); }, 5 * kSeconds);
}

bool StartSkirmish(ProgramDriver& d) { return OpenSkirmishSetup(d) && PlaySkirmish(d); }

bool EndTurnAndWaitForComputer(ProgramDriver& d) {
    const int human = d.CurrentSide();
    return EndTurn(d) && WaitForComputer(d, human);
}

bool EndTurn(ProgramDriver& d) {
    const int human = d.CurrentSide();
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kTurnButton); }, 5 * kSeconds)) return false;
    if (!d.Click(ZoneId::kTurnButton, game::kHudEndTurn)) return false;
    if (!d.WaitFor([&] { return d.IsShown(ZoneId::kEndTurnConfirm) || d.CurrentSide() != human; }, 2 * kSeconds)) {
        return false;
    }
    if (d.CurrentSide() == human) {
        d.DumpPng(Png("end_turn_confirm"));
        if (!d.Click(ZoneId::kEndTurnConfirm, game::kEndTurnYes)) return false;
    } else {
        std::printf("NOTE: the turn ended on the turn button without its confirmation (day %d)\n", d.Day());
    }
    // The side passes once the turn's end has played out (its last moves, the next side's start).
    return d.WaitFor([&] { return d.CurrentSide() != human; }, 90 * kSeconds);
}

bool WaitForComputer(ProgramDriver& d, int human) {
    // The player speeds the computer's turn up with the fast-forward button once it shows.
    if (d.WaitFor([&d] { return d.IsShown(ZoneId::kTurnButton) && d.IsEnabled(ZoneId::kTurnButton, game::kHudFastForward); },
                  10 * kSeconds)) {
        d.Frames(20);  // the turn buttons slid in
        // The first computer turn a process meets leaves its picture.
        static bool pictured = false;
        if (!pictured) pictured = d.DumpPng(Png("computer_turn"));
        // A short computer turn may be over by now: the button in that place is then the player's own end
        // turn, and a press there would ask to end the next turn.
        if (d.CurrentSide() != human && d.IsEnabled(ZoneId::kTurnButton, game::kHudFastForward)) {
            d.Click(ZoneId::kTurnButton, game::kHudFastForward);
        }
    }
    // A press that lands as the computer's turn ends meets the player's own end-turn button in the same place:
    // its confirmation is answered No, as a player would who meant to speed the computer up.
    for (;;) {
        if (!d.WaitFor([&] { return (d.IsHumanTurn() && d.CurrentSide() == human) || d.IsShown(ZoneId::kEndTurnConfirm); },
                       240 * kSeconds)) {
            return false;
        }
        if (!d.IsShown(ZoneId::kEndTurnConfirm)) return true;
        if (!d.Click(ZoneId::kEndTurnConfirm, game::kEndTurnNo)) return false;
        d.WaitFor([&d] { return !d.IsShown(ZoneId::kEndTurnConfirm); }, 5 * kSeconds);
    }
}

// The choice of the open move-choice dialog with the value: clicked; false when it does not offer it.
bool Choose(ProgramDriver& d, int value) {
    if (!d.IsShown(ZoneId::kMoveChoice)) return false;
    // The first move choice a process meets leaves its picture.
    static bool pictured = false;
    if (!pictured) pictured = d.DumpPng(Png("move_choice"));
    const auto* window = d.Zones().Get(ZoneId::kMoveChoice)->GetWindow();
    for (int i = 0; i < 4; ++i) {
        const engine::DialogControl* button = window->FindControl(game::kFirstChoiceButton + i);
        if (button != nullptr && button->GetDisabled() == 0 &&
            reinterpret_cast<std::intptr_t>(button->GetUserData()) == value) {
            return d.Click(ZoneId::kMoveChoice, game::kFirstChoiceButton + i);
        }
    }
    return false;
}

// A tap on the unit: true once it is the selected one. With another unit selected the game asks whether
// the tapped one is meant; it is.
bool Select(ProgramDriver& d, game::Unit& unit) {
    if (!d.ClickHex(unit.GetHexPos())) return false;
    d.Frames(5);
    if (d.WaitFor([&d] { return d.IsShown(ZoneId::kMoveChoice); }, 10) && !Choose(d, game::kChoiceSelectTapped)) {
        Choose(d, game::kChoiceCancel);
    }
    d.Frames(5);
    return d.GetGame().GetSelectedUnit() == &unit;
}

// A tap on the selected unit lets it go.
void LetGo(ProgramDriver& d, game::Unit& unit) {
    if (d.GetGame().GetSelectedUnit() != &unit) return;
    d.ClickHex(unit.GetHexPos());
    d.Frames(5);
}

// Lets the unit's order play out: true once the human side may give orders again.
bool Settle(ProgramDriver& d) { return d.WaitFor([&d] { return d.IsHumanTurn(); }, 30 * kSeconds); }

bool BringOnScreen(ProgramDriver& d, game::HexCoord hex) {
    const engine::RenderTarget* target = engine::GetEngine()->GetMainRenderTarget();
    const int width = target->Width();
    const int height = target->Height();
    constexpr int kLimit = 60;
    // Which arrow brings a point on the left (on the top) toward the middle is learnt from the first tap
    // that moves it the wrong way.
    bool flipAcross = false;
    bool flipAlong = false;
    int stuck = 0;
    for (int tap = 0; tap < kLimit; ++tap) {
        int x = 0;
        int y = 0;
        const bool shown = d.HexOnScreen(hex, x, y);
        const bool left = x < width / 6;
        const bool right = x > width * 5 / 6;
        const bool up = y < height / 5;
        const bool down = y > height * 4 / 5;
        if (shown && !left && !right && !up && !down) return true;
        // Off screen the projected point still says which way to look; under a window, it is drawn nearer
        // the middle.
        const bool across = left || right;
        const bool towardTop = up || (!down && !shown);
        const SDL_Keycode key = across ? (left != flipAcross ? SDLK_LEFT : SDLK_RIGHT)
                                       : (towardTop != flipAlong ? SDLK_UP : SDLK_DOWN);
        d.TapKey(key);
        int nx = 0;
        int ny = 0;
        d.HexOnScreen(hex, nx, ny);
        // The camera stops at the map's edge: twice no change, and the point is as far in as it gets.
        stuck = nx == x && ny == y ? stuck + 1 : 0;
        if (stuck == 2) return shown;
        if (across && std::abs(nx - width / 2) > std::abs(x - width / 2)) flipAcross = !flipAcross;
        if (!across && std::abs(ny - height / 2) > std::abs(y - height / 2)) flipAlong = !flipAlong;
    }
    return false;
}

namespace {

constexpr float kUnreached = 1e9f;

// The movement points the unit type needs from each hex to the goal (beside it: to a hex next to the goal or
// to any hex of the structure standing on it), over the terrain alone; kUnreached where it cannot go.
std::vector<float> CostsToGoal(const game::Level& level, int unitType, game::HexCoord goal, bool beside) {
    const game::HexMap& map = level.GetHexMap();
    const auto index = [](game::HexCoord hex) { return hex.row * game::kMapColumns + hex.column; };
    std::vector<float> cost(static_cast<std::size_t>(game::kMapColumns * game::kMapRows), kUnreached);
    using Entry = std::pair<float, game::HexCoord>;
    const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(later)> open(later);
    const auto seed = [&](game::HexCoord hex) {
        if (!game::IsValidHex(hex) || cost[index(hex)] == 0.0f) return;
        cost[index(hex)] = 0.0f;
        open.emplace(0.0f, hex);
    };
    std::vector<game::HexCoord> targets{goal};
    if (const game::Structure* s = level.GetStructureManager().FindAtHex(goal); s != nullptr && beside) {
        targets = game::StructureFootprint(s->GetHex(), s->GetType(), s->IsMirrored());
    }
    for (const game::HexCoord hex : targets) {
        if (!beside) seed(hex);
        for (int direction = 0; beside && direction < game::kDirectionCount; ++direction) {
            game::HexCoord next;
            if (game::HexNeighbour(hex, direction, next)) seed(next);
        }
    }
    while (!open.empty()) {
        const auto [reached, hex] = open.top();
        open.pop();
        if (reached > cost[index(hex)]) continue;
        for (int direction = 0; direction < game::kDirectionCount; ++direction) {
            game::HexCoord from;
            if (!game::HexNeighbour(hex, direction, from)) continue;
            const float step = map.GetStepCost(from, hex, unitType);
            if (step <= 0.0f || reached + step >= cost[index(from)]) continue;
            cost[index(from)] = reached + step;
            open.emplace(reached + step, from);
        }
    }
    return cost;
}

}  // namespace

bool MoveToward(ProgramDriver& d, game::Unit& unit, game::HexCoord goal, bool beside) {
    if (!BringOnScreen(d, unit.GetHexPos()) || !Select(d, unit)) return false;
    const game::Level& level = *d.GetGame().GetLevel();
    const game::HexMap& map = level.GetHexMap();
    const game::HexCoord from = unit.GetHexPos();
    // How far a hex is from where the unit should end: the movement it still needs, and between hexes that
    // need the same (or that cannot reach the goal) the straight distance, next to the goal when it acts
    // from beside it.
    const std::vector<float> costs = CostsToGoal(level, unit.GetType(), goal, beside);
    const auto miss = [&](game::HexCoord hex) {
        const int distance = game::HexDistance(hex, goal);
        const float needed = costs[hex.row * game::kMapColumns + hex.column];
        return std::make_pair(needed, beside ? std::abs(distance - 1) : distance);
    };
    game::HexCoord best = from;
    int x = 0;
    int y = 0;
    for (int column = 0; column < game::kMapColumns; ++column) {
        for (int row = 0; row < game::kMapRows; ++row) {
            const game::HexCoord hex{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};
            if (!game::IsValidHex(hex) || (map.GetMarkBits(hex) & kMoveMark) == 0 || !d.HexOnScreen(hex, x, y)) continue;
            if (miss(hex) < miss(best)) best = hex;
        }
    }
    if (best == from) {
        LetGo(d, unit);
        return false;
    }
    if (!d.ClickHex(best)) return false;
    const bool moved = d.WaitFor([&] { return unit.GetHexPos() == best; }, 20 * kSeconds);
    Settle(d);
    return moved;
}

BattleSnapshot TakeSnapshot(ProgramDriver& d) {
    BattleSnapshot shot;
    game::TeamManager* teams = d.GetGame().GetTeamManager();
    game::Level* level = d.GetGame().GetLevel();
    if (teams == nullptr || level == nullptr) return shot;
    shot.day = d.Day();
    shot.side = d.CurrentSide();
    for (int slot = 0; slot < 8; ++slot) {
        const game::Team* team = teams->GetTeam(slot);
        if (team == nullptr) continue;
        shot.cash.emplace_back(team->GetKind(), team->GetCash());
        for (int index = 0; index < game::kMaxTeamUnits; ++index) {
            const game::Unit* unit = team->GetUnit(index);
            if (unit == nullptr || unit->GetState() == game::kUnitGone) continue;
            shot.units.emplace_back(team->GetKind(), unit->GetType(), unit->GetHexPos().column, unit->GetHexPos().row,
                                    static_cast<int>(std::lround(unit->GetHealth() * 100.0f)));
        }
    }
    const game::StructureManager& structures = level->GetStructureManager();
    const auto* presenter = dynamic_cast<const game::SceneStructurePresenter*>(
        d.GetGame().GetView() != nullptr ? d.GetGame().GetView()->GetStructurePresenter() : nullptr);
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        const game::Structure* s = structures.GetStructure(slot);
        if (s == nullptr) continue;
        const game::SceneStructurePresenter::Shown* shown = presenter != nullptr ? presenter->Find(*s) : nullptr;
        const engine::MaterialDef* material =
            shown != nullptr && shown->teamMaterial != 0 ? engine::GetMaterialLib().Get(shown->teamMaterial) : nullptr;
        const std::uint32_t colour = material != nullptr ? engine::ColourFToArgb(material->GetColourF(0)) : 0u;
        shot.structures.emplace_back(s->GetType(), s->GetTeam(), s->GetHex().column, s->GetHex().row, colour);
    }
    std::sort(shot.units.begin(), shot.units.end());
    std::sort(shot.structures.begin(), shot.structures.end());
    return shot;
}

std::string FormatSnapshot(const BattleSnapshot& shot) {
    std::string line = "board: day " + std::to_string(shot.day) + " side " + std::to_string(shot.side) + ";";
    for (const auto& [kind, cash] : shot.cash) line += " side " + std::to_string(kind) + " cash " + std::to_string(cash);
    line += "; units";
    for (const auto& [side, type, column, row, health] : shot.units) {
        line += " " + std::to_string(side) + "/" + std::to_string(type) + "@" + std::to_string(column) + "," +
                std::to_string(row) + ":" + std::to_string(health);
    }
    line += "; structures";
    for (const auto& [type, owner, column, row, colour] : shot.structures) {
        line += " " + std::to_string(type) + "/" + std::to_string(owner) + "@" + std::to_string(column) + "," +
                std::to_string(row);
    }
    return line;
}

}  // namespace e2e

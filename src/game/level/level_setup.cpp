// Setting up the sides of a new battle: which teams the map uses, their start units and start cash.
#include "engine/core/random_streams.h"
#include "game/battle/battle_context.h"
#include "game/battle/structure.h"
#include "game/level/level.h"
#include "game/level/level_services.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"

namespace game {

// Walks every hex of the map rectangle and, for tiles whose marker owner equals the chosen kind,
// spawns a start unit and erases the marker, or spawns a UT_DOOR unit on a door feature while
// leaving the feature in place. Each unit gets a facing drawn from the battle's random streams.
void PlaceStartUnits(HexMap& map, Team& team, BattleContext& battle) {
    // A skirmish enemy is built from the map's green markers, because SetupTeams turns the green
    // slot into the enemy team in skirmish. Every other team reads markers of its own kind.
    const int kind = battle.GetGameMode() == kGameModeSkirmish && team.GetKind() == kTeamEnemy ? kTeamGreen : team.GetKind();
    engine::RandomStreams& random = battle.GetRandomStreams();
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            const HexCoord hex = MakeHexCoord(column, row);
            HexTile* tile = map.EditTile(hex);
            // EditTile can give null for a hex of the rectangle, and such hexes are skipped.
            if (tile == nullptr || tile->objectOwner != kind) continue;
            if (tile->objectClass == kObjectUnitStart) {
                const int unitType = tile->objectType;
                team.SpawnUnit(unitType, hex, random.NextInt(0, 5, 0), false, 1.0f);
                // The marker is cleared so that a later pass, or a restore, cannot spawn the same
                // start unit again.
                tile->objectClass = kObjectNone;
                tile->objectType = 0;
                tile->objectOwner = 0;
            } else if (tile->objectClass == kObjectFeature && tile->objectType == kFeatureDoor) {
                team.SpawnUnit(UT_DOOR, hex, random.NextInt(0, 5, 0), false, 1.0f);
            }
        }
    }
}

// Links the team manager, the structure manager and the script to each other. Both SetupTeams and
// RestoreFromSave call it before they create any team.
void Level::AttachTeams(TeamManager& teams) {
    teams.SetStructureManager(structures_.get());
    structures_->SetUnitProducer(&teams);
    script_->SetTeamManager(&teams);
}

void Level::SetupTeams(TeamManager& teams) {
    AttachTeams(teams);
    const int mode = battle_.GetGameMode();
    const bool skirmish = mode == kGameModeSkirmish;
    // The setting-up flag stays raised for the whole loop and is lowered only after every team has
    // its units and cash.
    teams.SetSettingUp(true);
    for (int kind = kTeamNeutral; kind <= kTeamEnemy; ++kind) {
        // In skirmish the enemy team comes from the green kind (see teamKind below), so the enemy
        // kind itself is passed over.
        if (skirmish && kind == kTeamEnemy) continue;
        // Structures are counted on the structure manager: the map's footprint tiles of three-hex buildings
        // and its build pads carry no owner, and would bring a neutral team onto every map.
        bool owns = false;
        for (int slot = 0; slot < kMaxStructures && !owns; ++slot) {
            const Structure* s = structures_->GetStructure(slot);
            owns = s != nullptr && s->GetType() != kStructureBuildPad && s->GetTeam() == kind;
        }
        const bool used = map_->CountUnitStartTiles(kind) > 0 || owns;
        // A kind gets a team only when it has start tiles or a non-pad structure. Blue always gets
        // one, and so does green in skirmish, even on a map that gives it nothing.
        if (!used && kind != kTeamBlue && !(skirmish && kind == kTeamGreen)) continue;
        // For example, in skirmish the green kind yields teamKind kTeamEnemy, so GetOrCreateTeam
        // makes the enemy team and PlaceStartUnits maps it back to green markers.
        const int teamKind = skirmish && kind == kTeamGreen ? kTeamEnemy : kind;
        Team* team = teams.GetOrCreateTeam(teamKind);
        if (team == nullptr) continue;
        PlaceStartUnits(*map_, *team, battle_);
        if (skirmish && teamKind == kTeamEnemy) structures_->HandOverTeam2To4();
        if (mode == kGameModeCampaign) {
            const CampaignStartCash cash = services_.GetCampaignStartCash();
            // A kind from kTeamBlue through kTeamYellow gets cash.first, and any other kind gets
            // cash.second.
            team->SetCash(teamKind >= kTeamBlue && teamKind <= kTeamYellow ? cash.first : cash.second);
        } else {
            const auto options = services_.GetMatchOptions();
            // Outside the campaign only blue, green and the enemy receive cash, from options[0]
            // and options[1]. Other teams keep whatever cash GetOrCreateTeam gave them.
            if (teamKind == kTeamBlue) team->SetCash(options[0]);
            if (teamKind == kTeamGreen || teamKind == kTeamEnemy) team->SetCash(options[1]);
        }
    }
    teams.SetSettingUp(false);
}

}  // namespace game

// Saving the running battle into a game slot and restoring it, the whole record checked first.
#include "game/level/saved_battle.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "game/battle/battle_context.h"
#include "game/level/level.h"
#include "game/teams/ai_player.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit_factory.h"

namespace game {
namespace {

// Only these three types take part in the passenger checks and in link restoring.
bool IsCarrierType(int unitType) { return unitType == UT_APC || unitType == UT_FERRY || unitType == UT_SKYHOOK; }

// A record that comes back as a unit: used and alive.
bool IsRestored(const SavedUnit& record) { return record.type != 0 && !(record.health <= 0.0f); }

// Holds the subset of fields that Team::IsValidUnitRecord and CreateUnitFromRecord take. The rest
// of the record is applied afterwards by RestoreUnit.
UnitRecord ToUnitRecord(const SavedUnit& s) { return UnitRecord{s.type, s.id, s.hex, s.facing, s.health}; }

// A hex belongs to the map when it lies on the grid and its tile has terrain.
bool IsMapHex(const HexMap& map, HexCoord hex) {
    return IsValidHex(hex) && map.GetTile(hex).terrain != kTerrainNone;
}

// Everything of the slot that needs the map, the other records and the running battle. A value no battle can
// use is told apart from a record that does not fit this map, so that the player hears the right reason.
class SlotCheck {
public:
    // Only references are kept, so the slot, map, teams and battle must outlive the Verdict call.
    SlotCheck(const GameSlot& slot, const HexMap& map, const TeamManager& teams, BattleContext& battle)
        : slot_(slot), map_(map), teams_(teams), battle_(battle) {}

    // Reads and never changes anything, and the first failure decides the result. It checks the
    // header fields first, then each team place in order, then the marked tiles. kBadValue means
    // no battle could use the value, and kMisfit means the record clashes with this map or with
    // the running battle.
    SlotRestore Verdict() const {
        if (slot_.teamCount < 0 || slot_.teamCount > kSlotTeams) return SlotRestore::kBadValue;
        if (slot_.day < 1 || slot_.lastDaySeen < 0 || slot_.lastDaySeen > slot_.day) return SlotRestore::kBadValue;
        // currentTeam -1 passes, as does any place below teamCount.
        if (slot_.currentTeam < -1 || slot_.currentTeam >= slot_.teamCount) return SlotRestore::kBadValue;
        // These sets span all places, so a kind used twice, or one unit id found in two teams, is
        // a bad value.
        std::set<int> kinds;
        std::set<int> ids;
        for (int place = 0; place < slot_.teamCount; ++place) {
            const int kind = slot_.teamKind[static_cast<std::size_t>(place)];
            if (kind < kTeamNeutral || kind > kTeamEnemy || !kinds.insert(kind).second) return SlotRestore::kBadValue;
            if (slot_.liveUnits[static_cast<std::size_t>(place)] < 0 ||
                slot_.liveUnits[static_cast<std::size_t>(place)] > kSlotUnitsPerTeam) {
                return SlotRestore::kBadValue;
            }
            const SlotRestore team = TeamVerdict(place, ids);
            if (team != SlotRestore::kRestored) return team;
        }
        for (HexCoord hex : slot_.markedTiles) {
            // {-1,-1} is the empty entry that SaveBattle fills the array with.
            if (hex == HexCoord{-1, -1}) continue;
            if (!IsValidHex(hex)) return SlotRestore::kBadValue;
            if (!IsMapHex(map_, hex)) return SlotRestore::kMisfit;
        }
        return SlotRestore::kRestored;
    }

private:
    SlotRestore TeamVerdict(int place, std::set<int>& ids) const {
        const auto& records = slot_.units[static_cast<std::size_t>(place)];
        const Team* existing = teams_.FindTeam(slot_.teamKind[static_cast<std::size_t>(place)]);
        // A team the battle does not have yet offers kMaxTeamUnits places, while an existing team
        // offers only its empty places. For example, if an existing team had 4 empty places, the
        // fifth restored record would return kMisfit.
        int freeSlots = kMaxTeamUnits;
        if (existing != nullptr) {
            freeSlots = 0;
            for (int i = 0; i < kMaxTeamUnits; ++i) freeSlots += existing->GetUnit(i) == nullptr ? 1 : 0;
        }
        std::map<int, const SavedUnit*> byId;  // the restored records of this team
        std::set<int> deadIds;
        for (const SavedUnit& r : records) {
            // A record of type 0 is an empty place. A used record with no health is dead: its id
            // is only remembered, so that links to it count as broken by death rather than as bad.
            if (r.type == 0) continue;
            if (!IsRestored(r)) {
                deadIds.insert(r.id);
                continue;
            }
            // The record's own checks cover the grid: a hex on it that this map lacks does not fit.
            if (!Team::IsValidUnitRecord(ToUnitRecord(r))) return SlotRestore::kBadValue;
            if (!IsMapHex(map_, r.hex)) return SlotRestore::kMisfit;
            // isfinite also rejects NaN, which would pass both comparisons with 0.
            if (!std::isfinite(r.movementLeft) || r.movementLeft < 0.0f || !std::isfinite(r.fuel) || r.fuel < 0.0f ||
                r.ammo < 0 || r.rank < 0 || r.actionsUsed < 0) {
                return SlotRestore::kBadValue;
            }
            if (!ids.insert(r.id).second) return SlotRestore::kBadValue;
            // A unit the running battle already has under the id, or a team without places left for the
            // records: what the level brought leaves the slot no room.
            if (teams_.FindUnitById(r.id) != nullptr) return SlotRestore::kMisfit;
            // The pointers point into the slot's own arrays, so they stay valid for as long as the
            // slot does.
            byId[r.id] = &r;
            if (--freeSlots < 0) return SlotRestore::kMisfit;
        }
        // Links are checked only after the whole team is collected, because a carrier can sit
        // before or after its passenger in the array.
        for (const auto& [id, r] : byId) {
            if (!LinksPass(*r, byId, deadIds)) return SlotRestore::kBadValue;
        }
        return SlotRestore::kRestored;
    }

    // Both ends of a link must agree. The carrier's passengerId and the passenger's carrierId name
    // each other, both stand on one hex, and the passenger carries nothing itself. A link to a
    // unit of another team is not in byId and fails.
    bool LinksPass(const SavedUnit& r, const std::map<int, const SavedUnit*>& byId,
                   const std::set<int>& deadIds) const {
        if (IsCarrierType(r.type) && r.passengerId != 0) {
            if (deadIds.count(r.passengerId) != 0) return true;  // the passenger died: no link
            const auto it = byId.find(r.passengerId);
            // A carrier that names itself, or a passenger that is not among this team's living
            // records, is refused.
            if (r.passengerId == r.id || it == byId.end()) return false;
            const SavedUnit& passenger = *it->second;
            if (passenger.carrierId != r.id || passenger.passengerId != 0 || !(passenger.hex == r.hex)) return false;
            if (!CanCarry(r, passenger.type)) return false;
        }
        // A unit whose carrier is dead passes. Otherwise the carrier must be a living carrier of
        // this team that names the unit back.
        if (r.carrierId != 0 && deadIds.count(r.carrierId) == 0) {
            const auto it = byId.find(r.carrierId);
            if (it == byId.end() || !IsCarrierType(it->second->type) || it->second->passengerId != r.id) return false;
        }
        return true;
    }

    // The carrier class's own answer, from a unit made for the question and dropped.
    bool CanCarry(const SavedUnit& carrier, int passengerType) const {
        // The probe has no team and logic-only presentation, and the unique_ptr destroys it when
        // CanCarry returns.
        const std::unique_ptr<Unit> probe =
            CreateUnit(battle_, carrier.type, nullptr, carrier.id, Unit::Presentation::kLogicOnly);
        return probe != nullptr && probe->CanCarryType(passengerType);
    }

    const GameSlot& slot_;
    const HexMap& map_;
    const TeamManager& teams_;
    BattleContext& battle_;
};

// CreateUnitFromRecord builds the unit from the core fields, and the remaining state is then set
// on it. If creation returns null, the record is dropped without notice.
void RestoreUnit(Team& team, const SavedUnit& r) {
    Unit* unit = team.CreateUnitFromRecord(ToUnitRecord(r));
    if (unit == nullptr) return;
    unit->SetMovementLeft(r.movementLeft);
    unit->SetFuel(r.fuel);
    unit->SetAmmo(r.ammo);
    unit->SetRank(r.rank);
    unit->SetActionsUsed(r.actionsUsed);
    unit->SetAirborneFlag(r.airborne != 0);
    // The immobilized flag comes back only on a computer team that has an AI player. On any other
    // team it is dropped.
    if (r.immobilized != 0 && team.GetControl() == kControlComputer && team.GetAIPlayer() != nullptr) {
        team.GetAIPlayer()->SetUnitImmobilized(r.id, true);
    }
}

// Must run after every unit of the team exists, so that both ends of each link can be found by id.
void RestoreLinks(Team& team, const std::array<SavedUnit, kSlotUnitsPerTeam>& records) {
    for (const SavedUnit& r : records) {
        if (!IsRestored(r) || !IsCarrierType(r.type) || r.passengerId == 0) continue;
        Unit* carrier = team.FindUnitById(r.id);
        Unit* passenger = team.FindUnitById(r.passengerId);
        if (carrier == nullptr || passenger == nullptr) continue;  // the passenger died
        carrier->LinkPassenger(*passenger);
        // The passenger of an aircraft carrier is also given the "dangle" animation.
        if (IsAircraftType(carrier->GetType())) passenger->GetView().PlayAnimation("dangle", true);
    }
}

}  // namespace

// Every check runs before the battle is touched: the slot verdict, then each structure record
// against the map, then the structure manager's own restore. Teams, units and tiles change only
// after all three pass.
SlotRestore Level::RestoreFromSave(TeamManager& teams, const GameSlot& slot) {
    if (!structures_) return SlotRestore::kMisfit;
    const SlotRestore verdict = SlotCheck(slot, *map_, teams, battle_).Verdict();
    if (verdict != SlotRestore::kRestored) return verdict;
    for (int k = 0; k < kMaxStructures; ++k) {
        const StructureRecord& r = slot.structures[static_cast<std::size_t>(k)];
        if (r.inUse == 0) continue;
        // inUse holds the saved structure's type (SaveBattle writes GetType there), so 0 means an
        // empty place and any other value must equal the map structure's type at that hex.
        const Structure* s = structures_->FindAtHex(r.hex);
        if (s == nullptr || s->GetType() != r.inUse || !(s->GetHex() == r.hex)) return SlotRestore::kMisfit;
    }
    // Every record names a structure of the map: what the manager refuses is an owner or a capture out of range.
    if (!structures_->RestoreFromSave(*map_, slot.structures)) return SlotRestore::kBadValue;

    AttachTeams(teams);
    // Start-unit markers are cleared because the units come from the save instead. Door features
    // are left alone, unlike in PlaceStartUnits.
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            HexTile* tile = map_->EditTile(MakeHexCoord(column, row));
            if (tile == nullptr || tile->objectClass != kObjectUnitStart) continue;
            tile->objectClass = kObjectNone;
            tile->objectType = 0;
            tile->objectOwner = 0;
        }
    }
    for (int place = 0; place < slot.teamCount; ++place) {
        const auto index = static_cast<std::size_t>(place);
        Team* team = teams.GetOrCreateTeam(slot.teamKind[index]);
        if (team == nullptr) continue;
        team->SetCash(slot.cash[index]);
        team->SetKillCount(slot.killCount[index]);
        // Dead and empty records are skipped, so only living units come back.
        for (const SavedUnit& r : slot.units[index]) {
            if (IsRestored(r)) RestoreUnit(*team, r);
        }
        RestoreLinks(*team, slot.units[index]);
    }
    // Turn state is restored last, once every team in the slot exists.
    teams.RestoreTurnOrder(slot.day, slot.lastDaySeen, slot.currentTeam);
    if (Team* current = teams.GetCurrentTeam()) current->SetFocusHex(slot.focusHex);
    for (HexCoord hex : slot.markedTiles) {
        if (HexTile* tile = map_->EditTile(hex)) tile->hotspot = 1;
    }
    return SlotRestore::kRestored;
}

// Writes every field of the slot. The unit array of each place is cleared first, so a place with
// no team, or a unit that is not saved, leaves type-0 records behind.
void SaveBattle(GameSlot& slot, const Level& level, const TeamManager& teams, int nextUnitId) {
    slot.nextUnitId = nextUnitId;
    slot.currentTeam = teams.GetCurrentSlot();
    slot.day = teams.GetDay();
    slot.lastDaySeen = teams.GetLastSeenDay();
    slot.teamCount = 0;
    for (int place = 0; place < kSlotTeams; ++place) {
        const auto index = static_cast<std::size_t>(place);
        slot.units[index] = {};
        const Team* team = teams.GetTeam(place);
        if (team == nullptr) continue;
        slot.killCount[index] = team->GetKillCount();
        slot.teamKind[index] = team->GetKind();
        slot.liveUnits[index] = team->CountLiveUnits();
        slot.cash[index] = team->GetCash();
        ++slot.teamCount;
        const AIPlayer* ai = team->GetControl() == kControlComputer ? team->GetAIPlayer() : nullptr;
        for (int j = 0; j < kMaxTeamUnits; ++j) {
            const Unit* unit = team->GetUnit(j);
            if (unit == nullptr || unit->GetState() == kUnitNotPlaced || unit->GetState() == kUnitGone ||
                unit->GetHealth() <= 0.0f) {
                continue;
            }
            // The record index equals the unit's index in the team, so restored units can keep
            // their relative places.
            SavedUnit& r = slot.units[index][static_cast<std::size_t>(j)];
            r.type = unit->GetType();
            r.id = unit->GetId();
            r.hex = unit->GetHexPos();
            r.facing = unit->GetFacing();
            r.passengerId = unit->GetPassengerId();
            r.carrierId = unit->GetCarrierId();
            r.health = unit->GetHealth();
            r.movementLeft = unit->GetMovementLeft();
            // Only a computer team's AI knows about immobilized units, so the flag is 0 for every
            // other team.
            r.immobilized = ai != nullptr && ai->IsUnitImmobilized(unit->GetId()) ? 1 : 0;
            r.rank = unit->GetRank();
            r.actionsUsed = unit->GetActionsUsed();
            r.mapWeight = 0;
            r.fuel = unit->GetFuel();
            r.ammo = unit->GetAmmo();
            r.airborne = unit->GetAirborneFlag() ? 1 : 0;
        }
    }
    const StructureManager& structures = level.GetStructureManager();
    for (int k = 0; k < kMaxStructures; ++k) {
        const Structure* s = structures.GetStructure(k);
        // An empty structure place is written as a default record, which restore treats as unused
        // when its inUse is 0.
        slot.structures[static_cast<std::size_t>(k)] =
            s == nullptr ? StructureRecord{}
                         : StructureRecord{s->GetType(), s->GetTeam(), s->GetHex(), s->GetCaptureProgress(),
                                           s->GetCapturingTeam()};
    }
    // Icons keep their text key, which the resumed level looks up again.
    const HelpIcons& icons = level.GetHelpIcons();
    for (int i = 0; i < kSlotHelpIcons && i < kHelpIconCount; ++i) {
        const HelpIconEntry& entry = icons.GetEntry(i);
        slot.helpIcons[static_cast<std::size_t>(i)] =
            entry.model == nullptr ? SavedHelpIcon{}
                                   : SavedHelpIcon{entry.key, entry.hex,
                                                   static_cast<std::int32_t>(std::lround(entry.bannerSeconds))};
    }
    const Team* current = teams.GetCurrentTeam();
    slot.focusHex = current != nullptr ? current->GetFocusHex() : HexCoord{-1, -1};
    // The array is filled with {-1,-1} first, and then the hotspot hexes are written in row-major
    // order. Any hotspots beyond the array's size are not saved.
    slot.markedTiles.fill(HexCoord{-1, -1});
    std::size_t marked = 0;
    const HexMap& map = level.GetHexMap();
    for (int row = 0; row < kMapRows && marked < slot.markedTiles.size(); ++row) {
        for (int column = 0; column < kMapColumns && marked < slot.markedTiles.size(); ++column) {
            const HexCoord hex = MakeHexCoord(column, row);
            if (IsValidHex(hex) && map.GetTile(hex).hotspot != 0) slot.markedTiles[marked++] = hex;
        }
    }
}

}  // namespace game

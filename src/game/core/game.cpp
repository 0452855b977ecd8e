/*
 * Runs one battle at a time on top of the services handed in as GameParts: a level, a team manager
 * and their unit services exist only while a battle is loaded, while the projectiles, the
 * turn-start queue and an empty hex map last as long as the object. The battle, team and level
 * service methods mostly forward to those parts or to the level and team manager. With no battle
 * loaded they give a neutral answer such as null, zero, false, -1 or the empty map. Selection,
 * press and panel pointers refer into the teams, so the unit-deletion hook and DropBattle clear
 * them. Unit ids come from an atomic counter that stops at kMaxUnitId.
 */
#include "game/core/game.h"

#include "engine/scene/model_queries.h"
#include "engine/scene/scene_node.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/campaign_titles.h"
#include "game/core/display_mode.h"
#include "game/core/frozen_level_sight.h"
#include "game/core/screen_rects.h"
#include "game/core/string_table.h"
#include "game/level/level.h"
#include "game/level/level_presenter.h"
#include "game/level/level_unit_services.h"
#include "game/level/turn_start_queue.h"
#include "game/teams/ai_player.h"
#include "game/teams/are_enemies.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/projectile_manager.h"
#include "game/units/unit.h"
#include "game/units/unit_tables.h"

namespace game {

namespace {

// A unit's outermost carrier, up to two levels up.
Unit* OutermostCarrier(Unit* unit) {
    // Follows at most two carrier links: a passenger in a carrier that is itself carried yields
    // the outer carrier, and a deeper chain stops at the second one.
    for (int level = 0; level < 2 && unit != nullptr && unit->GetCarrier() != nullptr; ++level) {
        unit = unit->GetCarrier();
    }
    return unit;
}

// Achievements the game awards itself.
constexpr int kAchievementCampaignComplete = 2;
constexpr int kAchievementCampaignAllGold = 3;
constexpr int kAchievementPackOneComplete = 4;
constexpr int kAchievementPackTwoComplete = 5;
constexpr int kAchievementSkirmish10 = 10;
constexpr int kAchievementSkirmish100 = 11;

}  // namespace

// parts_ is a copy of the caller's GameParts, so the defaults filled in below change only this
// game's view of them.
Game::Game(const GameParts& parts)
    : parts_(parts),
      emptyMap_(std::make_unique<HexMap>()),
      projectiles_(std::make_unique<ProjectileManager>()),
      queue_(std::make_unique<TurnStartQueue>()) {
    // The empty map gets this game as its battle context, so GetHexMap can hand out a usable map
    // before any level is loaded.
    emptyMap_->SetBattleContext(this);
    queue_->Init();
    // Each service left null by the caller falls back to a member of this game, so later code may
    // use these three without checking.
    if (parts_.helpIcons == nullptr) parts_.helpIcons = &levelHelpIcons_;
    if (parts_.moveChoice == nullptr) parts_.moveChoice = &noMoveChoice_;
    if (parts_.orders == nullptr) parts_.orders = &unitOrders_;
    // What is laid out by the screen size reads it from the first frame on, not only after a display switch.
    if (parts_.platform != nullptr) SetScreenSize(parts_.platform->GetScreenWidth(), parts_.platform->GetScreenHeight());
}

Game::~Game() {
    // The battle first (its units are borrowed by the projectiles and the selection), then the campaign.
    projectiles_->Clear();
    queue_->Destroy();
    campaign_.reset();
    // Teams are destroyed while their unit services still exist, then the services, then the
    // level; DropBattle keeps the same order.
    if (teams_) teams_->Destroy();
    unitServices_.reset();
    teams_.reset();
    if (level_) level_->Destroy();
    level_.reset();
}

void Game::OnExit() {
    // Left standing, the ended battle's autosave would bring it back at the next start on its last turn, to
    // be won again: its win and the kills of that turn would count twice, and a campaign result would wait
    // for the second win.
    if (level_ && (state_ == kGameWon || state_ == kGameLost)) LeaveEndedBattle();
    // Saved after the ended battle is left, so the profile written holds whatever leaving it
    // changed.
    if (parts_.profile != nullptr) parts_.profile->Save();
}

void Game::SetModalOpen(bool open) {
    modal_ = open;
    parts_.sound->StopStreams(open);
}

void Game::GetButtonRowRect(engine::IntRect& rect, int index) const {
    // Buttons 50 pixels square on one row at y 416, index 1 at x 0: index 3 gives {100, 416, 50,
    // 50} before ScaleRect scales it.
    rect = {50 * index - 50, 416, 50, 50};
    ScaleRect(rect);
}

void Game::ApplyLightingQuality() {
    // The quality option bit picks both the flag and which of the two packed colours the view's
    // lights get.
    const bool quality = (GetOptionBits() & kOptionQuality) != 0;
    parts_.view->SetupLights(quality, quality ? 0x80FFFFE6u : 0xFFFFFFE6u);
}

int Game::SelectCampaign(const std::string& name) {
    // Asking again for the loaded campaign returns 1 without reloading; any other name first drops
    // the current campaign.
    if (name == campaignName_) return 1;
    campaign_.reset();
    if (parts_.createCampaign != nullptr) campaign_ = parts_.createCampaign(parts_.campaignContext);
    // A null campaign factory leaves campaign_ empty and fails here; a name such as "Main" loads
    // from "Campaigns\Main".
    if (!campaign_ || !campaign_->Load("Campaigns\\" + name)) {
        // The name stays unset, so that the next call loads again.
        campaignName_ = "Uninitialised";
        return 0;
    }
    parts_.profile->SetCurrentCampaign(name);
    campaignName_ = name;
    return 1;
}

void Game::EndLevel() {
    // Whatever was said for the battle's screens stays behind with it; a failed save is still said.
    notices_.LeaveScreen();
    // The announcer is hidden before the battle it shows is dropped.
    parts_.announcer->Hide();
    DropBattle();
    // The autosave slot is cleared and then the profile written, so the saved profile no longer
    // holds the left battle.
    parts_.profile->ClearSlot(kAutosaveSlot);
    parts_.profile->Save();
}

void Game::DropBattle() {
    if (teams_) teams_->Destroy();
    unitServices_.reset();
    teams_.reset();
    if (level_) level_->Destroy();
    level_.reset();
    // Projectiles are cleared after the teams are gone, before the view's explosions and materials
    // are reset.
    projectiles_->Clear();
    parts_.view->ResetExplosionsNode();
    // Resource group 1 is purged and the unit material cache emptied, then group 0 is selected for
    // whatever loads next.
    parts_.platform->PurgeResourceGroup(1);
    parts_.view->ClearUnitMaterialCache();
    parts_.platform->SelectResourceGroup(0);
    // These pointers pointed into the destroyed teams and structures; the panel loses its unit as
    // well.
    ClearSelectionPointers();
    pickedNode_ = nullptr;
    pickedByNode_ = false;
    pickedStructure_ = nullptr;
    shopStructure_ = nullptr;
    parts_.screens->SetPanelUnit(nullptr);
}

void Game::ClearSelectionPointers() {
    selected_ = nullptr;
    pressed_ = nullptr;
    inspected_ = nullptr;
    pressedStructure_ = nullptr;
}

void Game::ClearMarks() {
    if (level_) {
        // A mask of 0xFFFF clears every bit of a hex's 16-bit marks.
        level_->GetHexMap().ClearMarkBits(0xFFFF);
        level_->GetStructureManager().ClearMarks();
    }
    // Target marks on units are cleared even when no level is loaded.
    if (teams_) teams_->ClearTargetMarks();
}

void Game::ClearSelection() {
    ClearMarks();
    // Only the selected and inspected units lose their highlight; the pointers themselves stay set
    // here.
    for (Unit* unit : {selected_, inspected_}) {
        if (unit != nullptr) unit->SetHighlight(0);
    }
    parts_.screens->SetPanelUnit(nullptr);
}

void Game::ClearSelectionAndRange() {
    ClearSelection();
    if (level_) level_->GetHexMap().ClearRangeSteps();
    // Unlike ClearSelection, this also drops the pointers after the highlights are off.
    selected_ = nullptr;
    pressed_ = nullptr;
    inspected_ = nullptr;
}

void Game::ClearRangeAndMarks() {
    // Without a level this returns at once, so unit target marks stay, unlike a direct ClearMarks
    // call.
    if (!level_) return;
    level_->GetHexMap().ClearRangeSteps();
    ClearMarks();
}

Structure* Game::FindPickedStructure() const {
    if (!level_) return nullptr;
    const StructureManager& structures = level_->GetStructureManager();
    if (pickedNode_ != nullptr) {
        // A structure picked through its model wins over the pointer hex, even when that hex is
        // invalid or lies elsewhere.
        if (Structure* found = structures.FindByNode(pickedNode_)) return found;
    }
    return IsValidHex(pointerHex_) ? structures.FindAtHex(pointerHex_) : nullptr;
}

Unit* Game::FindPickedUnit() {
    if (!teams_) return nullptr;
    Unit* unit = pickedNode_ != nullptr ? teams_->FindUnitByNode(pickedNode_) : nullptr;
    if (unit != nullptr) {
        // pickedByNode_ records which route found the unit, for callers that treat a model pick
        // differently from a hex pick.
        pickedByNode_ = true;
    } else {
        pickedByNode_ = false;
        unit = IsValidHex(pointerHex_) ? teams_->FindUnitAt(pointerHex_) : nullptr;
        // A unit found by hex in the gone state counts as nothing; one found by its node is not
        // filtered this way.
        if (unit != nullptr && unit->GetState() == kUnitGone) return nullptr;
    }
    // A picked passenger resolves to its carrier, so the carrier is what gets selected.
    return OutermostCarrier(unit);
}

bool Game::GetMoveTargetHex(HexCoord& out, const Unit* mover) const {
    if (!level_ || !IsValidHex(pointerHex_)) return false;
    constexpr std::uint16_t kTargetMarks = 0x001 | 0x040 | 0x080 | 0x100;
    // The pointer hex must carry at least one of the four listed mark bits to be a target.
    if ((level_->GetHexMap().GetMarkBits(pointerHex_) & kTargetMarks) == 0) return false;
    const Unit* there = teams_ ? teams_->FindUnitAt(pointerHex_) : nullptr;
    if (there != nullptr) {
        // An occupied hex is never a target when no mover is given.
        if (mover == nullptr) return false;
        // On the same layer an airborne occupant always blocks, while a ground occupant must be
        // able to carry the mover's type and be empty: a ground unit may enter a free carrier that
        // takes it.
        if (there->IsAirborne() == mover->IsAirborne()) {
            if (there->IsAirborne()) return false;
            if (!there->CanCarryType(mover->GetType()) || there->GetPassenger() != nullptr) return false;
        }
        if (there->IsAircraft()) {
            // Any other air unit on the hex blocks; the mover itself may stand there.
            const Unit* air = teams_->FindAirUnitAt(pointerHex_);
            if (air != nullptr && air != mover) return false;
        }
    }
    out = pointerHex_;
    return true;
}

void Game::CountSkirmishWin() {
    if (gameMode_ != kGameModeSkirmish) return;
    // AddSkirmishWin returns the running count, and the exact comparisons unlock each achievement
    // only on the 10th and 100th win.
    const int wins = parts_.profile->AddSkirmishWin();
    if (wins == 10) UnlockAchievement(kAchievementSkirmish10);
    if (wins == 100) UnlockAchievement(kAchievementSkirmish100);
}

void Game::AwardCampaignAchievements(bool afterResult) {
    if (gameMode_ != kGameModeCampaign || !campaign_) return;
    const std::string listed = campaign_->GetListedName();
    // The last mission counts as won only when called before the result, with afterResult false.
    const bool finalWon = campaign_->IsLastMissionSelected() && !afterResult;
    if (listed == kCampaignTitles[0]) {
        if (finalWon) UnlockAchievement(kAchievementCampaignComplete);
        // All-gold is checked for the first campaign at every call, against the current
        // difficulty, whether or not the final mission was won.
        if (campaign_->AllMissionsGold(GetDifficulty())) UnlockAchievement(kAchievementCampaignAllGold);
    } else if (listed == kCampaignTitles[1]) {
        if (finalWon) UnlockAchievement(kAchievementPackOneComplete);
    } else if (listed == kCampaignTitles[2]) {
        if (finalWon) UnlockAchievement(kAchievementPackTwoComplete);
    }
}

bool Game::AreEnemies(const Team* a, const Team* b) const { return game::AreEnemies(gameMode_, a, b); }

int Game::NextUnitId() {
    // The counter holds the last id handed out and stops at the bound: past it an id would sooner or later
    // wrap to a negative one, which a saved game may not hold. A restored id may have raised it beyond.
    int last = nextUnitId_.load();
    // On a failed exchange last is reloaded with the current value, so the bound is tested again:
    // with the counter at kMaxUnitId - 1 one call returns kMaxUnitId and every later call returns
    // 0.
    do {
        if (last >= kMaxUnitId) return 0;
    } while (!nextUnitId_.compare_exchange_weak(last, last + 1));
    return last + 1;
}

void Game::RaiseUnitIdCounter(int id) {
    int current = nextUnitId_.load();
    // The counter is only ever raised: from 5, an id of 12 sets it to 12 and the next NextUnitId
    // returns 13, while an id of 3 leaves it at 5.
    while (current < id && !nextUnitId_.compare_exchange_weak(current, id)) {
    }
}

// --- BattleContext ---------------------------------------------------------------------------------------

MapUnit* Game::FindMapUnitAt(HexCoord hex) const { return teams_ ? teams_->FindUnitAt(hex) : nullptr; }
MapUnit* Game::FindAirMapUnitAt(HexCoord hex) const { return teams_ ? teams_->FindAirUnitAt(hex) : nullptr; }
// With no teams nothing is listed and the call reports success.
bool Game::ListUnitHexes(std::vector<HexCoord>& out) const { return !teams_ || teams_->ListUnitHexes(out); }

int Game::GetCurrentTeamKind() const {
    const Team* team = teams_ ? teams_->GetCurrentTeam() : nullptr;
    // -1 when no battle is loaded or no team has the turn.
    return team != nullptr ? team->GetKind() : -1;
}

int Game::GetTeamControl(int teamKind) const {
    const Team* team = teams_ ? teams_->FindTeam(teamKind) : nullptr;
    return team != nullptr ? team->GetControl() : kControlNone;
}

void Game::GetTeamMapUnits(int teamKind, std::vector<MapUnit*>& out) const {
    out.clear();
    const Team* team = teams_ ? teams_->FindTeam(teamKind) : nullptr;
    // The list is cleared even when the team is missing; every slot is walked, skipping empty,
    // not-placed and gone units.
    for (int i = 0; team != nullptr && i < kMaxTeamUnits; ++i) {
        Unit* unit = team->GetUnit(i);
        if (unit != nullptr && unit->GetState() != kUnitNotPlaced && unit->GetState() != kUnitGone) {
            out.push_back(unit);
        }
    }
}

void Game::ClearTargetMarks() {
    if (teams_) teams_->ClearTargetMarks();
}
int Game::CountTargetMarkedUnits() const { return teams_ ? teams_->CountTargetMarkedUnits() : 0; }
Structure* Game::FindStructureAt(HexCoord hex) const {
    return level_ ? level_->GetStructureManager().FindAtHex(hex) : nullptr;
}
void Game::ClearStructureMarks() {
    if (level_) level_->GetStructureManager().ClearMarks();
}
const UnitParams* Game::GetUnitParams(int unitType) const {
    // Only types 1 to kUnitTypeCount - 1 have parameters; 0, negative and larger types give null.
    return unitType >= 1 && unitType < kUnitTypeCount ? &game::GetUnitParams(unitType) : nullptr;
}
bool Game::IsHeldImmobile(const MapUnit& unit) const {
    const Team* team = teams_ ? teams_->FindTeam(unit.GetTeamKind()) : nullptr;
    const AIPlayer* ai = team != nullptr ? team->GetAIPlayer() : nullptr;
    // A map unit that is not a Unit, or a team with no AI player, is never held immobile.
    const Unit* own = dynamic_cast<const Unit*>(&unit);
    return ai != nullptr && own != nullptr && ai->IsUnitImmobilized(own->GetId());
}
bool Game::BoxTouchesLevel(const engine::Matrix44& box, const engine::Vec3& halfSize) const {
    engine::SceneNode* model = level_ && parts_.levelPresenter != nullptr ? parts_.levelPresenter->GetModelNode()
                                                                          : nullptr;
    if (model == nullptr) return false;
    engine::TriangleList triangles;
    // Reads the live level model, unlike the copy FreezeSightBlockers hands out.
    engine::SceneNode::GatherTrianglesInBox(CentredBox(halfSize), &triangles, model, box);
    return triangles.GetCount() > 0;
}
std::shared_ptr<const SightBlockers> Game::FreezeSightBlockers() const {
    engine::SceneNode* model = level_ && parts_.levelPresenter != nullptr ? parts_.levelPresenter->GetModelNode()
                                                                          : nullptr;
    if (model == nullptr) return nullptr;
    // The copy is shared and never follows later changes to the level model; null when no battle
    // or no model is present.
    return std::make_shared<FrozenLevelSight>(model);
}
// Id 0, which NextUnitId returns once the bound is reached, is never looked up.
Unit* Game::FindUnitById(int id) const { return teams_ && id != 0 ? teams_->FindUnitById(id) : nullptr; }
Unit* Game::FindUnitAt(HexCoord hex) const { return teams_ ? teams_->FindUnitAt(hex) : nullptr; }
bool Game::IsSettingUp() const { return teams_ && teams_->IsSettingUp(); }
// Without a profile every option bit reads as off.
std::uint32_t Game::GetOptionBits() const { return parts_.profile != nullptr ? parts_.profile->GetOptionBits() : 0; }
void Game::UnlockAchievement(int achievement) {
    if (parts_.achievements != nullptr) parts_.achievements->Unlock(achievement);
}
engine::WideString Game::GetText(const char* key) const {
    if (parts_.strings != nullptr) return parts_.strings->Lookup(key);
    // Without a string table the key stands for its text.
    return engine::WideString(key);
}
UnitServices* Game::GetUnitServices() { return unitServices_.get(); }
// Without a level the empty map is returned, so callers always get a map reference.
HexMap& Game::GetHexMap() { return level_ ? level_->GetHexMap() : *emptyMap_; }

// --- TeamServices ----------------------------------------------------------------------------------------

std::unique_ptr<AIPlayer> Game::CreateAIPlayer(Team& team) {
    // Null when no factory was supplied or no battle is loaded.
    if (!parts_.createAIPlayer || !level_ || !teams_) return nullptr;
    return parts_.createAIPlayer(team, *level_, *teams_);
}
void Game::RefreshCash() { parts_.screens->RefreshCash(); }
void Game::OnTurnStart() { parts_.screens->OnTurnStart(); }
bool Game::IsAnyBlockRunning() const {
    // A script service in the parts takes the place of the level's script manager.
    if (parts_.scripts != nullptr) return parts_.scripts->IsAnyBlockRunning();
    return level_ && level_->GetScriptManager().IsAnyBlockRunning();
}
bool Game::IsUnitTypeUnlocked(int unitType) const { return !level_ || level_->IsUnitTypeUnlocked(unitType); }
bool Game::IsProjectileBusy() const { return projectiles_->IsBusy(); }
bool Game::LookAtUnit(Unit& unit) { return parts_.camera != nullptr && parts_.camera->LookAtUnit(unit); }
void Game::FollowUnit(Unit& unit) {
    if (parts_.camera != nullptr) parts_.camera->FollowObject(&unit);
}
// A side acts only in its side-turn state and while no announcement is showing.
bool Game::IsSideActing() const { return state_ == kGameSideTurn && !parts_.announcer->IsShowing(); }
// Side 0 reads match option 2 and every other side option 3: options {a, b, c, d} give c for side
// 0 and d for side 1.
int Game::GetTurnBonus(int side) const { return GetMatchOptions()[side == 0 ? 2 : 3]; }

void Game::OnUnitDeleting(const Unit& unit) {
    // Each pointer that names the deleted unit is cleared, then the panel and the camera drop it
    // too.
    for (Unit** member : {&selected_, &pressed_, &inspected_}) {
        if (*member == &unit) *member = nullptr;
    }
    if (parts_.screens->GetPanelUnit() == &unit) parts_.screens->SetPanelUnit(nullptr);
    if (parts_.camera != nullptr) parts_.camera->OnUnitDeleting(unit);
}

// --- LevelServices ---------------------------------------------------------------------------------------

void Game::LookAtHex(HexCoord hex) { parts_.camera->LookAtHex(hex); }
// The level services from here on forward straight to the camera, sound, view and profile parts.
bool Game::IsBattleZoomActive() const { return parts_.camera->IsBattleZoomActive(); }
void Game::StartBattleZoom(Unit& attacker, Unit& target) { parts_.camera->StartBattleZoom(attacker, target); }
void Game::EndBattleZoom() { parts_.camera->EndBattleZoom(); }
void Game::PlayLevelSound(int sound) { parts_.sound->PlaySound(sound); }
void Game::PlayMusic(int track) { parts_.sound->PlayMusic(track); }
void Game::StopMusic() { parts_.sound->StopMusic(); }
int Game::StartLoopSound(int sound) { return parts_.sound->StartLoop(sound); }
void Game::StopLoopSound(int handle, float fadeSeconds) { parts_.sound->StopLoop(handle, fadeSeconds); }
void Game::PlaySpeech(int teamKind, int cue) { parts_.sound->PlaySpeech(teamKind, cue); }
void Game::AddEffect(const char* prototype, const engine::Matrix44& placement) {
    parts_.view->AddEffect(prototype, placement);
}
std::uint32_t Game::GetTotalIncome() const { return parts_.profile->GetTotalIncome(); }
void Game::AddTotalIncome(int amount) { parts_.profile->AddTotalIncome(amount); }
std::array<int, 4> Game::GetMatchOptions() const { return parts_.profile->GetMatchOptions(); }
int Game::GetDifficulty() const { return parts_.profile->GetDifficulty(); }
int Game::AddProfileKill() { return parts_.profile->AddKill(); }
int Game::AddProfileSniperKill() { return parts_.profile->AddSniperKill(); }
void Game::ShowBanner(const engine::WideString& text, float seconds) {
    // The notices are told first that another message is taking the banner.
    notices_.OnOtherMessage();
    parts_.screens->ShowBanner(text, seconds);
}
bool Game::IsBannerShowing() const { return parts_.screens->IsBannerShowing(); }
void Game::AddHelpIcon(HexCoord hex, const std::string& textKey, float seconds) {
    // Help icons are ignored while no level is loaded.
    if (level_) level_->GetHelpIcons().Add(hex, textKey, seconds);
}
bool Game::RunScriptBlocks() {
    if (parts_.scripts != nullptr) return parts_.scripts->RunBlocks();
    // With neither a script service nor a level, running the blocks reports success.
    return !level_ || level_->GetScriptManager().RunBlocks() == 1;
}
void Game::FireScriptDayStart(int day) {
    if (parts_.scripts != nullptr) {
        parts_.scripts->FireDayStart(day);
    } else if (level_) {
        level_->GetScriptManager().FireDayStart(day);
    }
}
CampaignStartCash Game::GetCampaignStartCash() const {
    // With no campaign the start cash is value-initialised.
    if (!campaign_) return {};
    const auto cash = campaign_->GetStartCash();
    return {cash.first, cash.second};
}

}  // namespace game

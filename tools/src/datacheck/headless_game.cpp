/*
 * Drives the game's main loop without a window. The platform returns no events until its frame
 * budget runs out and then reports quit, so each RunMainLoop call lasts as many frame steps as
 * EndAfterFrames set. LoadMap and LoadMission set a state and run one zero-length frame. They
 * judge the load by whether a level and team manager exist and the state has moved on. The
 * campaign factory reads next_, which LoadMission fills just before each load, and HookedScripts
 * forwards script calls to whatever level is loaded.
 */
#include "datacheck/headless_game.h"

#include "game/battle/team_colours.h"
#include "game/ai/computer_player.h"
#include "game/ai/level_computer_ports.h"
#include "game/core/computer_player_factory.h"
#include "game/level/level.h"
#include "game/level/script_manager.h"
#include "game/units/unit_assets.h"

namespace datacheck {

namespace {
constexpr int kEventQuit = 3;
}  // namespace

// Returns no event while frames remain. Once the budget is zero, every poll returns the quit code,
// which ends the main loop.
bool HeadlessPlatform::PopEvent(int& code) {
    if (framesLeft_ > 0) return false;
    code = kEventQuit;
    return true;
}

// Advances game time by the frame delta in nanoseconds, so 0.5 seconds adds 500000000. It then
// ticks the frame timer so that its waits see the new time.
int HeadlessPlatform::FrameStep() {
    if (framesLeft_ > 0) --framesLeft_;
    now_ += std::chrono::nanoseconds(static_cast<long long>(static_cast<double>(delta_) * 1e9));
    timer_.Tick();
    return 1;
}

// With no game or no level there are no blocks to run, and that counts as success.
bool HookedScripts::RunBlocks() {
    game::Level* level = game != nullptr ? game->GetLevel() : nullptr;
    return level == nullptr || level->GetScriptManager().RunBlocks() == 1;
}

bool HookedScripts::IsAnyBlockRunning() const {
    game::Level* level = game != nullptr ? game->GetLevel() : nullptr;
    return level != nullptr && level->GetScriptManager().IsAnyBlockRunning();
}

// The hook runs before the script manager starts the day's block, so a watcher is in place when
// the day's first commands start. Without a level, neither the hook nor the script manager is
// called.
void HookedScripts::FireDayStart(int day) {
    game::Level* level = game != nullptr ? game->GetLevel() : nullptr;
    if (level == nullptr) return;
    if (beforeDayStart) beforeDayStart(day);
    level->GetScriptManager().FireDayStart(day);
}

HeadlessGame::HeadlessGame(bool computerPlayers, bool threadedPlanning) {
    game::InitTeamColours();
    game::GameParts parts;
    parts.platform = &platform_;
    parts.view = &view_;
    parts.profile = &profile_;
    parts.achievements = &achievements_;
    parts.sound = &sound_;
    parts.announcer = &announcer_;
    parts.camera = &camera_;
    parts.screens = &screens_;
    parts.random = &random_;
    parts.scripts = &scripts_;
    parts.timer = &platform_.Timer();
    parts.campaignContext = this;
    // The campaign is built from next_ at the moment the game asks for it, and this object is
    // reached through campaignContext.
    parts.createCampaign = [](void* context) -> std::unique_ptr<game::CampaignInfo> {
        return std::make_unique<OneMissionCampaign>(static_cast<HeadlessGame*>(context)->next_);
    };
    // Threaded planning uses the program's factory, and inline planning builds the computer player
    // directly. Without computer players, createAIPlayer stays unset.
    if (computerPlayers && threadedPlanning) {
        parts.createAIPlayer = game::CreateComputerPlayer;
    } else if (computerPlayers) {
        parts.createAIPlayer = [](game::Team& team, game::Level& level,
                                  game::TeamManager& teams) -> std::unique_ptr<game::AIPlayer> {
            return std::make_unique<game::ComputerPlayer>(team,
                                                          std::make_unique<game::LevelComputerPorts>(level, teams, false));
        };
    }
    game_ = std::make_unique<game::Game>(parts);
    // The scripts port can reach the level only once the game exists.
    scripts_.game = game_.get();
    unitAssets_ = game::LoadUnitAssets(*game_, nullptr) == 1;
}

HeadlessGame::~HeadlessGame() {
    // The game is destroyed before the unit assets it loaded are freed.
    game_.reset();
    game::FreeUnitAssets();
}

void HeadlessGame::RunFrames(int frames, float delta) {
    platform_.SetFrameDelta(delta);
    platform_.EndAfterFrames(frames);
    game_->RunMainLoop();
}

bool HeadlessGame::LoadMap(int state, const std::string& folder) {
    // The loading state takes its folder from the profile's default map folder.
    profile_.mapFolder = folder;
    game_->SetState(state);
    // A zero delta keeps the loading frame from advancing game time. The load succeeds only if a
    // level and team manager exist and the game has left the loading state.
    platform_.SetFrameDelta(0.0f);
    platform_.EndAfterFrames(1);
    game_->RunMainLoop();
    return game_->GetLevel() != nullptr && game_->GetTeamManager() != nullptr && game_->GetState() != state;
}

}  // namespace datacheck

namespace datacheck {

bool HeadlessGame::LoadMission(const std::string& folder, std::pair<int, int> startCash) {
    next_.folder = folder;
    next_.startCash = startCash;
    // A new name each time, so that the game makes a fresh campaign record from next_.
    if (game_->SelectCampaign("datacheck" + std::to_string(++missionLoads_)) != 1) return false;
    // Runs the same single zero-length frame as LoadMap, this time on the campaign loading state.
    game_->SetState(game::kGameLoadCampaign);
    platform_.SetFrameDelta(0.0f);
    platform_.EndAfterFrames(1);
    game_->RunMainLoop();
    return game_->GetLevel() != nullptr && game_->GetTeamManager() != nullptr &&
           game_->GetState() != game::kGameLoadCampaign;
}

}  // namespace datacheck

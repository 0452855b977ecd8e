// The main loop: one engine event per pass, the keys, the state's work, the fixed ticks and one frame.
#include <cstdio>

#include "engine/platform/key_codes.h"
#include "engine/render/frame_pass_probe.h"
#include "game/core/display_mode.h"
#include "game/core/game.h"
#include "game/level/battle_steps.h"
#include "game/level/level.h"
#include "game/level/level_unit_services.h"
#include "game/level/mission.h"
#include "game/level/turn_start_queue.h"
#include "game/teams/ai_player.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/projectile_manager.h"

namespace game {
namespace {

// One fixed battle step in seconds. UpdateFixed spends the frame time in steps of this size: a
// frame delta of 0.05 s with nothing left over gives two ticks and keeps 0.01 s for the next
// frame.
constexpr float kTickSeconds = 0.02f;
// The event code from PopEvent that ends the loop at once, even on a pass that would skip its
// work.
constexpr int kEventQuit = 3;
// WorkResult hands these two to StartFade. They differ from kNoFade, so a real fade starts.
constexpr std::uint32_t kWonFade = 0xFF1096DCu;
constexpr std::uint32_t kLostFade = 0xFFC04040u;
// The clear colours Render passes to BeginFrame: the first for the battle path, the second for the
// menu-only path.
constexpr std::uint32_t kBattleClear = 0xFF003F7Fu;
constexpr std::uint32_t kMenuClear = 0xFF000000u;
// Looked up in this order: barracks, airport, factory, dockyard, HQ.
constexpr int kSkirmishProducers[] = {kStructureBarracks, kStructureAirport, kStructureFactory, kStructureDockyard,
                                      kStructureHQ};
// Used by CheckSkirmishLoss. Side 1 has barracks but no engineers, so it plays on only while its
// cash or match option 2 is at least 50, or while it owns a refinery.
constexpr int kBlueCashToPlayOn = 50;
// How long the message banner says that a level cannot be played: its two lines take longer to read.
constexpr float kLevelFailureSeconds = 7.0f;

// In these states the loop runs no fixed ticks. A pass whose state work ran draws the menu-only
// frame.
bool IsMenuState(int state) {
    return state == kGameProfileLoading || state == kGameMainMenu || state == kGameLoadCampaign ||
           state == kGameLoadPassAndPlay || state == kGameLoadSkirmish;
}

}  // namespace

// One engine event is popped per pass. The loop ends only on a quit event, or on a non-skipped
// pass once quit_ is set.
void Game::RunMainLoop() {
    parts_.platform->ResetClock();
    skip_ = false;
    // A failed start-up has asked to quit already; the loop must not run on with nothing loaded.
    quit_ = startupFailed_;
    for (;;) {
        int code = 0;
        if (parts_.platform->PopEvent(code) && code == kEventQuit) return;
        // A window resized from outside: its windows are laid out again before they take the pointer.
        FollowScreenSize(parts_.platform->GetScreenWidth(), parts_.platform->GetScreenHeight());
        // Stays false on a skipped pass, so that pass takes Render's battle path even in a menu
        // state.
        bool worked = false;
        if (!skip_) {
            if (quit_) return;
            // Each key of the table is read once per pass: its edges show to the first read only.
            const bool altDown = parts_.platform->ReadKey(engine::kKeyLeftAlt).down != 0;
            const bool f4Pressed = parts_.platform->ReadKey(engine::kKeyF4).pressed != 0;
            // Alt+F4 sets quit_ and skips this pass's work and frame. skip_ is still false here,
            // so the next pass returns at the quit_ check.
            if (altDown && f4Pressed) {
                RequestQuit();
                continue;
            }
            DoStateWork();
            // The accumulator only grows here, so time spent in menu states never turns into
            // battle ticks later.
            if (!IsMenuState(state_)) UpdateFixed();
            worked = true;
        }
        // A zero from the frame step skips the next pass's keys, state work and ticks, though that
        // pass still renders.
        skip_ = Render(worked && IsMenuState(state_), false) == 0;
    }
}

// States not listed here (start-up, menu, shop, the turn-start queue and the rest) have no
// per-pass work in this switch.
void Game::DoStateWork() {
    switch (state_) {
        case kGameWon:
        case kGameLost:
            WorkResult();
            break;
        case kGameBetweenTurns:
            WorkBetweenTurns();
            break;
        case kGameSideTurn:
            WorkSideTurn();
            break;
        case kGameLoadCampaign:
        case kGameLoadPassAndPlay:
        case kGameLoadSkirmish:
            LoadLevelState(state_);
            break;
        default:
            break;
    }
}

// Runs in two phases. Phase 1 starts a 2-second fade in the won or lost colour. Phase 2 opens the
// result screen once. Here resultTimer_ is only read as a flag: it is zeroed as the screen opens,
// so the screen does not open again.
void Game::WorkResult() {
    if (resultPhase_ == 1) {
        StartFade(2.0f, state_ == kGameWon ? kWonFade : kLostFade);
        resultTimer_ = 2.0f;
        resultPhase_ = 2;
        return;
    }
    // Any phase other than 1 or 2 does nothing.
    if (resultPhase_ != 2 || resultTimer_ == 0.0f) return;
    resultTimer_ = 0.0f;
    if (state_ == kGameLost) {
        parts_.screens->OpenLose();
    } else if (gameMode_ != kGameModeCampaign) {
        parts_.screens->OpenPassAndPlayResult();
    } else {
        // A survival mission (mission mode 1) gives medal 1 and its survivor turns as the margin.
        // Otherwise the campaign's finished medal and margin are used. With neither a level nor a
        // campaign, 1 and 0 go out.
        int medal = 1;
        int margin = 0;
        if (level_ && level_->GetMissionMode() == 1) {
            margin = level_->GetSurvivorTurns();
        } else if (campaign_) {
            medal = campaign_->GetFinishedMedal();
            margin = campaign_->GetFinishedMargin();
        }
        parts_.screens->OpenWin(medal, margin, campaign_ ? campaign_->GetSelectedMissionRecord() : std::string());
    }
}

// Each gate returns and waits for a later pass, in this order: the announcer, the script blocks,
// the team manager, the banner.
void Game::WorkBetweenTurns() {
    if (parts_.announcer->IsShowing()) return;
    if (!RunScriptBlocks()) return;
    if (!teams_ || teams_->IsBusy()) return;
    if (parts_.screens->IsBannerShowing()) return;
    // A loss keeps its end condition in endCondition_. A win leaves endCondition_ untouched.
    const BattleStepResult check = CheckBetweenTurns(level_.get(), *teams_, gameMode_);
    if (check.outcome == BattleStepResult::kLost) {
        endCondition_ = check.endCondition;
        SetState(kGameLost);
        return;
    }
    if (check.outcome == BattleStepResult::kWon) {
        SetState(kGameWon);
        return;
    }
    parts_.screens->ShowTurnPanels();
    // The structures' turn-start hooks are empty in every structure class: nothing to notify.
    SetState(queue_->Build(level_.get(), teams_.get()) ? kGameTurnStartQueue : kGameSideTurn);
}

// Turn keys apply on every side's turn once the scripts allow. A computer side whose player
// reports its turn over goes back to between turns. Only a human side gets the pointer step and
// then the order step.
void Game::WorkSideTurn() {
    if (parts_.announcer->IsShowing()) return;
    if (!RunScriptBlocks()) return;
    ApplyTurnKeys();
    Team* team = teams_ ? teams_->GetCurrentTeam() : nullptr;
    if (team == nullptr) return;
    const AIPlayer* ai = team->GetAIPlayer();
    if (ai != nullptr && ai->IsTurnOver()) {
        SetState(kGameBetweenTurns);
        return;
    }
    if (team->GetControl() == kControlHuman) {
        HandlePointerInput();
        ExecuteOrders();
    }
}

// "pressed" fires once per press, so each press turns the camera one step. "down" holds for every
// pass, so the pans continue while the key is held.
void Game::ApplyTurnKeys() {
    GamePlatform& platform = *parts_.platform;
    CameraController& camera = *parts_.camera;
    if (platform.ReadKey(engine::kKeyF1).pressed != 0) parts_.screens->ToggleTurnPanels();
    if (platform.ReadKey(engine::kKeyDelete).pressed != 0) camera.RotateStep(0);
    if (platform.ReadKey(engine::kKeyPageDown).pressed != 0) camera.RotateStep(1);
    if (platform.ReadKey(engine::kKeyLeft).down != 0) camera.PanAcrossView(0);
    if (platform.ReadKey(engine::kKeyRight).down != 0) camera.PanAcrossView(1);
    if (platform.ReadKey(engine::kKeyUp).down != 0) camera.PanAlongView(1);
    if (platform.ReadKey(engine::kKeyDown).down != 0) camera.PanAlongView(0);
}

// The mode follows the load state. Loading runs in resource group 1, which a successful load sets
// back to 0.
void Game::LoadLevelState(int state) {
    gameMode_ = state == kGameLoadCampaign ? kGameModeCampaign
                : state == kGameLoadPassAndPlay ? kGameModePassAndPlay
                                                : kGameModeSkirmish;
    StopMusic();
    parts_.platform->SelectResourceGroup(1);
    std::string folder;
    if (state == kGameLoadCampaign) {
        if (campaign_) folder = campaign_->GetSelectedMissionFolder();
    } else {
        folder = parts_.profile->GetDefaultMapFolder();
    }
    // DropBattle takes out the level that OpenBattle made, even for an empty folder, and sets
    // resource group 0 again.
    if (!OpenBattle(folder)) {
        // No map: no battle, so the autosave of the battle before stays as it is. Back to the screen the
        // player came from, which says why.
        std::fprintf(stderr, "tinmarch: the level \"%s\" did not load\n", folder.c_str());
        DropBattle();
        ResetToMenu(true);
        if (state == kGameLoadCampaign) {
            parts_.screens->ShowCampaignMap();
        } else {
            parts_.screens->OpenZone(state == kGameLoadPassAndPlay ? kZonePassAndPlaySetup : kZoneSkirmishSetup, 0,
                                     0);
        }
        ShowLevelNotLoaded(LevelTitle(folder));
        return;
    }
    // What was said over the menu no longer fits over the battle.
    notices_.LeaveScreen();
    // The sides are set up only after OpenBattle made the team manager. State 6 then checks the
    // battle before the first turn.
    level_->SetupTeams(*teams_);
    level_->PlayMusic();
    parts_.platform->SelectResourceGroup(0);
    SetState(kGameBetweenTurns);
}

bool Game::OpenBattle(const std::string& folder) {
    level_ = std::make_unique<Level>(*this, *this, parts_.levelPresenter,
                                     parts_.view->GetStructurePresenter());
    // An empty folder fails without a load attempt. level_ stays set either way and is left for
    // the caller's DropBattle.
    if (folder.empty() || !level_->Load(folder)) return false;
    // The units reach the camera, sounds, effects, profile, script and projectiles through these services:
    // they are made with the team manager, so that no battle's units ever meet the null services.
    teams_ = std::make_unique<TeamManager>(*this, *this);
    unitServices_ = std::make_unique<LevelUnitServices>(*level_, *teams_, *projectiles_);
    teams_->Init();
    // Left over from the battle before, a fast-forward would keep the close-ups off and the moves instant.
    fastForward_ = false;
    // Every battle, new or resumed, starts from the camera's start view.
    parts_.camera->ResetToStart();
    return true;
}

// In campaign mode without a campaign, this returns an empty title.
std::string Game::LevelTitle(const std::string& folder) const {
    if (gameMode_ != kGameModeCampaign) return parts_.profile->GetMapTitle(folder);
    return campaign_ ? campaign_->GetSelectedMissionMapName() : std::string();
}

// A title gives two lines: the title, then the LEVEL_NOT_LOADED text. An empty title gives the
// text line alone.
void Game::ShowLevelNotLoaded(const std::string& title) {
    engine::WideString text(title.c_str());
    if (!text.IsEmpty()) text.AppendNarrow("\n");
    text.Append(GetText("LEVEL_NOT_LOADED"));
    ShowNotice(text, kLevelFailureSeconds, NoticeScope::kScreen);
}

// A tick that ends the battle returns before its step is subtracted. With 0.05 s gathered, the
// first tick leaves 0.03 s; if the second tick wins, 0.03 s stays.
void Game::UpdateFixed() {
    accumulator_ += parts_.platform->GetFrameDelta();
    while (accumulator_ >= kTickSeconds) {
        if (Tick()) return;
        accumulator_ -= kTickSeconds;
    }
}

// While a modal menu is open, this does nothing and returns false. UpdateFixed still drains its
// steps, so the paused time is spent without running.
bool Game::Tick() {
    if (modal_) return false;
    parts_.camera->Update();
    const BattleStepResult result =
        RunBattleTick(level_.get(), teams_.get(), *queue_, state_, [this] {
            projectiles_->Update();
            if (parts_.view->IsMoveMarkerFinished()) parts_.view->DetachMoveMarker();
        });
    switch (result.outcome) {
        case BattleStepResult::kQueueDone:
            SetState(kGameSideTurn);
            return false;
        case BattleStepResult::kWon:
            // A win or loss returns true, which makes UpdateFixed stop draining ticks for this
            // frame.
            endCondition_ = result.endCondition;
            SetState(kGameWon);
            return true;
        case BattleStepResult::kLost:
            endCondition_ = result.endCondition;
            SetState(kGameLost);
            return true;
        // The win is checked before the loss, and each check sets endCondition_ itself.
        case BattleStepResult::kSkirmish:
            if (CheckSkirmishWin()) {
                SetState(kGameWon);
                return true;
            }
            if (CheckSkirmishLoss()) {
                SetState(kGameLost);
                return true;
            }
            return false;
        case BattleStepResult::kNothing:
            break;
    }
    return false;
}

// A win needs every computer-controlled team to have no live units, and owner 4 to own none of the
// producer kinds.
bool Game::CheckSkirmishWin() {
    if (!teams_ || !level_) return false;
    for (int slot = 0; slot < kTeamKindCount; ++slot) {
        const Team* team = teams_->GetTeam(slot);
        if (team != nullptr && team->GetControl() == kControlComputer && team->CountLiveUnits() > 0) return false;
    }
    const StructureManager& structures = level_->GetStructureManager();
    for (int type : kSkirmishProducers) {
        if (structures.CountOwned(4, type) > 0) return false;
    }
    endCondition_ = WLC_NO_ENEMY_UNITS;
    return true;
}

// The order of checks matters. Side 1 without an HQ loses at once. endCondition_ is set to
// WLC_NO_ALLIED_SKIRMISH even when a later check lets play go on. Owner 4 without an HQ never
// brings a loss from here.
bool Game::CheckSkirmishLoss() {
    if (!teams_ || !level_) return false;
    const StructureManager& structures = level_->GetStructureManager();
    if (structures.CountOwned(1, kStructureHQ) == 0) {
        endCondition_ = WLC_NO_ALLIED_HQ;
        return true;
    }
    if (structures.CountOwned(4, kStructureHQ) == 0) return false;
    endCondition_ = WLC_NO_ALLIED_SKIRMISH;
    const Team* blue = teams_->FindTeam(1);
    if (blue == nullptr) return true;
    if (blue->CountEngineers() > 0) return false;
    if (structures.CountOwned(1, kStructureBarracks) == 0) return true;
    // Example: cash 49, match option 2 at 30 and no refinery gives a loss. Cash 50 lets play go
    // on.
    return !(blue->GetCash() >= kBlueCashToPlayOn || GetMatchOptions()[2] >= kBlueCashToPlayOn ||
             structures.CountOwned(1, kStructureRefinery) > 0);
}

// The menu-only path draws the picture only in the load states or when forced. The battle path
// updates the camera, projectiles, models and animations, and adds its markers to the queue before
// the frame begins.
int Game::Render(bool menuOnly, bool forcePicture) {
    notices_.ShowWaiting();
    GameView& view = *parts_.view;
    // Without the quality bit, DrawFade never runs, so a started fade neither shows nor counts
    // down.
    const bool quality = (GetOptionBits() & kOptionQuality) != 0;
    if (menuOnly) {
        view.BeginFrame(kMenuClear);
        if (forcePicture || state_ == kGameLoadCampaign || state_ == kGameLoadPassAndPlay ||
            state_ == kGameLoadSkirmish) {
            view.DrawMenuPicture();
        }
        view.DrawGui();
        // Over the menus, so that a message (a write that failed) is seen there too.
        parts_.screens->DrawBanner(0);
        if (parts_.achievements != nullptr) parts_.achievements->DrawPopup();
        view.DrawOverlays();
        view.EndFrame();
        return parts_.platform->FrameStep();
    }
    parts_.camera->ApplyView();
    view.DrawProjectiles(*projectiles_);
    if (level_) view.RefreshStructureModels(*level_);
    if (teams_) teams_->UpdateAnimations();
    view.BuildRenderQueue();
    if (level_) {
        view.DrawTileMarkers(*level_);
        view.DrawLevelEffects(*level_);
        view.DrawCaptureMarkers(*level_);
    }
    view.BeginFrame(kBattleClear);
    view.RenderQueue();
    // The frame pass probe counts the following draws as the GUI pass. It is switched to glow only
    // around the bloom and back after it.
    engine::MarkFramePass(engine::FramePass::kGui);
    if (level_) view.DrawStructureHooks(*level_);
    if (teams_) view.DrawUnitOverlays(*teams_);
    if (level_) {
        parts_.screens->DrawUnitPanel();
        view.DrawFloatingTexts(*level_);
    }
    parts_.announcer->Draw();
    if (quality) DrawFade();
    view.DrawGui();
    // Over the battle's menus too (the pause menu's veil, the save screen), so that a message is seen there;
    // below a turn caption that shows, so that both read.
    parts_.screens->DrawBanner(parts_.announcer->GetRowBelowCaption(parts_.platform->GetScreenHeight()));
    if (quality) {
        engine::MarkFramePass(engine::FramePass::kGlow);
        view.ApplyBlurBloom();
        engine::MarkFramePass(engine::FramePass::kGui);
    }
    if (parts_.achievements != nullptr) parts_.achievements->DrawPopup();
    view.DrawOverlays();
    view.EndFrame();
    engine::MarkFramePass(engine::FramePass::kPresent);
    const int step = parts_.platform->FrameStep();
    engine::MarkFramePass(engine::FramePass::kOther);
    return step;
}

// Asking for the colour already set ends the fade at once and keeps that colour. kNoFade plays the
// current colour backwards over the duration; when no fade is set, kNoFade matches and just zeroes
// the time.
void Game::StartFade(float duration, std::uint32_t colour) {
    if (colour == fadeColour_) {
        fadeLeft_ = 0.0f;
        return;
    }
    fadeReverse_ = false;
    if (colour == kNoFade) {
        fadeReverse_ = true;
        colour = fadeColour_;
    }
    fadeLeft_ = duration;
    fadeTotal_ = duration;
    fadeColour_ = colour;
}

// A zero total means no fade was ever started, and it guards the division. With a total of 2 and
// 0.5 s left, the amount is 0.75; reversed, it is 0.25. A forward fade holds at full amount once
// its time runs out.
void Game::DrawFade() {
    if (fadeTotal_ == 0.0f || (fadeLeft_ == 0.0f && fadeReverse_)) return;
    const float left = fadeLeft_ > 0.0f ? fadeLeft_ : 0.0f;
    float amount = 1.0f - left / fadeTotal_;
    if (fadeReverse_) amount = 1.0f - amount;
    parts_.view->ApplyMonochrome(amount, fadeColour_);
    fadeLeft_ -= parts_.platform->GetFrameDelta();
    // Only a reverse fade ends: the colour returns to kNoFade.
    if (fadeLeft_ <= 0.0f && fadeReverse_) {
        fadeLeft_ = 0.0f;
        fadeColour_ = kNoFade;
    }
}

}  // namespace game

// Resuming a saved game: the battle in progress is dropped, the slot's campaign mission or map is loaded
// and the level restores teams, units and structures from the slot.
#include <cstdio>

#include "game/core/game.h"
#include "game/level/game_slot.h"
#include "game/level/level.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"

namespace game {

namespace {

constexpr const char* kCampaignPrefix = "Campaigns\\";

}  // namespace

void Game::DropBattleForResume() {
    DropBattle();
    state_ = kGameMainMenu;
    StopMusic();
    Render(true, false);
}

ResumeResult Game::ResumeSavedBattle(const GameSlot& slot) {
    gameMode_ = slot.gameMode;
    std::string folder;
    if (slot.gameMode == kGameModeCampaign) {
        const std::string name = slot.folder.substr(std::char_traits<char>::length(kCampaignPrefix));
        if (SelectCampaign(name) == 0 || !campaign_) return ResumeResult::kNoCampaign;
        if (slot.missionIndex >= campaign_->GetMissionCount()) {
            std::fprintf(stderr,
                         "tinmarch: the saved game is of mission %d, which the campaign \"%s\" does not hold; it "
                         "is kept as it is but cannot be resumed\n",
                         slot.missionIndex + 1, name.c_str());
            return ResumeResult::kNoMission;
        }
        campaign_->SelectMission(slot.missionIndex);
        folder = campaign_->GetSelectedMissionFolder();
    } else {
        folder = slot.folder;
        parts_.screens->SelectMap(folder);
    }
    parts_.platform->SelectResourceGroup(1);
    if (!OpenBattle(folder)) {
        std::fprintf(stderr,
                     "tinmarch: the level \"%s\" of the saved game did not load; the saved game is kept as it is "
                     "but cannot be resumed\n",
                     folder.c_str());
        DropBattle();
        // The slot's own title names the map even when the map is gone from the data.
        ShowLevelNotLoaded(slot.title.empty() ? LevelTitle(folder) : slot.title);
        return ResumeResult::kLevelNotLoaded;
    }
    const SlotRestore restored = level_->RestoreFromSave(*teams_, slot);
    if (restored != SlotRestore::kRestored) {
        const bool badValue = restored == SlotRestore::kBadValue;
        std::fprintf(stderr,
                     badValue ? "tinmarch: the saved game of the level \"%s\" holds a value out of range; it is kept "
                                "as it is but cannot be resumed\n"
                              : "tinmarch: the saved game does not fit the level \"%s\"; it is kept as it is but "
                                "cannot be resumed\n",
                     folder.c_str());
        DropBattle();
        return badValue ? ResumeResult::kOutOfRange : ResumeResult::kMisfit;
    }
    // What was said over the menu no longer fits over the battle.
    notices_.LeaveScreen();
    // The restored ids may lie above the saved counter; it is never lowered.
    RaiseUnitIdCounter(slot.nextUnitId);
    for (const SavedHelpIcon& icon : slot.helpIcons) {
        if (!icon.text.empty()) AddHelpIcon(icon.hex, icon.text, static_cast<float>(icon.bannerValue));
    }
    if (IsValidHex(slot.focusHex)) parts_.camera->LookAtHex(slot.focusHex);
    parts_.screens->ShowTurnPanels();
    level_->PlayMusic();
    parts_.platform->SelectResourceGroup(0);
    SetState(kGameSideTurn);
    return ResumeResult::kResumed;
}

}  // namespace game

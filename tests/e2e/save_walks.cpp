/*
 * Drives the running program by clicking zones and waiting for each screen to show: through the
 * pause menu to the save screen, through a surrender back to the main menu, and through Load Game
 * into a saved battle. Each helper is void and stops at its first failed ASSERT, but that returns
 * only from the helper, so a caller that must stop too checks it with ASSERT_NO_FATAL_FAILURE, as
 * LoadFromTheMainMenu does with OpenLoadGame.
 */
#include "e2e/save_walks.h"

#include <gtest/gtest.h>

#include "e2e/battle_walks.h"
#include "game/core/game.h"
#include "game/screens/battle_dialogs.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/hud_zones.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/result_screens.h"
#include "game/screens/save_load_zone.h"

namespace e2e {

using game::SaveLoadZone;
using game::ZoneId;

void TapOverwrite(ProgramDriver& d, int slot, const std::string& walk) {
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kTopBar); }, 5 * kSeconds));
    ASSERT_TRUE(d.Click(ZoneId::kTopBar, game::kHudPause));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds));
    if (!walk.empty()) d.DumpPng(Png(walk + "_pause"));
    ASSERT_TRUE(d.Click(ZoneId::kPause, game::kPauseSave));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kSaveLoad); }, 2 * kSeconds));
    // Slots are counted from kFirstSlotId, so slot 0 is the first slot.
    ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, SaveLoadZone::kFirstSlotId + slot));
    if (!walk.empty()) d.DumpPng(Png(walk + "_save"));
    // Nothing is awaited after Overwrite, so the caller decides what must follow.
    ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, SaveLoadZone::kOverwriteId));
}

void SaveToSlot(ProgramDriver& d, int slot, const std::string& walk) {
    TapOverwrite(d, slot, walk);
    // The pause menu showing again is the sign that the save finished and its screen closed.
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds)) << "the save did not close";
    ASSERT_TRUE(d.Click(ZoneId::kPause, game::kPauseResume));
}

void SurrenderToTheMainMenu(ProgramDriver& d) {
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kTopBar); }, 5 * kSeconds));
    ASSERT_TRUE(d.Click(ZoneId::kTopBar, game::kHudPause));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds));
    ASSERT_TRUE(d.Click(ZoneId::kPause, game::kPauseSurrender));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kSurrenderConfirm); }, 2 * kSeconds));
    ASSERT_TRUE(d.Click(ZoneId::kSurrenderConfirm, game::kSurrenderYes));
    // Up to three passes: after the surrender, the mission-lost screen and then the campaign map
    // may stand before the main menu, and each pass clicks past whichever shows.
    for (int step = 0; step < 3 && !d.IsShown(ZoneId::kMainMenu); ++step) {
        ASSERT_TRUE(d.WaitFor(
            [&d] {
                return d.IsShown(ZoneId::kMainMenu) || d.IsShown(ZoneId::kMissionLost) ||
                       d.IsShown(ZoneId::kCampaignMap);
            },
            30 * kSeconds))
            << "state " << d.State();
        if (d.IsShown(ZoneId::kMissionLost)) {
            d.DumpPng(Png("save_walk_lost"));
            ASSERT_TRUE(d.Click(ZoneId::kMissionLost, game::kLoseBack));
        } else if (d.IsShown(ZoneId::kCampaignMap)) {
            ASSERT_TRUE(d.Click(ZoneId::kCampaignMap, game::CampaignMapZone::kBackId));
        }
        // Lets the click take effect before the loop checks for the main menu again.
        d.Frames(10);
    }
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds)) << "state " << d.State();
}

void OpenLoadGame(ProgramDriver& d) {
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds)) << "state " << d.State();
    ASSERT_TRUE(d.Click(ZoneId::kMainMenu, game::kMainLoad));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kSaveLoad); }, 2 * kSeconds));
}

void LoadFromTheMainMenu(ProgramDriver& d, int slot, const std::string& picture) {
    ASSERT_NO_FATAL_FAILURE(OpenLoadGame(d));
    if (!picture.empty()) d.DumpPng(Png(picture));
    ASSERT_TRUE(d.Click(ZoneId::kSaveLoad, SaveLoadZone::kFirstSlotId + slot));
    // Loading resumes the battle, which counts as ready once the human side may give orders.
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 30 * kSeconds)) << "state " << d.State();
}

}  // namespace e2e

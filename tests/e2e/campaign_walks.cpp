// The steps through the first campaign mission (see campaign_walks.h).
#include "e2e/campaign_walks.h"

#include <gtest/gtest.h>

#include "e2e/battle_walks.h"
#include "engine/platform/engine_root.h"
#include "engine/render/render_target.h"
#include "game/core/campaign.h"
#include "game/core/game.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/comic_overlay_zone.h"
#include "game/screens/result_screens.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {

using game::ZoneId;

// The cast gives null when the game's campaign is not a game::Campaign, so callers check the
// result before use.
game::Campaign* TheCampaign(ProgramDriver& d) { return dynamic_cast<game::Campaign*>(d.GetGame().GetCampaign()); }

void PlaySelectedMission(ProgramDriver& d, bool pictures) {
    // The steps must run in this order: play, the comic shows, the comic is skipped and hides, the
    // level loads, the script's banner shows, and the human side gets day 1.
    ASSERT_TRUE(d.Click(ZoneId::kCampaignMap, game::CampaignMapZone::kPlayId));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kComicOverlay); }, 10 * kSeconds))
        << "no comic; state " << d.State();
    // Sixty frames let the comic settle before the check that no battle panel is drawn over it.
    d.Frames(60);
    EXPECT_FALSE(d.IsShown(ZoneId::kTopBar)) << "a battle's panel over the comic";
    EXPECT_FALSE(d.IsShown(ZoneId::kTurnButton)) << "a battle's panel over the comic";
    if (pictures) d.DumpPng(Png("comic"));
    ASSERT_TRUE(d.Click(ZoneId::kComicOverlay, game::ComicOverlayZone::kSkipId));
    ASSERT_TRUE(d.WaitFor([&d] { return !d.IsShown(ZoneId::kComicOverlay); }, 5 * kSeconds));
    ASSERT_TRUE(d.WaitFor([&d] { return d.GetGame().GetLevel() != nullptr; }, 30 * kSeconds)) << "state " << d.State();
    bool banner = false;
    ASSERT_TRUE(d.WaitFor(
        [&] {
            // The flag latches, so one sighting of the banner is enough to end the wait.
            banner = banner || d.IsBannerShowing();
            return banner;
        },
        20 * kSeconds))
        << "no script message; state " << d.State();
    if (pictures) d.DumpPng(Png("campaign_mission"));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 30 * kSeconds)) << "state " << d.State();
    EXPECT_EQ(d.Day(), 1);
}

// Each pass covers one human day, up to ten. With idleDays 1, day 1 only ends the turn and the
// units march from day 2. The value returned is the game's own day, read when the win is seen.
int MarchToTheGoal(ProgramDriver& d, int idleDays) {
    constexpr int kDays = 10;
    for (int day = 1; day <= kDays; ++day) {
        if (!d.WaitFor([&d] { return d.IsHumanTurn() || d.State() == game::kGameWon; }, 30 * kSeconds)) return 0;
        if (d.State() == game::kGameWon) return d.Day();
        game::Team* team = d.GetGame().GetTeamManager()->GetCurrentTeam();
        // The loop stops tapping units once the state leaves kGameSideTurn, for example when a
        // move has just won the mission.
        for (int slot = 0; day > idleDays && slot < game::kMaxTeamUnits && d.State() == game::kGameSideTurn; ++slot) {
            game::Unit* unit = team->GetUnit(slot);
            if (unit == nullptr || unit->GetState() == game::kUnitGone) continue;
            MoveToward(d, *unit, kFirstMissionGoal);
        }
        // A one-second wait lets a win from the last move register before the turn would be ended.
        if (d.WaitFor([&d] { return d.State() == game::kGameWon; }, kSeconds)) return d.Day();
        if (!EndTurnAndWaitForComputer(d)) return 0;
    }
    return 0;
}

bool PickMission(ProgramDriver& d, int mission) {
    game::Campaign* campaign = TheCampaign(d);
    if (campaign == nullptr) return false;
    d.WaitFor([&] { return campaign->GetViewState() != 0; }, 5 * kSeconds);
    const engine::RenderTarget* target = engine::GetEngine()->GetMainRenderTarget();
    int viewX = 0;
    int viewY = 0;
    // A marker's screen point is the viewport origin plus the map scroll plus the marker's own
    // offset.
    game::Campaign::ViewportRect(target->Width(), target->Height(), viewX, viewY);
    const game::CampaignMission& m = campaign->GetMission(mission);
    int x = viewX + static_cast<int>(campaign->GetScrollX()) + m.markerX;
    int y = viewY + static_cast<int>(campaign->GetScrollY()) + m.markerY;
    // A marker outside the map's view is first dragged into its middle, as a player scrolls the map.
    const bool inView = x >= viewX && x < viewX + game::Campaign::kViewWidth && y >= viewY &&
                        y < viewY + game::Campaign::kViewHeight;
    if (!inView) {
        const int middleX = viewX + game::Campaign::kViewWidth / 2;
        const int middleY = viewY + game::Campaign::kViewHeight / 2;
        // The drag runs from the middle by the marker's offset, mirrored: with the middle at x 400
        // and the marker at 900, it drags from 400 to -100.
        d.DragFromTo(middleX, middleY, middleX + (middleX - x), middleY + (middleY - y));
        d.Frames(5);
        // The point is worked out again from the scroll that the drag left behind.
        x = viewX + static_cast<int>(campaign->GetScrollX()) + m.markerX;
        y = viewY + static_cast<int>(campaign->GetScrollY()) + m.markerY;
    }
    d.ClickAt(x, y);
    d.Frames(5);
    // Success is judged by the campaign's selection, not by the click itself.
    return campaign->GetSelectedMissionIndex() == mission;
}

bool ContinueToTheMap(ProgramDriver& d) {
    // Nothing is pressed again while the wait for the map runs, up to 30 seconds.
    if (!d.Click(ZoneId::kMissionWon, game::kWinContinue)) return false;
    return d.WaitFor([&d] { return d.IsShown(ZoneId::kCampaignMap); }, 30 * kSeconds);
}

}  // namespace e2e

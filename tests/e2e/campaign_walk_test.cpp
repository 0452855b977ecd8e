// The first campaign mission through the real program: the campaign map, the comic skipped, the mission's
// script speaking, the mission won by moving onto its goal, the medal kept in the profile and the next
// mission unlocked; a slower second win keeps the better medal.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/battle_walks.h"
#include "e2e/campaign_walks.h"
#include "e2e/frame_audit.h"
#include "engine/platform/engine_root.h"
#include "engine/render/render_target.h"
#include "game/core/campaign.h"
#include "game/core/game.h"
#include "game/level/camera_controller.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/hud_zones.h"
#include "game/screens/main_menu_zones.h"

namespace e2e {
namespace {

using game::ZoneId;

// Notes each text the screens draw, with where it was drawn.
class TextLog final : public game::TextObserver {
public:
    struct Entry {
        std::string text;
        int x = 0;
        int y = 0;
    };
    void OnText(game::FontId, const engine::WideString& text, int x, int y, int) override {
        drawn.push_back({text.GetNarrow(), x, y});
    }
    std::vector<Entry> drawn;
};

// The first mission's par spans are 3, 2, 2 (data/Campaigns/standard/Mission01): on its first day the top
// bar shows the gold medal with 3 days left. The medal is the 50 x 50 cell "GUI/ingameUi" (0, 416) drawn at
// (272, 41) with the bar slid in, the days right-aligned at (336, 82). The cell's disc (data/Art/ingameUi.art,
// on a 32 x 32 grid) is gold, 0xE0B840, at grid (10, 21) and (22, 21), beside its white star.
void ExpectGoldWithThreeDaysLeft(ProgramDriver& d) {
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kTopBar); }, 5 * kSeconds));
    const auto* bar = dynamic_cast<const game::SlidingZone*>(d.Zones().Get(ZoneId::kTopBar));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(d.WaitFor([bar] { return bar->GetOffset() == 0.0f; }, 5 * kSeconds)) << "the top bar never slid in";
    TextLog texts;
    d.Zones().Services().textObserver = &texts;
    d.Frames(1);
    d.Zones().Services().textObserver = nullptr;
    bool days = false;
    for (const TextLog::Entry& entry : texts.drawn) {
        days = days || (entry.x == 336 && entry.y == 82 && entry.text == "3");
    }
    EXPECT_TRUE(days) << "no 3 days left drawn under the medal";

    const std::string path = Png("campaign_hud_day1");
    ASSERT_TRUE(d.DumpPng(path));
    Picture picture;
    ASSERT_TRUE(ReadPicture(path, picture));
    for (const int gridX : {10, 22}) {
        const int x = 272 + gridX * 50 / 32;
        const int y = 41 + 21 * 50 / 32;
        const std::uint32_t seen = picture.At(x, y);
        bool gold = true;
        for (const int shift : {16, 8, 0}) {
            const int diff = static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((0xE0B840u >> shift) & 0xFF);
            gold = gold && diff <= 24 && diff >= -24;
        }
        EXPECT_TRUE(gold) << "the medal at (" << x << ", " << y << ") shows 0x" << std::hex << seen << ", not gold";
    }
}

// After a battle none of its panels shows, and a press where its end-turn and pause buttons stood opens
// neither of their dialogs.
void ExpectNoBattlePanels(ProgramDriver& d) {
    EXPECT_FALSE(d.IsShown(ZoneId::kTopBar));
    EXPECT_FALSE(d.IsShown(ZoneId::kTurnButton));
    const engine::RenderTarget* target = engine::GetEngine()->GetMainRenderTarget();
    d.ClickAt(target->Width() - 56, 56);
    d.ClickAt(56, 56);
    d.Frames(30);
    EXPECT_FALSE(d.IsShown(ZoneId::kEndTurnConfirm));
    EXPECT_FALSE(d.IsShown(ZoneId::kPause));
}

TEST(CampaignWalk, TheFirstMissionIsWonItsMedalKeptTheNextUnlockedAndASlowerWinKeepsTheBetterMedal) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const int code = driver.Run(
        [](ProgramDriver& d) {
            ASSERT_TRUE(OpenCampaignMap(d));
            d.Frames(30);
            d.DumpPng(Png("campaign_map"));
            game::Campaign* campaign = TheCampaign(d);
            ASSERT_NE(campaign, nullptr);
            ASSERT_EQ(campaign->GetSelectedMissionIndex(), 0);
            ASSERT_EQ(campaign->GetHighestSelectable(), 0) << "a fresh profile has only the first mission open";
            PlaySelectedMission(d, true);
            ExpectGoldWithThreeDaysLeft(d);
            // The goal at the road's end, beside the mill the briefing names.
            const float zoom = d.GetGame().GetCameraController()->GetZoom();
            d.Wheel(4);
            ASSERT_TRUE(BringOnScreen(d, kFirstMissionGoal));
            d.Frames(30);
            d.DumpPng(Png("campaign_mission_goal"));
            d.Wheel(-4);
            EXPECT_NEAR(d.GetGame().GetCameraController()->GetZoom(), zoom, 1e-3f);

            const int wonOn = MarchToTheGoal(d, 0);
            ASSERT_GT(wonOn, 0) << "the mission was not won; day " << d.Day() << " state " << d.State();
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMissionWon); }, 20 * kSeconds))
                << "state " << d.State();
            d.DumpPng(Png("mission_won"));
            int medal = 0;
            int margin = 0;
            campaign->MedalFor(wonOn - 1, medal, margin);
            std::printf("first win on day %d: medal %d margin %d\n", wonOn, medal, margin);

            // Continue records the result and leads back to the campaign map with the second mission open.
            ASSERT_TRUE(ContinueToTheMap(d));
            EXPECT_GE(campaign->GetHighestSelectable(), 1) << "the next mission is not unlocked";
            EXPECT_EQ(campaign->GetSelectedMissionIndex(), 1);
            ExpectNoBattlePanels(d);
            ASSERT_TRUE(PickMission(d, 0)) << "the first mission's marker cannot be tapped";
            int stored = 0;
            int storedMargin = 0;
            ASSERT_TRUE(campaign->GetStoredResult(stored, storedMargin)) << "no medal stored";
            EXPECT_EQ(stored, medal);
            EXPECT_EQ(storedMargin, margin);
            d.DumpPng(Png("campaign_map_medal"));

            // The first mission again, won a day or more later: a lesser medal, even one with more days to spare
            // under it, leaves the stored medal as it was.
            PlaySelectedMission(d, false);
            const int slowWin = MarchToTheGoal(d, 1);
            ASSERT_GT(slowWin, wonOn) << "the slower run was not won later";
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMissionWon); }, 20 * kSeconds));
            int slowMedal = 0;
            int slowMargin = 0;
            campaign->MedalFor(slowWin - 1, slowMedal, slowMargin);
            std::printf("second win on day %d: medal %d margin %d\n", slowWin, slowMedal, slowMargin);
            EXPECT_GT(slowMedal, medal) << "the slower win earns no lesser medal; the check proves nothing";
            ASSERT_TRUE(ContinueToTheMap(d));
            ASSERT_TRUE(PickMission(d, 0));
            int kept = 0;
            int keptMargin = 0;
            ASSERT_TRUE(campaign->GetStoredResult(kept, keptMargin));
            EXPECT_EQ(kept, medal);
            EXPECT_EQ(keptMargin, margin);
        },
        60 * 60 * 40);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", driver.Stderr().c_str());
}

}  // namespace
}  // namespace e2e

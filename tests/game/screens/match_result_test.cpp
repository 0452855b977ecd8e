/*
 * Tests the pass-and-play match result zone over a battle fixture: headings by side and game mode,
 * panel placement and grouped kill counts, the menu picture behind the dialog, and the Continue
 * path back to each mode's setup. SetUp registers the result screens with one shared general
 * picture, plus the top bar and turn button whose sliding and hiding the result drives, then
 * creates every zone. The neutral team is made before any test takes a turn. Show opens the
 * result, lets it settle, and records exactly one frame for the drawing checks.
 */
#include <gtest/gtest.h>

#include "game/battle/battle_context.h"
#include "game/battle/battle_types.h"
#include "game/screens/hud_zones.h"
#include "game/screens/result_screens.h"
#include "screen_fixture.h"

namespace screens_test {
namespace {

using game::ZoneId;

class MatchResultTest : public BattleScreenTest {
protected:
    void SetUp() override {
        BattleScreenTest::SetUp();
        // The picture is shared by the result screens; the load and release counts checked at the
        // end of the Continue test come from it.
        game::RegisterResultScreens(registry, std::make_shared<game::SharedPicture>("Comic/general"));
        registry.Register(ZoneId::kTopBar, [](game::ScreenServices& s) -> std::unique_ptr<game::Zone> {
            return std::make_unique<game::TopBarZone>(s);
        });
        registry.Register(ZoneId::kTurnButton, [](game::ScreenServices& s) -> std::unique_ptr<game::Zone> {
            return std::make_unique<game::TurnButtonZone>(s);
        });
        ASSERT_TRUE(registry.CreateZones());
        // The neutral side holds the first slot, as a level's does.
        manager.GetOrCreateTeam(game::kTeamNeutral);
        // Taken only after CreateZones, since the zone exists from then on.
        result = &ZoneOf<game::PassAndPlayResultZone>(ZoneId::kPassAndPlayResult);
    }
    // Opens the result and draws one frame once it is open.
    void Show() {
        result->OpenResult();
        // A quarter second lets the opening finish, so the frame drawn next shows the settled
        // dialog.
        driver.Run(0.25f);
        // Clearing first leaves the recorder with only the draws of the one frame that follows.
        recorder.Clear();
        driver.Frame();
    }

    game::PassAndPlayResultZone* result = nullptr;
};

TEST_F(MatchResultTest, HeadingsNameTheSidesByKindAndGameMode) {
    struct Case {
        int mode;
        int winner;
        int loser;
        const char* winHeading;
        const char* loseHeading;
    };
    const Case cases[] = {
        {game::kGameModeSkirmish, game::kTeamBlue, game::kTeamEnemy, "BLUE Wins", "ENEMY Loses"},
        {game::kGameModeSkirmish, game::kTeamEnemy, game::kTeamBlue, "ENEMY Wins", "BLUE Loses"},
        {game::kGameModeSkirmish, game::kTeamGreen, game::kTeamBlue, "ENEMY Wins", "BLUE Loses"},
        {game::kGameModePassAndPlay, game::kTeamYellow, game::kTeamBlue, "YELLOW Wins", "BLUE Loses"},
        {game::kGameModePassAndPlay, game::kTeamGreen, game::kTeamBlue, "GREEN Wins", "BLUE Loses"},
        {game::kGameModePassAndPlay, game::kTeamEnemy, game::kTeamBlue, "ENEMY Wins", "BLUE Loses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.winHeading);
        game.mode = c.mode;
        // TakeTurn hands back the team it acted for, which is then given to Heading with the win
        // flag.
        game::Team& loser = TakeTurn(c.loser, 0);
        game::Team& winner = TakeTurn(c.winner, 0);
        EXPECT_EQ(result->Heading(winner, true), c.winHeading);
        EXPECT_EQ(result->Heading(loser, false), c.loseHeading);
    }
}

TEST_F(MatchResultTest, PanelsShowTheWinnerAndTheFirstOtherSideWithGroupedKills) {
    game.mode = game::kGameModeSkirmish;
    TakeTurn(game::kTeamEnemy, 0).SetKillCount(7);
    TakeTurn(game::kTeamBlue, 0).SetKillCount(1234);
    Show();
    const DrawEntry* winner = recorder.FindText("BLUE Wins");
    const DrawEntry* loser = recorder.FindText("ENEMY Loses");
    ASSERT_NE(winner, nullptr);
    ASSERT_NE(loser, nullptr);
    EXPECT_EQ(winner->x, 253);
    EXPECT_EQ(winner->y, 135);
    EXPECT_EQ(loser->y, 395);
    // 1234 is drawn grouped as "1,234", with two spaces after the colon.
    const DrawEntry* kills = recorder.FindText("Total Kills:  1,234");
    ASSERT_NE(kills, nullptr);
    EXPECT_EQ(kills->x, 80);
    EXPECT_EQ(kills->y, 200);
    EXPECT_NE(recorder.FindText("Total Kills:  7"), nullptr);
    // One backdrop per panel: two when a loser panel stands below the winner's.
    EXPECT_EQ(recorder.ImagesOf("GUI/uibits2", {0, 400, 426, 233}).size(), 2u);
}

TEST_F(MatchResultTest, ASideAloneHasNoLoserPanel) {
    TakeTurn(game::kTeamBlue, 0);
    Show();
    EXPECT_NE(recorder.FindText("BLUE Wins"), nullptr);
    // With only blue having acted there is no other side, so a single backdrop is drawn.
    EXPECT_EQ(recorder.ImagesOf("GUI/uibits2", {0, 400, 426, 233}).size(), 1u);
}

// As behind every menu: the game's menu picture at its own size, centred on the 960 x 640 screen, drawn first so
// that the dialog's backdrop lies over it.
TEST_F(MatchResultTest, TheMenuPictureStandsCentredBehindTheDialog) {
    game.menuPicture = loader.Add("MenuPicture", 1920, 1200);
    TakeTurn(game::kTeamGreen, 0);
    TakeTurn(game::kTeamBlue, 0);
    Show();
    const std::vector<DrawEntry> pictures = recorder.Of("image:MenuPicture");
    ASSERT_EQ(pictures.size(), 1u) << "no menu picture behind the match result";
    // Centring a 1920 x 1200 picture on 960 x 640 puts it at ((960 - 1920) / 2, (640 - 1200) / 2)
    // = (-480, -280), at its full size.
    EXPECT_EQ(pictures[0].destination, (engine::IntRect{-480, -280, 1920, 1200}));
    const std::vector<DrawEntry> images = recorder.Of("image");
    ASSERT_FALSE(images.empty());
    // The first image drawn in the frame is the menu picture, so everything else lies over it.
    EXPECT_EQ(images.front().texture, "MenuPicture");
}

TEST_F(MatchResultTest, ContinueLeadsBackToTheSetupOfTheGameMode) {
    struct Case {
        int mode;
        int state;
    };
    // Skirmish's Continue sets state 19, pass-and-play's sets 18.
    for (const Case c : {Case{game::kGameModeSkirmish, 19}, Case{game::kGameModePassAndPlay, 18}}) {
        game.mode = c.mode;
        game.states.clear();
        // The HUD is shown beforehand so the open can be seen sliding it out.
        registry.Get(ZoneId::kTopBar)->SetShown(true, false);
        registry.Get(ZoneId::kTurnButton)->SetShown(true, false);
        result->OpenResult();
        EXPECT_TRUE(ZoneOf<game::TopBarZone>(ZoneId::kTopBar).IsSlidingOut());
        // The result opens with type 10.
        EXPECT_EQ(result->GetType(), 10);
        driver.Run(0.25f);
        // Keys are not this screen's.
        EXPECT_EQ(testsupport::ZoneDriver::Send(*result, engine::kEventNavigate, engine::kNoticeBack), 0);
        driver.Click(*result, game::kResultContinue);
        EXPECT_EQ(game.states, std::vector<int>{c.state});
        EXPECT_FALSE(result->IsShown());
        EXPECT_FALSE(registry.Get(ZoneId::kTopBar)->IsShown()) << "the battle's panels stay away from the setup";
        EXPECT_FALSE(registry.Get(ZoneId::kTurnButton)->IsShown());
    }
    // The general's picture was taken once per show and let go once per hide.
    EXPECT_EQ(loader.loads["Comic/general"], 2);
    EXPECT_EQ(loader.releases["Comic/general"], 2);
}

}  // namespace
}  // namespace screens_test

// What the banner says as a battle ends or is left, with the real profile over a store that refuses every
// write (as a full disk does): a save that failed is said over the screen that follows, whether it failed as
// the battle was left or was still being said when the battle ended; the battle's own message and the menus'
// notices go.
#include <string>
#include <vector>

#include "engine/platform/memory_save_store.h"
#include "engine/platform/save_blob.h"
#include "game/core/player_profile.h"
#include "game_fixture.h"

namespace core_test {
namespace {

// Blue HQ with barracks, enemy HQ; a grunt on each side.
const char* const kMap =
    "structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure G2 1\n"
    "structure C6 6 owner 4\nunit A1 17 owner 1\nunit A9 17 owner 4\n";

// The profile's notice of a write that failed (the key stands for its text without a string table).
const std::string kFailed = "SAVE_PROFILE_FAILED";

class BattleEndNoticeTest : public GameTest {
protected:
    BattleEndNoticeTest() {
        parts.profile = &real;
        parts.screens = &banner;
    }
    void SetUp() override {
        GameTest::SetUp();
        real.AttachGame(game.get());
        real.SetMatchOptions({1000, 1000, 0, 0});
        // As the program wires the profile's notices to the game.
        real.SetNoticeListener([this](ProfileNotice notice) {
            game->ShowNotice(game->GetText(ProfileNoticeKey(notice)), ProfileNoticeSeconds(notice),
                             ProfileNoticeScope(notice));
        });
        WriteMap("Map", kMap);
        real.SetDefaultMapName("Levels/Map");
        campaignTemplate.anotherFollows = true;
        ASSERT_EQ(game->SelectCampaign("Base"), 1);
    }
    // A battle of the mode at its human side's turn, whose autosave was written.
    void OpenBattle(int mode) {
        store.SetFailWrites(false);
        platform.onFrame = [this](int) { game->RequestQuit(); };
        game->SetState(kGameLoadSkirmish);
        platform.delta = 0.0f;
        game->RunMainLoop();
        ASSERT_NE(game->GetLevel(), nullptr);
        game->SetGameMode(mode);
        ASSERT_EQ(game->GetTeamManager()->GetCurrentTeam()->GetControl(), kControlHuman);
        game->SetState(kGameSideTurn);
        ASSERT_FALSE(real.IsDirty()) << "the turn's autosave was not written";
        banner.bannerShowing = false;
        Clear();
    }
    bool Says(const std::string& text) const { return banner.bannerShowing && banner.bannerText == text; }
    // What the banner shows, for the failure's message.
    std::string Shown() const { return banner.bannerShowing ? "\"" + banner.bannerText + "\"" : "nothing"; }

    engine::MemorySaveStore store;
    engine::NamedSaveBlob blob{store};
    PlayerProfile real{blob, store};
    BannerScreens banner{log};
};

// Each way out of a battle, the surrender (or quit) from the pause menu and each result screen's button, with
// the write failing: as the battle is left (the autosave cleared), or already in the battle (its turn's
// autosave), said then and still showing as the battle ends, with a menu notice waiting behind it. The screen
// the player lands on says it; the menu notice is never said. A mission's message showing as the battle ends
// goes with it.
TEST_F(BattleEndNoticeTest, AFailedSaveIsSaidOverTheScreenAfterTheBattle) {
    struct Path {
        const char* name;
        int mode;
        std::vector<int> states;
        // What the path ends on.
        const char* screen;
    };
    const Path paths[] = {
        {"surrender", kGameModeSkirmish, {kGameLeaveLevel}, "zone 8"},
        {"skirmish won", kGameModeSkirmish, {kGameWon, kGameBackToSkirmish}, "zone 25"},
        {"skirmish lost", kGameModeSkirmish, {kGameLost, kGameAfterLoss}, "zone 23"},
        {"pass and play won", kGameModePassAndPlay, {kGameWon, kGameBackToPassAndPlay}, "zone 24"},
        {"campaign mission won", kGameModeCampaign, {kGameWon, kGameMissionCompleted}, "campaign map"},
        {"campaign mission lost", kGameModeCampaign, {kGameLost, kGameAfterLoss}, "campaign map"},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        {
            SCOPED_TRACE("the write fails as the battle is left");
            ASSERT_NO_FATAL_FAILURE(OpenBattle(path.mode));
            store.SetFailWrites(true);
            for (int state : path.states) game->SetState(state);
            game->Render(true, false);
            EXPECT_TRUE(Logged(path.screen));
            EXPECT_EQ(game->GetState(), kGameMainMenu);
            EXPECT_TRUE(Says(kFailed)) << "the banner shows " << Shown();
        }
        {
            SCOPED_TRACE("the write failed in the battle and is still said as it ends");
            ASSERT_NO_FATAL_FAILURE(OpenBattle(path.mode));
            store.SetFailWrites(true);
            game->SetState(kGameSideTurn);
            ASSERT_TRUE(Says(kFailed));
            game->ShowNotice(engine::WideString("menu notice"), 8.0f, NoticeScope::kScreen);
            for (int state : path.states) {
                game->SetState(state);
                game->Render(true, false);
                EXPECT_TRUE(Says(kFailed)) << "after state " << state << " the banner shows " << Shown();
            }
            EXPECT_TRUE(Logged(path.screen));
            // Once it has ended nothing more is said.
            banner.bannerShowing = false;
            game->Render(true, false);
            game->Render(true, false);
            EXPECT_FALSE(banner.bannerShowing) << "the banner shows " << Shown();
        }
        {
            SCOPED_TRACE("a mission's message as the battle ends");
            ASSERT_NO_FATAL_FAILURE(OpenBattle(path.mode));
            game->ShowBanner(engine::WideString("hold the bridge"), 3.0f);
            for (int state : path.states) game->SetState(state);
            game->Render(true, false);
            EXPECT_FALSE(banner.bannerShowing) << "the banner shows " << Shown();
        }
    }
}

}  // namespace
}  // namespace core_test

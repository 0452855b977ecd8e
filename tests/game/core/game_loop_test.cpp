// The main loop's events, keys and skipped passes, the fixed ticks, the between-turns waits, the skirmish
// win and loss, the frames' draw orders and the screen fade.
#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/platform/key_codes.h"
#include "game/ai/computer_player.h"
#include "game/battle/structure.h"
#include "game/core/computer_player_factory.h"
#include "game_fixture.h"

namespace core_test {
namespace {

// Blue (owner 1) holds structures at C2 and H2, owner 2 holds C6, G2 has no owner, and each side
// has one type 17 unit. The loss table below drops the type 6 structure for its no-HQ case and the
// type 5 one for its no-barracks case, so this default map keeps both sides in play.
const char* const kSkirmishMap =
    "structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure G2 1\n"
    "structure C6 6 owner 2\nunit A1 17 owner 1\nunit A9 17 owner 2\n";

class LoopTest : public GameTest {
protected:
    // Counts from the frames already run, so the hook stays right across repeated runs: with
    // platform.frames at 3, QuitAfterFrames(2) requests the quit at frame 5. It replaces any
    // earlier onFrame hook.
    void QuitAfterFrames(int frames) {
        const int until = platform.frames + frames;
        platform.onFrame = [this, until](int frame) {
            if (frame >= until) game->RequestQuit();
        };
    }
    // Rewrites "Levels/Skirmish" on each call, so every call loads a fresh battle. The loading
    // state does its work in a single frame.
    void LoadSkirmish(const char* map = kSkirmishMap) {
        WriteMap("Skirmish", map);
        QuitAfterFrames(1);
        LoadThrough(kGameLoadSkirmish, "Skirmish");
        ASSERT_NE(game->GetTeamManager(), nullptr);
    }
    // A label that does not parse fails the expectation; the lookup returns null when no structure
    // stands on the hex.
    Structure* At(const char* label) const {
        HexCoord hex;
        EXPECT_TRUE(ParseHexLabel(label, hex));
        return game->GetLevel()->GetStructureManager().FindAtHex(hex);
    }
    // Counts exact matches, where Logged only reports whether a line is there.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
};

TEST_F(LoopTest, OneEventPerPassAndTheQuitEvent) {
    game->SetState(kGameMainMenu);
    Clear();
    // The loop takes one queued event per pass, so 7 is handled before the first frame step and 3,
    // which ends the loop, after it.
    platform.events = {7, 3};
    game->RunMainLoop();
    // The quit event ends the loop on the second pass before that pass draws a frame.
    EXPECT_EQ(platform.frames, 1) << "the first event is taken on the first pass, the quit on the second";
    EXPECT_LT(Where("event 7"), Where("frame step"));
    EXPECT_GT(Where("event 3"), Where("frame step"));
}

TEST_F(LoopTest, QuitByFlagAndByLeftAltWithF4Only) {
    game->SetState(kGameMainMenu);
    // Two frames have run by the end of this call, so frame 3 is the first frame of the next run.
    QuitAfterFrames(2);
    game->RunMainLoop();
    EXPECT_EQ(platform.frames, 2);

    // Right Alt with F4: nothing; left Alt with F4: quit before any work or frame.
    platform.onFrame = nullptr;
    // Key 165 is held with F4 pressed; the loop must neither quit on this pair nor read key 165.
    platform.down = {{165, 1}};
    platform.pressed = {{engine::kKeyF4, 1}};
    platform.events = {0, 0};
    // Frame 3 switches the held key to left Alt, so the next pass sees left Alt with F4 and quits
    // before any further frame. That is why the frame count stays at 3.
    platform.onFrame = [this](int frame) {
        if (frame == 3) platform.down = {{engine::kKeyLeftAlt, 1}};
    };
    game->RunMainLoop();
    EXPECT_EQ(platform.frames, 3);
    EXPECT_TRUE(game->IsQuitRequested());
    // keyReads counts the reads of each key, so a zero count shows the loop never checks this key.
    EXPECT_EQ(platform.keyReads.count(165), 0u) << "the right Alt key is never read";
}

TEST_F(LoopTest, APassAfterAnUnpresentedFrameSkipsKeysWorkAndTicks) {
    LoadSkirmish();
    game->SetState(kGameSideTurn);
    platform.keyReads.clear();
    // The first frame reports it was not presented and the second reports it was; only the pass
    // after the first frame skips its work.
    platform.presentResults = {0, 1};
    // A 0.05 delta gives two fixed ticks. TicksOfAFrameAndTheModalFlag expects two updates and
    // 0.01 left over, which implies a tick of 0.02.
    platform.delta = 0.05f;
    camera.updates = 0;
    Clear();
    QuitAfterFrames(2);
    game->RunMainLoop();
    // Pass 1 works and ticks; pass 2 follows an unpresented frame: no keys, no ticks, a battle frame.
    EXPECT_EQ(platform.keyReads[engine::kKeyF4], 1);
    // F4 is read once, by pass 1 only. Both camera updates come from pass 1's two ticks, and pass
    // 2 adds none.
    EXPECT_EQ(camera.updates, 2);
    // Both passes still draw a battle frame, including the pass that skipped its work.
    EXPECT_EQ(Count("place view"), 2);
}

TEST_F(LoopTest, KeysActOnlyInTheSideTurn) {
    LoadSkirmish();
    // These held and pressed keys stay set for both runs, so only the state decides whether they
    // act.
    platform.down = {{engine::kKeyLeft, 1}, {engine::kKeyUp, 1}};
    platform.pressed = {{engine::kKeyF1, 1}, {engine::kKeyDelete, 1}};
    game->SetState(kGameTurnStartQueue);
    Clear();
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_FALSE(Logged("pan across 0"));

    // kGameBackToTurn reaches the side turn within the pass, so the same keys now pan, rotate and
    // toggle the panels.
    game->SetState(kGameBackToTurn);
    Clear();
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_TRUE(Logged("pan across 0"));
    EXPECT_TRUE(Logged("pan along 1"));
    EXPECT_TRUE(Logged("rotate 0"));
    EXPECT_TRUE(Logged("panels toggled"));
    // Only one rotation is logged for the keys set here.
    EXPECT_FALSE(Logged("rotate 1"));
}

TEST_F(LoopTest, TicksOfAFrameAndTheModalFlag) {
    LoadSkirmish();
    game->SetState(kGameBackToTurn);
    camera.updates = 0;
    platform.delta = 0.05f;
    // Zeroing the accumulator leaves the frame's delta as the only time the ticks can use.
    game->SetTickAccumulator(0.0f);
    game->UpdateFixed();
    EXPECT_EQ(camera.updates, 2);
    EXPECT_NEAR(game->GetTickAccumulator(), 0.01f, 1e-5f);

    // Opening the modal also logs "streams 1" through the fakes.
    game->SetModalOpen(true);
    EXPECT_TRUE(Logged("streams 1"));
    camera.updates = 0;
    Clear();
    game->UpdateFixed();
    EXPECT_EQ(camera.updates, 0) << "the battle is frozen";
    game->Render(false, false);
    // Rendering is separate from the fixed update, so a frozen battle still draws its frame.
    EXPECT_TRUE(Logged("place view")) << "the battle frame's own steps still run";
}

TEST_F(LoopTest, AWinningTickStopsTheFrameAndKeepsTheAccumulator) {
    // No enemy units and no enemy producer: the first check wins.
    LoadSkirmish("structure C2 6 owner 1\nunit A1 17 owner 1\n");
    game->SetState(kGameBackToTurn);
    camera.updates = 0;
    platform.delta = 0.05f;
    game->SetTickAccumulator(0.0f);
    game->UpdateFixed();
    // The first tick's win check ends the update, so the second tick never runs.
    EXPECT_EQ(camera.updates, 1);
    // The accumulator still holds the whole 0.05 after the winning tick.
    EXPECT_NEAR(game->GetTickAccumulator(), 0.05f, 1e-5f);
    EXPECT_EQ(game->GetState(), kGameWon);
    // 10 is the same end condition the win test below expects.
    EXPECT_EQ(game->GetEndCondition(), 10);
}

TEST_F(LoopTest, SkirmishLossTable) {
    struct Case {
        const char* map;
        int cash;
        int bonus;
        bool lost;
        int condition;
    };
    const Case cases[] = {
        // No blue HQ.
        {"structure C6 6 owner 2\nunit A9 17 owner 2\nunit A1 17 owner 1\n", 0, 0, true, 4},
        // Enemy without HQ: not lost.
        {"structure C2 6 owner 1\nunit A9 17 owner 2\nunit A1 17 owner 1\n", 0, 0, false, 0},
        // Blue engineers play on.
        {"structure C2 6 owner 1\nstructure C6 6 owner 2\nunit A9 17 owner 2\nunit A1 2 owner 1\n", 0, 0, false,
         23},
        // No barracks: lost.
        {"structure C2 6 owner 1\nstructure C6 6 owner 2\nunit A9 17 owner 2\nunit A1 17 owner 1\n", 100, 0, true,
         23},
        // Barracks: cash, bonus or a refinery play on.
        {"structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure C6 6 owner 2\nunit A9 17 owner 2\n", 50, 0,
         false, 23},
        {"structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure C6 6 owner 2\nunit A9 17 owner 2\n", 49, 50,
         false, 23},
        {"structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure C6 6 owner 2\nstructure A8 8 owner 1\n"
         "unit A9 17 owner 2\n",
         0, 0, false, 23},
        {"structure C2 6 owner 1\nstructure H2 5 owner 1\nstructure C6 6 owner 2\nunit A9 17 owner 2\n", 49, 49,
         true, 23},
    };
    // Each case reloads the map, so no state carries from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        // The match options are set before the load so that the loaded level takes its cash and
        // bonus from them.
        profile.matchOptions = {c.cash, 0, c.bonus, 0};
        LoadSkirmish(c.map);
        // Sets blue's cash to exactly c.cash by adding the difference from what the load gave. The
        // guard covers a case in which team 1 is missing.
        if (Team* blue = game->GetTeamManager()->FindTeam(1)) blue->AddCash(c.cash - blue->GetCash());
        // The cases show the limits: 50 cash or a 50 bonus plays on, while 49 of each loses. So
        // cash and bonus are compared one at a time, not summed.
        EXPECT_EQ(game->CheckSkirmishLoss(), c.lost);
        // A zero condition skips the check. The other conditions are read whether the case is lost
        // or not.
        if (c.condition != 0) {
            EXPECT_EQ(game->GetEndCondition(), c.condition);
        }
    }
}

TEST_F(LoopTest, SkirmishWinByUnitsAndByEachProducingBuilding) {
    LoadSkirmish("structure C2 6 owner 1\nunit A1 17 owner 1\nunit A9 17 owner 2\n");
    EXPECT_FALSE(game->CheckSkirmishWin()) << "the enemy still has a live unit";
    // Each of these structure types, held by the enemy alone, blocks the win.
    for (int type : {5, 3, 2, 4, 6}) {
        SCOPED_TRACE(type);
        const std::string map = "structure C2 6 owner 1\nunit A1 17 owner 1\nstructure H6 " + std::to_string(type) +
                                " owner 2\n";
        LoadSkirmish(map.c_str());
        // In a skirmish load, the map's owner 2 is counted under team 4.
        ASSERT_EQ(game->GetLevel()->GetStructureManager().CountOwned(4, type), 1);
        EXPECT_FALSE(game->CheckSkirmishWin());
    }
    // The loss table treats type 8 as the refinery; held by the enemy, it does not block the win.
    LoadSkirmish("structure C2 6 owner 1\nunit A1 17 owner 1\nstructure A8 8 owner 2\n");
    EXPECT_TRUE(game->CheckSkirmishWin());
    EXPECT_EQ(game->GetEndCondition(), 10);
}

TEST_F(LoopTest, BetweenTurnsWaitsInOrderThenBuildsTheTurn) {
    LoadSkirmish();
    struct Wait {
        const char* name;
        std::function<void(bool)> set;
    };
    // All three waits block at the start: the announcer, an unfinished script and the banner. Each
    // later run releases one and checks how far the wait gets.
    announcer.showing = true;
    scripts.finished = false;
    screens.bannerShowing = true;
    game->SetState(kGameBetweenTurns);
    Clear();
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_FALSE(Logged("script blocks")) << "the announcer is waited for first";
    announcer.showing = false;
    Clear();
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_TRUE(Logged("script blocks"));
    EXPECT_FALSE(Logged("panels shown"));
    scripts.finished = true;
    Clear();
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_FALSE(Logged("panels shown")) << "the banner is waited for";
    screens.bannerShowing = false;
    Clear();
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_TRUE(Logged("panels shown"));
    // Which of the two states comes after the turn is built is left open.
    EXPECT_TRUE(game->GetState() == kGameSideTurn || game->GetState() == kGameTurnStartQueue);
}

TEST_F(LoopTest, BattleAndMenuFrameOrders) {
    LoadSkirmish();
    // The battle frame is compared step for step with this option on. Any added, missing or
    // reordered step fails the comparison.
    profile.options = kOptionQuality;
    Clear();
    game->Render(false, false);
    const Log battle = {"place view",     "projectiles",     "structure models", "build queue",
                        "tile markers",   "level effects",   "capture markers",  "begin FF003F7F",
                        "render queue",   "structure hooks", "unit overlays",    "unit panel",
                        "floating texts", "announcer",       "gui",              "banner",
                        "bloom",          "popup",           "overlays",         "end",
                        "frame step"};
    EXPECT_EQ(log, battle);

    game->SetState(kGameMainMenu);
    // Without force, a menu frame draws no menu picture. With force, the picture comes right after
    // the clear.
    for (bool force : {false, true}) {
        Clear();
        game->Render(true, force);
        Log menu = {"begin FF000000", "gui", "banner", "popup", "overlays", "end", "frame step"};
        if (force) menu.insert(menu.begin() + 1, "menu picture");
        EXPECT_EQ(log, menu);
    }
    // The campaign-loading state draws the menu picture even without force.
    game->SetState(kGameLoadCampaign);
    Clear();
    game->Render(true, false);
    EXPECT_TRUE(Logged("menu picture"));
}

// A battle frame draws the banner below the row the turn caption asks on the game's screen; a menu frame, with
// no caption, anywhere.
TEST_F(LoopTest, TheBannerKeepsBelowTheTurnCaption) {
    LoadSkirmish();
    // The announcer's fake reports row 477; the frame passes it on as the banner's lower bound.
    announcer.rowBelowCaption = 477;
    game->Render(false, false);
    // The caption is asked about the game's screen height of 768, the height the fake platform
    // reports.
    EXPECT_EQ(announcer.askedHeight, 768);
    EXPECT_EQ(screens.bannerKeepBelow, 477);
    announcer.rowBelowCaption = 0;
    game->Render(false, false);
    EXPECT_EQ(screens.bannerKeepBelow, 0);
    game->SetState(kGameMainMenu);
    // Setting -1 first proves that the menu frame really writes 0.
    screens.bannerKeepBelow = -1;
    game->Render(true, false);
    EXPECT_EQ(screens.bannerKeepBelow, 0);
}

TEST_F(LoopTest, FadeSameColourReverseAndHalfWay) {
    // With a 1.0 delta and a 2.0 fade, each draw uses the current progress and then moves it on by
    // half. So the first draw shows 0.0 and the second shows 0.5.
    platform.delta = 1.0f;
    game->StartFade(2.0f, 0xFF102030u);
    game->DrawFade();
    EXPECT_FLOAT_EQ(view.lastMonochrome, 0.0f);
    game->DrawFade();
    EXPECT_FLOAT_EQ(view.lastMonochrome, 0.5f);
    game->StartFade(2.0f, 0xFF102030u);
    EXPECT_EQ(game->GetFadeTimeLeft(), 0.0f) << "the same colour ends the fade";

    // Starting a fade with kNoFade reverses the current one: the colour stays, and the draws run
    // down from 1.0.
    game->StartFade(2.0f, kNoFade);
    EXPECT_TRUE(game->IsFadeReversed());
    EXPECT_EQ(game->GetFadeColour(), 0xFF102030u);
    game->DrawFade();
    EXPECT_FLOAT_EQ(view.lastMonochrome, 1.0f);
    game->DrawFade();
    game->DrawFade();
    // After the reversed fade runs out, the colour becomes kNoFade.
    EXPECT_EQ(game->GetFadeColour(), kNoFade);
    view.lastMonochrome = -1.0f;
    game->DrawFade();
    // Once the colour is kNoFade, nothing is drawn, so the -1 marker is left as it was.
    EXPECT_EQ(view.lastMonochrome, -1.0f);
}

TEST_F(LoopTest, ResultPhasesFadeThenOpenTheScreen) {
    LoadSkirmish();
    game->SetState(kGameLost);
    Clear();
    QuitAfterFrames(2);
    game->RunMainLoop();
    // Within two frames, the lost state starts its fade in this colour and opens the "lose" screen
    // exactly once.
    EXPECT_EQ(game->GetFadeColour(), 0xFFC04040u);
    EXPECT_EQ(Count("lose"), 1);
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

// A computer player whose turn ends when the test says so.
class FinishingAI : public teams_test::RecordingAIPlayer {
public:
    bool IsTurnOver() const override { return *over; }
    // Must point at a live flag before IsTurnOver is called; the factory in ComputerTurnTest sets
    // it.
    bool* over = nullptr;
};

class ComputerTurnTest : public LoopTest {
protected:
    void SetUp() override {
        // Must be set before LoopTest::SetUp, because GameTest::SetUp builds the Game from parts.
        parts.createAIPlayer = [this](Team&, Level&, TeamManager&) -> std::unique_ptr<AIPlayer> {
            auto ai = std::make_unique<FinishingAI>();
            ai->over = &turnOver;
            return ai;
        };
        LoopTest::SetUp();
    }
    bool turnOver = false;
};

TEST_F(ComputerTurnTest, AFinishedComputerTurnLeadsBetweenTurns) {
    // Both sides have an HQ and a unit, so neither side wins or loses at once.
    LoadSkirmish("structure C2 6 owner 1\nstructure C6 6 owner 2\nunit A1 17 owner 1\nunit A9 17 owner 2\n");
    TeamManager& teams = *game->GetTeamManager();
    while (teams.GetCurrentTeam()->GetKind() != 4) teams.AdvanceTurn();
    // The factory gave the kind 4 team an AI player, so its turn runs through FinishingAI.
    ASSERT_NE(teams.GetCurrentTeam()->GetAIPlayer(), nullptr);
    game->SetState(kGameBackToTurn);
    QuitAfterFrames(1);
    game->RunMainLoop();
    // While the AI's turn is not over, the game stays in the side turn.
    EXPECT_EQ(game->GetState(), kGameSideTurn);
    turnOver = true;
    QuitAfterFrames(1);
    game->RunMainLoop();
    EXPECT_NE(game->GetState(), kGameSideTurn);
    // Once the AI reports its turn over, the next pass hands the turn on to kind 1.
    EXPECT_EQ(teams.GetCurrentTeam()->GetKind(), 1) << "the turn passed on through state 6";
}

// The program's own computer player, planning on its worker thread.
class ProgramComputerTest : public LoopTest {
protected:
    void SetUp() override {
        // The program's real factory replaces the fake, and the computer player plans on its own
        // thread.
        parts.createAIPlayer = CreateComputerPlayer;
        LoopTest::SetUp();
    }
};

TEST_F(ProgramComputerTest, TheEnemySidePlaysItsTurnAndHandsTheTurnBack) {
    LoadSkirmish();
    TeamManager& teams = *game->GetTeamManager();
    Team* enemy = teams.FindTeam(4);
    ASSERT_NE(enemy, nullptr);
    // Only the computer side is expected to hold a ComputerPlayer.
    EXPECT_NE(dynamic_cast<ComputerPlayer*>(enemy->GetAIPlayer()), nullptr);
    EXPECT_EQ(teams.FindTeam(1)->GetAIPlayer(), nullptr) << "player sides get none";

    // Blue ends its first turn at once; the enemy then plans and acts while the loop runs frames.
    platform.delta = 0.02f;
    bool enemyActed = false;
    bool blueEnded = false;
    // A bound against a hang only; the worker's pace sets how many frames pass.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Each round runs one frame. The worker thread's progress decides how many rounds the enemy
    // turn takes.
    while (std::chrono::steady_clock::now() < deadline) {
        QuitAfterFrames(1);
        game->RunMainLoop();
        const int kind = teams.GetCurrentTeam()->GetKind();
        // Ends blue's first side turn once by moving to between-turns. The flag keeps blue's later
        // turns from being ended too.
        if (game->GetState() == kGameSideTurn && kind == 1 && !blueEnded) {
            blueEnded = true;
            game->SetState(kGameBetweenTurns);
            continue;
        }
        if (game->GetState() == kGameSideTurn && kind == 4) enemyActed = true;
        // Once the enemy has been seen in its side turn, any other current kind means the turn was
        // handed back.
        if (enemyActed && kind != 4) break;
        if (game->GetState() == kGameWon || game->GetState() == kGameLost) break;
        // Yields so the worker thread can make progress between frames.
        std::this_thread::yield();
    }
    EXPECT_TRUE(enemyActed);
    EXPECT_EQ(teams.GetCurrentTeam()->GetKind(), 1) << "the finished computer turn passed the turn on";
    // A day count of 2 shows that a full round passed.
    EXPECT_EQ(teams.GetDay(), 2);
}

}  // namespace
}  // namespace core_test

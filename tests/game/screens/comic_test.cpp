/*
 * Tests the comic that plays before a mission, from the script text to the overlay that hosts it.
 * ParseComic turns a comic.TXT into timed events. ComicPlayer::Start loads those events from a
 * mission folder, or falls back to a built-in wait comic. Update advances time and runs each event
 * once, and Draw emits pictures, a speech bubble and text into the recorder. ComicOverlayZone owns
 * a player while shown: it switches the resource group and drives the announcer and frame clock.
 * On skip or FINISHED it requests a level load and restores the group. The last fixture runs the
 * overlay over a real game, to see which queued notices survive into the comic.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/gui/dialog.h"
#include "engine/platform/script_reader.h"
#include "game/screens/comic_overlay_zone.h"
#include "game/screens/comic_player.h"
#include "game/screens/game_screens.h"
#include "game/screens/screen_draw.h"
#include "../core/game_fixture.h"
#include "screen_fixture.h"

namespace screens_test {
namespace {

using game::ComicAction;
using game::ComicPlayer;
using game::ComicOverlayZone;
using game::ZoneId;

// The events of a comic text, or nullopt-like false when it fails.
bool Parse(const std::string& text, std::vector<game::ComicEvent>& events) {
    // The text is fed as an in-memory image named "comic"; a load that does not return 1 fails the
    // test, but parsing still runs so the caller sees ParseComic's own result.
    engine::ScriptReader reader;
    EXPECT_EQ(reader.LoadFromImage(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "comic"), 1);
    return game::ParseComic(reader, events);
}

// Builds n valid lines, "0, LEFTOFF" up to "n-1, LEFTOFF", each an event with no argument, to
// probe the parser's event count limit.
std::string Events(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += std::to_string(i) + ", LEFTOFF\n";
    return text;
}

TEST(ComicFileTest, ParsesItsTableOfCases) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        std::vector<ComicAction> actions;
    };
    // Commas, spaces and tabs act as interchangeable separators and keywords ignore case. Unknown
    // keywords and blank or // lines are dropped without failing, and an empty file is a valid
    // comic of no events. A missing argument after LEFTON or RSPEAK fails, and so does a time
    // token that is not wholly a number, such as "1.5s".
    const std::vector<Case> cases = {
        {"valid", "0, LEFTON, general\n0.5, LSPEAK, KEY_A\r\n1 RIGHTON lady\n2 RSPEAK KEY_B\n3 leftoff\n4 RIGHTOFF\n5 FINISHED\n",
         true,
         {ComicAction::kLeftOn, ComicAction::kLeftSpeak, ComicAction::kRightOn, ComicAction::kRightSpeak,
          ComicAction::kLeftOff, ComicAction::kRightOff, ComicAction::kFinished}},
        {"mixed separators", "0.5 ,\t, LEFTON \t,general\n", true, {ComicAction::kLeftOn}},
        {"any case", "0 LeftOn g\n1 finished\n", true, {ComicAction::kLeftOn, ComicAction::kFinished}},
        {"comments and blanks", "// a comic\n\n0 LEFTOFF // gone\n\n", true, {ComicAction::kLeftOff}},
        {"unknown keyword skipped", "0 WAVE hand\n1 FINISHED\n", true, {ComicAction::kFinished}},
        {"empty file", "", true, {}},
        {"missing picture", "0 LEFTON\n1 FINISHED\n", false, {}},
        {"missing text key", "0, RSPEAK,\n", false, {}},
        {"no keyword", "0\n", false, {}},
        {"time not a number", "soon LEFTON general\n", false, {}},
        {"time half a number", "1.5s LEFTON general\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<game::ComicEvent> events;
        EXPECT_EQ(Parse(c.text, events), c.ok);
        // Only successful parses have their actions compared; what a failed parse leaves in events
        // is not checked.
        if (!c.ok) continue;
        std::vector<ComicAction> actions;
        for (const auto& e : events) actions.push_back(e.action);
        EXPECT_EQ(actions, c.actions);
    }
    std::vector<game::ComicEvent> events;
    // Checks the parsed fields of one line: separators around "0.5" and "general" are stripped,
    // leaving the float start and the bare argument.
    ASSERT_TRUE(Parse("0.5, LEFTON, general\n", events));
    EXPECT_FLOAT_EQ(events[0].start, 0.5f);
    EXPECT_EQ(events[0].argument, "general");
}

// 31 events parse and 32 fail. The last check shows that an unknown keyword line does not use up
// one of the 31 places.
TEST(ComicFileTest, ThirtyOneEventsLoadAndThirtyTwoFail) {
    std::vector<game::ComicEvent> events;
    EXPECT_TRUE(Parse(Events(31), events));
    EXPECT_EQ(events.size(), 31u);
    EXPECT_FALSE(Parse(Events(32), events));
    // Skipped lines do not count.
    EXPECT_TRUE(Parse(Events(31) + "40 WAVE x\n", events));
}

// Each comic is written under the fake campaign's mission folder, where ComicPlayer::Start looks
// for comic.TXT. The two picture names are registered as 512 by 512 textures so the player can
// find them, and the zoomer sheet supplies the speech bubble art.
class ComicTest : public ScreenTest {
protected:
    void SetUp() override {
        game.campaign = &campaign;
        campaign.missionFolder = "Campaigns/standard/m1";
        loader.Add("Comic/general", 512, 512);
        loader.Add("Comic/lady", 512, 512);
        ui.art[game::kArtZoomer] = loader.handles["GUI/Zoomer"];
    }
    void WriteComic(const std::string& text) { ASSERT_TRUE(data.Write("Campaigns/standard/m1/comic.TXT", text)); }
    std::vector<ComicAction> Actions(const ComicPlayer& player) {
        std::vector<ComicAction> out;
        for (const auto& e : player.GetEvents()) out.push_back(e.action);
        return out;
    }

    testsupport::FakeCampaign campaign;
    units_test::DataFolder data;
};

TEST_F(ComicTest, AMissingOrBadFilePlaysTheWaitComic) {
    const std::vector<ComicAction> wait = {ComicAction::kLeftOn, ComicAction::kLeftSpeak, ComicAction::kFinished};
    // The null entry writes nothing, so the first run sees no file at all. The other two entries
    // are a LEFTON without a picture and a non-numeric time. All three give the wait comic, whose
    // first event shows "general".
    for (const char* text : {static_cast<const char*>(nullptr), "0 LEFTON\n", "x LEFTON general\n"}) {
        if (text != nullptr) WriteComic(text);
        ComicPlayer player(ui);
        player.Start(campaign.missionFolder);
        EXPECT_EQ(Actions(player), wait);
        EXPECT_EQ(player.GetEvents()[0].argument, "general");
    }
    // A file that parses is used as it stands: no FINISHED is appended to a comic that lacks one.
    WriteComic("0 RIGHTON lady\n");
    ComicPlayer player(ui);
    player.Start(campaign.missionFolder);
    EXPECT_EQ(Actions(player), std::vector<ComicAction>{ComicAction::kRightOn});
}

// Each Update covers the span from the current time up to, but not including, current time plus
// step. A zero step covers nothing. The first 0.25 s step covers [0, 0.25) and runs the event at 0
// with one swish.
TEST_F(ComicTest, EventsRunOnceInTheFrameTheyStartIn) {
    WriteComic("0 LEFTON general\n0.5 RIGHTON lady\n");
    ComicPlayer player(ui);
    player.Start(campaign.missionFolder);
    player.Update(0.0f);
    EXPECT_EQ(player.GetPicture(0).Texture(), 0u) << "nothing runs without time passing";
    player.Update(0.25f);
    EXPECT_NE(player.GetPicture(0).Texture(), 0u) << "an event at 0 runs on the first frame";
    EXPECT_EQ(sound.uiSounds, std::vector<int>{game::kUiSwish});
    // 0.5 is this frame's end: it runs in the next frame, and only there.
    player.Update(0.25f);
    EXPECT_EQ(player.GetPicture(1).Texture(), 0u);
    player.Update(0.25f);
    EXPECT_NE(player.GetPicture(1).Texture(), 0u);
    // After a fourth frame the swish count is two, not three: the RIGHTON at 0.5 ran in exactly
    // one frame.
    player.Update(0.25f);
    EXPECT_EQ(sound.uiSounds, (std::vector<int>{game::kUiSwish, game::kUiSwish}));
}

// On a 1280 by 720 screen each 512-wide picture starts half its width beyond its edge: at -256 on
// the left and 1280 + 256 = 1536 on the right. It slides 30 px per 0.01 s.
TEST_F(ComicTest, PicturesSlideInFromBeyondTheEdgesAndTheLeftOneIsMirrored) {
    game.width = 1280;
    game.height = 720;
    WriteComic("0 LEFTON general\n0 RIGHTON lady\n");
    ComicPlayer player(ui);
    player.Start(campaign.missionFolder);
    EXPECT_FLOAT_EQ(player.OffScreenX(0), -256.0f);
    EXPECT_FLOAT_EQ(player.OffScreenX(1), 1280.0f + 256.0f);
    player.Update(0.01f);  // 30 pixels
    const auto& left = player.GetPicture(0);
    const auto& right = player.GetPicture(1);
    EXPECT_FLOAT_EQ(left.position.x, -256.0f + 30.0f);
    EXPECT_FLOAT_EQ(left.position.y, 432.0f);
    EXPECT_TRUE(left.mirrored);
    EXPECT_FLOAT_EQ(right.position.x, 1536.0f - 30.0f);
    EXPECT_FALSE(right.mirrored);
    // After one more second both pictures have stopped 200 px either side of the centre, 440 and
    // 840, with y left at 432.
    for (int i = 0; i < 100; ++i) player.Update(0.01f);
    EXPECT_FLOAT_EQ(left.position.x, 640.0f - 200.0f);
    EXPECT_FLOAT_EQ(right.position.x, 640.0f + 200.0f);
    EXPECT_TRUE(left.mirrored) << "the flag stays";

    // Drawn: the left picture with a negative width, the right one plain, both from the pivot.
    recorder.Clear();
    player.Draw();
    const auto general = recorder.Of("image:Comic/general");
    const auto lady = recorder.Of("image:Comic/lady");
    ASSERT_EQ(general.size(), 1u);
    ASSERT_EQ(lady.size(), 1u);
    // Drawn size is 512 × 0.85 = 435.2, truncated to 435. The destination x is the pivot less half
    // that size: 440 − 217.6 gives 222 for the left and 840 − 217.6 gives 622 for the right.
    const int size = static_cast<int>(512 * 0.85f);
    EXPECT_EQ(general[0].destination.width, -size);
    EXPECT_EQ(general[0].destination.x, static_cast<int>(440.0f - 512 * 0.85f / 2.0f)) << "flipped in place";
    EXPECT_EQ(lady[0].destination.width, size);
    EXPECT_EQ(lady[0].destination.x, static_cast<int>(840.0f - 512 * 0.85f / 2.0f));
    EXPECT_EQ(lady[0].blend, game::kBlendAlpha);
}

TEST_F(ComicTest, SpeakersGrowAndShrinkAndTheBubbleFollowsTheSide) {
    // LSPEAK at 0.1 makes the left picture the speaker: its target scale becomes 1.0 and the
    // listener's 0.7. RSPEAK at 1 swaps them.
    WriteComic("0 LEFTON general\n0 RIGHTON lady\n0.1 LSPEAK KEY_L\n1 RSPEAK KEY_R\n");
    // A comic's keys are the campaign's: a key only the game's texts hold is not found.
    strings.campaignTexts["KEY_L"] = "Hold the bridge";
    strings.texts["KEY_R"] = "Game text";
    ComicPlayer player(ui);
    player.Start(campaign.missionFolder);
    // After 0.2 s the speech side is 1 for the left speaker; 0.3 s more lets both scales reach
    // their targets.
    for (int i = 0; i < 20; ++i) player.Update(0.01f);
    EXPECT_EQ(player.GetSpeechSide(), 1);
    EXPECT_FLOAT_EQ(player.GetPicture(0).targetScale, 1.0f);
    EXPECT_FLOAT_EQ(player.GetPicture(1).targetScale, 0.7f);
    for (int i = 0; i < 30; ++i) player.Update(0.01f);
    EXPECT_FLOAT_EQ(player.GetPicture(0).scale, 1.0f);
    EXPECT_FLOAT_EQ(player.GetPicture(1).scale, 0.7f);
    recorder.Clear();
    player.Draw();
    // The bubble is cut from the zoomer sheet at {0, 800, 502, 166}. It is centred at x 480 (480 −
    // 251), with its bottom 40 above 640. The left speaker's line is drawn in colour entry 1.
    auto bubbles = recorder.ImagesOf("GUI/Zoomer", {0, 800, 502, 166});
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].destination, (engine::IntRect{480 - 251, 640 - 40 - 166, 502, 166}));
    ASSERT_NE(recorder.FindText("Hold the bridge"), nullptr);
    EXPECT_EQ(recorder.FindText("Hold the bridge")->colourEntry, 1);

    // After RSPEAK the side becomes 0 and the scales swap. The bubble is drawn with width −502 to
    // mirror it, and the text starts 20 px inside the bubble's x. Since KEY_R exists only in the
    // game's texts, "No String" is drawn instead.
    for (int i = 0; i < 150; ++i) player.Update(0.01f);
    EXPECT_EQ(player.GetSpeechSide(), 0);
    EXPECT_FLOAT_EQ(player.GetPicture(0).scale, 0.7f);
    EXPECT_FLOAT_EQ(player.GetPicture(1).scale, 1.0f);
    recorder.Clear();
    player.Draw();
    bubbles = recorder.ImagesOf("GUI/Zoomer", {0, 800, 502, 166});
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_EQ(bubbles[0].destination, (engine::IntRect{480 - 251 - 1, 640 - 40 - 166, -502, 166}))
        << "flipped, one pixel further left";
    ASSERT_NE(recorder.FindText("No String"), nullptr);
    EXPECT_EQ(recorder.FindText("No String")->x, 480 - 251 - 1 + 20);
    EXPECT_EQ(recorder.FindText("Game text"), nullptr);

    // The wait comic's line is the game's own text.
    ComicPlayer wait(ui);
    // A folder with no comic.TXT gives the wait comic. After 0.6 s its LSPEAK has run, and its
    // line is looked up among the game's texts.
    wait.Start("Campaigns/standard/none");
    for (int i = 0; i < 60; ++i) wait.Update(0.01f);
    recorder.Clear();
    wait.Draw();
    EXPECT_NE(recorder.FindText("[GEN_COMIC_WAIT]"), nullptr);
}

// LineColour and BubbleAlpha are pure static functions of line index and time, so they are checked
// without a player.
TEST(ComicFadeTest, LinesFadeInInTurnAndTheBubbleFadesOutAfterSixSeconds) {
    struct Case {
        int line;
        float t;
        std::uint32_t colour;
    };
    // Line j waits 0.1 j s, then fades from transparent near-white to near-black over 0.4 s.
    for (const Case& c : std::vector<Case>{{0, 0.0f, 0x00FCFDFCu},
                                           {0, 0.4f, 0xFF010101u},
                                           {2, 0.2f, 0x00FCFDFCu},
                                           {2, 0.6f, 0xFF010101u},
                                           {3, 0.3f, 0x00FCFDFCu},
                                           {3, 5.0f, 0xFF010101u}}) {
        EXPECT_EQ(ComicPlayer::LineColour(c.line, c.t), c.colour) << c.line << " " << c.t;
    }
    // Half way through line 1's fade: every channel half way.
    const std::uint32_t half = ComicPlayer::LineColour(1, 0.3f);
    EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 127, 1);
    struct Fade {
        float t;
        int alpha;
    };
    // The bubble holds full alpha through 6 s, then falls linearly to 0 over 0.1 s: 6.05 is half
    // way, about 127, and it stays at 0 after.
    for (const Fade& f : std::vector<Fade>{{0.0f, 255}, {6.0f, 255}, {6.05f, 127}, {6.1f, 0}, {9.0f, 0}}) {
        EXPECT_NEAR(ComicPlayer::BubbleAlpha(f.t), f.alpha, 1) << f.t;
    }
}

class ComicOverlayTest : public ComicTest {
protected:
    // The menu info zones include the comic overlay; ZoneOf fetches it by id once the registry has
    // created every zone.
    void SetUp() override {
        ComicTest::SetUp();
        game::RegisterMenuInfoZones(registry);
        ASSERT_TRUE(registry.CreateZones());
        overlay = &ZoneOf<ComicOverlayZone>(ZoneId::kComicOverlay);
    }
    ComicOverlayZone* overlay = nullptr;
};

// After a display switch the overlay covers the new screen and its skip button stands 326 right of and 170
// below the middle.
TEST_F(ComicOverlayTest, TheOverlayAndItsSkipButtonFollowADisplaySwitch) {
    // On 1600 by 1200 the middle is (800, 600). The skip button, 114 by 110, lands at 800 + 326 =
    // 1126 and 600 + 170 = 770.
    overlay->Relayout(1600, 1200);
    const engine::IntRect window = overlay->GetWindow()->GetRect();
    EXPECT_EQ(window.width, 1600);
    EXPECT_EQ(window.height, 1200);
    const engine::DialogControl* skip = overlay->GetWindow()->FindControl(ComicOverlayZone::kSkipId);
    ASSERT_NE(skip, nullptr);
    const engine::IntRect r = skip->GetRect();
    EXPECT_EQ(r.x, 1126);
    EXPECT_EQ(r.y, 770);
    EXPECT_EQ(r.width, 114);
    EXPECT_EQ(r.height, 110);
}

// Both ways out must leave the same state: overlay hidden, player released, one kLoadLevelState
// request, the comic group purged once, and the previous group 5 back in place.
TEST_F(ComicOverlayTest, SkipAndFinishBothLoadTheLevelAndHidingRestoresTheResourceGroup) {
    WriteComic("0 LEFTON general\n0.5 FINISHED\n");
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip);
        // Each pass clears the recorded states and purges, and sets group 5, so the second pass
        // checks restoration afresh.
        game.states.clear();
        game.purgedGroups.clear();
        game.resourceGroup = 5;
        overlay->SetShown(true, false);
        EXPECT_EQ(game.resourceGroup, ComicOverlayZone::kComicGroup);
        ASSERT_NE(overlay->GetPlayer(), nullptr);
        driver.Frame();
        EXPECT_TRUE(game.states.empty());
        if (skip) {
            driver.Click(*overlay, ComicOverlayZone::kSkipId);
        } else {
            // 0.6 s carries the player past the FINISHED at 0.5, which ends the comic as a skip
            // would.
            driver.Run(0.6f);
        }
        EXPECT_FALSE(overlay->IsShown());
        EXPECT_EQ(overlay->GetPlayer(), nullptr);
        EXPECT_EQ(game.states, std::vector<int>{ComicOverlayZone::kLoadLevelState});
        EXPECT_EQ(game.purgedGroups, std::vector<int>{ComicOverlayZone::kComicGroup});
        EXPECT_EQ(game.resourceGroup, 5);
    }
}

// The comic resets the announcer when it starts, which then lays its bands over the backdrop in every
// frame, and hides it when it ends; its first frame restarts the frame timer and runs nothing.
TEST_F(ComicOverlayTest, TheComicDrivesTheAnnouncerAndRestartsTheClock) {
    WriteComic("0 LEFTON general\n5 FINISHED\n");
    game.menuPicture = loader.Add("Common/MenuPic", 1024, 768);
    // The overlay's clock reset is routed to the test clock. The test can then count resets and
    // confirm that the first frame advanced no comic time.
    game.onResetClock = [this] { clock.timer.Reset(); };
    overlay->SetShown(true, false);
    EXPECT_EQ(game.announcer, std::vector<std::string>{"reset"});
    recorder.Clear();
    driver.Frame();
    EXPECT_EQ(game.clockResets, 1);
    EXPECT_FLOAT_EQ(overlay->GetPlayer()->GetTime(), 0.0f);
    EXPECT_EQ(game.announcer, (std::vector<std::string>{"reset", "draw"}));
    ASSERT_FALSE(recorder.log.empty());
    EXPECT_EQ(recorder.log[0].texture, "Common/MenuPic") << "the backdrop comes first";
    // After 0.5 s the LEFTON at 0 has run, so picture 0 has a texture; the clock was not reset
    // again.
    driver.Run(0.5f);
    EXPECT_EQ(game.clockResets, 1) << "only the first frame";
    EXPECT_NE(overlay->GetPlayer()->GetPicture(0).Texture(), 0u);
    driver.Click(*overlay, ComicOverlayZone::kSkipId);
    EXPECT_EQ(game.announcer.back(), "hide");
    const auto calls = game.announcer.size();
    overlay->SetShown(false, false);
    EXPECT_EQ(game.announcer.size(), calls) << "a second hide changes nothing";
}

TEST_F(ComicOverlayTest, AComicWithNoEventsLoadsTheLevelAtOnce) {
    // A single blank line parses as a valid comic of no events. The first frame therefore ends it
    // and requests the level.
    WriteComic("\n");
    overlay->SetShown(true, false);
    driver.Frame();
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_EQ(game.states, std::vector<int>{ComicOverlayZone::kLoadLevelState});
    // A second hide changes nothing.
    overlay->SetShown(false, false);
    EXPECT_EQ(game.purgedGroups.size(), 1u);
    EXPECT_EQ(game.announcer, std::vector<std::string>{"hide"}) << "a comic with no events resets nothing";
}

// The comic overlay over a running game with its notice queue, reached through the game's own screen host;
// the game's banner shows a message from the moment it is given.
class ComicNoticeTest : public core_test::GameTest {
protected:
    // The screens part is pointed at the banner in the constructor, so it is in place when
    // GameTest::SetUp builds the game.
    ComicNoticeTest() { parts.screens = &banner; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        campaignTemplate.missionFolder = "Campaigns/standard/m1";
        // The comic is written before the campaign is selected, and host is built over the running
        // game. kit.ui.game points at it, so the zones created next see the game through
        // GameScreenHost.
        ASSERT_TRUE(data.Write("Campaigns/standard/m1/comic.TXT", "0 LEFTON general\n9 FINISHED\n"));
        ASSERT_EQ(game->SelectCampaign("Standard"), 1);
        host.emplace(*game, platform);
        kit.ui.game = &*host;
        kit.loader.Add("Comic/general", 512, 512);
        game::RegisterMenuInfoZones(kit.registry);
        ASSERT_TRUE(kit.registry.CreateZones());
        overlay = &kit.ZoneOf<ComicOverlayZone>(ZoneId::kComicOverlay);
    }
    void TearDown() override {
        // The kit's zones are destroyed first, while the game they were created over still exists.
        kit.registry.DestroyZones();
        GameTest::TearDown();
    }
    // What the banner shows; empty when it shows nothing.
    std::string Banner() const { return banner.bannerShowing ? banner.bannerText : std::string(); }

    core_test::BannerScreens banner{log};
    std::optional<game::GameScreenHost> host;
    ScreenKit kit;
    ComicOverlayZone* overlay = nullptr;
};

// Play on the campaign map opens the mission with its comic: from the comic's first frame no notice said over
// the menus (the start's) shows or is still to come, while a save that failed is said, or still said, over it.
TEST_F(ComicNoticeTest, TheComicOpensWithoutTheMenusNoticesButAFailedSaveIsStillSaid) {
    using game::NoticeScope;
    // Every notice is shown for 8 s. Its scope decides whether it outlives the switch to the
    // comic: kScreen notices are the start's, kRun the failed save's.
    const auto say = [this](const char* text, NoticeScope scope) {
        game->ShowNotice(engine::WideString(text), 8.0f, scope);
    };
    struct Case {
        const char* name;
        std::function<void()> said;
        // What the banner says over the comic, in turn.
        std::vector<std::string> overTheComic;
    };
    const Case cases[] = {
        {"two of the start's notices",
         [&] {
             say("started afresh", NoticeScope::kScreen);
             say("not resumed", NoticeScope::kScreen);
         },
         {}},
        {"the start's notice, then a failed save",
         [&] {
             say("started afresh", NoticeScope::kScreen);
             say("save failed", NoticeScope::kRun);
         },
         {"save failed"}},
        {"a failed save, then the start's notice",
         [&] {
             say("save failed", NoticeScope::kRun);
             say("not resumed", NoticeScope::kScreen);
         },
         {"save failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the main menu with the banner cleared. It then queues its notices,
        // and at least one must already be showing.
        game->SetState(game::kGameMainMenu);
        banner.bannerShowing = false;
        c.said();
        ASSERT_TRUE(banner.bannerShowing);
        // Play: the overlay shows and the comic's first frame is drawn.
        overlay->SetShown(true, false);
        std::vector<std::string> seen;
        // Three frames are rendered through the game and the overlay. Each distinct banner text is
        // recorded once, in order of appearance.
        for (int frame = 0; frame < 3; ++frame) {
            game->Render(true, false);
            kit.driver.Frame();
            ASSERT_TRUE(overlay->IsShown());
            if (!Banner().empty() && (seen.empty() || seen.back() != Banner())) seen.push_back(Banner());
            // Each message ends after its frame.
            banner.bannerShowing = false;
        }
        EXPECT_EQ(seen, c.overTheComic);
        // The overlay is hidden between cases, so the next one opens a fresh comic.
        overlay->SetShown(false, false);
    }
}

}  // namespace
}  // namespace screens_test

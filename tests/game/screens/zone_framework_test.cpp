/*
 * Tests for the zone screens and their drawing helpers: the zoom that opens a zone, the routing of
 * engine events into the zone's calls, the title keys, the fixed layout rectangles, and how text
 * and each kind of button are drawn. The ScreenTest fixture supplies the ui, a steppable clock,
 * the sound and profile state, an image loader and a recorder that logs every draw. RecordingZone
 * logs the calls it receives, and ZoneDriver::Send hands it one engine event. A zone must be
 * opened with OpenZone before frames are driven, and each clock.Step between draw events moves its
 * zoom forward.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/gui/dialog.h"
#include "engine/gui/dialog_control.h"
#include "engine/gui/slider.h"
#include "game/screens/button_drawers.h"
#include "game/screens/screen_draw.h"
#include "game/screens/zone_layout.h"
#include "screen_fixture.h"

namespace screens_test {
namespace {

using game::OpenZone;
using testsupport::ZoneDriver;

// On a 1280x800 screen the 960x640 panel settles centred at (640, 400), so its final rectangle is
// {160, 80, 960, 640}.
TEST_F(ScreenTest, TitledZoneZoomsOpenFromItsOriginAndSettlesCentred) {
    game.width = 1280;
    game.height = 800;
    RecordingZone zone(ui);
    OpenZone(zone, 8, 0, 0);
    EXPECT_EQ(sound.uiSounds, std::vector<int>{game::kUiZoomOpen});
    EXPECT_TRUE(zone.IsShown());

    // First frame: the smallest panel, centred on the origin.
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    // The smallest panel is 48x32, so centring it on the origin (0, 0) gives its corner at (-24,
    // -16).
    EXPECT_EQ(zone.GetWindow()->GetRect(), (engine::IntRect{-24, -16, 48, 32}));
    EXPECT_EQ(zone.GetState(), game::kZoneOpening);

    // Half way: 1 - cos 45 degrees of the size, sin 45 degrees of the way to the screen centre.
    clock.Step(0.1);
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    const engine::IntRect half = zone.GetWindow()->GetRect();
    // At 0.1 s of the 0.2 s zoom: 960 * (1 - 0.7071) = 281 and 640 * 0.2929 = 187 after
    // truncation.
    EXPECT_EQ(half.width, 281);
    EXPECT_EQ(half.height, 187);
    // The centre has covered 0.7071 of the way from the origin (0, 0) to the screen centre (640,
    // 400), within rounding.
    EXPECT_NEAR(half.x + half.width / 2, 640 * 0.7071, 1.5);
    EXPECT_NEAR(half.y + half.height / 2, 400 * 0.7071, 1.5);

    // 0.2 s in total ends the zoom. Later steps leave the rectangle unchanged.
    clock.Step(0.1);
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    EXPECT_EQ(zone.GetState(), game::kZoneOpen);
    EXPECT_EQ(zone.GetWindow()->GetRect(), (engine::IntRect{160, 80, 960, 640}));
    clock.Step(0.5);
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    EXPECT_EQ(zone.GetWindow()->GetRect(), (engine::IntRect{160, 80, 960, 640}));

    // Opening again restarts the zoom from the new origin and plays the sound once more.
    OpenZone(zone, 8, 1280, 800);
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    EXPECT_EQ(zone.GetState(), game::kZoneOpening);
    // 1280 - 24 = 1256 and 800 - 16 = 784: the smallest panel is centred on the new origin.
    EXPECT_EQ(zone.GetWindow()->GetRect(), (engine::IntRect{1256, 784, 48, 32}));
    EXPECT_EQ(sound.uiSounds, (std::vector<int>{game::kUiZoomOpen, game::kUiZoomOpen}));
}

TEST_F(ScreenTest, ThePanelCoversTheControlsWhileZoomingAndTheTitleShowsOnceOpen) {
    // The panel is drawn from this art slot, so it has to be loaded before the zone opens.
    ui.art[game::kArtZoomer] = loader.Load("GUI/Zoomer");
    RecordingZone zone(ui);
    OpenZone(zone, 33, 0, 0);
    ZoneDriver::Send(zone, engine::kEventAfterDraw);
    ASSERT_EQ(recorder.Of("image:GUI/Zoomer").size(), 1u);
    // While opening, the panel is cut from the art's full 960x640 area. No text, the title
    // included, is drawn yet.
    EXPECT_EQ(recorder.Of("image:GUI/Zoomer")[0].source, (engine::IntRect{0, 0, 960, 640}));
    EXPECT_TRUE(recorder.Texts().empty());

    // 0.25 s is past the 0.2 s zoom, so this frame finishes the opening.
    clock.Step(0.25);
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    ASSERT_TRUE(zone.IsFullyOpen());
    recorder.Clear();
    // Once the zone is open, the after-draw pass answers 1 and draws nothing. Everything is drawn
    // in the dialog pass.
    EXPECT_EQ(ZoneDriver::Send(zone, engine::kEventAfterDraw), 1);
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_EQ(ZoneDriver::Send(zone, engine::kEventDrawDialog), 1);
    // Without contents of its own the zone gets the resolved target and the shared panel, then its title.
    ASSERT_EQ(recorder.log.size(), 3u);
    EXPECT_EQ(recorder.log[0].kind, "resolve");
    EXPECT_EQ(recorder.log[1].texture, "GUI/Zoomer");
    EXPECT_EQ(recorder.log[1].destination, (engine::IntRect{0, 0, 960, 640}));
    // Type 33 maps to ZT_CONFIRM, the title key checked in the titles test below.
    EXPECT_EQ(recorder.log[2].text, "[ZT_CONFIRM]");
    EXPECT_EQ(recorder.log[2].font, game::FontId::kTitle);
    // x is half the 960 px panel width, and y is 276 px above its vertical centre of 320.
    EXPECT_EQ(recorder.log[2].x, 480);
    EXPECT_EQ(recorder.log[2].y, 320 - 276);
    EXPECT_EQ(recorder.log[2].alignment, game::kAlignCentre);
}

// Drawn by the engine as every frame draws it: while the zone zooms open its buttons, placed for the full
// panel, are not drawn at all (neither by the zone nor as the engine's own); from the frame the zoom ends they are.
TEST_F(ScreenTest, NoControlIsDrawnWhileTheZoneZoomsOpen) {
    ui.art[game::kArtZoomer] = loader.Load("GUI/Zoomer");
    RecordingZone zone(ui);
    // The steps add up to 0, 0.05 and 0.15 s, all short of the 0.2 s zoom, so every loop frame is
    // still opening.
    OpenZone(zone, 8, 900, 600);
    for (double step : {0.0, 0.05, 0.1}) {
        clock.Step(step);
        zone.calls.clear();
        recorder.Clear();
        // Window::Draw runs the engine's own passes, so this also covers controls the engine would
        // draw by itself, not only events sent by hand.
        ASSERT_TRUE(zone.GetWindow()->Draw(recorder));
        ASSERT_EQ(zone.GetState(), game::kZoneOpening);
        // Control 40 is the zone's button. It must not be drawn while the zone is still zooming.
        EXPECT_EQ(std::count(zone.calls.begin(), zone.calls.end(), "DrawControl(40, 0)"), 0) << "at " << step;
        // Only the growing panel, on both passes: nothing of the engine's own button.
        EXPECT_EQ(recorder.log.size(), recorder.Of("image:GUI/Zoomer").size()) << "at " << step;
    }
    // 0.15 + 0.1 = 0.25 s ends the zoom, and that frame draws the button exactly once.
    clock.Step(0.1);
    zone.calls.clear();
    ASSERT_TRUE(zone.GetWindow()->Draw(recorder));
    EXPECT_TRUE(zone.IsFullyOpen());
    EXPECT_EQ(std::count(zone.calls.begin(), zone.calls.end(), "DrawControl(40, 0)"), 1);
}

TEST_F(ScreenTest, TimeOpenCountsOnceAFrameAndDrivesTheOpeningGrow) {
    RecordingZone zone(ui);
    OpenZone(zone, 8, 0, 0);
    // The zoom ends at 0.2 s. From that point time open counts only the time after it.
    clock.Step(0.2);
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    ASSERT_TRUE(zone.IsFullyOpen());
    clock.Step(0.05);
    // Two events come in during the same frame, yet the time open stays 0.05 s rather than 0.1 s,
    // so it advances once per frame.
    ZoneDriver::Send(zone, engine::kEventDrawDialog);
    ZoneDriver::Send(zone, engine::kEventAfterDraw);
    EXPECT_NEAR(zone.GetTimeOpen(), 0.05f, 1e-4f);
    // 0.05 s after opening, the grow amount used by buttons is 12 px.
    EXPECT_EQ(zone.OpeningGrow(), 12);
    for (int i = 0; i < 2; ++i) {
        clock.Step(0.1);
        ZoneDriver::Send(zone, engine::kEventDrawDialog);
    }
    // Another 0.2 s later the grow has fallen to 0, and it stays there.
    EXPECT_EQ(zone.OpeningGrow(), 0);
}

// One row of the routing table: an engine event and its two arguments, the call the zone should
// record, and the value Send should return.
struct RoutingCase {
    int event;
    int a;
    int b;
    const char* call;  // empty: no call
    int result;        // what the engine gets back when the zone answers 7
};

// Events the zone does not handle as calls, such as hover, hover changed, created and an unknown
// id like 99, answer 0. Tooltip answers 1 on its own. Pressed and released share OnControl, with 1
// or 0 first. The dialog and after-draw events share Draw, with 0 or 1.
TEST_F(ScreenTest, EveryEngineEventBecomesItsCallAndResult) {
    const RoutingCase cases[] = {
        {engine::kEventCreated, 0, 0, "", 0},
        {engine::kEventShown, 1, 0, "OnShow(1, 0)", 7},
        {engine::kEventDrawDialog, 0, 0, "Draw(0, 0)", 7},
        {engine::kEventDrawControl, 40, 0, "DrawControl(40, 0)", 7},
        {engine::kEventTooltip, 40, 0, "", 1},
        {engine::kEventFocus, 40, 0, "OnFocusChanged(40, 0)", 7},
        {engine::kEventAfterDraw, 0, 0, "Draw(1, 0)", 7},
        {engine::kEventNavigate, 5, 0, "OnKey(5, 0)", 7},
        {engine::kEventPressed, 40, 0, "OnControl(1, 40)", 7},
        {engine::kEventHover, 40, 0, "", 0},
        {engine::kEventReleased, 40, 0, "OnControl(0, 40)", 7},
        {engine::kEventHoverChanged, 40, 0, "", 0},
        {engine::kEventSliderMoved, 40, 3, "OnListSelect(40, 3)", 7},
        {99, 0, 0, "", 0},
    };
    RecordingZone zone(ui);
    // With the zone answering 7, any case whose result is 7 shows that Send passed on the zone's
    // own return value.
    zone.plainDraw = true;
    zone.result = 7;
    // A rectangle is passed with every event, but none of the recorded calls include it.
    const engine::IntRect rect{1, 2, 3, 4};
    for (const RoutingCase& c : cases) {
        zone.calls.clear();
        EXPECT_EQ(ZoneDriver::Send(zone, c.event, c.a, c.b, &rect), c.result) << "event " << c.event;
        // An empty call string in the table means the event must record no call at all.
        const std::vector<std::string> expected = *c.call != '\0' ? std::vector<std::string>{c.call}
                                                                  : std::vector<std::string>{};
        EXPECT_EQ(zone.calls, expected) << "event " << c.event;
    }
    // The creation event bound the zone being made to its window; a window of no zone answers 0.
    EXPECT_EQ(zone.GetWindow()->GetOwner(), &zone);
    // A window with no owner zone: the window procedure still answers, and returns 0 even for the
    // tooltip event, which a bound zone answers with 1.
    game::ZoneWindow stray;
    EXPECT_EQ(game::ZoneWindowProc(stray, engine::kEventTooltip, 0, 0, nullptr), 0);
}

// The key table is indexed by zone type 0 to 35. Types without a title, as well as any type
// outside that range, give the empty string.
TEST(ZoneTitles, EveryTypeHasItsKeyOrNone) {
    const char* const expected[] = {
        "ZT_SETTINGS", "ZT_SETTINGS", "", "", "ZT_AIRPORT", "ZT_BARRACKS", "ZT_FACTORY", "ZT_SHIPYARD",
        "ZT_MAINMENU", "ZT_PAUSED", "ZT_MISSIONWIN", "ZT_MISSIONLOSE", "", "ZT_CHEATS", "ZT_CREDITS",
        "ZT_OBJECTIVE", "ZT_TURNMENU", "", "", "", "", "ZT_SPEECHPICKER", "ZT_CAMPAIGNPICKER", "ZT_GAMETYPE",
        "ZT_PASSANDPLAY", "ZT_SKIRMISH", "ZT_PICKMAP", "ZT_PICKMAP", "ZT_PPOPTIONS", "ZT_PPOPTIONS", "ZT_LOAD",
        "ZT_SAVE", "ZT_ACHIEVEMENTS", "ZT_CONFIRM", "", "ZT_DIFFICULTY"};
    for (int type = 0; type < 36; ++type) EXPECT_STREQ(game::ZoneTitleKey(type), expected[type]) << type;
    for (const int type : {-1, 36, 1000}) EXPECT_STREQ(game::ZoneTitleKey(type), "") << type;
}

TEST(ZoneLayout, RectanglesOfTheBase) {
    using engine::IntRect;
    // Button icons are 70 px squares. Icons 0 to 13 fill the row at y 354 and 14 to 27 the row at
    // y 424, and from 28 on they sit in the row at y 284, so icon 30 is the third one there, at x
    // 140.
    EXPECT_EQ(game::ButtonIconRect(30), (IntRect{140, 284, 70, 70}));
    EXPECT_EQ(game::ButtonIconRect(0), (IntRect{0, 354, 70, 70}));
    EXPECT_EQ(game::ButtonIconRect(13), (IntRect{910, 354, 70, 70}));
    EXPECT_EQ(game::ButtonIconRect(14), (IntRect{0, 424, 70, 70}));
    EXPECT_EQ(game::ButtonIconRect(27), (IntRect{910, 424, 70, 70}));
    EXPECT_EQ(game::ButtonIconRect(28), (IntRect{0, 284, 70, 70}));
    // Unit icon 0 takes the same rectangle as icon 1.
    EXPECT_EQ(game::UnitIconRect(0), game::UnitIconRect(1));
    EXPECT_EQ(game::UnitIconRect(1), (IntRect{0, 152, 64, 64}));
    EXPECT_EQ(game::UnitIconRect(8), (IntRect{0, 216, 64, 64}));
    EXPECT_EQ(game::UnitIconRect(24), (IntRect{144, 344, 64, 64}));
    // Menu buttons come in pairs: even indices in the left column at x 40, odd ones in the right
    // at x 490, and each pair 130 px below the last starting from y 100, so index 6 is at 100 + 3
    // * 130 = 490.
    EXPECT_EQ(game::MenuButtonRect(6), (IntRect{40, 490, 430, 110}));
    EXPECT_EQ(game::MenuButtonRect(7), (IntRect{490, 490, 430, 110}));
    EXPECT_EQ(game::NarrowButtonRect(3), (IntRect{490, 230, 320, 110}));
    EXPECT_EQ(game::NarrowButtonRect(0), (IntRect{150, 100, 320, 110}));
    // Side panels keep the same x as the menu columns. Their height depends on the index.
    EXPECT_EQ(game::SidePanelRect(2, true), (IntRect{40, 100, 426, 233}));
    EXPECT_EQ(game::SidePanelRect(3, false), (IntRect{490, 100, 426, 372}));
    EXPECT_EQ(game::SidePanelRect(4, true), (IntRect{40, 100, 426, 500}));
    // For index 7, the rectangle passed as the third argument is returned unchanged.
    EXPECT_EQ(game::SidePanelRect(7, true, {1, 2, 3, 4}), (IntRect{1, 2, 3, 4}));
    EXPECT_EQ(game::CampaignMapButtonRect(2), (IntRect{620, 490, 300, 110}));
    // The inset is split over both sides: 4 px takes 2 px off each edge.
    EXPECT_EQ(game::InsetRect({10, 20, 100, 50}, 4), (IntRect{12, 22, 96, 46}));
}

// A colour code keeps its colour on the lines the wrap broke off after it, until another code.
TEST_F(ScreenTest, WrappedLinesKeepTheColourInForce) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<int> entries;  // the colour entry of each drawn line
    };
    // The synthetic font sets glyphs 5 to 7 px apart: 60 px holds one of these words a line.
    const Case cases[] = {
        {"prefix on every line", "@C[4]alpha bravo charlie", {4, 4, 4}},
        {"code mid-text", "alpha @C[3]bravo charlie", {0, 3, 3}},
        {"later code wins", "@C[4]alpha bravo @C[1]charlie delta", {4, 4, 1, 1}},
        {"no code", "alpha bravo", {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TextWrap lines;
        // Lines are wrapped at 60 px, so each word lands on its own line.
        lines.Wrap(*ui.Font(game::FontId::kMain), engine::WideString(c.text), 60);
        ASSERT_EQ(lines.GetLineCount(), static_cast<int>(c.entries.size()));
        recorder.Clear();
        game::DrawTextLines(ui, game::FontId::kMain, lines, 100, 50, game::kAlignLeft);
        const auto texts = recorder.Of("text");
        ASSERT_EQ(texts.size(), c.entries.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Entry 0 is the colour of a line that has no code in force.
            EXPECT_EQ(texts[i].colourEntry, c.entries[i]) << i;
            EXPECT_EQ(texts[i].x, 100);
            // Every line starts at the given x, and the lines are 12 px apart.
            EXPECT_EQ(texts[i].y, 50 + 12 * static_cast<int>(i)) << "one line spacing apart";
        }
    }
    // A literal "@" is no colour code: the next line starts without one.
    engine::TextWrap literal;
    // The doubled "@" is printed as one "@", so the "C[4]" after it is plain text. The second line
    // has no code, and "bravo" is drawn as it stands.
    literal.Wrap(*ui.Font(game::FontId::kMain), engine::WideString("@@C[4]x bravo"), 60);
    ASSERT_EQ(literal.GetLineCount(), 2);
    recorder.Clear();
    game::DrawTextLines(ui, game::FontId::kMain, literal, 0, 0, game::kAlignLeft);
    ASSERT_EQ(recorder.Of("text").size(), 2u);
    EXPECT_EQ(recorder.Of("text")[1].raw, "bravo");
}

TEST_F(ScreenTest, PanelPictureIsDrawnAtSixTenthsCentredInThePanel) {
    const std::uint32_t picture = loader.Add("Maps/Thumb", 400, 200);
    game::DrawPanelPicture(ui, picture, {490, 100, 426, 372});
    ASSERT_EQ(recorder.log.size(), 1u);
    // 400x200 scaled by 0.6 gives 240x120. The destination is written as its centre, (716, 400),
    // minus half its size.
    EXPECT_EQ(recorder.log[0].destination, (engine::IntRect{716 - 120, 400 - 60, 240, 120}));
    EXPECT_EQ(recorder.log[0].blend, game::kBlendAlpha);
}

// The look of a button: its plate passes, plate rectangle and colour, and its label.
struct MenuButtonCase {
    const char* name;
    bool pressed;
    bool hovered;
    int disabled;
    bool highlight;
    engine::IntRect rect;
    int grow;
    engine::IntRect plate;
    std::size_t platePasses;
    std::uint32_t plateColour;
    const char* label;  // null: none
    int labelX;
    int labelAlignment;
    int labelColour;
};

TEST_F(ScreenTest, MenuButtonLooksByState) {
    const engine::IntRect left{40, 100, 430, 110};
    const engine::IntRect right{490, 100, 430, 110};
    const MenuButtonCase cases[] = {
        {"normal", false, false, 0, false, left, 0, {86, 101, 384, 112}, 1, 0xFFFFFFFF, "Go", 160, 0x20, 0},
        {"hovered", false, true, 0, false, left, 0, {86, 101, 384, 112}, 2, 0xFFFFFFFF, "Go", 160, 0x20, 0},
        {"pressed", true, false, 0, false, left, 0, {88, 103, 380, 108}, 2, 0xFFFFFFFF, "Go", 160, 0x20, 4},
        {"highlighted", false, false, 0, true, left, 0, {88, 103, 380, 108}, 2, 0xFFFFFFFF, "Go", 160, 0x20, 4},
        {"disabled", false, true, 1, false, left, 0, {86, 101, 384, 112}, 1, 0xFF808080, "Go", 160, 0x20, 3},
        {"mirrored", false, false, 0, false, right, 0, {490, 101, -384, 112}, 1, 0xFFFFFFFF, "Go", 800, 0x22, 0},
        {"growing", false, false, 0, false, left, 9, {82, 97, 392, 120}, 1, 0xFFFFFFFF, nullptr, 0, 0, 0},
    };
    ui.art[game::kArtButtonBits] = loader.Load("GUI/ButtonBits");
    RecordingZone zone(ui);
    engine::DialogControl& button = *zone.GetWindow()->FindControl(40);
    for (const MenuButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        button.SetPressed(c.pressed);
        button.SetHovered(c.hovered);
        button.SetDisabled(c.disabled);
        recorder.Clear();
        game::DrawMenuButton(ui, button, c.rect, c.grow, c.highlight);
        // {168, 0, 384, 112} is where the menu plate sits in the button art. The first pass is
        // always alpha-blended, and any second pass is lit.
        const auto plates = recorder.ImagesOf("GUI/ButtonBits", {168, 0, 384, 112});
        ASSERT_EQ(plates.size(), c.platePasses);
        EXPECT_EQ(plates[0].destination, c.plate);
        EXPECT_EQ(plates[0].colour, c.plateColour);
        EXPECT_EQ(plates[0].blend, game::kBlendAlpha);
        if (c.platePasses == 2) {
            EXPECT_EQ(plates[1].blend, game::kBlendLit);
        }
        // The icon of the button's user value sits on its back, never lit.
        EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", game::ButtonIconRect(3)).size(), 1u);
        if (c.label == nullptr) {
            EXPECT_TRUE(recorder.Texts().empty());
            continue;
        }
        const DrawEntry* label = recorder.FindText(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font, game::FontId::kLarge);
        EXPECT_EQ(label->x, c.labelX);
        // 155 is the vertical centre of the 110 px high rect that starts at y 100.
        EXPECT_EQ(label->y, 155);
        EXPECT_EQ(label->alignment, c.labelAlignment);
        EXPECT_EQ(label->colourEntry, c.labelColour);
    }
}

TEST_F(ScreenTest, HudAndChoiceButtonsTakeTheirColour) {
    ui.art[game::kArtIngameUi] = loader.Load("GUI/ingameUi");
    ui.art[game::kArtButtonBits] = loader.Load("GUI/ButtonBits");
    ui.art[game::kArtChoiceBack] = loader.Load("GUI/ChoiceBack");
    RecordingZone zone(ui);
    engine::DialogControl& button = *zone.GetWindow()->FindControl(40);
    button.SetPressed(true);
    // The HUD plate takes the given colour as it is, and being pressed adds a second pass.
    game::DrawHudButton(ui, button, {100, 0, 112, 112}, 0x400000FF);
    const auto plates = recorder.ImagesOf("GUI/ingameUi", {256, 0, 112, 112});
    ASSERT_EQ(plates.size(), 2u);
    EXPECT_EQ(plates[0].destination, (engine::IntRect{100, 0, 112, 112}));
    EXPECT_EQ(plates[0].colour, 0x400000FFu);
    const auto icons = recorder.ImagesOf("GUI/ButtonBits", game::ButtonIconRect(3));
    ASSERT_EQ(icons.size(), 1u);
    // The 70 px icon is centred in the 112 px plate: 100 + 21 = 121. It keeps the alpha of the
    // given colour, with white as its colour.
    EXPECT_EQ(icons[0].destination, (engine::IntRect{121, 21, 70, 70}));
    EXPECT_EQ(icons[0].colour, 0x40FFFFFFu);

    recorder.Clear();
    button.SetPressed(false);
    // Choice button: a grow of 4 widens its back by 2 px on each side, giving {22, 54, 204, 116},
    // and the label is centred at 24 + 100 = 124.
    game::DrawChoiceButton(ui, button, {24, 56, 200, 112}, 4, 0xFFFFFFFF);
    const auto choice = recorder.ImagesOf("GUI/ChoiceBack", {0, 550, 200, 112});
    ASSERT_EQ(choice.size(), 1u);
    EXPECT_EQ(choice[0].destination, (engine::IntRect{22, 54, 204, 116}));
    ASSERT_NE(recorder.FindText("Go"), nullptr);
    EXPECT_EQ(recorder.FindText("Go")->x, 124);
}

TEST_F(ScreenTest, CampaignMapSliderAndComicButtons) {
    ui.art[game::kArtButtonBits] = loader.Load("GUI/ButtonBits");
    RecordingZone zone(ui);
    engine::DialogControl& button = *zone.GetWindow()->FindControl(40);

    // The campaign-map plate mirrors from half the screen width - 50 on, and shrinks when pressed.
    game::DrawCampaignMapButton(ui, button, {420, 490, 300, 110});
    EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", {682, 0, 300, 112})[0].destination,
              (engine::IntRect{420, 491, 300, 112}));
    EXPECT_EQ(recorder.FindText("Go")->alignment, game::kAlignLeft | game::kAlignMiddle);
    recorder.Clear();
    button.SetPressed(true);
    // Here x 440 is past 430, so the plate is flipped (negative width) and also shrunk by 2 px on
    // each side because the button is pressed.
    game::DrawCampaignMapButton(ui, button, {440, 490, 300, 110});
    const auto pressed = recorder.ImagesOf("GUI/ButtonBits", {682, 0, 300, 112});
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0].destination, (engine::IntRect{442, 493, -296, 108}));
    // Unlike the menu button, a pressed campaign-map button keeps its label at colour entry 0.
    EXPECT_EQ(recorder.FindText("Go")->colourEntry, 0);

    // The comic button: the back lit when pressed and the icon on it.
    recorder.Clear();
    game::DrawComicButton(ui, button, {806, 490, 114, 110});
    EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", {0, 0, 114, 110}).size(), 2u);
    // The icon sits 22 px in and 20 px down on the 114x110 back.
    EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", game::ButtonIconRect(3))[0].destination,
              (engine::IntRect{828, 510, 70, 70}));
    EXPECT_TRUE(recorder.Texts().empty());

    // The slider: its track from 108 px left of the rect, its value text and label at the track's far end.
    recorder.Clear();
    engine::Slider* slider = zone.GetWindow()->AddSlider(41, {150, 200, 300, 50}, u"Volume", u"80");
    ASSERT_NE(slider, nullptr);
    slider->SetDisabled(1);
    game::DrawSliderControl(ui, *slider, {150, 200, 300, 50}, 0);
    const auto track = recorder.ImagesOf("GUI/ButtonBits", {122, 502, 430, 50});
    ASSERT_EQ(track.size(), 1u);
    // The track is 430 px wide and starts 108 px left of the rect, at 150 - 108 = 42. A disabled
    // slider draws it grey.
    EXPECT_EQ(track[0].destination, (engine::IntRect{42, 200, 430, 50}));
    EXPECT_EQ(track[0].colour, game::kDisabledGrey);
    EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", game::ButtonIconRect(19)).size(), 1u);
    ASSERT_NE(recorder.FindText("Volume"), nullptr);
    EXPECT_EQ(recorder.FindText("Volume")->colourEntry, 4);
    // The label sits at the track's far end, 42 + 430 = 472, and 10 px above the rect. The value
    // text goes 66 px below the rect's top.
    EXPECT_EQ(recorder.FindText("Volume")->x, 472);
    EXPECT_EQ(recorder.FindText("Volume")->y, 190);
    ASSERT_NE(recorder.FindText("80"), nullptr);
    EXPECT_EQ(recorder.FindText("80")->y, 266);

    // A right-column slider (the settings screen's music volume): the track runs from the rect's left edge to
    // 430 px right of it, flipped, with the back and icon at its right end, inside the 960 px screen.
    recorder.Clear();
    slider->SetDisabled(0);
    game::DrawSliderControl(ui, *slider, {490, 100, 320, 110}, 0);
    const auto mirroredTrack = recorder.ImagesOf("GUI/ButtonBits", {122, 502, 430, 50});
    ASSERT_EQ(mirroredTrack.size(), 1u);
    // The track runs from x 490 with a width of -430, so it is drawn flipped, and 30 px down in
    // the 110 px rect.
    EXPECT_EQ(mirroredTrack[0].destination, (engine::IntRect{490, 130, -430, 50}));
    const auto backs = recorder.ImagesOf("GUI/ButtonBits", {0, 0, 114, 110});
    ASSERT_EQ(backs.size(), 1u);
    // 490 + 430 - 114 = 806 puts the 114 px back at the right end of the track, which ends at 920
    // px.
    EXPECT_EQ(backs[0].destination, (engine::IntRect{806, 100, 114, 110}));
    ASSERT_NE(recorder.FindText("80"), nullptr);
    EXPECT_EQ(recorder.FindText("80")->x, 490);
    EXPECT_EQ(recorder.FindText("80")->y, 196);
    EXPECT_EQ(recorder.FindText("80")->alignment, game::kAlignLeft) << "the value reads over the track";
}

TEST_F(ScreenTest, SaveSlotButtonReadsItsFieldsWithinTheirSizes) {
    ui.art[game::kArtButtonBits] = loader.Load("GUI/ButtonBits");
    const std::string description = "Campaign";  // fills its field: no terminating zero
    // The map field ends at its zero, so the 'x' after it is never read. The description and date
    // fill their fields completely.
    profile.slots[1] = {true, std::vector<char>(description.begin(), description.end()), {'M', 'a', 'p', '\0', 'x'},
                        {'1', '2', '-', '0', '1'}};
    RecordingZone zone(ui);
    const engine::DialogControl& button = *zone.GetWindow()->FindControl(40);
    const engine::IntRect rect{40, 100, 430, 110};

    // The last two arguments name slot 1 and slot 1, so this slot is the selected one and its
    // plate is drawn lit.
    game::DrawSaveSlotButton(ui, button, rect, 1, 1);
    EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", {168, 0, 384, 112}).size(), 2u);  // selected: lit
    // The three fields are drawn at 40 + 120 = 160, starting at y 134 and 23 px apart.
    const std::vector<std::pair<std::string, int>> lines = {{"Campaign", 134}, {"Map", 157}, {"12-01", 180}};
    for (const auto& [text, y] : lines) {
        const DrawEntry* entry = recorder.FindText(text);
        ASSERT_NE(entry, nullptr) << text;
        EXPECT_EQ(entry->x, 160);
        EXPECT_EQ(entry->y, y);
    }
    EXPECT_EQ(recorder.FindText("12-01")->colourEntry, 4);

    recorder.Clear();
    // Slot 2 holds nothing here. It shows "Empty Slot" centred at y 155, and since it is not the
    // selected slot, its plate is drawn in one pass only.
    game::DrawSaveSlotButton(ui, button, rect, 2, 1);
    EXPECT_EQ(recorder.ImagesOf("GUI/ButtonBits", {168, 0, 384, 112}).size(), 1u);
    ASSERT_NE(recorder.FindText("Empty Slot"), nullptr);
    EXPECT_EQ(recorder.FindText("Empty Slot")->y, 155);
}

}  // namespace
}  // namespace screens_test

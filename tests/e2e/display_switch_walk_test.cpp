// The display switch in a battle through the real program: started full screen on a 1600 x 1200 display,
// switched to a window on the settings screen of the pause menu, the battle is drawn and picked at the
// window's size, the turn buttons stay on the screen and work, and the next turn's announcement shows its
// walker in view, facing the way it walks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/battle_walks.h"
#include "engine/platform/engine_root.h"
#include "engine/platform/windows_engine.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/scene_view.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/display_mode.h"
#include "game/core/engine_announcer_scene.h"
#include "game/core/game.h"
#include "game/core/scene_game_view.h"
#include "game/core/settings_file.h"
#include "game/core/turn_announcer.h"
#include "game/level/level.h"
#include "game/screens/battle_dialogs.h"
#include "game/screens/hud_zones.h"
#include "game/screens/settings_zone.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"
#include "sys/gpu_test_hooks.h"

namespace e2e {
namespace {

using game::ZoneId;

// The offscreen video driver has one display mode, its desktop's; the adapter's mode list stands in for a
// larger display, so that the full-screen back buffer and the window differ in size.
constexpr int kDisplayWidth = 1600;
constexpr int kDisplayHeight = 1200;

engine::IntRect BackBuffer() {
    const engine::Engine* engine = engine::GetEngine();
    return {0, 0, engine->GetBackBufferWidth(), engine->GetBackBufferHeight()};
}

bool Same(const engine::IntRect& a, const engine::IntRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Inside(const engine::IntRect& inner, const engine::IntRect& outer) {
    return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && inner.y + inner.height <= outer.y + outer.height;
}

// Pause menu, settings, the full-screen row, done, resume: true once the battle has the pointer again.
bool SwitchOnTheSettingsScreen(ProgramDriver& d) {
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kTopBar); }, 5 * kSeconds)) return false;
    if (!d.Click(ZoneId::kTopBar, game::kHudPause)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds)) return false;
    if (!d.Click(ZoneId::kPause, game::kPauseSettings)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kSettings); }, 2 * kSeconds)) return false;
    auto* settings = dynamic_cast<game::SettingsZone*>(d.Zones().Get(ZoneId::kSettings));
    if (settings == nullptr || !settings->GetFullScreenChoice()) return false;
    if (!d.ClickListRow(ZoneId::kSettings, game::SettingsZone::kListId, game::SettingsZone::kFullScreenRow)) return false;
    if (settings->GetFullScreenChoice()) return false;
    if (!d.Click(ZoneId::kSettings, game::SettingsZone::kDoneId)) return false;
    if (!d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds)) return false;
    if (!d.Click(ZoneId::kPause, game::kPauseResume)) return false;
    return d.WaitFor([&d] { return d.IsHumanTurn() && d.IsShown(ZoneId::kTurnButton); }, 5 * kSeconds);
}

// A live unit of the side.
game::Unit* OwnUnit(game::Team& team) {
    for (int index = 0; index < game::kMaxTeamUnits; ++index) {
        game::Unit* u = team.GetUnit(index);
        if (u != nullptr && u->GetState() != game::kUnitGone && u->CanStillAct()) return u;
    }
    return nullptr;
}

// The hex of a structure another side holds: somewhere to march to.
bool ForeignStructure(ProgramDriver& d, int human, game::HexCoord& hex) {
    game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        const game::Structure* s = structures.GetStructure(slot);
        if (s != nullptr && s->GetTeam() != human) {
            hex = s->GetHex();
            return true;
        }
    }
    return false;
}

// The announcer's camera stands at (0, 0.3, -4) looking along +Z with a vertical field of view of 30 degrees,
// its walker on the line y = z = 0: the screen point of a walker at x on a screen of that size.
void WalkerOnScreen(float x, int width, int height, int& screenX, int& screenY) {
    const float halfHeight = 4.0f * std::tan(15.0f * static_cast<float>(M_PI) / 180.0f);
    const float halfWidth = halfHeight * static_cast<float>(width) / static_cast<float>(height);
    screenX = static_cast<int>(std::lround((1.0f + x / halfWidth) * static_cast<float>(width) / 2.0f));
    screenY = static_cast<int>(std::lround((1.0f + 0.3f / halfHeight) * static_cast<float>(height) / 2.0f));
}

// In the middle of the turn's announcement: its walker is where the announcer's camera shows it on the
// window, inside the screen, and faces the way it walks. Leaves a picture of the announcement.
void ExpectAnnouncementInView(ProgramDriver& d) {
    auto* announcer = dynamic_cast<game::TurnAnnouncer*>(d.GetGame().GetAnnouncer());
    ASSERT_NE(announcer, nullptr);
    auto* scene = dynamic_cast<game::EngineAnnouncerScene*>(announcer->GetScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(d.WaitFor([announcer] { return announcer->IsShowing() && announcer->GetTimeLeft() < 1.2f; },
                          5 * kSeconds))
        << "no announcement";
    ASSERT_TRUE(scene->HasWalker());
    ASSERT_EQ(scene->GetRoot()->GetChildCount(), 1);
    const engine::SceneNode* walker = scene->GetRoot()->GetChild(0);
    const float before = walker->GetWorldMatrix().m[3][0];
    d.Frames(1);
    ASSERT_TRUE(announcer->IsShowing());
    const engine::Matrix44 placed = walker->GetWorldMatrix();
    const float x = placed.m[3][0];
    ASSERT_NE(x, before) << "the walker does not walk";
    // The models face along -Z: their third row, negated, is where they look.
    EXPECT_GT(-placed.m[2][0] * (x - before), 0.0f) << "the walker walks backwards";

    const engine::IntRect screen = BackBuffer();
    int expectedX = 0;
    int expectedY = 0;
    WalkerOnScreen(x, screen.width, screen.height, expectedX, expectedY);
    engine::SceneView* view = scene->GetSceneView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Same(view->GetViewport(), screen));
    int shownX = -1;
    int shownY = -1;
    EXPECT_EQ(view->ProjectToScreen({x, 0.0f, 0.0f}, shownX, shownY), 1) << "the walker is behind the camera";
    EXPECT_NEAR(shownX, expectedX, 2);
    EXPECT_NEAR(shownY, expectedY, 2);
    EXPECT_TRUE(expectedX > 0 && expectedX < screen.width && expectedY > 0 && expectedY < screen.height);
    d.DumpPng(Png("display_window_announcement"));
}

TEST(DisplaySwitchWalk, FromFullScreenToAWindowTheBattleIsDrawnPickedAndLaidOutAtTheWindowsSize) {
    sys::GpuHooks().displayModes =
        std::vector<sys::GpuDisplayMode>{{kDisplayWidth, kDisplayHeight, 60, sys::kFmtX8R8G8B8}};
    ProgramDriver driver;
    ASSERT_TRUE(game::WriteSettings(1));
    const int code = driver.Run([](ProgramDriver& d) {
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        ASSERT_EQ(BackBuffer().width, kDisplayWidth) << "not started full screen";
        ASSERT_EQ(BackBuffer().height, kDisplayHeight);
        d.DumpPng(Png("display_full_screen"));

        ASSERT_TRUE(SwitchOnTheSettingsScreen(d));
        EXPECT_FALSE(engine::GetEngine()->IsFullScreen());
        EXPECT_EQ(game::ReadSettings(), 0);
        const engine::IntRect screen = BackBuffer();
        ASSERT_LT(screen.width, kDisplayWidth) << "the window is as large as the display";
        EXPECT_EQ(game::GetScreenSize().width, screen.width);
        EXPECT_EQ(game::GetScreenSize().height, screen.height);
        auto* view = dynamic_cast<game::SceneGameView*>(d.GetGame().GetView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->GetSceneView(), nullptr);
        EXPECT_TRUE(Same(view->GetSceneView()->GetViewport(), screen));
        EXPECT_FLOAT_EQ(view->GetSceneView()->GetAspect(),
                        static_cast<float>(screen.width) / static_cast<float>(screen.height));
        for (const int id : {game::kHudEndTurn, game::kHudUndo}) {
            EXPECT_TRUE(Inside(d.ControlRect(ZoneId::kTurnButton, id), screen)) << "turn button " << id;
        }
        // The panels slide back in once the menu has gone.
        d.Frames(kSeconds);
        d.DumpPng(Png("display_window"));

        // A tap on a unit picks it; its move is taken back with Undo.
        const int human = d.CurrentSide();
        game::Team* team = d.GetGame().GetTeamManager()->GetCurrentTeam();
        ASSERT_NE(team, nullptr);
        game::Unit* unit = OwnUnit(*team);
        ASSERT_NE(unit, nullptr) << "the side has no unit";
        ASSERT_TRUE(BringOnScreen(d, unit->GetHexPos()));
        ASSERT_TRUE(Select(d, *unit)) << "a tap on the unit did not pick it";
        LetGo(d, *unit);
        game::HexCoord goal{};
        ASSERT_TRUE(ForeignStructure(d, human, goal));
        const game::HexCoord start = unit->GetHexPos();
        ASSERT_TRUE(MoveToward(d, *unit, goal)) << "the unit did not move";
        ASSERT_FALSE(unit->GetHexPos() == start);
        ASSERT_TRUE(d.IsEnabled(ZoneId::kTurnButton, game::kHudUndo));
        ASSERT_TRUE(d.Click(ZoneId::kTurnButton, game::kHudUndo));
        EXPECT_TRUE(d.WaitFor([&] { return unit->GetHexPos() == start; }, 5 * kSeconds)) << "Undo took nothing back";
        Settle(d);

        // The computer's turn opens with its announcement, drawn at the window's size.
        ASSERT_TRUE(EndTurn(d)) << "End turn did not hand the turn over";
        ExpectAnnouncementInView(d);
        EXPECT_TRUE(WaitForComputer(d, human)) << "the turn did not come back";
    });
    sys::ResetGpuHooks();
    EXPECT_EQ(code, 0);
    for (const std::string& finding : driver.PictureFindings()) ADD_FAILURE() << finding;
    std::printf("%s", driver.Stderr().c_str());
}

// A settings file that cannot be written (a folder stands where its temporary file goes, as a full disk
// would refuse it): the switch happens all the same, the file keeps the old mode, and the banner says it.
TEST(DisplaySwitchWalk, ASettingsFileThatCannotBeWrittenIsSaidOnTheBanner) {
    sys::GpuHooks().displayModes =
        std::vector<sys::GpuDisplayMode>{{kDisplayWidth, kDisplayHeight, 60, sys::kFmtX8R8G8B8}};
    ProgramDriver driver;
    ASSERT_TRUE(game::WriteSettings(1));
    std::filesystem::create_directories(game::SettingsPath() + ".tmp/inside");
    const int code = driver.Run([](ProgramDriver& d) {
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        ASSERT_TRUE(d.WaitFor([&d] { return !d.IsBannerShowing(); }, 30 * kSeconds));
        ASSERT_TRUE(SwitchOnTheSettingsScreen(d));
        EXPECT_FALSE(engine::GetEngine()->IsFullScreen());
        EXPECT_EQ(game::ReadSettings(), 1) << "the file keeps the old mode";
        EXPECT_TRUE(d.IsBannerShowing()) << "the failed write was not said on screen";
        d.Frames(5);
        d.DumpPng(Png("display_settings_not_saved"));
    });
    sys::ResetGpuHooks();
    std::filesystem::remove_all(game::SettingsPath() + ".tmp");
    EXPECT_EQ(code, 0);
    for (const std::string& finding : driver.PictureFindings()) ADD_FAILURE() << finding;
    const std::string said = driver.Stderr();
    EXPECT_NE(said.find("cannot write"), std::string::npos) << said;
}

// A size a window manager gives the window: no display mode's, and larger than the 960 x 640 the screens
// are laid out on.
constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// The controls of the battle answer where they show on the window: each stands inside the screen, and the
// driver's clicks land where the picture puts them on the window (the picture is scaled to the window when
// the two differ in size). The pause button, the pause menu's Resume and the End Turn button each do their
// work there, and a tap on a unit still picks it. Pictures named after the case.
void ExpectControlsAnswerWhereTheyShow(ProgramDriver& d, const std::string& name) {
    auto* desktop = dynamic_cast<engine::WindowsEngine*>(engine::GetEngine());
    ASSERT_NE(desktop, nullptr);
    d.Frames(kSeconds);
    int clientWidth = 0;
    int clientHeight = 0;
    desktop->GetAppWindow().GetClientSize(clientWidth, clientHeight);
    const engine::IntRect screen = BackBuffer();
    std::printf("%s: window %d x %d, back buffer %d x %d\n", name.c_str(), clientWidth, clientHeight, screen.width,
                screen.height);
    d.DumpPng(Png(name));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kTopBar) && d.IsShown(ZoneId::kTurnButton); }, 5 * kSeconds));
    for (const auto& [zone, id] : {std::pair{ZoneId::kTopBar, game::kHudPause}, std::pair{ZoneId::kTurnButton, game::kHudEndTurn},
                                   std::pair{ZoneId::kTurnButton, game::kHudUndo}}) {
        EXPECT_TRUE(Inside(d.ControlRect(zone, id), screen)) << "control " << id << " is drawn past the screen";
    }

    // The pause button, then Resume on the pause menu.
    ASSERT_TRUE(d.Click(ZoneId::kTopBar, game::kHudPause));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPause); }, 2 * kSeconds))
        << "the pause button did nothing where it shows";
    d.DumpPng(Png(name + "_pause"));
    ASSERT_TRUE(d.Click(ZoneId::kPause, game::kPauseResume));
    EXPECT_TRUE(d.WaitFor([&d] { return !d.Zones().Get(ZoneId::kPause)->IsShown(); }, 2 * kSeconds))
        << "Resume did nothing where it shows";
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn() && d.IsShown(ZoneId::kTurnButton); }, 5 * kSeconds));
    d.Frames(kSeconds);

    // A tap on a unit of the side picks it.
    game::Team* team = d.GetGame().GetTeamManager()->GetCurrentTeam();
    ASSERT_NE(team, nullptr);
    game::Unit* unit = OwnUnit(*team);
    ASSERT_NE(unit, nullptr) << "the side has no unit";
    ASSERT_TRUE(BringOnScreen(d, unit->GetHexPos()));
    EXPECT_TRUE(Select(d, *unit)) << "a tap on the unit did not pick it";
    LetGo(d, *unit);

    // End Turn asks for its confirmation, and the turn passes.
    const int human = d.CurrentSide();
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kTurnButton); }, 5 * kSeconds));
    ASSERT_TRUE(d.Click(ZoneId::kTurnButton, game::kHudEndTurn));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kEndTurnConfirm); }, 2 * kSeconds))
        << "End Turn did nothing where it shows";
    d.DumpPng(Png(name + "_end_turn"));
    ASSERT_TRUE(d.Click(ZoneId::kEndTurnConfirm, game::kEndTurnYes));
    EXPECT_TRUE(d.WaitFor([&] { return d.CurrentSide() != human; }, 90 * kSeconds)) << "the turn did not pass";
}

// The window's size events, taken out of the queue.
int DropSizeEvents(void* /*unused*/, SDL_Event* event) {
    const bool size = event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                         event->window.event == SDL_WINDOWEVENT_RESIZED);
    return size ? 0 : 1;
}

// The window resized from outside to width x height, as a window manager does it, in the middle of a battle
// (on the program's thread, after a frame). With heard, the program hears of it by the window's size event
// and its back buffer follows the window; without, the event never reaches it and the back buffer keeps its
// size, drawn scaled into the window. The window must come to the expected size.
void ResizeInTheBattle(bool heard, const std::string& name, int width = kWidth, int height = kHeight,
                       int expectedWidth = kWidth, int expectedHeight = kHeight) {
    ProgramDriver driver;
    ASSERT_TRUE(game::WriteSettings(0));
    bool resize = false;
    driver.SetFrameCheck([&resize, heard, width, height] {
        if (!resize) return;
        resize = false;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, width, height);
        if (!heard) SDL_FilterEvents(DropSizeEvents, nullptr);
    });
    const int code = driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        ASSERT_FALSE(engine::GetEngine()->IsFullScreen());
        auto* desktop = dynamic_cast<engine::WindowsEngine*>(engine::GetEngine());
        ASSERT_NE(desktop, nullptr);
        int clientWidth = 0;
        int clientHeight = 0;
        desktop->GetAppWindow().GetClientSize(clientWidth, clientHeight);
        ASSERT_NE(clientWidth, width) << "the window already has the size the walk gives it";
        resize = true;
        d.Frames(10);
        ASSERT_TRUE(d.WaitFor(
            [&] {
                desktop->GetAppWindow().GetClientSize(clientWidth, clientHeight);
                return clientWidth == expectedWidth && clientHeight == expectedHeight;
            },
            2 * kSeconds))
            << "the window is " << clientWidth << " x " << clientHeight;
        if (heard) {
            // The back buffer, and the screens laid out in it, follow the window.
            d.Frames(5);
            EXPECT_TRUE(Same(BackBuffer(), {0, 0, expectedWidth, expectedHeight}));
            EXPECT_EQ(game::GetScreenSize().width, expectedWidth);
            EXPECT_EQ(game::GetScreenSize().height, expectedHeight);
        }
        ExpectControlsAnswerWhereTheyShow(d, name);
    });
    EXPECT_EQ(code, 0);
    for (const std::string& finding : driver.PictureFindings()) ADD_FAILURE() << finding;
    std::printf("%s", driver.Stderr().c_str());
}

// A window that the window manager resizes to 1000 x 700, a size no display mode has: the back buffer follows
// the window, and the battle's windows are laid out for it.
TEST(DisplaySwitchWalk, AWindowResizedFromOutsideAnswersWhereItsControlsShow) {
    ResizeInTheBattle(true, "display_resized");
}

// The same resize unheard: the battle is drawn scaled into the window, and its controls answer where they
// show, as its map does.
TEST(DisplaySwitchWalk, ABackBufferScaledIntoAResizedWindowAnswersWhereItsControlsShow) {
    ResizeInTheBattle(false, "display_resized_scaled");
}

// A window the window manager would make 900 x 600 keeps the 960 x 640 the screens are laid out on, and so
// does its back buffer: nothing of the battle's screens is cut.
TEST(DisplaySwitchWalk, AWindowKeepsTheSizeTheScreensAreLaidOutOn) {
    ResizeInTheBattle(true, "display_held", 900, 600, 960, 640);
}

}  // namespace
}  // namespace e2e

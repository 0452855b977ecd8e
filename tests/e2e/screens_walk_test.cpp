// Every screen the player can reach opened once through the real program, with a picture of each in the
// build folder: the main menu and its screens, the setups with the map picker and match options, the
// campaign map with the campaign picker and the difficulty, the comic, and in the mission the pause menu
// with its objective, settings, save and quit screens; then a skirmish's shop and a pass-and-play battle's
// match result. The walk fails on any text
// drawn as "No String", any checkerboard of a missing texture, any GL error and any report of something
// missing on stderr. It runs full screen on a 1280 x 800 display, so that the screens leave room around
// their 960 x 640 dialogs, where the menu picture shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "e2e/frame_audit.h"
#include "e2e/screen_tour.h"
#include "game/core/settings_file.h"
#include "sys/gpu_test_hooks.h"

namespace e2e {
namespace {

TEST(ScreensWalk, EveryScreenOpensAndLeavesAPicture) {
    sys::GpuHooks().displayModes = std::vector<sys::GpuDisplayMode>{{1280, 800, 60, sys::kFmtX8R8G8B8}};
    ProgramDriver driver;
    ASSERT_TRUE(game::WriteSettings(1));
    FrameAudit audit(driver);
    const int code = driver.Run([](ProgramDriver& d) { TourEveryScreen(d, true); });
    sys::ResetGpuHooks();
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", driver.Stderr().c_str());
}

}  // namespace
}  // namespace e2e

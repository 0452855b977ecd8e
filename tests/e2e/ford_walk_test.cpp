// The Crossing, the campaign's second mission, through the real program: its ford shows as shallow water that
// a player tells from the deep river around it, and the soldiers in it, the enemy's grunts lying down and a
// trooper standing, show above its water and whole, as on the land beside it, in the battle's view and in the
// close-up of an attack on a grunt in the ford.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/battle_orders.h"
#include "e2e/battle_walks.h"
#include "e2e/campaign_walks.h"
#include "e2e/frame_audit.h"
#include "engine/core/matrix.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_map_source.h"
#include "game/core/campaign.h"
#include "game/core/game.h"
#include "game/core/game_view.h"
#include "game/level/camera_controller.h"
#include "game/level/level.h"
#include "game/units/move_orders.h"
#include "game/units/unit.h"

namespace e2e {
namespace {

constexpr int kTheCrossing = 1;

game::HexCoord Hex(const char* label) {
    game::HexCoord hex{};
    game::ParseHexLabel(label, hex);
    return hex;
}

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

ScreenPoint Project(ProgramDriver& d, const engine::Vec3& point) {
    ScreenPoint p;
    d.GetGame().GetView()->ProjectToScreen(point, p.x, p.y);
    return p;
}

// The mean colour of the picture's pixels in the square around the point, each channel 0..255.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb MeanAround(const Picture& picture, ScreenPoint at, int half) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = std::max(0, at.y - half); y <= std::min(picture.height - 1, at.y + half); ++y) {
        for (int x = std::max(0, at.x - half); x <= std::min(picture.width - 1, at.x + half); ++x) {
            const std::uint32_t c = picture.At(x, y);
            r += (c >> 16) & 0xFF;
            g += (c >> 8) & 0xFF;
            b += c & 0xFF;
            ++n;
        }
    }
    if (n == 0) return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// The pixels of the enemy's red (its team colour 0xFF3C3C, as lit) in the square around the point: what
// shows of one of its grunts, whose helmet, tunic, arms and legs wear it. Nothing of the ground, the water,
// the sand or the roads is that red.
int RedPixels(const Picture& picture, ScreenPoint at, int half) {
    int count = 0;
    for (int y = std::max(0, at.y - half); y <= std::min(picture.height - 1, at.y + half); ++y) {
        for (int x = std::max(0, at.x - half); x <= std::min(picture.width - 1, at.x + half); ++x) {
            const std::uint32_t c = picture.At(x, y);
            const int r = static_cast<int>((c >> 16) & 0xFF);
            const int g = static_cast<int>((c >> 8) & 0xFF);
            const int b = static_cast<int>(c & 0xFF);
            count += r > 70 && r * 10 > g * 18 && r * 10 > b * 18;
        }
    }
    return count;
}

// How many pixels a length of the world lying on the ground at the point covers on the screen, the longest
// of the two ground directions: the scale of the view there.
int PixelsFor(ProgramDriver& d, const engine::Vec3& at, float length) {
    const ScreenPoint o = Project(d, at);
    const ScreenPoint a = Project(d, {at.x + length, at.y, at.z});
    const ScreenPoint b = Project(d, {at.x, at.y, at.z + length});
    return static_cast<int>(std::max(std::hypot(a.x - o.x, a.y - o.y), std::hypot(b.x - o.x, b.y - o.y)));
}

// True when the level model has a surface over the unit's feet: within 0.3 above where it stands, at its
// hex centre (the game's own test of a box against the level, as lines of sight use it).
bool LevelOverFeet(ProgramDriver& d, const game::Unit& unit) {
    const engine::Vec3 feet = unit.GetWorldPos();
    engine::Matrix44 box;
    box.SetRow(3, {feet.x, feet.y + 0.152f, feet.z});
    return d.GetGame().BoxTouchesLevel(box, {0.05f, 0.15f, 0.05f});
}

// The computer side's unit walks out of turn along a route to the hex, as a mission's script walks a unit
// (beyond a day's movement), and comes to rest there (a grunt lies down again): true once it does.
bool WalkTo(ProgramDriver& d, game::Unit& unit, game::HexCoord hex) {
    game::HexPath route;
    if (!d.GetGame().GetLevel()->GetHexMap().FindRoute(unit.GetHexPos(), hex, route, unit.GetType(), 0, false)) {
        return false;
    }
    unit.SetScripted(true);
    if (unit.QueueOrder(std::make_unique<game::FollowPathOrder>(route)) == nullptr) return false;
    const bool arrived = d.WaitFor(
        [&] { return unit.GetHexPos() == hex && unit.GetState() == game::kUnitIdle && unit.GetOrderCount() == 0; },
        60 * kSeconds);
    unit.SetScripted(false);
    d.Frames(3 * kSeconds);
    return arrived;
}

TEST(FordWalk, TheCrossingsFordIsShallowWaterAndTheSoldiersInItShowWholeAboveIt) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const int code = driver.Run(
        [](ProgramDriver& d) {
            ASSERT_TRUE(OpenCampaignMap(d));
            game::Campaign* campaign = TheCampaign(d);
            ASSERT_NE(campaign, nullptr);
            campaign->SelectMission(kTheCrossing);
            PlaySelectedMission(d, false);
            const int human = d.CurrentSide();
            const game::HexMap& map = d.GetGame().GetLevel()->GetHexMap();

            // The ford (data/Campaigns/standard/Mission02): rows G to I of columns 9 to 11 across the river, the
            // road on row H; the deep river runs on above and below it.
            for (const char* label : {"G9", "G10", "G11", "H9", "H10", "H11", "I9", "I10", "I11"}) {
                ASSERT_EQ(map.GetTile(Hex(label)).terrain, game::kTerrainLand2) << label;
            }
            ASSERT_EQ(map.GetTile(Hex("F10")).terrain, game::kTerrainWater);
            ASSERT_EQ(map.GetTile(Hex("J10")).terrain, game::kTerrainWater);

            // The enemy's two grunts: one into the ford's road hex by the near bank, the other onto the road on the
            // far bank; its trooper into the ford beside them.
            std::vector<game::Unit*> grunts;
            game::Unit* trooper = nullptr;
            for (game::Unit* u : EnemyUnits(d, human)) {
                if (u->GetType() == game::UT_GRUNT) grunts.push_back(u);
                if (u->GetType() == game::UT_TROOPER) trooper = u;
            }
            ASSERT_EQ(grunts.size(), 2u);
            ASSERT_NE(trooper, nullptr);
            game::Unit& wader = *grunts[0];
            game::Unit& onLand = *grunts[1];
            ASSERT_TRUE(WalkTo(d, wader, Hex("H9")));
            ASSERT_TRUE(WalkTo(d, onLand, Hex("H12")));
            ASSERT_TRUE(WalkTo(d, *trooper, Hex("I10")));

            // Nothing of the level lies over the feet of the soldiers in the ford: its water is under them.
            EXPECT_FALSE(LevelOverFeet(d, wader)) << "the grunt in the ford lies under its water";
            EXPECT_FALSE(LevelOverFeet(d, *trooper)) << "the trooper in the ford stands in its water";
            EXPECT_FALSE(LevelOverFeet(d, onLand));

            d.Wheel(4);
            ASSERT_TRUE(BringOnScreen(d, Hex("H10")));
            d.Frames(30);
            const std::string path = Png("ford_crossing");
            ASSERT_TRUE(d.DumpPng(path));
            Picture picture;
            ASSERT_TRUE(ReadPicture(path, picture));

            // The ford's water, where nothing stands on it, against the river's above and below it: shallows of
            // another, paler colour.
            const engine::Vec2 ford = game::HexToWorld(Hex("G10"));
            const Rgb shallows =
                MeanAround(picture, Project(d, {ford.x, map.GetStandingHeight(Hex("G10")), ford.y}), 4);
            for (const char* label : {"F10", "J10"}) {
                engine::Vec3 surface;
                map.GetSurfacePoint(surface, Hex(label));
                const Rgb river = MeanAround(picture, Project(d, surface), 4);
                const int difference =
                    std::abs(shallows.r - river.r) + std::abs(shallows.g - river.g) + std::abs(shallows.b - river.b);
                std::printf("ford (%d, %d, %d), river %s (%d, %d, %d)\n", shallows.r, shallows.g, shallows.b, label,
                            river.r, river.g, river.b);
                EXPECT_GE(difference, 60) << "the ford's water looks like the river's at " << label;
                EXPECT_GT(shallows.r + shallows.g + shallows.b, river.r + river.g + river.b + 40)
                    << "the ford's water is not paler than the river's at " << label;
            }

            // The grunt lying in the ford shows as much of its red as the one lying on the land.
            const engine::Vec3 waderAt = wader.GetWorldPos();
            const engine::Vec3 landAt = onLand.GetWorldPos();
            const int half = std::max(8, PixelsFor(d, waderAt, 0.5f));
            const int inFord = RedPixels(picture, Project(d, waderAt), half);
            const int ashore = RedPixels(picture, Project(d, landAt), half);
            std::printf("grunt red pixels: in the ford %d, on the land %d (square of %d)\n", inFord, ashore,
                        2 * half + 1);
            EXPECT_GT(ashore, 20) << "no grunt to compare with on the land";
            EXPECT_GE(inFord * 10, ashore * 6) << "the grunt in the ford shows " << inFord << " red pixels, the one "
                                               << "on the land " << ashore;

            // The player's trooper walks the road up to the ford and attacks the grunt in it: in the close-up
            // the grunt lies on the water, whole.
            game::Team* own = CurrentTeam(d);
            ASSERT_NE(own, nullptr);
            game::Unit* attacker = nullptr;
            for (const int id : OwnUnitIds(*own)) {
                game::Unit* u = LiveUnit(*own, id);
                if (u->GetType() == game::UT_TROOPER && u->GetHexPos() == Hex("H5")) attacker = u;
            }
            ASSERT_NE(attacker, nullptr);
            ASSERT_TRUE(MoveToward(d, *attacker, Hex("H9"), true));
            ASSERT_EQ(game::HexDistance(attacker->GetHexPos(), wader.GetHexPos()), 1);
            ASSERT_TRUE(Select(d, *attacker));
            ASSERT_TRUE(wader.IsTargetMarked());
            d.Frames(10);
            ASSERT_TRUE(d.DumpPng(Png("ford_attack_marks")));
            ASSERT_TRUE(d.ClickHex(wader.GetHexPos()));
            game::CameraController* camera = d.GetGame().GetCameraController();
            ASSERT_TRUE(d.WaitFor([camera] { return camera->GetMode() == game::kCameraBattleZoom; }, 10 * kSeconds))
                << "no close-up of the attack";
            d.Frames(10);
            ASSERT_EQ(camera->GetMode(), game::kCameraBattleZoom) << "the close-up ended before its picture";
            const std::string closePath = Png("ford_attack_closeup");
            ASSERT_TRUE(d.DumpPng(closePath));
            Picture close;
            ASSERT_TRUE(ReadPicture(closePath, close));
            const engine::Vec3 target = wader.GetWorldPos();
            const int length = PixelsFor(d, target, 0.7f);
            const int red = RedPixels(close, Project(d, target), length);
            std::printf("close-up: grunt red pixels %d, its length %d pixels\n", red, length);
            // A lying grunt, 0.7 long and about 0.15 wide, shows red over most of that; its helmet alone, a
            // tenth of its length across, over about a hundredth of the square of its length.
            EXPECT_GE(red * 20, length * length) << "the grunt in the close-up shows " << red << " red pixels";
            Settle(d);
        },
        60 * 60 * 20);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", driver.Stderr().c_str());
}

}  // namespace
}  // namespace e2e

// The announcer's walker over the game's battle rules: no id of the battle, no place in any team, and a model
// made by the scene views units use, hung in the announcer's own scene.
#include <cmath>
#include <string>
#include <utility>

#include "engine/scene/scene_node.h"
#include "engine/scene/scene_view.h"
#include "game/battle/battle_context.h"
#include "game/core/engine_announcer_scene.h"
#include "game/core/turn_announcer.h"
#include "game/units/scene_unit_view_factory.h"
#include "game/units/unit.h"
#include "game_fixture.h"
#include "support/null_render_target.h"

namespace core_test {
namespace {

class AnnouncerSceneTest : public GameTest {};

// The walker is a picture: it spends none of the game's unit ids, so that announcements can always be made,
// even once the battle has handed out the largest id. The counter is the real game's.
TEST_F(AnnouncerSceneTest, AWalkerTakesNoIdOfTheBattleAndIsMadeAtTheLargestId) {
    for (const int raise : {0, kMaxUnitId - 1, kMaxUnitId}) {
        SCOPED_TRACE(raise);
        game->RaiseUnitIdCounter(raise);
        const int last = game->GetUnitIdCounter();
        EngineAnnouncerScene scene(*game);
        EXPECT_FALSE(scene.HasWalker());
        for (int kind : {1, 4, 2}) {
            ASSERT_TRUE(scene.CreateWalker(5, kind));
            EXPECT_TRUE(scene.HasWalker());
            scene.PlaceWalker(-3.5f, 90.0f);
        }
        EXPECT_EQ(game->GetUnitIdCounter(), last) << "no id was spent";
        scene.DeleteWalker();
        EXPECT_FALSE(scene.HasWalker());
    }
    EXPECT_EQ(game->GetTeamManager(), nullptr) << "the walker belongs to no battle team";
}

// At the largest id handed out, a turn's announcement is made with its walker and ends on its time, so that
// the turn it announces starts; the next unit of the battle still finds no id.
TEST_F(AnnouncerSceneTest, AtTheLargestIdATurnsAnnouncementStillWalksAndEnds) {
    game->RaiseUnitIdCounter(kMaxUnitId - 1);
    ASSERT_EQ(game->NextUnitId(), kMaxUnitId) << "the last id goes to a unit of the battle";
    EngineAnnouncerScene scene(*game);
    AnnouncerServices services;
    services.scene = &scene;
    TurnAnnouncer announcer(services);
    testsupport::NullRenderTarget target(960, 640);
    for (const int computer : {0, 1, 0}) {
        announcer.Show(engine::WideString("A"), computer);
        EXPECT_TRUE(scene.HasWalker());
        int frames = 0;
        while (announcer.IsShowing() && frames < 100) {
            announcer.DrawOn(target, 0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, 8) << "2 s in frames of 0.25 s: the eighth brings the time left to 0";
    }
    EXPECT_EQ(game->NextUnitId(), 0) << "no id past the largest";
}

TEST_F(AnnouncerSceneTest, ADisplaySwitchChangesOnlyTheViewportAndAspect) {
    EngineAnnouncerScene scene(*game);
    scene.Init(960, 640);
    engine::SceneView* view = scene.GetSceneView();
    ASSERT_NE(view, nullptr);
    const auto expectCamera = [view](const char* when) {
        const engine::Matrix44& camera = view->GetViewTransform().GetMatrix();
        EXPECT_FLOAT_EQ(camera.m[3][0], 0.0f) << when;
        EXPECT_FLOAT_EQ(camera.m[3][1], 0.3f) << when;
        EXPECT_FLOAT_EQ(camera.m[3][2], -4.0f) << when;
        EXPECT_FLOAT_EQ(view->GetViewTransform().GetFov(), 30.0f) << when;
        EXPECT_FLOAT_EQ(view->GetNear(), 0.1f) << when;
        EXPECT_FLOAT_EQ(view->GetFar(), 50.0f) << when;
    };
    expectCamera("made");

    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{960, 640}, std::pair{1600, 1200}}) {
        scene.Relayout(width, height);
        const engine::IntRect viewport = view->GetViewport();
        EXPECT_EQ(viewport.x, 0);
        EXPECT_EQ(viewport.y, 0);
        EXPECT_EQ(viewport.width, width);
        EXPECT_EQ(viewport.height, height);
        EXPECT_FLOAT_EQ(view->GetAspect(), static_cast<float>(width) / static_cast<float>(height));
        expectCamera("after a switch");
        // The middle of the walk (x 0) shows in the screen's middle column, below the camera's height.
        view->UpdateFrustum();
        int x = -1;
        int y = -1;
        EXPECT_EQ(view->ProjectToScreen({0.0f, 0.0f, 0.0f}, x, y), 1) << width << " x " << height;
        EXPECT_NEAR(x, width / 2, 1);
        EXPECT_GT(y, height / 2);
        EXPECT_LT(y, height);
    }
}

// The nodes of a tree named like the path, depth first.
int CountNamed(const engine::SceneNode* node, const std::string& name) {
    if (node == nullptr) return 0;
    int count = node->GetName().EqualsNarrow(name.c_str()) ? 1 : 0;
    for (int i = 0; i < node->GetChildCount(); ++i) count += CountNamed(node->GetChild(i), name);
    return count;
}

// The unit views over small generated prototypes: a model is a group named by its path, an effect an
// emitter. The battle's world node is the test's.
class SceneWalkerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        FreeUnitAssets();
        world = engine::SceneNode::Init(engine::kNodeGroup, "MainWorld");
        UnitSceneHooks hooks;
        hooks.worldNode = [this] { return world; };
        hooks.loadContainer = [](const char* path) {
            const bool effect = std::string(path).rfind("Particles/", 0) == 0;
            return engine::SceneNode::Init(effect ? engine::kNodeEmitter : engine::kNodeGroup, path);
        };
        factory = std::make_unique<SceneUnitViewFactory>(std::move(hooks));
        ASSERT_EQ(LoadUnitAssets(*game, factory.get()), 1);
    }
    void TearDown() override {
        scene.reset();
        FreeUnitAssets();
        factory.reset();
        world->Destroy();
        GameTest::TearDown();
    }

    engine::SceneNode* world = nullptr;
    std::unique_ptr<SceneUnitViewFactory> factory;
    std::unique_ptr<EngineAnnouncerScene> scene;
};

TEST_F(SceneWalkerTest, TheWalkerHangsInTheAnnouncersSceneWithItsTrackSmoke) {
    scene = std::make_unique<EngineAnnouncerScene>(*game);
    scene->Init(320, 200);
    engine::SceneNode* root = scene->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetName().EqualsNarrow("AnnouncerWorld"));

    // Types 3 to 7 are land vehicles: each walks with its track smoke hung under its model.
    ASSERT_TRUE(scene->CreateWalker(UT_HEAVY_TANK, 1));
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(world->GetChildCount(), 0) << "the walker is not in the battle's scene";
    const engine::SceneNode* model = root->GetChild(0);
    EXPECT_FLOAT_EQ(model->GetWorldMatrix().m[3][0], -10000.0f) << "far off until the first frame";
    EXPECT_EQ(CountNamed(model, "Particles/tank_track_smoke"), 1);

    scene->PlaceWalker(2.5f, -90.0f);
    EXPECT_FLOAT_EQ(root->GetChild(0)->GetWorldMatrix().m[3][0], 2.5f);

    // A new announcement replaces the walker; a soft target carries no smoke.
    ASSERT_TRUE(scene->CreateWalker(UT_TROOPER, 4));
    ASSERT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(CountNamed(root, "Particles/tank_track_smoke"), 0);
    scene->DeleteWalker();
    EXPECT_EQ(root->GetChildCount(), 0);
}

TEST_F(SceneWalkerTest, TheWalkerFacesTheWayItWalksOnBothSides) {
    scene = std::make_unique<EngineAnnouncerScene>(*game);
    scene->Init(960, 640);
    AnnouncerServices services;
    services.scene = scene.get();
    TurnAnnouncer announcer(services);
    testsupport::NullRenderTarget target(960, 640);
    for (const int computer : {0, 1}) {
        announcer.Show(engine::WideString("A"), computer);
        announcer.DrawOn(target, 0.5f);
        ASSERT_EQ(scene->GetRoot()->GetChildCount(), 1);
        const engine::SceneNode* model = scene->GetRoot()->GetChild(0);
        const float before = model->GetWorldMatrix().m[3][0];
        announcer.DrawOn(target, 0.5f);
        const engine::Matrix44& placed = model->GetWorldMatrix();
        const float walked = placed.m[3][0] - before;
        ASSERT_NEAR(std::abs(walked), 1.5f, 1e-4f) << "a quarter of the walk of 6";
        // The models face along -Z: their third row, negated, is where they look.
        const engine::Vec3 facing{-placed.m[2][0], -placed.m[2][1], -placed.m[2][2]};
        EXPECT_NEAR(facing.x, walked > 0.0f ? 1.0f : -1.0f, 1e-4f) << "computer side " << computer;
        EXPECT_NEAR(facing.z, 0.0f, 1e-4f) << "computer side " << computer;
        EXPECT_EQ(walked > 0.0f, computer == 0) << "the human side walks rightwards";
    }
}

}  // namespace
}  // namespace core_test

// The level's scene over in-memory models: the "/Map" container under the world node with its "MapTopTree"
// node, the reach marker standing on the tile to reach, the crater sheet's quads in the blended draw list, a
// missing effect or texture leaving only its own part out, a missing model failing the level, and nothing left
// after the level goes.
#include "game/level/scene_level_presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/scene/billboard_list.h"
#include "engine/scene/render_queue.h"
#include "engine/scene/scene_node.h"
#include "level_fakes.h"

namespace level_test {
namespace {

// The mission's win section holds a cash goal and a reach-tile entry for D4; the first test
// expects the reach marker at D4's level point.
constexpr const char* kReachMission = "[WIN]\nWLC_CASHGRAB, 5000\nWLC_REACHTILE_ANY, D4\n[ENDWIN]\n";

// Builds a world node and a flare effect node, fills the texture table and points the battle at
// sceneLevel, so the level being driven is the one that owns the presenter.
class SceneLevelPresenterTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The presenter creates its materials through this library when a level loads, so the
        // library is set up first and freed last in TearDown.
        ASSERT_TRUE(engine::GetMaterialLib().Init(256, nullptr));
        world = engine::SceneNode::Init(engine::kNodeGroup, "MainWorld");
        flare = engine::SceneNode::Init(engine::kNodeGroup, "ComboFlare");
        // These ids are the values the crater test reads back from the materials; erasing an entry
        // makes loadTexture answer 0 for that name.
        textures = {{kCraterTexture, 11}, {kCraterNormals, 12}, {kShadowTexture, 13}};
        battle.level = &sceneLevel;
    }
    void TearDown() override {
        // The level goes first so it removes its nodes from the world while the world still
        // exists; battle.level is then pointed back at the fixture's own level before the base
        // TearDown runs.
        sceneLevel.Destroy();
        battle.level = &level;
        presenter.Release();
        flare->Destroy();
        world->Destroy();
        LevelTest::TearDown();
        engine::GetMaterialLib().Free();
    }

    // A group holding the ground and, below a second group, the tree layer.
    static engine::SceneNode* MapModel() {
        // The root carries the same path the hook is asked for, and the tree layer is two levels
        // down with a prefix before "MapTopTree".
        engine::SceneNode* root = engine::SceneNode::Init(engine::kNodeGroup, "Levels/Test/Map");
        root->AddChild(engine::SceneNode::Init(engine::kNodeGroup, "Ground"));
        engine::SceneNode* props = engine::SceneNode::Init(engine::kNodeGroup, "Props");
        root->AddChild(props);
        props->AddChild(engine::SceneNode::Init(engine::kNodeGroup, "Map01_MapTopTree"));
        return root;
    }

    void Load(const char* mission) {
        // Writes a land source of size 10 and the mission into the in-memory data, then requires
        // the load to succeed.
        WriteLevel(data, "Test", LandSource(10, ""), mission);
        ASSERT_TRUE(sceneLevel.Load("Levels/Test", &diagnostics));
    }

    engine::SceneNode* world = nullptr;
    engine::SceneNode* flare = nullptr;
    // Tests clear these before Load so that the hooks answer null for the model or the effect.
    bool hasModel = true;
    bool hasFlare = true;
    std::map<std::string, int> textures;
    // Each container name the presenter asks for is recorded, so a test can check that it asked
    // exactly once and for which path.
    std::vector<std::string> containersAsked;
    // The hooks are built by a lambda that runs at once and capture this, so they read world,
    // flare, hasModel, hasFlare and textures at call time. These members are declared above the
    // presenter and are constructed first.
    SceneLevelPresenter presenter{[this] {
        LevelSceneHooks hooks;
        hooks.worldNode = [this] { return world; };
        hooks.loadContainer = [this](const char* name) -> engine::SceneNode* {
            containersAsked.emplace_back(name);
            // Each call builds a fresh model; any other name, or hasModel false, gives null.
            return hasModel && std::string(name) == "Levels/Test/Map" ? MapModel() : nullptr;
        };
        hooks.findEffect = [this](const char* name) -> const engine::SceneNode* {
            return hasFlare && std::string(name) == "Particles/ComboFlare" ? flare : nullptr;
        };
        hooks.loadTexture = [this](const char* name) {
            const auto found = textures.find(name);
            return found != textures.end() ? found->second : 0;
        };
        return hooks;
    }()};
    // Declared after presenter, so the pointer it receives refers to a member that is already
    // constructed.
    Level sceneLevel{battle, levelServices, &presenter};
    engine::RenderQueue queue{64};
};

TEST_F(SceneLevelPresenterTest, TheModelHangsUnderTheWorldWithItsTopTreeAndTheReachMarkerOnTheTile) {
    Load(kReachMission);
    // The load asks for exactly one container, the level folder plus "/Map".
    ASSERT_EQ(containersAsked, std::vector<std::string>{"Levels/Test/Map"});
    engine::SceneNode* model = presenter.GetModelNode();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetParent(), world);

    engine::SceneNode* tree = presenter.GetMapTopTree();
    ASSERT_NE(tree, nullptr) << "found by a part of its name, two levels down";
    EXPECT_TRUE(tree->GetName().EqualsNarrow("Map01_MapTopTree"));
    sceneLevel.SetMapTopTreeVisible(false);
    EXPECT_EQ(tree->GetFlags() & engine::kNodeActive, 0u);
    sceneLevel.SetMapTopTreeVisible(true);
    EXPECT_NE(tree->GetFlags() & engine::kNodeActive, 0u);

    // The first reach entry places one copy of the flare, turned upright, at the tile's level point.
    engine::SceneNode* marker = presenter.GetReachMarker();
    ASSERT_NE(marker, nullptr);
    // The marker is a copy of the effect, not the flare node itself, and it hangs under the world.
    EXPECT_NE(marker, flare);
    EXPECT_EQ(marker->GetParent(), world);
    engine::Vec3 point;
    sceneLevel.GetHexMap().GetLevelPoint(point, L("D4"));
    const engine::Matrix44& placed = marker->GetLocalMatrix();
    // Row 3 of the local matrix holds the translation, which must equal D4's level point.
    EXPECT_FLOAT_EQ(placed.m[3][0], point.x);
    EXPECT_FLOAT_EQ(placed.m[3][1], point.y);
    EXPECT_FLOAT_EQ(placed.m[3][2], point.z);
    // After a quarter turn about x the y axis has no y part left and a z part of length 1; the
    // sign of that part is not checked.
    EXPECT_NEAR(placed.m[1][1], 0.0f, 1e-6f) << "turned a quarter about x";
    EXPECT_NEAR(std::abs(placed.m[1][2]), 1.0f, 1e-6f);
    // Showing the marker again at another tile keeps the same node.
    presenter.ShowReachMarker(L("B2"), {});
    EXPECT_EQ(presenter.GetReachMarker(), marker) << "placed once";

    // Destroying the level removes both world children, drops the model and crater list, and
    // leaves no material under the path "Craters".
    sceneLevel.Destroy();
    EXPECT_EQ(world->GetChildCount(), 0) << "the model and the marker went with the level";
    EXPECT_EQ(presenter.GetModelNode(), nullptr);
    EXPECT_EQ(presenter.GetCraterList(), nullptr);
    EXPECT_EQ(engine::GetMaterialLib().FindByPath("Craters"), 0);
}

TEST_F(SceneLevelPresenterTest, GroundMarksAreQuadsOfTheCraterSheetInTheBlendedList) {
    // No mission, so no reach marker; only the ground-mark sheets are checked.
    Load(nullptr);
    const engine::MaterialDef* craters = engine::GetMaterialLib().Get(presenter.GetCraterMaterial());
    ASSERT_NE(craters, nullptr);
    // Textures 11 and 12 are the crater texture and its normals from the fixture's table; the
    // shadow material takes 13.
    EXPECT_EQ(craters->GetTexture(0), 11);
    EXPECT_EQ(craters->extraTexture, 12);
    EXPECT_EQ(craters->drawOrder, 900);
    EXPECT_EQ(craters->flags, 0x200u);
    EXPECT_EQ(craters->alphaTestMode, 2);
    EXPECT_EQ(craters->blendMode, 3);
    const engine::MaterialDef* shadows = engine::GetMaterialLib().Get(presenter.GetShadowMaterial());
    ASSERT_NE(shadows, nullptr);
    EXPECT_EQ(shadows->GetTexture(0), 13);
    EXPECT_EQ(shadows->drawOrder, 1);
    EXPECT_EQ(shadows->blendMode, 2);
    ASSERT_NE(presenter.GetShadowList(), nullptr);
    EXPECT_EQ(presenter.GetShadowList()->GetCapacity(), 240);
    engine::SortedBillboardList* list = presenter.GetCraterList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCapacity(), 32);

    presenter.DrawGroundMarks(sceneLevel, queue);
    // With no marks nothing is put into the blended list (index 1).
    EXPECT_EQ(queue.GetDrawList(1).Count(), 0) << "no marks, nothing queued";

    // Kinds 1 and 0 each leave one mark; kind 7 leaves none, as the count below shows.
    sceneLevel.AddCrater(1, {1.0f, 0.5f, 2.0f});
    sceneLevel.AddCrater(0, {3.0f, 0.0f, 4.0f});
    sceneLevel.AddCrater(7, {9.0f, 9.0f, 9.0f});
    presenter.DrawGroundMarks(sceneLevel, queue);
    // The list still holds 2 items after two calls, so each call empties it before filling; the
    // queue is never cleared, so each call adds one draw entry.
    presenter.DrawGroundMarks(sceneLevel, queue);  // each frame refills the list
    ASSERT_EQ(list->GetCount(), 2) << "one crater, one scorch mark; other kinds leave none";
    const GroundMark& crater = sceneLevel.GetGroundMark(1, 0);
    const engine::BillboardSprite& first = list->GetItem(0);
    EXPECT_FLOAT_EQ(first.position.x, 1.0f);
    EXPECT_FLOAT_EQ(first.position.z, 2.0f);
    EXPECT_FLOAT_EQ(first.angle, crater.angle);
    // Each sheet cell is a quarter wide and high: variant % 4 picks the column and variant / 4 the
    // row. For example variant 5 gives uMin 0.25 and, for a crater, vMin 0.25 + 0.5 = 0.75.
    EXPECT_FLOAT_EQ(first.uMin, static_cast<float>(crater.variant % 4) * 0.25f);
    EXPECT_FLOAT_EQ(first.vMin, static_cast<float>(crater.variant / 4) * 0.25f + 0.5f) << "craters: lower half";
    EXPECT_FLOAT_EQ(first.uMax - first.uMin, 0.25f);
    EXPECT_FLOAT_EQ(first.vMax - first.vMin, 0.25f);
    EXPECT_FLOAT_EQ(first.sizeX, 0.8f);
    const GroundMark& scorch = sceneLevel.GetGroundMark(0, 0);
    // The scorch mark (kind 0) uses the same cells without the 0.5 offset.
    EXPECT_FLOAT_EQ(list->GetItem(1).vMin, static_cast<float>(scorch.variant / 4) * 0.25f) << "upper half";

    engine::DrawList& blended = queue.GetDrawList(1);
    // Two entries, one from each DrawGroundMarks call above, both pointing at the same list.
    ASSERT_EQ(blended.Count(), 2);
    EXPECT_EQ(blended.Get(0).kind, static_cast<std::uint32_t>(engine::kEntrySortedBillboards));
    EXPECT_EQ(blended.Get(0).object, list);
    EXPECT_EQ(blended.Get(0).flags, 2050u);
    // Nothing goes to the draw list at index 0.
    EXPECT_EQ(queue.GetDrawList(0).Count(), 0);
}

TEST_F(SceneLevelPresenterTest, AMissingEffectOrTextureLeavesOnlyItsOwnPartOut) {
    // Both parts are taken away before the load, so one load shows that each is left out alone.
    hasFlare = false;
    textures.erase(kCraterTexture);
    Load(kReachMission);
    ASSERT_NE(presenter.GetModelNode(), nullptr);
    // Without the flare no marker is placed, so the model is the world's only child.
    EXPECT_EQ(world->GetChildCount(), 1) << "the model alone";
    EXPECT_EQ(presenter.GetReachMarker(), nullptr);
    EXPECT_EQ(presenter.GetCraterList(), nullptr);
    // The shadow sheet does not depend on the crater texture.
    EXPECT_NE(presenter.GetShadowList(), nullptr) << "the shadow sheet is there";
    sceneLevel.AddCrater(1, {1.0f, 0.0f, 1.0f});
    // A crater exists but there is no crater list, so nothing is queued.
    presenter.DrawGroundMarks(sceneLevel, queue);
    EXPECT_EQ(queue.GetDrawList(1).Count(), 0);
}

// A level without its model would be played on a ground that is not drawn: it does not load, and leaves
// nothing in the world.
TEST_F(SceneLevelPresenterTest, ALevelWhoseModelDoesNotLoadDoesNotLoad) {
    // loadContainer now answers null, so the load must fail.
    hasModel = false;
    WriteLevel(data, "Test", LandSource(10, ""), kReachMission);
    EXPECT_FALSE(sceneLevel.Load("Levels/Test", &diagnostics));
    // The container is still asked for once.
    EXPECT_EQ(containersAsked, std::vector<std::string>{"Levels/Test/Map"});
    EXPECT_EQ(presenter.GetModelNode(), nullptr);
    // Destroy after a failed load is allowed and leaves the world without children.
    sceneLevel.Destroy();
    EXPECT_EQ(world->GetChildCount(), 0);
    EXPECT_EQ(presenter.GetCraterList(), nullptr);
}

}  // namespace
}  // namespace level_test

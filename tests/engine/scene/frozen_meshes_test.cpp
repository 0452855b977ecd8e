// The copy of a subtree's meshes against box gathers over the live subtree: the same triangles for every query
// box while the scene stands still, the scene as it stood once the live one moves on, and the new scene after
// a second take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/render/material_def.h"
#include "engine/scene/box_tree.h"
#include "engine/scene/frozen_meshes.h"
#include "engine/scene/model_generators.h"
#include "engine/scene/scene_node.h"
#include "model_test_support.h"
#include "scene_test_support.h"

namespace {

using namespace engine;

const Aabb kUnit{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

Matrix44 At(float x, float y, float z) {
    Matrix44 m;
    m.m[3][0] = x, m.m[3][1] = y, m.m[3][2] = z;
    return m;
}

// A box of half size h about the query space's origin.
Aabb Around(float h) { return {{-h, -h, -h}, {h, h, h}}; }

// A query as the lines of sight ask it: a box 0.1 across and `length` long along the line from `from` to `to`,
// placed by the matrix whose rows hold the line's axes and its middle.
struct Query {
    std::string name;
    Aabb box;
    Matrix44 placement;
};

Query Line(const char* name, const Vec3& from, const Vec3& to) {
    const Vec3 along = to.Sub(from);
    const float length = along.Length();
    Matrix44 placement;
    placement.SetBasisFromDirection(along.Scale(1.0f / length));
    placement.SetRow(3, from.Add(to).Scale(0.5f));
    return {name, {{-0.05f, -0.05f, -0.5f * length}, {0.05f, 0.05f, 0.5f * length}}, placement};
}

// A level of unit cubes (12 triangles each, one box tree leaf over them, so that each triangle is tested
// exactly against the query box) under one group:
//   ground      at the origin;
//   turned      under a pivot at (4, 0, 0) turned 45 degrees about Y, itself 2 up from the pivot;
//   hidden      at (0, 0, 4), inactive;
//   unpickable  at (0, 0, -4), not pickable, with a pickable cube `inner` as its child 2 above it;
//   glass       at (-4, 0, 0), its node's material flagged out of queries;
//   pane        a floor quad of a flagged batch material at (-4, 0, 4), without a box tree.
class FrozenMeshesTest : public scenetest::ModelTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ModelTest::SetUp());
        cube = CreateBoxModel(kUnit, WideString("cube"), 0);
        auto* cubeModel = dynamic_cast<MeshModel*>(GetModelByHandle(cube));
        ASSERT_NE(cubeModel, nullptr);
        ASSERT_EQ(cubeModel->GetTriangleCount(), 12);
        auto tree = std::make_unique<BoxTree>();
        tree->nodes.push_back({cubeModel->boundsMin, cubeModel->boundsMax, BoxTree::LeafLink(0), 0});
        tree->leaves.push_back({cubeModel->boundsMin, cubeModel->boundsMax, 12u, 0});
        for (std::uint32_t i = 0; i < 12; ++i) tree->indices.push_back(i);
        cubeModel->boxTree = std::move(tree);
        flagged = GetMaterialLib().Create("glass", 0, 0, 0, 0);
        GetMaterialLib().Get(flagged)->SetFlags(0x1);
        MeshModel* pane = scenetest::BuildMesh("pane", {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}},
                                               {{0, 2, 1, flagged}, {1, 2, 3, flagged}});
        ASSERT_NE(pane, nullptr);
        root = scenetest::MakeNode(kNodeGroup, "level");
        ground = Cube(root.get(), "ground", At(0, 0, 0));
        pivot = scenetest::AddNode(root.get(), "pivot");
        Matrix44 turn;
        turn.InitRotationY(45.0f);
        turn.SetRow(3, {4, 0, 0});
        pivot->SetLocalMatrix(turn);
        turned = Cube(pivot, "turned", At(0, 2, 0));
        Cube(root.get(), "hidden", At(0, 0, 4))->SetActive(false);
        SceneNode* unpickable = Cube(root.get(), "unpickable", At(0, 0, -4));
        unpickable->SetFlags(unpickable->GetFlags() | kNodeNotPickable);
        Cube(unpickable, "inner", At(0, 2, 0));
        Cube(root.get(), "glass", At(-4, 0, 0))->SetMaterial(flagged);
        SceneNode* paneNode = scenetest::AddNode(root.get(), "pane", kNodeMesh);
        paneNode->SetPayload(pane->handle);
        paneNode->SetLocalMatrix(At(-4, 0, 4));
        root->UpdateWorldMatrix();
    }
    SceneNode* Cube(SceneNode* parent, const char* name, const Matrix44& local) {
        SceneNode* node = scenetest::AddNode(parent, name, kNodeMesh);
        node->SetPayload(cube);
        node->SetLocalMatrix(local);
        return node;
    }
    int Live(const Query& q) {
        TriangleList list;
        return SceneNode::GatherTrianglesInBox(q.box, &list, root.get(), q.placement)->GetCount();
    }
    static int Copy(const FrozenMeshes& copy, const Query& q) {
        TriangleList list;
        return copy.GatherTrianglesInBox(q.box, list, q.placement).GetCount();
    }

    int cube = 0;
    int flagged = 0;
    scenetest::NodePtr root;
    SceneNode* ground = nullptr;
    SceneNode* pivot = nullptr;
    SceneNode* turned = nullptr;
};

TEST_F(FrozenMeshesTest, TheCopyGathersWhatTheLiveSubtreeGathers) {
    // The turned cube's centre: (4, 2, 0). Turned 45 degrees, one of its vertical edges lies along X at
    // 0.5 * sqrt(2) from its axis; each side face beside that edge has one triangle holding the whole edge.
    const float corner = 0.5f * std::sqrt(2.0f);
    struct Row {
        Query query;
        int triangles;
    };
    const std::vector<Row> rows = {
        {{"around the ground cube", Around(0.6f), At(0, 0, 0)}, 12},
        {{"inside the ground cube", Around(0.2f), At(0, 0, 0)}, 0},
        {{"around the turned cube", Around(0.8f), At(4, 2, 0)}, 12},
        {{"where the turned cube's own placement alone would put it", Around(0.6f), At(0, 2, 0)}, 0},
        {{"just past the turned cube's edge", {{corner + 0.02f, -0.1f, -0.1f}, {corner + 0.5f, 0.1f, 0.1f}}, At(4, 2, 0)}, 0},
        {{"over the turned cube's edge", {{corner - 0.02f, -0.1f, -0.1f}, {corner + 0.5f, 0.1f, 0.1f}}, At(4, 2, 0)}, 2},
        {{"around the hidden cube", Around(0.6f), At(0, 0, 4)}, 0},
        {{"around the unpickable cube", Around(0.6f), At(0, 0, -4)}, 0},
        {{"around the unpickable cube's child", Around(0.6f), At(0, 2, -4)}, 12},
        {{"around the glass cube", Around(0.6f), At(-4, 0, 0)}, 0},
        {{"around the pane", Around(1.1f), At(-4, 0, 4)}, 0},
        // A line through a cube's centre along an axis meets two opposite faces at their middles, where both
        // triangles of each face meet; through the turned cube it meets two opposite edges.
        {Line("a line through the ground cube and the glass along X", {-6, 0, 0}, {2, 0, 0}), 4},
        {Line("a line through the turned cube along X", {2, 2, 0}, {6, 2, 0}), 4},
        {Line("a line through the hidden, ground and unpickable cubes along Z", {0, 0, -6}, {0, 0, 6}), 4},
        {Line("a line over every cube", {-6, 3, -6}, {6, 3, 6}), 0},
        {{"around everything", Around(10.0f), At(0, 0, 0)}, 36},
    };
    FrozenMeshes copy;
    copy.Take(root.get());
    // ground, turned, inner, glass and pane: the glass and the pane are copied with their materials left out.
    EXPECT_EQ(copy.GetMeshCount(), 5);
    for (const Row& row : rows) {
        EXPECT_EQ(Live(row.query), row.triangles) << row.query.name;
        EXPECT_EQ(Copy(copy, row.query), row.triangles) << row.query.name;
    }
}

TEST_F(FrozenMeshesTest, TheCopyKeepsTheSceneAsItStoodUntilTakenAgain) {
    const Query groundBox{"the ground cube's place", Around(0.6f), At(0, 0, 0)};
    const Query turnedBox{"the turned cube's place", Around(0.8f), At(4, 2, 0)};
    const Query movedBox{"where the turned cube goes", Around(0.8f), At(4, 2, 8)};
    const Query childBox{"where a new cube is added", Around(0.6f), At(8, 0, 0)};
    const std::vector<Query> queries = {groundBox, turnedBox, movedBox, childBox};
    FrozenMeshes copy;
    copy.Take(root.get());
    const std::vector<int> before = {12, 12, 0, 0};
    // The scene moves on: the pivot carries the turned cube 8 along Z, the ground goes inactive, a cube is
    // added to the level.
    Matrix44 moved = pivot->GetLocalMatrix();
    moved.m[3][2] += 8.0f;
    pivot->SetLocalMatrix(moved);
    ground->SetActive(false);
    Cube(root.get(), "added", At(8, 0, 0));
    root->UpdateWorldMatrix();
    const std::vector<int> after = {0, 0, 12, 12};
    for (std::size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(Live(queries[i]), after[i]) << queries[i].name;
        EXPECT_EQ(Copy(copy, queries[i]), before[i]) << queries[i].name;
    }
    FrozenMeshes again;
    again.Take(root.get());
    copy.Take(root.get());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(Copy(again, queries[i]), after[i]) << queries[i].name;
        EXPECT_EQ(Copy(copy, queries[i]), after[i]) << "taken again: " << queries[i].name;
    }
}

TEST_F(FrozenMeshesTest, TakingBringsTheWorldMatricesUpToDate) {
    // The pivot moved without its world matrices rebuilt: the copy takes it where it now stands.
    Matrix44 moved = pivot->GetLocalMatrix();
    moved.m[3][2] += 8.0f;
    pivot->SetLocalMatrix(moved);
    FrozenMeshes copy;
    copy.Take(root.get());
    EXPECT_EQ(Copy(copy, {"the turned cube's old place", Around(0.8f), At(4, 2, 0)}), 0);
    EXPECT_EQ(Copy(copy, {"the turned cube's new place", Around(0.8f), At(4, 2, 8)}), 12);
    FrozenMeshes none;
    none.Take(nullptr);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(Copy(none, {"anywhere", Around(100.0f), At(0, 0, 0)}), 0);
}

}  // namespace

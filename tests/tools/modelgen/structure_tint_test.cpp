// How much of each structure a player sees in its owner's colour. The game tints a structure by its tint
// material, whose transparent "team" swatch lets the owner's colour through; everything else keeps its paint.
// Each structure's parts, as modelgen builds them, are drawn orthographically into a depth grid from straight
// above and from the battle camera's pitch at each of its six turns, once as on a clear map and once with the
// snow caps the game switches on for a snowy one; the share of the picture that shows the team colour must be
// large enough to tell one side's building from another's at a glance in either weather.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vector.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/scene/scene_node.h"
#include "game/battle/structure_types.h"
#include "game/battle/hex_coord.h"
#include "game/level/scene_structure_presenter.h"
#include "modelgen/mesh_kit.h"
#include "modelgen/model_output.h"
#include "modelgen/part_source.h"
#include "modelgen/unit_models.h"
#include "support/build_paths.h"

namespace {

using engine::Vec3;

// One triangle as the camera sees it: its corners in the model's frame and whether it shows the team colour.
struct Face {
    Vec3 corners[3];
    bool team = false;
};

// Which of a structure's parts the game draws on a map with or without snow. A model of group nodes named and
// nested as the parts is handed to the game's structure presenter, which shows it for a structure and switches
// its snow as a map's weather does; a part is drawn while its node and every node above it are active.
std::vector<bool> ShownParts(int type, const std::vector<modelgen::PartNode>& parts, bool snow) {
    engine::MaterialLib& lib = engine::GetMaterialLib();  // the presenter's team materials and capture marker
    EXPECT_TRUE(lib.Init(64, nullptr));
    std::vector<bool> shown(parts.size(), false);
    {
        engine::SceneNode* world = engine::SceneNode::Init(engine::kNodeGroup, "MainWorld");
        game::StructureSceneHooks hooks;
        hooks.worldNode = [world] { return world; };
        game::SceneStructurePresenter presenter(hooks);
        // Each part's way down from the model's root, by child index, to find its node again in the clone.
        engine::SceneNode* prototype = engine::SceneNode::Init(engine::kNodeGroup, "Structure");
        std::vector<engine::SceneNode*> nodes;
        std::vector<std::vector<int>> ways;
        for (const modelgen::PartNode& part : parts) {
            const std::size_t parent = static_cast<std::size_t>(part.parent);
            engine::SceneNode* above = part.parent >= 0 ? nodes[parent] : prototype;
            std::vector<int> way = part.parent >= 0 ? ways[parent] : std::vector<int>{};
            way.push_back(above->GetChildCount());
            engine::SceneNode* node = engine::SceneNode::Init(engine::kNodeGroup, part.name.c_str());
            above->AddChild(node);
            nodes.push_back(node);
            ways.push_back(way);
        }
        presenter.SetStructureModel(type, prototype);
        const auto structure = game::MakeStructure(type, game::MakeHexCoord(0, 0), 1, false, nullptr, nullptr);
        presenter.OnCreated(*structure);
        presenter.SetSnow(*structure, snow);
        const game::SceneStructurePresenter::Shown* model = presenter.Find(*structure);
        EXPECT_TRUE(model != nullptr && model->model != nullptr);
        for (std::size_t i = 0; model != nullptr && model->model != nullptr && i < parts.size(); ++i) {
            const engine::SceneNode* node = model->model;
            for (const int child : ways[i]) node = node->GetChild(child);
            shown[i] = presenter.ContainsNode(*structure, node);
        }
        presenter.OnDestroyed(*structure);
        world->Destroy();
    }
    lib.Free();
    return shown;
}

// The faces of a structure's parts in the model's frame, as the game draws them on a map with or without snow.
std::vector<Face> StructureFaces(int type, bool snow) {
    modelgen::ModelOutput out("", testsupport::SourceDir() + "/data", true);
    const std::string path = game::StructureModelPath(type);
    std::vector<modelgen::PartNode> parts;
    modelgen::PartTree(out, path, "tint", &parts);
    EXPECT_TRUE(out.Faults().empty()) << path;
    const std::vector<bool> shown = ShownParts(type, parts, snow);
    // Every structure has its snow: a snowy map shows every part, a clear one leaves some out.
    const auto drawn = static_cast<std::size_t>(std::count(shown.begin(), shown.end(), true));
    if (snow) {
        EXPECT_EQ(drawn, parts.size()) << path;
    } else {
        EXPECT_LT(drawn, parts.size()) << path;
    }
    // The swatch texture is 8 swatches of 4 texels a side, so swatch 0 ("team") holds u and v below 4 / 32.
    constexpr float kTeamSwatchEnd = 4.0f / 32.0f;
    std::vector<Face> faces;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const modelgen::PartNode& part = parts[index];
        if (!shown[index]) continue;
        Vec3 offset = part.position;
        for (int parent = part.parent; parent >= 0; parent = parts[static_cast<std::size_t>(parent)].parent) {
            offset = offset + parts[static_cast<std::size_t>(parent)].position;
        }
        modelgen::MeshKit kit;
        modelgen::AddShapes(part, kit);
        const auto& mesh = kit.Mesh();
        for (const auto& triangle : mesh.triangles) {
            Face face;
            for (int c = 0; c < 3; ++c) {
                face.corners[c] = mesh.vertices[static_cast<std::size_t>(triangle.corners[c])].position + offset;
            }
            face.team = part.tinted && triangle.uv[0][0] < kTeamSwatchEnd && triangle.uv[0][1] < kTeamSwatchEnd;
            faces.push_back(face);
        }
    }
    return faces;
}

// The share of the structure's picture, seen along the direction (from the camera into the scene), that shows
// the team colour: the faces turned to the camera are drawn into a grid of 0.01-unit cells, the nearest one
// in each cell wins.
double TeamShare(const std::vector<Face>& faces, const Vec3& direction) {
    const Vec3 d = direction.Normalised();
    const Vec3 helper = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    const Vec3 right = helper.Cross(d).Normalised();
    const Vec3 up = d.Cross(right).Normalised();
    constexpr float kCell = 0.01f;
    constexpr int kSide = 400;  // 4 units across, centred on the model's origin
    std::vector<float> depth(static_cast<std::size_t>(kSide * kSide), std::numeric_limits<float>::max());
    std::vector<char> team(depth.size(), 0);
    for (const Face& face : faces) {
        const Vec3 normal = (face.corners[1] - face.corners[0]).Cross(face.corners[2] - face.corners[0]);
        if (normal.Dot(d) >= 0.0f) continue;  // turned away: the engine culls it
        float x[3];
        float y[3];
        float z[3];
        for (int c = 0; c < 3; ++c) {
            x[c] = face.corners[c].Dot(right) / kCell + kSide / 2.0f;
            y[c] = face.corners[c].Dot(up) / kCell + kSide / 2.0f;
            z[c] = face.corners[c].Dot(d);
        }
        const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
        const int x1 = std::min(kSide - 1, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
        const int y1 = std::min(kSide - 1, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx) {
                const float px = static_cast<float>(cx) + 0.5f;
                const float py = static_cast<float>(cy) + 0.5f;
                const float w0 = ((x[1] - px) * (y[2] - py) - (x[2] - px) * (y[1] - py)) / area;
                const float w1 = ((x[2] - px) * (y[0] - py) - (x[0] - px) * (y[2] - py)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                const float at = w0 * z[0] + w1 * z[1] + w2 * z[2];
                const std::size_t cell = static_cast<std::size_t>(cy * kSide + cx);
                if (at < depth[cell]) {
                    depth[cell] = at;
                    team[cell] = face.team ? 1 : 0;
                }
            }
        }
    }
    int covered = 0;
    int tinted = 0;
    for (std::size_t cell = 0; cell < depth.size(); ++cell) {
        if (depth[cell] == std::numeric_limits<float>::max()) continue;
        ++covered;
        tinted += team[cell];
    }
    return covered > 0 ? static_cast<double>(tinted) / covered : 0.0;
}

// A fifth of the structure's picture, ground slabs included, in the owner's colour from every side the
// battle camera shows it (pitched down 60 degrees, turned in steps of 60), and from straight above, on a clear
// map and on a snowy one alike: the snow must not hide whose building it is. The build pads carry no owner's
// colour and are left out.
TEST(StructureTint, EveryBuildingShowsItsOwnersColourOverAFifthOfItsPicture) {
    constexpr double kLeast = 0.2;
    constexpr float kPi = 3.14159265f;
    std::vector<Vec3> views{{0.0f, -1.0f, 0.0f}};
    for (int turn = 0; turn < 6; ++turn) {
        const float yaw = static_cast<float>(turn) * kPi / 3.0f;
        const float pitch = kPi / 3.0f;
        views.push_back({std::sin(yaw) * std::cos(pitch), -std::sin(pitch), -std::cos(yaw) * std::cos(pitch)});
    }
    for (int type = 2; game::StructureModelPath(type) != nullptr; ++type) {
        const std::string path = game::StructureModelPath(type);
        for (const bool snow : {false, true}) {
            SCOPED_TRACE(path + (snow ? " with snow" : " without snow"));
            const std::vector<Face> faces = StructureFaces(type, snow);
            ASSERT_FALSE(faces.empty());
            double least = 1.0;
            for (const Vec3& view : views) least = std::min(least, TeamShare(faces, view));
            std::printf("%-40s %-12s team share at least %.3f\n", path.c_str(), snow ? "with snow" : "without snow",
                        least);
            EXPECT_GE(least, kLeast);
        }
    }
}

}  // namespace

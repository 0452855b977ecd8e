/*
 * Shows a level in the scene through the hooks, falling back to the engine's container and texture
 * loaders when a hook is empty. LoadModel always calls Release first, so reloading discards the
 * previous model, reach marker, ground-mark lists and their materials before building new ones.
 * The destructor releases the same things. The crater list is refilled on each DrawGroundMarks
 * call from the level's ground marks. The shadow list is only built here and handed out through
 * its getter.
 */
#include "game/level/scene_level_presenter.h"

#include <cstdio>

#include "engine/core/matrix.h"
#include "engine/core/wide_string.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/render/texture_table.h"
#include "engine/scene/billboard_list.h"
#include "engine/scene/render_queue.h"
#include "engine/scene/scene_container.h"
#include "engine/scene/scene_node.h"
#include "game/level/level.h"

namespace game {
namespace {

constexpr const char* kMapTopTree = "MapTopTree";
constexpr std::uint32_t kDefaultColour = 0xFFFFFFFFu;
constexpr float kMarkSize = 0.8f;
constexpr float kMarkBounds = 100.0f;
constexpr int kCraterCapacity = 32;
constexpr int kShadowCapacity = 240;
// Blended, without a shadow of their own.
constexpr std::uint32_t kGroundMarkDrawFlags = 2050;

// The fields go to MaterialLib::Create and to the MaterialDef setters in MakeMaterial.
struct MaterialRecipe {
    const char* name;
    int lighting;
    int alphaTest;
    int blend;
    int drawOrder;
    std::uint32_t flags;
};
constexpr MaterialRecipe kCraters = {"Craters", 1, 2, 3, 900, 0x200};
constexpr MaterialRecipe kShadows = {"Shadows", 0, 0, 2, 1, 0x8};

// Returns an empty OwnedMaterial when the library gives no handle or no definition. Otherwise it
// returns the handle with its name, which Release later hands to DeleteOwnedMaterial.
OwnedMaterial MakeMaterial(const MaterialRecipe& recipe, int texture) {
    engine::MaterialLib& lib = engine::GetMaterialLib();
    const int handle = lib.Create(recipe.name, 1, recipe.lighting, recipe.alphaTest, recipe.blend);
    engine::MaterialDef* material = handle > 0 ? lib.Get(handle) : nullptr;
    if (material == nullptr) return {};
    material->SetTexture(0, texture);
    material->SetDrawOrder(recipe.drawOrder);
    material->SetFlags(recipe.flags);
    return {handle, recipe.name};
}

// Every list uses the same quad size, colour and bounds, and only the capacity and material
// differ.
std::unique_ptr<engine::SortedBillboardList> MakeList(int capacity, int material) {
    auto list = std::make_unique<engine::SortedBillboardList>();
    list->Resize(capacity, kMarkSize, kMarkSize, kDefaultColour, material, kMarkBounds);
    list->SetGroundFlag(1);
    return list;
}

}  // namespace

SceneLevelPresenter::SceneLevelPresenter(LevelSceneHooks hooks) : hooks_(std::move(hooks)) {}

SceneLevelPresenter::~SceneLevelPresenter() { Release(); }

// reported_ is never cleared, not even by Release, so reloading a level with the same missing
// texture prints nothing the second time.
void SceneLevelPresenter::ReportMissing(const std::string& what) {
    if (!reported_.insert(what).second) return;
    std::fprintf(stderr, "tinmarch: %s is missing or damaged; the level shows without it\n", what.c_str());
}

// Any failure comes back as 0, whether the hook or TextureTable::Load produced the non-positive
// handle.
int SceneLevelPresenter::LoadTexture(const char* name) {
    const int handle = hooks_.loadTexture ? hooks_.loadTexture(name) : engine::TextureTable::Load(name, 0);
    if (handle <= 0) ReportMissing(std::string("the texture \"") + name + "\"");
    return handle > 0 ? handle : 0;
}

// The mark lists are built before the model is loaded, which is why they exist even when the model
// fails.
bool SceneLevelPresenter::LoadModel(const std::string& folder) {
    Release();
    MakeGroundMarkLists();
    const std::string path = LevelModelPath(folder);
    // Whatever part of the model did not load was named by the loader.
    model_ = hooks_.loadContainer ? hooks_.loadContainer(path.c_str())
                                  : engine::LoadCompleteSceneContainer(path.c_str());
    if (model_ == nullptr) return false;
    engine::SceneNode* world = hooks_.worldNode ? hooks_.worldNode() : nullptr;
    // A model with no world node to hang under, or that AddChild refuses, is destroyed at once, so
    // model_ is never left holding a node outside the scene.
    if (world == nullptr || !world->AddChild(model_)) {
        model_->Destroy();
        model_ = nullptr;
        return false;
    }
    model_->UpdateWorldMatrix();
    // The result can be null, in which case SetMapTopTreeVisible does nothing.
    mapTopTree_ = model_->FindDescendantContaining(engine::WideString(kMapTopTree));
    return true;
}

// The crater list needs both its texture and its material, while the normal map is optional. The
// shadow list needs only its own texture and material.
void SceneLevelPresenter::MakeGroundMarkLists() {
    // Without its texture a list would draw white squares: the marks are left out instead.
    const int craterTexture = LoadTexture(kCraterTexture);
    if (craterTexture > 0) {
        craterMaterial_ = MakeMaterial(kCraters, craterTexture);
        if (engine::MaterialDef* material = FindOwnedMaterial(craterMaterial_)) {
            const int normals = LoadTexture(kCraterNormals);
            if (normals > 0) material->SetExtraTexture(normals);
            craters_ = MakeList(kCraterCapacity, craterMaterial_.handle);
        }
    }
    const int shadowTexture = LoadTexture(kShadowTexture);
    if (shadowTexture > 0) {
        shadowMaterial_ = MakeMaterial(kShadows, shadowTexture);
        if (FindOwnedMaterial(shadowMaterial_) != nullptr) shadows_ = MakeList(kShadowCapacity, shadowMaterial_.handle);
    }
}

void SceneLevelPresenter::SetMapTopTreeVisible(bool visible) {
    if (mapTopTree_ != nullptr) mapTopTree_->SetActive(visible);
}

// Only the first call places a marker, and later calls return early until Release destroys it. The
// marker's position comes from levelPoint alone.
void SceneLevelPresenter::ShowReachMarker(HexCoord, const engine::Vec3& levelPoint) {
    if (reachMarker_ != nullptr) return;
    const engine::SceneNode* prototype = hooks_.findEffect ? hooks_.findEffect(kReachMarkerEffect) : nullptr;
    engine::SceneNode* world = hooks_.worldNode ? hooks_.worldNode() : nullptr;
    if (prototype == nullptr) {
        ReportMissing(std::string("the effect \"") + kReachMarkerEffect + "\"");
        return;
    }
    if (world == nullptr) return;
    // The clone is destroyed again if the world refuses it, so reachMarker_ only ever holds a node
    // that was added.
    engine::SceneNode* marker = prototype->Clone(true);
    if (marker == nullptr) return;
    // The flare's effect points along z: turned to stand upright on the tile.
    engine::Matrix44 placement;
    placement.InitRotationX(-90.0f);
    // The rotation is built first and levelPoint is then written into row 3 of the same matrix, so
    // it does not undo the turn.
    placement.SetRow(3, levelPoint);
    marker->SetLocalMatrix(placement);
    if (!world->AddChild(marker)) {
        marker->Destroy();
        return;
    }
    marker->UpdateWorldMatrix();
    reachMarker_ = marker;
}

void SceneLevelPresenter::DrawGroundMarks(const Level& level, engine::RenderQueue& queue) {
    if (!craters_) return;
    // The list is cleared on every call so that it holds only the marks that are live now.
    craters_->Clear();
    // Craters in the lower half of the sheet, the scorch marks of the other kind in the upper half; four
    // variants a row.
    for (int kind : {1, 0}) {
        // For example, variant 6 of kind 1 gives u = (6 % 4) * 0.25 = 0.5 and v = (6 / 4) * 0.25 +
        // 0.5 = 0.75, so its rectangle is 0.5..0.75 by 0.75..1.0.
        const float rowBase = kind == 1 ? 0.5f : 0.0f;
        for (int slot = 0; slot < kGroundMarksPerKind; ++slot) {
            const GroundMark& mark = level.GetGroundMark(kind, slot);
            // A time of 0 marks an unused slot.
            if (mark.time == 0.0f) continue;
            const float u = static_cast<float>(mark.variant % 4) * 0.25f;
            const float v = static_cast<float>(mark.variant / 4) * 0.25f + rowBase;
            const float rect[4] = {u, v, u + 0.25f, v + 0.25f};
            craters_->AddItemWithUV({mark.position.x, mark.position.y, mark.position.z, 1.0f}, rect, mark.angle);
        }
    }
    // Nothing is queued when no mark is live.
    if (craters_->GetCount() == 0) return;
    queue.GetDrawList(1).AddSortedBillboardList(kGroundMarkDrawFlags, engine::Matrix44{}, craters_.get());
}

// The lists, which were built with the material handles, are reset before those materials are
// deleted. mapTopTree_ is only cleared, because it is destroyed along with the model.
void SceneLevelPresenter::Release() {
    craters_.reset();
    shadows_.reset();
    if (reachMarker_ != nullptr) reachMarker_->Destroy();
    reachMarker_ = nullptr;
    mapTopTree_ = nullptr;
    if (model_ != nullptr) model_->Destroy();
    model_ = nullptr;
    DeleteOwnedMaterial(craterMaterial_);
    DeleteOwnedMaterial(shadowMaterial_);
    craterMaterial_ = {};
    shadowMaterial_ = {};
}

}  // namespace game

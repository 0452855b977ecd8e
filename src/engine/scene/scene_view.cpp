/*
 * Renders a render queue through a camera into a render target. Render saves the queue and target
 * and refreshes the frustum. For a shadow-kind target it takes the depth-only RenderShadowMap
 * path. Otherwise it collects the visible entries of both draw lists, renders shadow maps for the
 * shadow-casting lights, sorts, loads lights, and draws opaque entries, the skybox, blended
 * entries and debug shapes, marking each frame pass. Shadow maps are drawn through a second
 * SceneView, made on first need, whose visible lists SelectShadowCasters replaces before each
 * light. Each service comes from the view's own SceneViewServices when set, else from the
 * engine-wide getter.
 */
#include "engine/scene/scene_view.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/core/geometry.h"
#include "engine/render/graphics_device.h"
#include "engine/render/frame_pass_probe.h"
#include "engine/render/graphics_device_hooks.h"
#include "engine/render/light_setup.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/render/material_manager.h"
#include "engine/render/material_manager_hooks.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_constant_cache.h"
#include "engine/render/shader_manager_hooks.h"
#include "engine/render/shader_set.h"
#include "engine/render/shader_text_buffer.h"
#include "engine/render/shadow_split_setup.h"
#include "engine/scene/billboard_list.h"
#include "engine/scene/dynamic_geometry.h"
#include "engine/scene/mesh_model.h"
#include "engine/scene/model_queries.h"
#include "engine/scene/model_table.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/render_queue.h"
#include "engine/scene/spline.h"
#include "engine/scene/visible_node_list.h"
#include "sys/gpu_resource.h"

namespace engine {
namespace {

// First vertex constant register of the world matrix; SetWorldMatrix writes every world matrix
// here.
constexpr int kWorldRegister = 8;
// Sampler stage of light 0's shadow map; LoadLights binds light i on stage 7 + i.
constexpr int kFirstShadowStage = 7;
constexpr int kFilterLinear = 1;
constexpr int kAddressWrap = 1;
constexpr int kAddressClamp = 3;
// Shortest run of matching consecutive entries drawn as one instanced draw: a run of 3 gives three
// single draws, a run of 4 gives one instanced draw.
constexpr int kMinInstanceRun = 4;

}  // namespace

// Compiled through GetBuiltinPixelShader in DrawSkybox, which fills CamPos (pixel constant 0) with
// the eye position and w = 1.
const char* const kSkyboxPixelShaderText =
    "samplerCUBE Texture : register(s0);\n"
    "uniform float4 CamPos : register(c0);\n"
    "float4 main(float4 PosWorld : TEXCOORD0) : COLOR\n"
    "{\n"
    "\treturn float4(texCUBE(Texture,PosWorld.xyz-CamPos.xyz).rgb,1);\n"
    "}\n";

namespace {

// Unskinned entries give an empty span, so their draws receive no bone matrices.
std::span<const Matrix44> Bones(const DrawEntry& e) {
    return e.skin != nullptr ? std::span<const Matrix44>(*e.skin) : std::span<const Matrix44>();
}

// The entry's object is read as a Model; null when there is no object or GetBatch yields no batch
// for the entry's index.
const MeshBatch* EntryBatch(const DrawEntry& e) {
    const Model* model = static_cast<const Model*>(e.object);
    return model != nullptr ? model->GetBatch(e.batch) : nullptr;
}

}  // namespace

SceneView::SceneView() = default;

SceneView::~SceneView() = default;

// Services are stored before Camera::Init so that its vertex constant cache is the one this view
// uses. Re-initialising drops any existing shadow view, and the next shadow pass rebuilds it with
// the new services.
void SceneView::Init(const IntRect& viewport, float aspect, float nearDistance, float farDistance,
                     const SceneViewServices& services) {
    services_ = services;
    Camera::Init(viewport, aspect, nearDistance, farDistance, services.vertexConstants);
    shadowView_.reset();
}

// The fallback is looked up on every call, so a view without its own device follows whatever the
// engine getter returns at that moment.
GraphicsDevice* SceneView::Device() const {
    return services_.device != nullptr ? services_.device : GetGraphicsDevice();
}
ShaderConstantCache* SceneView::VertexConstants() const {
    return services_.vertexConstants != nullptr ? services_.vertexConstants : GetShaderConstantCache();
}
ShaderTextBuffer* SceneView::PixelConstants() const {
    return services_.pixelConstants != nullptr ? services_.pixelConstants : GetShaderTextBuffer();
}
MaterialManager* SceneView::Materials() const {
    return services_.materials != nullptr ? services_.materials : GetMaterialManager();
}

// Does nothing when there is no vertex constant cache.
void SceneView::SetWorldMatrix(const Matrix44& matrix) {
    if (ShaderConstantCache* constants = VertexConstants()) constants->SetMatrix(matrix, kWorldRegister);
}

// queue_ and target_ are stored before the null check, so a null queue also clears the queue that
// LoadLights, DrawSkybox and the shadow passes read.
void SceneView::Render(RenderQueue* queue, RenderTarget& target) {
    queue_ = queue;
    target_ = &target;
    if (queue == nullptr) return;
    // Culling below tests against the planes of this frame's camera, whatever the caller did to the view.
    UpdateFrustum();
    // Here the visible lists are the ones SelectShadowCasters handed to this view, not lists
    // collected from the queue.
    if (target.Kind() == kTargetShadow) {
        RenderShadowMap();
        return;
    }
    // Saved so the frame pass active before this view is restored at the end.
    const FramePass around = CurrentFramePass();
    visibleOpaque_ = &queue->GetDrawList(0).CollectVisible(*this);
    visibleBlended_ = &queue->GetDrawList(1).CollectVisible(*this);
    // Shadow maps render into other targets. When at least one was drawn, this view's target is
    // made current again before the main pass.
    MarkFramePass(FramePass::kShadow);
    if (RenderShadowMaps() != 0) target.MakeCurrent(this);
    MarkFramePass(FramePass::kOpaque);
    // Sorting follows the shadow pass, so SelectShadowCasters sees the lists in their collected
    // order.
    visibleOpaque_->SortOpaque();
    visibleBlended_->SortBlended();
    LoadLights();
    // Refreshed a second time after the shadow passes have run the shadow view, just before the
    // main drawing.
    UpdateFrustum();
    DrawEntries(*visibleOpaque_);
    DrawSkybox();
    MarkFramePass(FramePass::kSorted);
    DrawEntries(*visibleBlended_);
    // Debug shapes come from the queue's visible nodes and are drawn last, after both lists.
    DrawDebugShapes(queue->GetVisibleNodes());
    MarkFramePass(around);
}

// Does nothing unless device, vertex and pixel constants all exist, in which case lights are not
// set up this frame. A light casts shadow only when its shadow target exists, so a light whose
// target creation failed is lit but unshadowed.
void SceneView::LoadLights() {
    GraphicsDevice* device = Device();
    ShaderConstantCache* vertex = VertexConstants();
    ShaderTextBuffer* pixel = PixelConstants();
    if (device == nullptr || vertex == nullptr || pixel == nullptr) return;
    DrawLight lights[kLightSlotCount];
    for (int i = 0; i < kLightSlotCount; ++i) {
        const LightDesc& desc = queue_->GetLight(i);
        DrawLight& light = lights[i];
        light.enabled = desc.enabled != 0;
        light.colour = desc.colour;
        light.range = desc.range;
        light.intensity = desc.intensity;
        light.coneAngle = desc.coneAngle;
        light.castsShadow = desc.castsShadow != 0 && desc.shadowTarget != nullptr;
        light.depthBias = desc.depthBias;
        light.matrix = desc.matrix;
    }
    const std::uint32_t flags =
        SetupDrawLights(lights, GetViewTransform().GetMatrix(), device->ShadowSplits(), *vertex, *pixel);
    if (MaterialManager* materials = Materials()) materials->SetLightFlags(flags);
    // Shadow maps of the directional and the two spot lights on stages 7 to 9.
    for (int i = 0; i < 3; ++i) {
        // Slots without a target or without a current colour texture are skipped and leave
        // whatever that stage held. Slot 2, for example, binds stage 9.
        const RenderTarget* shadow = queue_->GetLight(i).shadowTarget;
        sys::GpuTexture* texture = shadow != nullptr ? shadow->CurrentColourTexture() : nullptr;
        if (texture == nullptr) continue;
        const auto stage = static_cast<std::uint32_t>(kFirstShadowStage + i);
        device->SetRawTexture(stage, texture);
        device->SetTextureFilter(stage, kFilterLinear, 0);
        device->SetTextureAddressMode(stage, kAddressClamp);
    }
}

// blendedPass_ mirrors the list's Blended() while its entries draw, so code that calls back into
// BlendedPass() sees it, and it is reset to 0 afterwards.
void SceneView::DrawEntries(DrawPointerList& list) {
    GraphicsDevice* device = Device();
    blendedPass_ = list.Blended();
    MaterialBinder* binder = device != nullptr ? device->AttachedMaterialBinder() : nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        DrawEntry& e = *list.Get(i);
        switch (e.kind) {
            case kEntryMesh: {
                const MeshBatch* batch = EntryBatch(e);
                if (batch == nullptr || e.material == nullptr || device == nullptr) break;
                // Fur-shell materials, a missing binder, or a binder that declines the material
                // all force single draws (run 0).
                const bool canInstance = (e.material->flags & kMaterialFurShells) == 0 && binder != nullptr &&
                                         binder->SupportsInstancing(*e.material);
                // CountInstanceRun gives how many consecutive entries from i can share one draw;
                // the batch and material come from entry i.
                const int run = canInstance ? CountInstanceRun(i, list, device->IsShaderModel3()) : 0;
                if (run < kMinInstanceRun) {
                    SetWorldMatrix(e.world);
                    Matrix44 worldToModel;
                    // The inverse world matrix is handed to the device with the single draw.
                    Matrix44::InverseAffine(e.world, worldToModel);
                    device->DrawMeshBatch(*batch, *e.material, Bones(e), e.shell, this, &worldToModel);
                    break;
                }
                // instanceWorlds_ is a reused member, cleared for each run. Skipping run - 1 lets
                // the loop's ++i land after the run: i = 5, run = 4 draws entries 5 to 8 and
                // resumes at 9.
                instanceWorlds_.clear();
                for (int r = 0; r < run; ++r) instanceWorlds_.push_back(list.Get(i + r)->world);
                device->DrawMeshBatchInstanced(*batch, *e.material, instanceWorlds_, this);
                i += run - 1;
                break;
            }
            case kEntryBillboards:
            case kEntrySortedBillboards:
                // Billboards are drawn with an identity world and mode 0; the depth path uses mode
                // 1.
                SetWorldMatrix(IdentityMatrix());
                static_cast<BillboardListBase*>(e.object)->Draw(*this, 0);
                break;
            case kEntryDynamicGeometry:
                SetWorldMatrix(e.world);
                static_cast<DynamicGeometry*>(e.object)->Draw(*this, e.world);
                break;
            case kEntryBox:
                // The object is an Aabb here; without a material the box is skipped.
                if (e.material == nullptr) break;
                SetWorldMatrix(e.world);
                DrawCollisionVolume(*static_cast<Aabb*>(e.object), *this, e.world, *e.material);
                break;
            case kEntrySpline:
                SetWorldMatrix(e.world);
                static_cast<Spline*>(e.object)->Draw(*this);
                break;
            case kEntryEmitter:
                // Emitters are updated and drawn in the same call, with the device and binder of
                // this pass.
                SetWorldMatrix(IdentityMatrix());
                static_cast<ParticleEmitter*>(e.object)->UpdateAndDraw(e.world, *this, 0, {device, binder});
                break;
            default:
                break;
        }
    }
    blendedPass_ = 0;
}

// Entries flagged kEntryNoShadow, without a material, or without a ShaderSet are skipped. Mesh,
// sorted-billboard and emitter entries draw; every other kind is ignored.
void SceneView::DrawDepthEntries(DrawPointerList& list) {
    GraphicsDevice* device = Device();
    MaterialManager* materials = Materials();
    if (device == nullptr || materials == nullptr) return;
    for (int i = 0; i < list.Count(); ++i) {
        DrawEntry& e = *list.Get(i);
        if ((e.flags & kEntryNoShadow) != 0 || e.material == nullptr) continue;
        ShaderSet* set = materials->SetOf(*e.material);
        if (set == nullptr) continue;
        if (e.kind == kEntryMesh) {
            const MeshBatch* batch = EntryBatch(e);
            if (batch == nullptr) continue;
            const bool skinned = e.skin != nullptr;
            // Skinned meshes are never instanced, since the instanced draw takes only world
            // matrices and no bones.
            const int run = !skinned && set->SupportsInstancing() ? CountInstanceRun(i, list, device->IsShaderModel3())
                                                                  : 0;
            if (run >= kMinInstanceRun) {
                // A failed bind skips only this entry. The loop then moves on by one, so the next
                // entry starts its own run.
                if (set->BindShadow(*e.material, this, nullptr, false, true) == 0) continue;
                instanceWorlds_.clear();
                for (int r = 0; r < run; ++r) instanceWorlds_.push_back(list.Get(i + r)->world);
                device->DrawInstancedBatch(*batch, instanceWorlds_);
                i += run - 1;
                continue;
            }
            // Single draws set the world matrix before binding; the instanced bind gets no world
            // matrix.
            SetWorldMatrix(e.world);
            if (set->BindShadow(*e.material, this, nullptr, skinned, false) == 0) continue;
            device->DrawIndexedBatch(Bones(e), *batch);
        } else if (e.kind == kEntrySortedBillboards) {
            if (set->BindShadow(*e.material, this, nullptr, false, false) == 0) continue;
            SetWorldMatrix(IdentityMatrix());
            static_cast<SortedBillboardList*>(e.object)->Draw(*this, 1);
        } else if (e.kind == kEntryEmitter) {
            if (set->BindShadow(*e.material, this, nullptr, false, false) == 0) continue;
            SetWorldMatrix(IdentityMatrix());
            static_cast<ParticleEmitter*>(e.object)->UpdateAndDraw(e.world, *this, 1, {device, nullptr});
        }
    }
}

// An orthographic size of 0 marks a perspective view, and the list is returned unchanged. `kept`
// is re-initialised when its owner, blend kind or capacity does not fit, sized to the larger of
// the list's capacity and count.
DrawPointerList& SceneView::CastersInBox(DrawPointerList& list, DrawPointerList& kept) const {
    const float size = GetViewTransform().GetOrthoSize();
    if (size == 0.0f) return list;
    if (kept.Owner() != list.Owner() || kept.Capacity() < list.Count() || kept.Blended() != list.Blended()) {
        kept.Init(list.Owner(), std::max(list.Capacity(), list.Count()), list.Blended());
    }
    kept.Clear();
    // `kept` carries the list's sorted mark, so it counts as sorted like its source.
    kept.SetSortedMark(list.SortedMark());
    // The box in the view's own space: x within half the width, y within half the height, z from near to far.
    const Matrix44& toView = GetViewTransform().GetInverse();
    const float halfWidth = 0.5f * size * GetAspect();
    const float halfHeight = 0.5f * size;
    // Sphere test in view space. Size 20 and aspect 1 give halfWidth 10: an entry at x = 12 with r
    // = 3 (12 - 3 = 9) is kept, while with r = 1 (11 > 10) it is dropped.
    for (int i = 0; i < list.Count(); ++i) {
        DrawEntry* e = list.Get(i);
        if (e->kind == kEntryMesh) {
            const Vec3 p = toView.TransformPoint({e->centre.x, e->centre.y, e->centre.z});
            const float r = e->radius;
            if (std::fabs(p.x) - r > halfWidth || std::fabs(p.y) - r > halfHeight || p.z + r < GetNear() ||
                p.z - r > GetFar()) {
                continue;
            }
        }
        kept.Append(e);
    }
    return kept;
}

void SceneView::RenderShadowMap() {
    // Either list is null when no casters were handed over. Both lists, the blended one too, take
    // the opaque order here.
    if (visibleOpaque_ != nullptr) {
        visibleOpaque_->SortOpaque();
        DrawDepthEntries(CastersInBox(*visibleOpaque_, splitOpaque_));
    }
    if (visibleBlended_ != nullptr) {
        visibleBlended_->SortOpaque();
        DrawDepthEntries(CastersInBox(*visibleBlended_, splitBlended_));
    }
}

SceneView& SceneView::EnsureShadowView() {
    if (!shadowView_) {
        shadowView_ = std::make_unique<SceneView>();
        // The viewport is the full shadow map. Near and far (0.1, 100) are replaced by each spot
        // or split pass through SetNearFar.
        shadowView_->Init({0, 0, kShadowMapSize, kShadowMapSize}, kAutoAspect, 0.1f, 100.0f, services_);
    }
    return *shadowView_;
}

int SceneView::RenderShadowMaps() {
    // The counter and slot lights are reset on every call, so they describe this frame only.
    shadowMapsRendered_ = 0;
    std::fill(std::begin(slotLights_), std::end(slotLights_), nullptr);
    GraphicsDevice* device = Device();
    if (device == nullptr || queue_ == nullptr) return 0;
    for (int slot = 0; slot < RenderQueue::kLightCount; ++slot) {
        LightDesc& light = queue_->GetLight(slot);
        // Light types 3 and up never get a shadow map; type 0 takes the directional path and types
        // 1 and 2 the spot path.
        if (light.enabled == 0 || light.castsShadow == 0 || light.type >= 3) continue;
        device->SetColourWriteMask(15);
        EnsureShadowView();
        if (light.shadowTarget == nullptr) {
            light.shadowTarget = CreateRenderTarget("Shadow", kShadowMapSize, kShadowMapSize, kTargetShadow);
            // If the target cannot be made, the light is skipped and not counted, and the next
            // frame tries again.
            if (light.shadowTarget == nullptr) continue;
        }
        if (light.type == 0) {
            RenderDirectionalShadow(light);
        } else {
            RenderSpotShadow(slot, light);
        }
        ++shadowMapsRendered_;
    }
    return shadowMapsRendered_ > 0 ? 1 : 0;
}

void SceneView::RenderDirectionalShadow(LightDesc& light) {
    SceneView& shadow = *shadowView_;
    // Slot 0 never takes the cone test, so every visible entry is a candidate. The caster lists
    // are chosen once and shared by all splits; CastersInBox narrows them per split.
    SelectShadowCasters(0, light, shadow, *visibleOpaque_);
    SelectShadowCasters(0, light, shadow, *visibleBlended_);
    ShadowSplitInput input;
    input.camera = GetViewTransform().GetMatrix();
    input.aspect = GetAspect();
    input.fovDegrees = GetViewTransform().GetFov();
    input.lambda = splitLambda_;
    input.nearPlane = GetNear();
    input.farPlane = GetFar();
    // Near and far fitted to what this view sees.
    FitShadowRange(visibleOpaque_, visibleBlended_, GetNear(), GetFar(), input.fittedNear, input.fittedFar);
    GraphicsDevice* device = Device();
    // Fills the device's split data from the camera, the fitted range and the light matrix. Each
    // ApplyShadowSplit below reads it back.
    ComputeShadowSplits(device->ShadowSplits(), input, light.matrix);
    // Begin and End bracket all splits, so every split renders into the one target, each in its
    // own viewport.
    light.shadowTarget->Begin(0xFF000000u);
    for (int i = 0; i < kShadowSplitCount; ++i) {
        const ShadowSplitView split = ApplyShadowSplit(i, device->ShadowSplits());
        shadow.GetViewTransform().SetMatrix(split.matrix);
        shadow.GetViewTransform().SetOrthoSize(split.orthoWidth);
        shadow.SetNearFar(split.nearPlane, split.farPlane);
        shadow.SetViewport(split.viewport);
        light.shadowTarget->RenderScene(queue_, &shadow);
    }
    light.shadowTarget->End();
}

void SceneView::RenderSpotShadow(int slot, LightDesc& light) {
    SceneView& shadow = *shadowView_;
    shadow.GetViewTransform().SetMatrix(light.matrix);
    // Ortho size 0 makes the spot a perspective view, so CastersInBox keeps every caster.
    shadow.GetViewTransform().SetOrthoSize(0.0f);
    shadow.GetViewTransform().SetFov(light.coneAngle);
    shadow.SetNearFar(0.1f, light.range);
    // The light and matrix are recorded on both views, for GetSlotLight on either.
    shadow.slotLights_[slot] = &light;
    shadow.slotMatrices_[slot] = light.matrix;
    slotLights_[slot] = &light;
    slotMatrices_[slot] = light.matrix;
    shadow.SetViewport({0, 0, kShadowMapSize, kShadowMapSize});
    SelectShadowCasters(slot, light, shadow, *visibleOpaque_);
    SelectShadowCasters(slot, light, shadow, *visibleBlended_);
    light.shadowTarget->Begin(0xFF000000u);
    light.shadowTarget->RenderScene(queue_, &shadow);
    light.shadowTarget->End();
}

void SceneView::SelectShadowCasters(int slot, const LightDesc& light, SceneView& shadowView,
                                    DrawPointerList& visible) {
    // The caster list belongs to the visible list's owner and is cleared on every call, so it
    // holds only the latest light's casters.
    DrawPointerList& casters = visible.Owner()->Casters();
    casters.Clear();
    const bool coneTest = (slot == 1 || slot == 2) && light.flagWord == 0;
    Cone cone;
    // The cone uses half the cone angle and the light's range.
    if (coneTest) cone.Init(light.coneAngle * 0.5f, light.range, light.matrix);
    for (int i = 0; i < visible.Count(); ++i) {
        DrawEntry* e = visible.Get(i);
        if (coneTest && !cone.OverlapsSphere({e->centre.x, e->centre.y, e->centre.z}, e->radius)) continue;
        casters.Append(e);
    }
    (visible.Blended() != 0 ? shadowView.visibleBlended_ : shadowView.visibleOpaque_) = &casters;
}

// Only widens the given values, so the caller seeds them. Depth 10 and radius 2 raise far to at
// least 12 and lower near to at most 8.
void SceneView::GetDepthRange(float& nearDistance, float& farDistance, const DrawPointerList& list) {
    for (int i = 0; i < list.Count(); ++i) {
        const DrawEntry* e = list.Get(i);
        if ((e->flags & kEntryNoShadow) != 0) continue;
        farDistance = std::max(farDistance, e->depth + e->radius);
        nearDistance = std::min(nearDistance, e->depth - e->radius);
    }
}

void SceneView::FitShadowRange(const DrawPointerList* opaque, const DrawPointerList* blended, float nearPlane,
                               float farPlane, float& fittedNear, float& fittedFar) {
    // The seeds make "no entry" show as far < near.
    float nearFit = 1e30f, farFit = -1e30f;
    if (opaque != nullptr) GetDepthRange(nearFit, farFit, *opaque);
    if (blended != nullptr) GetDepthRange(nearFit, farFit, *blended);
    const bool none = farFit < nearFit;
    // Planes 0.5–200 with entries spanning 8–12 give 8–12; entries spanning -3–250 give 0.5–200.
    // Entries at 300–310 give near 300, far min(200, 310) = 200, and then far is raised to 300.
    fittedNear = none ? nearPlane : std::max(nearPlane, nearFit);
    fittedFar = none ? farPlane : std::min(farPlane, farFit);
    if (fittedFar < fittedNear) fittedFar = fittedNear;
}

void SceneView::DrawSkybox() {
    // Skybox id 0 means no skybox.
    if (queue_ == nullptr || queue_->GetSkybox() == 0) return;
    const Model* sky = ModelTable::Get(queue_->GetSkybox());
    GraphicsDevice* device = Device();
    ShaderConstantCache* vertex = VertexConstants();
    ShaderTextBuffer* pixel = PixelConstants();
    if (sky == nullptr || device == nullptr || vertex == nullptr || pixel == nullptr) return;
    Matrix44 world;
    const Vec3 eye = GetViewTransform().GetMatrix().GetTranslation();
    // The eye position goes into row 3 of the world matrix, which keeps the box at the camera as
    // it moves.
    world.SetRow(3, eye);
    SetWorldMatrix(world);
    device->SetColourWriteMask(15);
    device->SetBlendMode(0);
    device->SetAlphaTest(0, 254);
    device->SetDepthMode(true, false, false);
    device->SetTextureFilter(0, kFilterLinear, 0);
    device->SetTextureAddressMode(0, kAddressWrap);
    PixelShader* shader = pixel->GetBuiltinPixelShader(BuiltinPixelShader::SkyBox, kSkyboxPixelShaderText);
    VertexShader* vertexShader = vertex->BuiltinVertexShader(4);
    // If either shader is unavailable, the state set above stays in place and nothing is drawn.
    if (shader == nullptr || vertexShader == nullptr) return;
    pixel->BindPixelShader(shader);
    pixel->SetPixelVector({eye.x, eye.y, eye.z, 1.0f}, 0);
    vertex->BindVertexShader(vertexShader);
    const MaterialLib& lib = GetMaterialLib();
    for (int b = 0; b < sky->GetBatchCount(); ++b) {
        const MeshBatch& batch = *sky->GetBatch(b);
        const MaterialDef* material = lib.Get(batch.material);
        // A batch whose material has no texture 0 draws with whatever stage 0 already holds.
        if (material != nullptr && material->textures[0] != 0) device->SetTexture(0, material->textures[0]);
        device->DrawIndexedBatch({}, batch);
    }
}

}  // namespace engine

/*
 * Wires the engine's render-target hooks. Clearing the registry rebuilds the shared 2D drawer and
 * the services every target is created with, and registers a device reset hook that resizes the
 * targets. Deleting all targets drops them and then undoes that setup. One function-local
 * TargetServices holds the drawer, the device the reset hook was added to, and the hook's id, so
 * Attach and Detach work as a pair on it. The draw hook puts the main target's picture into the
 * back buffer: a direct copy when the sizes match, a textured quad otherwise.
 */
#include "engine/render/render_target_hooks.h"

#include <memory>
#include <utility>

#include "engine/platform/engine_root.h"
#include "engine/platform/save_store.h"
#include "engine/platform/startup_params.h"
#include "engine/platform/user_folder.h"
#include "engine/platform/windows_engine.h"
#include "engine/render/graphics_device.h"
#include "engine/render/graphics_device_hooks.h"
#include "engine/render/render_target.h"
#include "engine/render/render_target_registry.h"
#include "engine/render/shader_manager_hooks.h"
#include "engine/render/target_drawing_2d.h"
#include "sys/gpu_device.h"
#include "sys/gpu_resource.h"

namespace engine {
namespace {

// The state that Attach builds and Detach undoes; a resetHookId of 0 means no reset hook is
// registered.
struct TargetServices {
    std::unique_ptr<TargetDrawing2D> drawing;
    GraphicsDevice* hookedDevice = nullptr;
    int resetHookId = 0;
};

TargetServices& Services() {
    static TargetServices services;
    return services;
}

// The reset hook is removed only when the device it was added to is still the current device;
// otherwise its id is just forgotten. The published services are emptied after the drawer is
// freed, so they no longer refer to it.
void Detach() {
    TargetServices& services = Services();
    if (services.resetHookId != 0 && services.hookedDevice != nullptr &&
        services.hookedDevice == GetGraphicsDevice()) {
        services.hookedDevice->RemoveResetHook(services.resetHookId);
    }
    services.resetHookId = 0;
    services.hookedDevice = nullptr;
    services.drawing.reset();
    SetRenderTargetServices({});
}

// CreateEngine's step: an empty registry and the services every target is made with.
void Attach() {
    ClearRenderTargetRegistry();
    // Detach runs first, so a second Attach does not leave a second reset hook or a stale drawer
    // behind.
    Detach();
    TargetServices& services = Services();
    GraphicsDevice* device = GetGraphicsDevice();
    ShaderConstantCache* vertexShaders = GetShaderConstantCache();
    ShaderTextBuffer* pixelShaders = GetShaderTextBuffer();
    // The drawer is made only when the device and both shader stores exist; otherwise targets are
    // given a null drawing.
    if (device != nullptr && vertexShaders != nullptr && pixelShaders != nullptr) {
        services.drawing = std::make_unique<TargetDrawing2D>(*device, *vertexShaders, *pixelShaders);
    }
    RenderTargetServices targets;
    targets.device = device;
    targets.drawing = services.drawing.get();
    const Engine* engine = GetEngine();
    const SaveStore* store = engine != nullptr ? engine->GetSaveStore() : nullptr;
    // Dumps go to the save store's folder when the engine has a store with a non-empty folder,
    // otherwise to the user folder.
    targets.dumpFolder = store != nullptr && !store->Folder().empty() ? store->Folder() : UserFolder();
    const StartupParams& params = GetStartupParams();
    targets.dumpTitle = params.title;
    targets.externalWindow = params.externalWindow != nullptr;
    SetRenderTargetServices(targets);
    // The device is recorded with the hook id so that Detach can tell whether the current device
    // has since changed.
    if (device != nullptr) {
        services.hookedDevice = device;
        services.resetHookId = device->AddResetHook(ResizeRenderTargets);
    }
}

}  // namespace

TargetDrawing2D* GetEngineDrawing2D() { return Services().drawing.get(); }

namespace {

// The picture copied texel for texel into the back buffer when both have the same size; false otherwise.
bool CopyIntoBackBuffer(GraphicsDevice& device, RenderTarget& target, sys::GpuSurface* backBuffer) {
    const sys::GpuSurfaceDesc& desc = backBuffer->GetDesc();
    sys::GpuTexture* picture = target.CurrentColourTexture();
    // For example, a 1280x720 target and a 1280x720 back buffer are copied. A 1280x720 target on a
    // 1920x1080 buffer returns false, and the caller draws a quad instead.
    if (picture == nullptr || static_cast<int>(desc.width) != target.Width() ||
        static_cast<int>(desc.height) != target.Height()) {
        return false;
    }
    sys::GpuSurface* level = picture->GetSurfaceLevel(0);
    if (level == nullptr) return false;
    const bool copied =
        device.Device()->StretchRect(level, nullptr, backBuffer, nullptr, sys::kFilterPoint) == sys::kGpuOk;
    // The surface level is released whether or not the copy succeeded.
    level->Release();
    return copied;
}

}  // namespace

// Does nothing without a device or a back buffer. Otherwise it sets the colour write mask to 15,
// unbinds everything, and renders to the whole back buffer with the target's depth surface.
// Texture stage 0 is unbound on both paths.
void DrawRenderTargetIntoBackBuffer(RenderTarget& target, TargetDrawing2D& drawing) {
    GraphicsDevice* device = target.Device();
    if (device == nullptr || !device->HasDevice()) return;
    sys::GpuSurface* backBuffer = device->BackBufferSurface();
    if (backBuffer == nullptr) return;
    device->SetColourWriteMask(15);
    device->UnbindAll(false);
    // A clip rectangle left on by the frame would cut the picture.
    device->SetRenderStateCached(sys::kRsScissorTestEnable, 0);
    device->SetRenderTargetSurface(backBuffer);
    const sys::GpuSurfaceDesc& desc = backBuffer->GetDesc();
    // The viewport covers the whole back buffer, not the target's size.
    sys::GpuViewport whole;
    whole.width = desc.width;
    whole.height = desc.height;
    device->Device()->SetViewport(whole);
    device->SetDepthSurfaceCached(target.DepthSurface());
    // A picture of the back buffer's own size is copied: the same pixels the 2D quad would draw, without
    // shading every one of them. Either way the states left behind are the same; the copy sets the quad's cull
    // mode (none) itself, since the next frame's shadow maps are drawn with the cull mode in force.
    if (CopyIntoBackBuffer(*device, target, backBuffer)) {
        device->SetCullMode(sys::kCullNone);
    } else {
        DrawTarget2D backTarget;
        backTarget.width = static_cast<int>(desc.width);
        backTarget.height = static_cast<int>(desc.height);
        // The reciprocals give 0 for a zero-sized buffer instead of dividing by zero.
        backTarget.invWidth = desc.width > 0 ? 1.0f / static_cast<float>(desc.width) : 0.0f;
        backTarget.invHeight = desc.height > 0 ? 1.0f / static_cast<float>(desc.height) : 0.0f;
        drawing.DrawTextureQuad(backTarget, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, target.CurrentColourTexture(),
                                0xFFFFFFFFu, 0, 0, 0);
    }
    device->UnbindTexture(0);
}

// Clearing the registry runs Attach. Deleting all targets runs Detach only after the targets are
// gone, so the drawer and services are freed after the targets.
void InstallRenderTargetHooks() {
    RenderTargetHooks hooks;
    hooks.clearRegistry = Attach;
    hooks.create = [](const char* name, int width, int height, int kind) {
        return CreateRenderTarget(name, width, height, kind);
    };
    // Draws only when there is both a main target and a drawer; otherwise the back buffer is left
    // as it is.
    hooks.drawMainIntoBackBuffer = [](WindowsEngine& engine) {
        RenderTarget* main = engine.GetMainRenderTarget();
        TargetDrawing2D* drawing = GetEngineDrawing2D();
        if (main != nullptr && drawing != nullptr) DrawRenderTargetIntoBackBuffer(*main, *drawing);
    };
    hooks.deleteAll = [] {
        DeleteAllRenderTargets();
        Detach();
    };
    InstallRenderTargetHooks(std::move(hooks));
}

}  // namespace engine

/*
 * Keeps a process-wide table of model pointers addressed by 1-based handles, with one slot per
 * handle. Around the table it loads models by name into the current resource group, purges models
 * by group and lists a model's distinct materials. The last slot is never handed out by FreeHandle
 * and is never accepted by Get or Set. Before Init has run the table has no slots, so Get returns
 * null and Set does nothing. InstallModelTableHooks wires table setup, purging and freeing, along
 * with the query options, into the engine's model hooks.
 */
#include "engine/scene/model_table.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "engine/core/byte_buffer.h"
#include "engine/platform/data_files.h"
#include "engine/platform/engine_hooks.h"
#include "engine/platform/engine_root.h"
#include "engine/platform/path_parts.h"
#include "engine/scene/mesh_model.h"
#include "engine/scene/model_generators.h"
#include "engine/scene/model_octree.h"
#include "engine/scene/model_queries.h"
#include "engine/scene/scene_node.h"

namespace engine {
namespace {

std::vector<Model*>& Slots() {
    // Slot i holds handle i + 1, and a null entry marks a free slot.
    static std::vector<Model*> slots;
    return slots;
}

bool NamesEqual(const WideString& a, const WideString& b) { return a.Equals(b); }

}  // namespace

// An optional override for the current group. When it is empty, CurrentResourceGroup asks the
// engine and falls back to 0 when there is no engine.
std::function<int()>& GroupSource() {
    static std::function<int()> source;
    return source;
}

void SetModelGroupSource(std::function<int()> source) { GroupSource() = std::move(source); }

int CurrentResourceGroup() {
    if (GroupSource()) return GroupSource()();
    const Engine* engine = GetEngine();
    return engine != nullptr ? engine->GetResourceGroup() : 0;
}

bool ModelTable::Init(int size) {
    Free();
    try {
        // A non-positive size uses kDefaultSize. Free has already run, so a failed allocation
        // leaves the table empty and Init returns false.
        Slots().assign(static_cast<std::size_t>(size > 0 ? size : kDefaultSize), nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ClearNullCubeCache();
    return true;
}

void ModelTable::Free() {
    FreeDebugArrowNodes();
    // Group -1 purges every model.
    PurgeResourceGroup(-1);
    Slots().clear();
    Slots().shrink_to_fit();
    ClearNullCubeCache();
}

void ModelTable::PurgeResourceGroup(int group) {
    std::vector<Model*>& slots = Slots();
    for (Model*& slot : slots) {
        if (slot != nullptr && (group == -1 || slot->group == group)) {
            Model* model = slot;
            slot = nullptr;
            model->handle = 0;
            // Delete runs after the slot is already null, so lookups made during it see the handle
            // as free.
            model->Delete();
        }
    }
}

int ModelTable::Size() { return static_cast<int>(Slots().size()); }

int ModelTable::FreeHandle() {
    const std::vector<Model*>& slots = Slots();
    // Returns the lowest free handle and stops before the last slot, or returns 0 when the table
    // is full. Example: a size of 4 yields handles 1 to 3 only.
    for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
        if (slots[i] == nullptr) return static_cast<int>(i) + 1;
    }
    return 0;
}

void ModelTable::Set(int handle, Model* model) {
    // Out-of-range handles, including 0, are ignored without any report.
    if (handle >= 1 && handle <= Size() - 1) Slots()[static_cast<std::size_t>(handle) - 1] = model;
}

Model* ModelTable::Get(int handle) {
    if (handle < 1 || handle > Size() - 1) return nullptr;
    return Slots()[static_cast<std::size_t>(handle) - 1];
}

int ModelTable::Count() {
    const std::vector<Model*>& slots = Slots();
    // Counts every non-null slot, including the last one.
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](Model* m) { return m != nullptr; }));
}

Model* GetModelByHandle(int handle) { return ModelTable::Get(handle); }

// Null when the handle is unused or the model is not a MeshModel.
MeshModel* GetMeshModelByHandle(int handle) { return dynamic_cast<MeshModel*>(ModelTable::Get(handle)); }

int FindModel(const WideString& name, int group) {
    const int size = ModelTable::Size();
    // The first pass matches the full name within the group, and the second matches only its
    // file-name part. The lowest matching handle wins.
    for (int h = 1; h < size; ++h) {
        const Model* model = ModelTable::Get(h);
        if (model != nullptr && model->group == group && NamesEqual(model->name, name)) return h;
    }
    const WideString part = GetFileNamePart(name);
    for (int h = 1; h < size; ++h) {
        const Model* model = ModelTable::Get(h);
        if (model != nullptr && model->group == group && NamesEqual(model->name, part)) return h;
    }
    return 0;
}

int LoadModel(const char* name, std::string* why) { return LoadModel(WideString(name), why); }

int LoadModel(const WideString& name, std::string* why) {
    // Loading is idempotent per group: a model already present under that name is returned without
    // reading any file.
    const int found = FindModel(name, CurrentResourceGroup());
    if (found != 0) return found;
    const auto refuse = [why](std::string reason) {
        if (why != nullptr) *why = std::move(reason);
        return 0;
    };
    const WideString file(name, ".MDL");
    // The whole file is read into a buffer before any table slot is taken, so a missing file uses
    // no slot.
    std::unique_ptr<ByteBuffer> buffer = LoadFileToByteBuffer(file);
    if (!buffer) return refuse(DescribeUnreadDataFile(file));
    auto* model = new (std::nothrow) MeshModel();
    if (model == nullptr) return refuse("there was no memory for it");
    // Entering the table is what takes a slot, and any failure here is reported as a full table.
    if (!model->Init(WideString("$$$$"), 0, 0) || !model->Enter()) {
        model->handle = 0;
        model->Delete();
        return refuse("the model table is full");
    }
    if (!model->LoadFromBuffer(*buffer, name)) {
        model->Delete();
        return refuse("it is not a model this game can read");
    }
    return model->handle;
}

// Writes a model's distinct materials into out in first-seen order, up to capacity, and zeroes the
// rest. Returns how many were written. Batches take priority, and the per-triangle materials are
// used only when there are none.
int ListModelMaterials(int modelHandle, int* out, int capacity) {
    const Model* model = GetModelByHandle(modelHandle);
    if (model == nullptr || out == nullptr || capacity <= 0) return 0;
    std::fill(out, out + capacity, 0);
    int count = 0;
    auto add = [&](int material) {
        // Duplicates are found by a linear search over what has been written so far. Example:
        // materials 3, 3, 5 with capacity 4 give out = 3, 5, 0, 0 and a return of 2.
        if (count >= capacity || std::find(out, out + count, material) != out + count) return;
        out[count++] = material;
    };
    if (model->batches && model->batches->BatchCount() > 0) {
        for (const MeshBatch& batch : model->batches->batches) add(batch.material);
    } else if (model->mesh) {
        for (const MeshTriangle& t : model->mesh->triangles) add(t.material);
    }
    return count;
}

void InstallModelTableHooks() {
    ModelHooks hooks;
    // Startup switches are copied into the query options before the table is built, so every query
    // sees them from the first handle on.
    hooks.init = [](int tableSize) {
        const StartupParams& params = GetStartupParams();
        ModelQueryOptions& options = GetModelQueryOptions();
        options.flaggedMaterialQueries = params.flaggedMaterialQueries;
        options.animatedMeshPicking = params.animatedMeshPicking;
        options.cullMargin = params.cullMargin;
        return ModelTable::Init(tableSize);
    };
    hooks.createCollisionAssets = [] { return CreateCollisionVolumeAssets(); };
    hooks.purge = [](int group) { ModelTable::PurgeResourceGroup(group); };
    hooks.freeTable = [] { ModelTable::Free(); };
    hooks.freeStaticBuffers = [] { FreeStaticBuffers(); };
    // Resets the octree's visited-node counter, which is kept per frame.
    hooks.clearFrameCounters = [] { ModelOctree::ClearVisitedNodeCount(); };
    InstallModelHooks(std::move(hooks));
}

}  // namespace engine

// Loading containers through the engine: the file, the services, and the companion animation text.
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/vector.h"
#include "engine/platform/data_files.h"
#include "engine/platform/path_parts.h"
#include "engine/platform/script_reader.h"
#include "engine/render/material_file.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/scene/action_parser.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/animation_set.h"
#include "engine/scene/mesh_model.h"
#include "engine/scene/model_generators.h"
#include "engine/scene/model_table.h"
#include "engine/scene/scene_container.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/skeleton.h"

namespace engine {

WideString AnimationTextName(const WideString& name) {
    WideString drive, folder, title;
    SplitPath(name, &drive, &folder, &title, nullptr);
    // "Units/Tank/Tank_$$2" keeps the title "Tank", giving "Units/Tank/ZavicTank.TXT".
    title.CutAtDollarTag();
    WideString result(drive, folder);
    result.AppendNarrow("Zavic");
    result.Append(title);
    result.AppendNarrow(".TXT");
    return result;
}

void AttachContainerAnimation(SceneNode& first, const char* containerPath, const SceneContainerServices& services) {
    // A skinned model keeps its animations with its skeleton, where the node's player looks for them; any
    // other node keeps its own.
    Model* model = first.GetType() == kNodeAnimatedMesh ? first.GetModel() : nullptr;
    Skeleton* skeleton = model != nullptr ? model->skeleton.get() : nullptr;
    // Only the place the set would go is checked, so a skinned model whose skeleton already holds
    // a set is left alone even when the node holds none.
    const bool hasSet = skeleton != nullptr ? skeleton->animationSet != nullptr : first.GetAnimationSet() != nullptr;
    if (!hasSet && services.openText) {
        std::shared_ptr<AnimationSet> set;
        // The text named after the node is tried first, then the one named after the container.
        std::unique_ptr<ScriptReader> reader = services.openText(AnimationTextName(first.GetName()).GetNarrow());
        if (reader == nullptr) {
            reader = services.openText(AnimationTextName(WideString(containerPath)).GetNarrow());
        }
        if (reader != nullptr) set = ActionParser::ReadFile(*reader);
        if (set != nullptr) {
            if (skeleton != nullptr) {
                skeleton->animationSet = std::move(set);
            } else {
                first.SetAnimationSet(std::move(set));
            }
        }
    }
    // A player is made and asked for "default" even when no set was found or one was already held.
    if (AnimationPlayer* player = first.CreateAnimationPlayer(services.timer)) player->Play("default", true);
}

SceneContainerServices EngineSceneContainerServices() {
    SceneContainerServices services;
    services.loadMaterial = [](const char* name) { return LoadMaterialFile(GetMaterialLib(), name); };
    services.loadModel = [](const char* name, std::string* why) { return LoadModel(name, why); };
    services.say = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    services.makeUnitBox = [](const char* name) {
        return CreateBoxModel(Aabb{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}, WideString(name), 1);
    };
    services.openText = [](const char* name) -> std::unique_ptr<ScriptReader> {
        auto reader = std::make_unique<ScriptReader>();
        // A reader that loads nothing counts as not opened, so AttachContainerAnimation goes on to
        // its next name.
        if (reader->Load(name) == 0) return nullptr;
        return reader;
    };
    return services;
}

namespace {

// The name with its extension replaced by ".CNT".
WideString ContainerPath(const char* name) {
    // A null name gives just ".CNT".
    WideString path(name != nullptr ? name : "");
    path.DropExtension();
    path.AppendNarrow(".CNT");
    return path;
}

}  // namespace

SceneNode* LoadSceneContainer(const char* name) {
    const WideString path = ContainerPath(name);
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> data = LoadWholeFile(path, size);
    if (data == nullptr) return nullptr;
    // The engine's own services: a model that loads nowhere gets a unit box and is only reported
    // through say.
    return ParseSceneContainer(data.get(), size, path.GetNarrow(), EngineSceneContainerServices());
}

SceneNode* LoadCompleteSceneContainer(const char* name) {
    const WideString path = ContainerPath(name);
    SceneContainerServices services = EngineSceneContainerServices();
    // The container is refused when a model is missing: no box is made to stand in for it.
    services.makeUnitBox = nullptr;
    // Reports the container as not loaded through say and returns null for the caller to pass on.
    const auto refuse = [&](const std::string& why) -> SceneNode* {
        services.say(std::string("tinmarch: the scene container \"") + path.GetNarrow() + "\" did not load: " + why);
        return nullptr;
    };
    std::size_t size = 0;
    std::unique_ptr<std::uint8_t[]> data = LoadWholeFile(path, size);
    // The data files give the reason the file could not be read.
    if (data == nullptr) return refuse(DescribeUnreadDataFile(path));
    int notLoaded = 0;
    SceneNode* root = ParseSceneContainer(data.get(), size, path.GetNarrow(), services, &notLoaded);
    // A null root here means the reader refused the bytes; the reader has already freed its nodes.
    if (root == nullptr) return refuse("it is not a scene container this game can read");
    // Each model that failed was named by the reader.
    if (notLoaded > 0) {
        // The tree is complete but unusable, so it is destroyed whole; models and materials
        // already loaded stay in their resource group.
        root->Destroy();
        return nullptr;
    }
    return root;
}

}  // namespace engine

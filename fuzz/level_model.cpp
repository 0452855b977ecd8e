// Gives arbitrary bytes to a level as its model, loaded whole or not at all as a level loads it: the level's
// map and the input's files stand in a data folder held in memory (an archive mounted as the only one). The
// first byte chooses how the archive holds them (bit 0: the entries deflated rather than stored; bit 1: the
// last entry's bytes damaged; bit 2: "Terrain.MDL" left out); the rest is cut at each "@@@@" into the
// folder's "Map.CNT", "Terrain.MDL" and "Water.MDL". Whatever they hold, a level that loads hangs one model
// under the world node holding every model its container names, a level that is refused leaves nothing hung,
// and once the level is gone and its resource group purged no model or material is left behind.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/memory_zip_archive.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/scene/model_table.h"
#include "engine/scene/scene_container.h"
#include "engine/scene/scene_node.h"
#include "fuzz_battle.h"
#include "game/battle/hex_map_source.h"
#include "game/level/scene_level_presenter.h"
#include "support/zip_writer.h"

namespace {

using namespace game;
using fuzz::Check;

constexpr int kLevelGroup = 1;
constexpr const char* kFolder = "Levels/Fuzz";

std::vector<std::string> Split(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 3) {
        const std::size_t cut = text.find("@@@@", start);
        parts.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 4;
    }
    parts.resize(3);
    return parts;
}

const std::string& MapBytes() {
    static const std::string bytes = [] {
        std::string source = "grid 4 4\n";
        for (int r = 0; r < 4; ++r) source += "L0 L0 L0 L0\n";
        std::vector<std::uint8_t> built;
        std::string error;
        Check(BuildHexMapFromSource(source, built, error));
        return std::string(built.begin(), built.end());
    }();
    return bytes;
}

// The mesh nodes under the node that hold a model.
int CountModels(const engine::SceneNode& node) {
    const std::uint32_t type = node.GetType();
    int count = (type == engine::kNodeMesh || type == engine::kNodeAnimatedMesh) && node.GetModel() != nullptr ? 1 : 0;
    for (int i = 0; i < node.GetChildCount(); ++i) count += CountModels(*node.GetChild(i));
    return count;
}

// The models the container's mesh nodes name, read with a resolver that finds every one; -1 when the file is
// refused whatever its models.
int CountNamedModels(const std::string& container) {
    int named = 0;
    engine::SceneContainerServices services;
    services.loadModel = [&named](const char*, std::string*) {
        ++named;
        return 1;
    };
    engine::SceneNode* root =
        engine::ParseSceneContainer(reinterpret_cast<const std::uint8_t*>(container.data()), container.size(),
                                    "Levels/Fuzz/Map.CNT", services);
    if (root == nullptr) return -1;
    root->Destroy();
    return named;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    static const bool ready = [] {
        engine::MaterialLib& materials = engine::GetMaterialLib();
        if (!materials.Init(64, nullptr) || !engine::ModelTable::Init(64)) return false;
        materials.SetGroupSource([] { return kLevelGroup; });
        engine::SetModelGroupSource([] { return kLevelGroup; });
        // Nothing is read from disk: the archive holds the whole data folder.
        engine::SetBaseFolderNarrow("/nonexistent/tinmarch-fuzz");
        InitTeamColours();
        return true;
    }();
    Check(ready);
    static const int builtInMaterials = engine::GetMaterialLib().LiveCount();
    if (size == 0) return 0;
    const std::uint8_t flags = input[0];
    const std::vector<std::string> parts = Split(input + 1, size - 1);

    const std::uint16_t method = (flags & 1) != 0 ? 8 : 0;
    testsupport::ZipWriter writer;
    writer.Add(std::string(kFolder) + "/GameMap.Hex", MapBytes(), 0);
    writer.Add(std::string(kFolder) + "/Map.CNT", parts[0], method);
    if ((flags & 4) == 0) writer.Add(std::string(kFolder) + "/Terrain.MDL", parts[1], method);
    writer.Add(std::string(kFolder) + "/Water.MDL", parts[2], method);
    testsupport::ZipImage image = writer.Build();
    if ((flags & 2) != 0) {
        const std::size_t header = image.localHeaderOffsets.back();
        const std::size_t data = header + 30 + testsupport::GetU16(image.bytes, header + 26);
        if (data < image.directoryOffset) image.bytes[data] ^= 0x10;
    }
    auto archive = std::make_unique<engine::MemoryZipArchive>(image.bytes.data(), image.bytes.size());
    Check(archive->Open("level.zip") == 1);
    engine::ArchiveSet archives;
    Check(archives.Mount(std::move(archive), "Fuzz"));
    engine::SetActiveArchiveSet(&archives);

    // One world node and presenter for the process, as the game keeps them from battle to battle.
    static engine::SceneNode* const world = engine::SceneNode::Init(engine::kNodeGroup, "World");
    static SceneLevelPresenter* const presenter = [] {
        LevelSceneHooks hooks;
        hooks.worldNode = [] { return world; };
        // The ground marks' pictures are not part of the level: left out, as when they are missing.
        hooks.loadTexture = [](const char*) { return 0; };
        return new SceneLevelPresenter(std::move(hooks));
    }();
    {
        fuzz::FuzzBattle battle;
        Level level(battle, battle, presenter, nullptr);
        TeamManager teams(battle, battle);
        battle.level = &level;
        battle.teams = &teams;
        const bool loaded = level.Load(kFolder);
        engine::SceneNode* model = presenter->GetModelNode();
        Check(loaded == (model != nullptr));
        const int named = CountNamedModels(parts[0]);
        if (loaded) {
            Check(world->GetChildCount() == 1 && world->GetChild(0) == model);
            // Whole: each model the container names is loaded, none left out or stood in for.
            Check(named >= 0 && CountModels(*model) == named);
        } else {
            Check(world->GetChildCount() == 0);
        }
        teams.Destroy();
    }
    Check(world->GetChildCount() == 0);
    engine::ModelTable::PurgeResourceGroup(kLevelGroup);
    engine::GetMaterialLib().PurgeResourceGroup(kLevelGroup);
    Check(engine::ModelTable::Count() == 0);
    Check(engine::GetMaterialLib().LiveCount() == builtInMaterials);
    engine::SetActiveArchiveSet(nullptr);
    return 0;
}

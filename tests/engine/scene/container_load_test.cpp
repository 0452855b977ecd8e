// Loading a container through the engine's data files: the ".CNT" beside any extension given, models from
// their files or unit boxes in their place, and the animation text named after the root. A model that does not
// load is named with why (damaged in the archive, missing, not a model), and a container loaded whole is
// refused then.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "container_fixture.h"
#include "engine/core/byte_buffer.h"
#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/posix_zip_archive.h"
#include "engine/scene/animation_player.h"
#include "engine/scene/animation_set.h"
#include "engine/scene/mesh_model.h"
#include "engine/scene/model_generators.h"
#include "engine/scene/model_table.h"
#include "model_test_support.h"
#include "scene_test_support.h"
#include "support/temp_folder.h"
#include "support/zip_writer.h"

using namespace engine;

namespace {

using ContainerLoadTest = scenetest::ModelTest;

TEST_F(ContainerLoadTest, LoadSceneContainerReadsTheDataFiles) {
    const int made = CreateBoxModel(Aabb{{-1, -1, -1}, {1, 1, 1}}, WideString("Crate"), 0);
    std::unique_ptr<ByteBuffer> model = GetMeshModelByHandle(made)->SaveToBuffer();
    ASSERT_NE(model, nullptr);
    GetModelByHandle(made)->Delete();
    cntbuild::AuthorNode crate = scenetest::Node(0, kNodeMesh, "crate");
    crate.mesh = "Props/Crate";
    cntbuild::AuthorNode gone = scenetest::Node(0, kNodeMesh, "gone");
    gone.mesh = "Props/Gone";
    const std::vector<std::uint8_t> tree = scenetest::Encode({scenetest::Node(-1, kNodeGroup, "x"), crate, gone});
    const std::string text = "[ANIMATION_V1]\r\n[ACTION]\r\ndefault\r\nhold\r\n0,1\r\n[ENDANIMATION]\r\n";

    testsupport::TempFolder folder;
    SetActiveArchiveSet(nullptr);
    SetBaseFolderNarrow(folder.Path().c_str());
    ASSERT_TRUE(folder.Write("Data/PC/Props/Crate.MDL", model->Data(), model->Size()));
    ASSERT_TRUE(folder.Write("Data/PC/Units/Depot.CNT", tree.data(), tree.size()));
    ASSERT_TRUE(folder.Write("Data/PC/Units/ZavicDepot.TXT", text.data(), text.size()));

    scenetest::NodePtr root(LoadSceneContainer("Units/Depot.xyz"));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetName().EqualsNarrow("Units/Depot.CNT"));
    const Model* loaded = root->GetChild(0)->GetModel();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->GetBounds().max.x, 1.0f);
    // The missing model is a unit box named by the mesh name.
    const Model* standIn = root->GetChild(1)->GetModel();
    ASSERT_NE(standIn, nullptr);
    EXPECT_TRUE(standIn->GetName().EqualsNarrow("Props/Gone"));
    EXPECT_FLOAT_EQ(standIn->GetBounds().max.x, 0.5f);
    ASSERT_NE(root->GetAnimationPlayer(), nullptr);
    EXPECT_TRUE(root->GetAnimationPlayer()->GetCurrentName().EqualsNarrow("default"));

    EXPECT_EQ(LoadSceneContainer("Units/Missing"), nullptr);
    SetBaseFolderNarrow("");
}

// A level's model as the data build writes it: the root and a ground mesh named by its full data path.
std::vector<std::uint8_t> LevelTree() {
    cntbuild::AuthorNode ground = scenetest::Node(0, kNodeMesh, "Terrain");
    ground.mesh = "Levels/A/Terrain";
    return scenetest::Encode({scenetest::Node(-1, kNodeGroup, "Map"), ground});
}

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(ContainerLoadTest, AModelThatDoesNotLoadIsNamedWithWhyAndAWholeLoadRefusesItsContainer) {
    const int made = CreateBoxModel(Aabb{{-1, -1, -1}, {1, 1, 1}}, WideString("Ground"), 0);
    std::unique_ptr<ByteBuffer> saved = GetMeshModelByHandle(made)->SaveToBuffer();
    ASSERT_NE(saved, nullptr);
    GetModelByHandle(made)->Delete();
    const std::string model(reinterpret_cast<const char*>(saved->Data()), saved->Size());
    const std::string tree = Bytes(LevelTree());

    struct Case {
        const char* name;
        // The archive's entries (stored as they are) and the loose files beside it, by data path.
        std::vector<std::pair<std::string, std::string>> archived;
        std::vector<std::pair<std::string, std::string>> loose;
        // Flips a bit of the stored bytes of the archive's last entry.
        bool damage;
        // What is said on stderr; empty: the container loads whole and nothing is said.
        std::string said;
    };
    const std::string modelLine = "tinmarch: the model \"Levels/A/Terrain.MDL\" of Levels/A/Map.CNT did not load: ";
    const Case cases[] = {
        {"sound", {{"Levels/A/Map.CNT", tree}, {"Levels/A/Terrain.MDL", model}}, {}, false, ""},
        {"damaged in the archive",
         {{"Levels/A/Map.CNT", tree}, {"Levels/A/Terrain.MDL", model}},
         {},
         true,
         modelLine + "it is damaged in Level.zip\n"},
        {"missing", {{"Levels/A/Map.CNT", tree}}, {}, false, modelLine + "it is not in the data\n"},
        {"not a model",
         {{"Levels/A/Map.CNT", tree}},
         {{"Levels/A/Terrain.MDL", model.substr(0, model.size() / 2)}},
         false,
         modelLine + "it is not a model this game can read\n"},
        {"no container", {{"Levels/A/Terrain.MDL", model}}, {}, false,
         "tinmarch: the scene container \"Levels/A/Map.CNT\" did not load: it is not in the data\n"},
        {"container damaged in the archive",
         {{"Levels/A/Terrain.MDL", model}, {"Levels/A/Map.CNT", tree}},
         {},
         true,
         "tinmarch: the scene container \"Levels/A/Map.CNT\" did not load: it is damaged in Level.zip\n"},
        {"not a container", {{"Levels/A/Map.CNT", std::string(4, '\0')}}, {}, false,
         "tinmarch: the scene container \"Levels/A/Map.CNT\" did not load: it is not a scene container this game "
         "can read\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder folder;
        testsupport::ZipWriter writer;
        for (const auto& [name, data] : c.archived) writer.Add(name, data, 0);
        testsupport::ZipImage image = writer.Build();
        if (c.damage) {
            const std::size_t header = image.localHeaderOffsets.back();
            const std::size_t data = header + 30 + testsupport::GetU16(image.bytes, header + 26);
            image.bytes[data + 2] ^= 0x10;
        }
        ASSERT_TRUE(folder.Write("Level.zip", image.bytes.data(), image.bytes.size()));
        for (const auto& [name, data] : c.loose) ASSERT_TRUE(folder.Write(name, data.data(), data.size()));
        ArchiveSet set;
        auto archive = std::make_unique<PosixZipArchive>();
        ASSERT_EQ(archive->Open(folder.File("Level.zip")), 1);
        ASSERT_TRUE(set.Mount(std::move(archive), "Level"));
        SetBaseFolderNarrow(folder.Path().c_str());
        SetActiveArchiveSet(&set);

        ::testing::internal::CaptureStderr();
        scenetest::NodePtr whole(LoadCompleteSceneContainer("Levels/A/Map"));
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(whole == nullptr, !c.said.empty());
        if (whole != nullptr) {
            EXPECT_FLOAT_EQ(whole->GetChild(0)->GetModel()->GetBounds().max.x, 1.0f);
        }

        // Any other container plays on with a unit box for the model, which is named all the same.
        if (c.said.starts_with(modelLine)) {
            ModelTable::PurgeResourceGroup(-1);
            ::testing::internal::CaptureStderr();
            scenetest::NodePtr shown(LoadSceneContainer("Levels/A/Map"));
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
            ASSERT_NE(shown, nullptr);
            EXPECT_FLOAT_EQ(shown->GetChild(0)->GetModel()->GetBounds().max.x, 0.5f);
        }
        ModelTable::PurgeResourceGroup(-1);
        SetActiveArchiveSet(nullptr);
        SetBaseFolderNarrow("");
    }
}

}  // namespace

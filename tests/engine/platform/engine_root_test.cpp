/*
 * Tests the engine's singleton lifecycle against the fake hooks of the EngineTest fixture.
 * CreateEngine runs the creation hooks in a fixed order and deleting the engine runs the shutdown
 * hooks. The tests compare the fakes' log with kCreationHooks and kShutdownHooks; after a failing
 * hook, they expect only the shutdown steps whose maker in kMadeBy had completed. Further tests
 * cover the instance lock in the user folder and the save store's write refusal when that folder
 * or the lock is unusable. The rest cover purging by resource group, the main render target, the
 * audio hooks' voice scheduler and bones per batch by platform id.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/frame_timer.h"
#include "engine/core/random_streams.h"
#include "engine/core/string_pool.h"
#include "engine/core/wide_string.h"
#include "engine/platform/audio_hooks.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "engine/platform/voice_scheduler.h"
#include "engine/platform/windows_engine.h"
#include "engine_fixture.h"
#include "support/read_only_folder.h"
#include "sys/app_window.h"
#include "sys/instance_lock.h"

namespace {

using engine::CreateEngine;
using engine::Engine;
using engine::GetEngine;
using engine::WindowsEngine;
using testsupport::EngineTest;

using Log = std::vector<std::string>;

// The exact order the fakes log during a successful CreateEngine; the failure test also walks this
// list to choose which hook fails.
const Log kCreationHooks = {
    "shaders.create",          "device.create",  "device.initDynamicVertexBuffers", "renderTargets.clearRegistry",
    "textures.init",           "materials.initLibrary", "models.init",              "materials.createManager",
    "audio.create",            "overlay.clear",  "gui.init",                        "models.createCollisionAssets",
};

// The order logged on delete. After a failed creation, only the subset whose maker in kMadeBy
// completed is expected, in this same order.
const Log kShutdownHooks = {
    "materials.purge -1",      "models.purge -1",         "textures.purge -1",
    "device.releaseDynamicVertexBuffers",                 "textures.freeTable",
    "materials.freeTable",     "models.freeTable",        "models.freeStaticBuffers",
    "renderTargets.deleteAll", "device.deleteDynamicVertexBuffer", "gui.freeNavigationKeys",
    "materials.deleteManager", "shaders.destroy",         "device.deleteVertexDecls",
    "audio.destroy",           "overlay.clear",           "device.deleteDevice",
};

// The creating hook whose success each shutdown hook depends on.
const std::map<std::string, std::string> kMadeBy = {
    {"materials.purge -1", "materials.initLibrary"},
    {"models.purge -1", "models.init"},
    {"textures.purge -1", "textures.init"},
    {"device.releaseDynamicVertexBuffers", "device.initDynamicVertexBuffers"},
    {"textures.freeTable", "textures.init"},
    {"materials.freeTable", "materials.initLibrary"},
    {"models.freeTable", "models.init"},
    {"models.freeStaticBuffers", "models.init"},
    {"renderTargets.deleteAll", "renderTargets.clearRegistry"},
    {"device.deleteDynamicVertexBuffer", "device.initDynamicVertexBuffers"},
    {"gui.freeNavigationKeys", "gui.init"},
    {"materials.deleteManager", "materials.createManager"},
    {"shaders.destroy", "shaders.create"},
    {"device.deleteVertexDecls", "device.create"},
    {"audio.destroy", "audio.create"},
    {"overlay.clear", "overlay.clear"},
    {"device.deleteDevice", "device.create"},
};

// Uses the fixture's fakes, temporary folder, WindowedRecord and LockPath as they are.
class EngineRoot : public EngineTest {};

TEST_F(EngineRoot, CreationAndShutdownRunInOrder) {
    fakes.Install();
    engine::StartupParams record = WindowedRecord();
    record.materialTableSize = 300;
    Engine* made = CreateEngine(record);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetEngine(), made);
    EXPECT_EQ(fakes.log, kCreationHooks);
    // The record's materialTableSize of 300 shows up as the second of the three recorded table
    // sizes; the other two are 1024.
    EXPECT_EQ(fakes.tableSizes, (std::vector<int>{1024, 300, 1024}));

    EXPECT_NE(made->GetTimer(), nullptr);
    EXPECT_NE(made->GetArchiveSet(), nullptr);
    EXPECT_NE(made->GetInputDevice(0), nullptr);
    EXPECT_NE(made->GetLanguage(), nullptr);
    EXPECT_NE(engine::RandomStreams::Get(), nullptr);
    EXPECT_TRUE(engine::GetTextWorkString().IsEmpty());
    EXPECT_GE(engine::GetTextWorkString().Capacity(), 4096u);
    ASSERT_NE(engine::StringPool::Global(), nullptr);
    EXPECT_TRUE(engine::StringPool::Global()->HasMemory());
    // These match WindowedRecord's 960x640, the same size the main render target is made with
    // below.
    EXPECT_EQ(made->GetBackBufferWidth(), 960);
    EXPECT_EQ(made->GetBackBufferHeight(), 640);
    // Data from the executable's folder, through the engine's archives; saves in the user folder.
    EXPECT_EQ(engine::GetActiveArchiveSet(), made->GetArchiveSet());
    // The base folder is the real executable's folder, with a trailing slash.
    EXPECT_EQ(engine::GetBaseFolderNarrow(),
              std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/");
    ASSERT_NE(made->GetSaveStore(), nullptr);
    // The save store's folder is Tinmarch under the fixture's folder, and CreateEngine has created
    // it.
    EXPECT_EQ(made->GetSaveStore()->Folder(), folder.File("Tinmarch"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "Tinmarch"));
    EXPECT_NE(made->GetSaveBlob(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(LockPath()));

    // Cleared so that the comparison covers only what delete logs.
    fakes.log.clear();
    delete made;
    EXPECT_EQ(fakes.log, kShutdownHooks);
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_EQ(engine::RandomStreams::Get(), nullptr);
    // The pool object outlives the engine and only its memory is released; a later create opens it
    // again.
    EXPECT_FALSE(engine::StringPool::Global()->HasMemory());
    EXPECT_EQ(engine::GetActiveArchiveSet(), nullptr);
}

TEST_F(EngineRoot, SecondCreateReturnsTheSameEngineAndKeepsTheRecord) {
    fakes.Install();
    Engine* first = CreateEngine(WindowedRecord());
    ASSERT_NE(first, nullptr);
    // Counted so that the second CreateEngine can be shown to call no hook at all.
    const std::size_t calls = fakes.log.size();

    engine::StartupParams other = WindowedRecord();
    other.title = "Other";
    other.width = 100;
    EXPECT_EQ(CreateEngine(other), first);
    EXPECT_EQ(fakes.log.size(), calls);
    // The first record stays in GetStartupParams: the other title and width are ignored while an
    // engine exists.
    EXPECT_EQ(engine::GetStartupParams().title, "Tinmarch");
    EXPECT_EQ(engine::GetStartupParams().width, 960);

    delete first;
    ASSERT_EQ(GetEngine(), nullptr);
    // Once the first engine is gone, a create takes the new record.
    Engine* second = CreateEngine(other);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetEngine(), second);
    EXPECT_EQ(engine::GetStartupParams().title, "Other");
    // The string pool closed by the first engine is open again.
    EXPECT_TRUE(engine::StringPool::Global()->HasMemory());
}

TEST_F(EngineRoot, LockHeldElsewhereRefusesToStart) {
    // The folder must exist before the other lock can be acquired in it.
    std::filesystem::create_directories(folder.Path() / "Tinmarch");
    sys::InstanceLock other;
    ASSERT_EQ(other.Acquire(LockPath()), sys::InstanceLock::Result::kAcquired);
    fakes.Install();

    // Refused before any hook runs, so the log stays empty and no RandomStreams is made.
    EXPECT_EQ(CreateEngine(WindowedRecord()), nullptr);
    EXPECT_EQ(GetEngine(), nullptr);
    EXPECT_EQ(engine::GetCreateEngineFailure(), engine::CreateEngineFailure::kInstanceLocked);
    EXPECT_TRUE(fakes.log.empty());
    EXPECT_EQ(engine::RandomStreams::Get(), nullptr);

    // After the release the create succeeds and holds the lock, so a third acquire fails until
    // delete lets it go.
    other.Release();
    auto* made = static_cast<WindowsEngine*>(CreateEngine(WindowedRecord()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(engine::GetCreateEngineFailure(), engine::CreateEngineFailure::kNone);
    EXPECT_TRUE(made->HoldsInstanceLock());
    sys::InstanceLock third;
    EXPECT_EQ(third.Acquire(LockPath()), sys::InstanceLock::Result::kHeldElsewhere);
    delete made;
    EXPECT_EQ(third.Acquire(LockPath()), sys::InstanceLock::Result::kAcquired);
}

// The lines of what was said that hold the text.
std::vector<std::string> LinesWith(const std::string& said, const std::string& text) {
    // Splits on '\n' and keeps the lines containing text. For example, "a x\nb\nc x" with "x"
    // gives {"a x", "c x"}, and a trailing newline adds no empty line because the loop stops at
    // said.size().
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < said.size()) {
        std::size_t end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        const std::string line = said.substr(start, end - start);
        if (line.find(text) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// True when a save of the profile through the engine's own blob went to disk.
bool ProfileSaveWentThrough(Engine& made) {
    // Success is read only from GetError(): kSaved means the blob reached disk.
    engine::NamedSaveBlob& blob = *made.GetSaveBlob();
    blob.Setup(64, 4);
    blob.Save();
    return blob.GetError() == engine::SaveBlob::kSaved;
}

TEST_F(EngineRoot, UnusableUserFolderStartsWithoutTheCheckAndSavesNothing) {
    // A file where the user folder should be: no folder, no lock file, and the program starts anyway, saying
    // in one line that it saves nothing.
    ASSERT_TRUE(folder.Write("Tinmarch", "x", 1));
    ::testing::internal::CaptureStderr();
    // stderr is captured around CreateEngine alone, so the count below sees only startup's lines.
    Engine* made = CreateEngine(WindowedRecord());
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(static_cast<WindowsEngine*>(made)->HoldsInstanceLock());
    // Exactly one line names the blocked path, so the problem is reported once.
    EXPECT_EQ(LinesWith(said, folder.File("Tinmarch")).size(), 1u) << said;
    EXPECT_EQ(made->GetSaveStore()->GetWriteRefusal(), engine::WriteRefusal::kNoUserFolder) << "for the game to say why";
}

// A lock file that cannot be opened at all (a link that leads back to itself, for root too): the program
// runs, says so in one line, and writes nothing of the player's, so that it cannot write over the profile
// of a copy that may be running.
TEST_F(EngineRoot, LockThatCannotBeTakenRunsWithoutWritingTheProfile) {
    std::filesystem::create_directories(folder.Path() / "Tinmarch");
    // Passing the same path as the link and its target makes LockPath a link to itself.
    ASSERT_EQ(::symlink(LockPath().c_str(), LockPath().c_str()), 0);
    ::testing::internal::CaptureStderr();
    Engine* made = CreateEngine(WindowedRecord());
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(static_cast<WindowsEngine*>(made)->HoldsInstanceLock());
    EXPECT_EQ(LinesWith(said, LockPath()).size(), 1u) << said;
    EXPECT_EQ(made->GetSaveStore()->GetWriteRefusal(), engine::WriteRefusal::kNotLocked) << "for the game to say why";
    EXPECT_FALSE(ProfileSaveWentThrough(*made));
    // No profile file appears, on top of the save reporting failure.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Tinmarch" / "savedata.sav"));
}

// A user folder where nothing can be written (a read-only file system, a folder without write permission)
// that holds the lock file of an earlier run: the lock is taken, so a second copy is still kept out, but the
// program says in one line that the folder cannot be written and saves nothing, and the store keeps why.
TEST_F(EngineRoot, UserFolderThatCannotBeWrittenIsLockedAndSavesNothing) {
    // The lock file is written before the folder is closed, so startup finds it and does not have
    // to create it.
    ASSERT_TRUE(folder.Write("Tinmarch/instance.lock", "", 0));
    testsupport::ReadOnlyFolder closed(folder.File("Tinmarch"));
    // Skipped, with ReadOnlyFolder's reason, when the folder could not be made read-only.
    if (!closed.Made()) GTEST_SKIP() << closed.Why();
    ::testing::internal::CaptureStderr();
    auto* made = static_cast<WindowsEngine*>(CreateEngine(WindowedRecord()));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HoldsInstanceLock());
    sys::InstanceLock second;
    EXPECT_EQ(second.Acquire(LockPath()), sys::InstanceLock::Result::kHeldElsewhere);
    // The only line naming the folder must say it cannot be written.
    const std::vector<std::string> lines = LinesWith(said, folder.File("Tinmarch"));
    ASSERT_EQ(lines.size(), 1u) << said;
    EXPECT_NE(lines[0].find("cannot be written"), std::string::npos) << lines[0];
    EXPECT_EQ(made->GetSaveStore()->GetWriteRefusal(), engine::WriteRefusal::kFolderNotWritable)
        << "for the game to say why";
    EXPECT_FALSE(ProfileSaveWentThrough(*made));
}

// A folder standing where the lock file goes is locked in its place (through a descriptor that cannot write
// it): the second copy is kept out and the first one saves as usual, its folder being writable.
TEST_F(EngineRoot, FolderAtTheLockFileIsLockedInItsPlace) {
    // A directory stands at the lock path itself.
    std::filesystem::create_directories(LockPath());
    ::testing::internal::CaptureStderr();
    auto* made = static_cast<WindowsEngine*>(CreateEngine(WindowedRecord()));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Startup says nothing about the lock or about writability in this case.
    EXPECT_TRUE(LinesWith(said, "lock file").empty()) << said;
    EXPECT_TRUE(LinesWith(said, "cannot be written").empty()) << said;
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HoldsInstanceLock());
    sys::InstanceLock second;
    EXPECT_EQ(second.Acquire(LockPath()), sys::InstanceLock::Result::kHeldElsewhere);
    EXPECT_EQ(made->GetSaveStore()->GetWriteRefusal(), engine::WriteRefusal::kNone);
    EXPECT_TRUE(ProfileSaveWentThrough(*made));
}

TEST_F(EngineRoot, FailingHookTearsDownWhatWasMadeInShutdownOrder) {
    for (const std::string& failing : kCreationHooks) {
        // renderTargets.clearRegistry and overlay.clear are never made to fail here, so the loop
        // covers the other ten hooks.
        if (failing == "renderTargets.clearRegistry" || failing == "overlay.clear") continue;
        SCOPED_TRACE(failing);
        // Fresh fakes each round, so that the log and failAt of the previous round do not carry
        // over.
        fakes = testsupport::FakeEngineHooks();
        fakes.failAt = failing;
        fakes.Install();

        EXPECT_EQ(CreateEngine(WindowedRecord()), nullptr);
        EXPECT_EQ(GetEngine(), nullptr);
        EXPECT_EQ(engine::GetCreateEngineFailure(), engine::CreateEngineFailure::kService);
        EXPECT_EQ(engine::RandomStreams::Get(), nullptr);

        // The expected log is every creation hook up to and including the failing one, then each
        // shutdown step whose maker completed. For example, failing textures.init leaves made as
        // shaders.create, device.create, device.initDynamicVertexBuffers and
        // renderTargets.clearRegistry. That yields six shutdown steps:
        // device.releaseDynamicVertexBuffers, renderTargets.deleteAll,
        // device.deleteDynamicVertexBuffer, shaders.destroy, device.deleteVertexDecls and
        // device.deleteDevice.
        Log expected;
        std::vector<std::string> made;
        for (const std::string& step : kCreationHooks) {
            expected.push_back(step);
            if (step == failing) break;
            made.push_back(step);
        }
        for (const std::string& step : kShutdownHooks) {
            // at() finds every shutdown step, since kMadeBy lists each one.
            if (std::find(made.begin(), made.end(), kMadeBy.at(step)) != made.end()) expected.push_back(step);
        }
        EXPECT_EQ(fakes.log, expected);

        // A failed creation must have given the instance lock back.
        sys::InstanceLock probe;
        EXPECT_EQ(probe.Acquire(LockPath()), sys::InstanceLock::Result::kAcquired) << "the lock was kept";
    }
    // Once the hooks are cleared, CreateEngine is expected to succeed again.
    engine::ClearEngineHooks();
    Engine* made = CreateEngine(WindowedRecord());
    EXPECT_NE(made, nullptr);
}

TEST_F(EngineRoot, PurgeFreesOneGroupMaterialsThenModelsThenTextures) {
    fakes.Install();
    Engine* made = CreateEngine(WindowedRecord());
    ASSERT_NE(made, nullptr);
    // SetResourceGroup returns the previous group: 0 at the start, then the 3 just set.
    EXPECT_EQ(made->SetResourceGroup(3), 0);
    EXPECT_EQ(made->SetResourceGroup(1), 3);
    EXPECT_EQ(made->GetResourceGroup(), 1);

    // Each entry pairs a group with a name.
    fakes.textures = {{1, "t1"}, {2, "t2"}, {1, "t1b"}};
    fakes.materials = {{1, "m1"}, {2, "m2"}};
    fakes.models = {{2, "o2"}, {1, "o1"}};
    fakes.log.clear();
    // Materials, then models, then textures: each purge frees only group 1's entries, in list
    // order, so t1 goes before t1b.
    engine::PurgeResourceGroup(1);
    EXPECT_EQ(fakes.log, (Log{"materials.purge 1", "materials.free m1", "models.purge 1", "models.free o1",
                              "textures.purge 1", "textures.free t1", "textures.free t1b"}));

    fakes.log.clear();
    // Group 7 matches nothing, so the three purges log no frees and the three group-2 entries
    // remain.
    engine::PurgeResourceGroup(7);
    EXPECT_EQ(fakes.log, (Log{"materials.purge 7", "models.purge 7", "textures.purge 7"}));
    EXPECT_EQ(fakes.textures.size() + fakes.materials.size() + fakes.models.size(), 3u);

    fakes.log.clear();
    // -1 frees every remaining entry and also releases the dynamic vertex buffers, matching the
    // start of kShutdownHooks.
    engine::PurgeResourceGroup(-1);
    EXPECT_EQ(fakes.log, (Log{"materials.purge -1", "materials.free m2", "models.purge -1", "models.free o2",
                              "textures.purge -1", "textures.free t2", "device.releaseDynamicVertexBuffers"}));
}

TEST_F(EngineRoot, MainRenderTargetIsMadeOnce) {
    fakes.Install();
    Engine* made = CreateEngine(WindowedRecord());
    ASSERT_NE(made, nullptr);
    fakes.log.clear();
    engine::RenderTarget* target = made->GetMainRenderTarget();
    EXPECT_NE(target, nullptr);
    EXPECT_EQ(made->GetMainRenderTarget(), target);
    // The target is created on the first get only, at the back buffer size; the second get logs
    // nothing.
    EXPECT_EQ(fakes.log, (Log{"renderTargets.create Main RT 960x640 kind 2"}));
}

TEST_F(EngineRoot, AudioHooksMakeTheVoiceSchedulerForTheEnginesLife) {
    // Installs the audio device hooks in place of the fakes.
    engine::InstallAudioDeviceHooks();
    Engine* made = CreateEngine(WindowedRecord());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(engine::GetVoiceScheduler(), nullptr);
    EXPECT_EQ(made->FrameStep(), 1);
    delete made;
    EXPECT_EQ(engine::GetVoiceScheduler(), nullptr);
}

TEST(EnginePlatform, MaxBonesPerBatchByPlatformId) {
    // Bones per batch indexed by platform id 0 to 9; for example, id 2 gives 8 and id 9 gives 0.
    const int expected[10] = {40, 40, 8, 10, 40, 9, 9, 40, 9, 0};
    WindowsEngine bare;
    // A default-constructed WindowsEngine reports platform 1; this is checked before any
    // SetPlatformId call.
    EXPECT_EQ(bare.GetPlatform(), 1);
    for (int id = 0; id < 10; ++id) {
        bare.SetPlatformId(id);
        EXPECT_EQ(bare.GetMaxBonesPerBatch(), expected[id]) << "platform " << id;
    }
}

}  // namespace

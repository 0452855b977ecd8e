/*
 * Tests MountArchives on folders built by the DataFileTest fixture, which provides Put, PutZip,
 * File and the archive set set_. Each test checks the returned count and the short names. Some
 * tests then make set_ active and read files through LoadWholeFileNarrow to see which archive
 * supplies a name. Per these expectations, the main archive is found whatever its case and always
 * takes slot 0. Files that are not ZIP archives, hidden files and folders are skipped, and failing
 * to open the main archive mounts nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "data_file_fixture.h"
#include "engine/platform/data_files.h"
#include "engine/platform/mount_archives.h"

namespace {

using namespace engine;
using testsupport::ZipWriter;

class MountArchivesTest : public datatest::DataFileTest {
protected:
    std::string Read(const char* path) {
        std::size_t size = 0;
        const auto buffer = LoadWholeFileNarrow(path, size);
        // A null buffer becomes "<missing>", so a name that no mounted archive holds is told apart
        // from an empty file.
        return buffer ? std::string(reinterpret_cast<const char*>(buffer.get()), size) : "<missing>";
    }
};

TEST_F(MountArchivesTest, MainArchiveFirstThenTheOthersInListingOrder) {
    PutZip("dataPC.ZIP", ZipWriter().Add("who.txt", "main").Add("main.txt", "main only"));
    PutZip("DataPC_CP_French.zip", ZipWriter().Add("who.txt", "french").Add("fr.txt", "bonjour"));
    PutZip("aaa.ZIP", ZipWriter().Add("who.txt", "aaa").Add("fr.txt", "from aaa"));
    Put("broken.zip", "not an archive at all, just some text");
    PutZip(".hidden.zip", ZipWriter().Add("fr.txt", "from hidden"));
    std::filesystem::create_directories(File("folder.zip"));
    Put("readme.txt", "text");

    // The count of 3 is DataPC, aaa and French. broken.zip, .hidden.zip, the folder and readme.txt
    // add nothing.
    EXPECT_EQ(MountArchives(set_), 3);
    EXPECT_EQ(set_.ShortName(0), "MainWad");
    EXPECT_EQ(set_.ShortName(1), "");  // aaa.ZIP holds no "DataPC_CP_"
    EXPECT_EQ(set_.ShortName(2), "French");
    SetActiveArchiveSet(&set_);
    EXPECT_EQ(Read("WHO.txt"), "main");
    EXPECT_EQ(Read("fr.txt"), "from aaa");  // "AAA.ZIP" is listed before "DATAPC_CP_FRENCH.ZIP"
    EXPECT_EQ(Read("main.txt"), "main only");
}

TEST_F(MountArchivesTest, NothingIsMountedWithoutTheMainArchive) {
    PutZip("DataPC_CP_German.zip", ZipWriter().Add("who.txt", "german"));
    EXPECT_EQ(MountArchives(set_), 0);
    Put("DataPC.zip", "damaged main archive");
    // A main archive that exists but does not open also gives 0, even though a valid extra archive
    // is present.
    EXPECT_EQ(MountArchives(set_), 0);
    EXPECT_EQ(set_.Count(), 0);
}

// Without the main archive the game has nothing to load: one line says first which file could not be
// opened and why.
TEST_F(MountArchivesTest, AMainArchiveThatDoesNotOpenIsNamedInOneLine) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* why;
    };
    const Case cases[] = {
        {"missing", [] {}, "No such file or directory"},
        {"not a ZIP archive", [&] { Put("DataPC.zip", "damaged main archive"); }, "not a ZIP archive"},
        {"a folder", [&] { std::filesystem::create_directories(File("DataPC.zip")); }, "not a ZIP archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all clears whatever the previous case left, a file or a folder, so each case
        // starts with no main archive.
        std::filesystem::remove_all(File("DataPC.zip"));
        c.make();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MountArchives(set_), 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Exactly one newline, so the whole report is a single line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(File("DataPC.zip")), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
}

TEST_F(MountArchivesTest, ThirtyTwoArchivesAreMountedInAll) {
    PutZip("DataPC.zip", ZipWriter().Add("who.txt", "main"));
    for (int i = 0; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DataPC_CP_%02d.zip", i);
        PutZip(name, ZipWriter().Add("n" + std::to_string(i) + ".txt", name));
    }
    // Forty extras are written, but only kMaxArchives count: slot 1 holds "00" and slot 31 holds
    // "30". The main archive plus the first 31 listed extras are mounted, so n31.txt is not found.
    EXPECT_EQ(MountArchives(set_), ArchiveSet::kMaxArchives);
    EXPECT_EQ(set_.ShortName(1), "00");
    EXPECT_EQ(set_.ShortName(31), "30");
    SetActiveArchiveSet(&set_);
    EXPECT_EQ(Read("n30.txt"), "DataPC_CP_30.zip");
    EXPECT_EQ(Read("n31.txt"), "<missing>");
}

}  // namespace

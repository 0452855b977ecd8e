/*
 * Opens the base folder's main data archive and mounts it as "MainWad", then mounts every other
 * ZIP file there under a short name taken from its file name. Each archive is a PosixZipArchive
 * opened through OpenArchive. The set's Count serves both as the cap checked before each mount and
 * as the result.
 */
#include "engine/platform/mount_archives.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/wide_string.h"
#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/data_listing.h"
#include "engine/platform/loose_file_resolver.h"
#include "engine/platform/posix_zip_archive.h"

namespace engine {

namespace {

constexpr const char* kMainArchive = "DataPC.zip";

std::unique_ptr<ZipArchive> OpenArchive(const std::string& path, int* openError = nullptr) {
    auto archive = std::make_unique<PosixZipArchive>();
    // Open answers 1 on success. On failure the open's errno is kept, or 0 when the file opened
    // but did not read as ZIP.
    if (archive->Open(path) != 1) {
        if (openError != nullptr) *openError = archive->OpenError();
        return nullptr;
    }
    return archive;
}

// "DataPC_CP_French.zip" -> "French".
std::string ShortNameOf(const std::string& fileName) {
    WideString name(fileName.c_str());
    WideString shortName = name.TextAfterNarrow("DataPC_CP_");
    shortName.DropExtension();
    return shortName.GetNarrow();
}

}  // namespace

int MountArchives(ArchiveSet& set) {
    const std::string& base = GetBaseFolderNarrow();
    const std::string mainPath = ResolveLooseFilePath(base + kMainArchive);
    int openError = 0;
    auto main = OpenArchive(mainPath, &openError);
    if (!main) {
        // Everything the game loads comes from here: say which file is wrong before the loaders say what
        // they miss.
        std::fprintf(stderr, "tinmarch: the data archive %s cannot be opened: %s\n", mainPath.c_str(),
                     openError != 0 ? std::strerror(openError) : "it is not a ZIP archive, or it is damaged");
        return set.Count();
    }
    // If the main archive is not mounted, no other archive is tried.
    if (!set.Mount(std::move(main), "MainWad")) return set.Count();

    bool opened = false;
    for (const ListedName& listed : ListFolderNarrow(base, "*.zip", opened)) {
        // The cap is checked before each open, so no archive is opened that the set could not
        // take.
        if (set.Count() >= ArchiveSet::kMaxArchives) break;
        if (listed.kind != ListedName::Kind::kFile || listed.hidden) continue;
        if (WideString(listed.name.c_str()).EqualsNarrow(kMainArchive)) continue;
        if (auto archive = OpenArchive(base + listed.name)) set.Mount(std::move(archive), ShortNameOf(listed.name));
    }
    return set.Count();
}

}  // namespace engine

/*
 * Stores each save as a packed file "<folder>/<name>.sav" in the user folder that InitUserFolder
 * finds. Loads and saves go through the packed-file helpers, and a read is capped at kMaxFileSize.
 * NamedPath is empty without a folder or with an unusable name; LoadFile then reports a missing
 * file and SaveFile a failed write.
 */
#include "engine/platform/save_store.h"

#include "engine/platform/data_files.h"
#include "engine/platform/loose_file_resolver.h"
#include "engine/platform/set_aside.h"

namespace engine {

namespace {

std::unique_ptr<std::uint8_t[]> LoadFile(const std::string& path, std::uint32_t& size, FileLoad& outcome) {
    size = 0;
    outcome = FileLoad::kMissing;
    if (path.empty()) return nullptr;
    return LoadPackedFile(WideString(path.c_str()), size, &outcome, SaveStoreBase::kMaxFileSize);
}

bool SaveFile(const std::string& path, const void* data, std::uint32_t size) {
    return !path.empty() && SavePackedFile(WideString(path.c_str()), data, size) == 1;
}

}  // namespace

bool SaveStore::InitUserFolder(const UserAccountLookup& lookup) {
    // The user name is kept even when no folder is found.
    userName_.AssignNarrow(engine::UserName(lookup).c_str());
    folder_ = engine::UserFolder(lookup);
    if (folder_.empty()) return false;
    return CreateUserFolder(folder_);
}

std::string SaveStore::NamedPath(const char* name) const {
    return folder_.empty() || !IsUsableName(name) ? std::string() : folder_ + "/" + NamedFileName(name);
}

std::unique_ptr<std::uint8_t[]> SaveStore::LoadNamed(const char* name, std::uint32_t& size, FileLoad& outcome) {
    return LoadFile(NamedPath(name), size, outcome);
}

bool SaveStore::SaveNamed(const char* name, const void* data, std::uint32_t size) {
    return !WritesRefused() && SaveFile(NamedPath(name), data, size);
}

bool SaveStore::SetAsideNamed(const char* name) {
    if (WritesRefused() || NamedPath(name).empty()) return false;
    // The file a load finds, whatever the case of its name.
    const std::string path = ResolveLooseFilePath(NamedPath(name));
    const std::string aside = SetAsidePath(path);
    // This runs before the result is looked at, so it runs whether or not the move happened.
    ForgetLooseFolder(folder_);
    if (aside.empty()) return false;
    // Only the name after the last '/' is kept. With no '/', rfind gives npos, npos + 1 wraps to
    // 0, and the whole path is kept.
    lastSetAside_ = aside.substr(aside.rfind('/') + 1);
    return true;
}

bool SaveStore::KeepNamedVersion(const char* name, std::uint32_t version) {
    const std::string path = NamedPath(name);
    if (WritesRefused() || path.empty()) return false;
    std::uint32_t size = 0;
    FileLoad outcome = FileLoad::kMissing;
    // The file is unpacked here and packed again by SaveFile. A missing or unreadable file makes
    // no copy.
    const std::unique_ptr<std::uint8_t[]> bytes = LoadFile(path, size, outcome);
    // Written whole through a temporary file, as packed as the original.
    return bytes && SaveFile(folder_ + "/" + VersionFileName(name, version), bytes.get(), size);
}

}  // namespace engine

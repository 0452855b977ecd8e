#pragma once
// Save storage: whole files of the player's data, each holding one packed block, named "<name>.sav"; a file
// found damaged is set aside as "<name>.sav.bad" (a later one as "<name>.sav.2.bad", and so on: an earlier copy
// is never replaced). (The saved battles live in the profile's record, so there are no files of their own.)
// SaveStoreBase is the interface; SaveStore keeps the files in the user folder and MemorySaveStore keeps
// them in memory.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/wide_string.h"
#include "engine/platform/data_files.h"
#include "engine/platform/user_folder.h"

namespace engine {

// Why a store refuses every write for the run.
enum class WriteRefusal {
    kNone,
    // There is no user folder: none could be found or made.
    kNoUserFolder,
    // The lock that keeps a second copy of the program from writing the same files could not be taken.
    kNotLocked,
    // The lock was taken, but no file can be made in the user folder (a read-only file system, a folder
    // without write permission): every write would fail for the whole run.
    kFolderNotWritable,
};

class SaveStoreBase {
public:
    SaveStoreBase() = default;
    virtual ~SaveStoreBase() = default;
    SaveStoreBase(const SaveStoreBase&) = delete;
    SaveStoreBase& operator=(const SaveStoreBase&) = delete;

    // The longest save file that is read. The game's one file, the profile, packs to under 100 KB; a file
    // far longer is damaged, and is refused by its length without being read.
    static constexpr std::uint64_t kMaxFileSize = 1024 * 1024;

    // The unpacked contents of a file and their size; null, with size 0, when the file is missing, empty
    // or does not unpack. `outcome` tells a missing (or empty) file from one that is there but cannot be
    // read or unpacked (or is longer than kMaxFileSize).
    virtual std::unique_ptr<std::uint8_t[]> LoadNamed(const char* name, std::uint32_t& size, FileLoad& outcome) = 0;
    // Packs the bytes and replaces the whole file. True only when all of it was written; on failure the
    // old file stays as it was.
    virtual bool SaveNamed(const char* name, const void* data, std::uint32_t size) = 0;
    // Moves "<name>.sav" to the first free set-aside name ("<name>.sav.bad", then "<name>.sav.2.bad", ...),
    // so that a damaged file is kept for inspection but no longer loaded; an earlier copy is never replaced.
    // True when it was moved; LastSetAsideFileName then names the copy.
    virtual bool SetAsideNamed(const char* name) = 0;
    // Copies "<name>.sav" to "<name>.sav.v<version>", replacing an older copy, so that a file of an older
    // version is kept before the first write over it. True when the copy was made.
    virtual bool KeepNamedVersion(const char* name, std::uint32_t version) = 0;

    // From now on nothing is written, renamed or copied: saves, set-asides and kept versions all fail and
    // leave the files as they are. Loads still work. For a copy of the program that has no user folder, or
    // cannot make sure it is the only one running, so that two copies never write one profile, or whose
    // folder cannot be written, so that no write is tried that cannot succeed.
    void RefuseWrites(WriteRefusal why) { refusal_ = why; }
    bool WritesRefused() const { return refusal_ != WriteRefusal::kNone; }
    WriteRefusal GetWriteRefusal() const { return refusal_; }

    const WideString& UserName() const { return userName_; }
    // The file name (without the folder) that the last successful SetAsideNamed gave its copy; empty before.
    const std::string& LastSetAsideFileName() const { return lastSetAside_; }

    // "<name>.sav", the first set-aside name "<name>.sav.bad" and "<name>.sav.v<version>". A name is usable
    // when it is not empty, not "." or "..", and holds no "/".
    static std::string NamedFileName(const char* name);
    static std::string SetAsideFileName(const char* name);
    static std::string VersionFileName(const char* name, std::uint32_t version);
    static bool IsUsableName(const char* name);

protected:
    WideString userName_;
    std::string lastSetAside_;

private:
    WriteRefusal refusal_ = WriteRefusal::kNone;
};

// The save files in the user folder, each written whole through a temporary file that replaces the old one
// only once it is complete and synced.
class SaveStore final : public SaveStoreBase {
public:
    SaveStore() = default;

    // Reads the user name (the account's name, "Player" when there is none), works out the user folder from
    // the environment and creates it with its parents (mode 0700); an existing folder is fine. False when
    // there is no folder; loads then find nothing and saves fail.
    bool InitUserFolder(const UserAccountLookup& lookup = LookUpUserAccount);

    // The folder; empty before InitUserFolder found one.
    const std::string& Folder() const { return folder_; }
    // "<folder>/<name>.sav"; empty without a folder or with an unusable name.
    std::string NamedPath(const char* name) const;

    std::unique_ptr<std::uint8_t[]> LoadNamed(const char* name, std::uint32_t& size, FileLoad& outcome) override;
    bool SaveNamed(const char* name, const void* data, std::uint32_t size) override;
    bool SetAsideNamed(const char* name) override;
    bool KeepNamedVersion(const char* name, std::uint32_t version) override;

private:
    std::string folder_;
};

}  // namespace engine

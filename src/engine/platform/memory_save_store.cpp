/*
 * Keeps the save files in memory, in files_, a map from file name to bytes. It uses the same
 * "<name>.sav" names, set-aside copy names and write refusals as the store on disk, but does no
 * packing: Save keeps the bytes as given and Load hands back a fresh copy the caller owns. The
 * Named methods check the name first, then go through Load, Save or files_ directly. failWrites_
 * and failSetAside_ make writes or set-asides fail on request.
 */
#include "engine/platform/memory_save_store.h"

#include <cstring>
#include <new>

#include "engine/platform/set_aside.h"

namespace engine {

namespace {

// The largest block the packer takes.
constexpr std::uint32_t kMaxSize = 0x7FFFFFFFu;

}  // namespace

// Every null result reports kMissing, including an entry that is empty, longer than kMaxSize, or
// could not be copied.
std::unique_ptr<std::uint8_t[]> MemorySaveStore::LoadNamed(const char* name, std::uint32_t& size, FileLoad& outcome) {
    size = 0;
    outcome = FileLoad::kMissing;
    if (!IsUsableName(name)) return nullptr;
    std::unique_ptr<std::uint8_t[]> bytes = Load(NamedFileName(name), size);
    if (bytes) outcome = FileLoad::kLoaded;
    return bytes;
}

bool MemorySaveStore::SaveNamed(const char* name, const void* data, std::uint32_t size) {
    return IsUsableName(name) && Save(NamedFileName(name), data, size);
}

bool MemorySaveStore::SetAsideNamed(const char* name) {
    if (!IsUsableName(name) || failSetAside_ || WritesRefused()) return false;
    auto it = files_.find(NamedFileName(name));
    if (it == files_.end()) return false;
    // The first free copy name, as on disk: an earlier copy is never replaced.
    for (int number = 1; number <= kMaxSetAsideCopies; ++number) {
        const std::string aside = SetAsideCopyName(NamedFileName(name), number);
        // A taken name is passed over, so with "p.sav.bad" present the copy becomes "p.sav.2.bad".
        if (files_.count(aside) != 0) continue;
        files_[aside] = std::move(it->second);
        files_.erase(it);
        lastSetAside_ = aside;
        return true;
    }
    // Every copy name is taken: nothing moves and the file stays loadable.
    return false;
}

bool MemorySaveStore::KeepNamedVersion(const char* name, std::uint32_t version) {
    if (!IsUsableName(name) || failWrites_ || WritesRefused()) return false;
    const std::vector<std::uint8_t>* bytes = Find(NamedFileName(name));
    if (bytes == nullptr) return false;
    files_[VersionFileName(name, version)] = *bytes;
    return true;
}

void MemorySaveStore::Put(const std::string& fileName, std::vector<std::uint8_t> bytes) {
    files_[fileName] = std::move(bytes);
}

const std::vector<std::uint8_t>* MemorySaveStore::Find(const std::string& fileName) const {
    auto it = files_.find(fileName);
    return it == files_.end() ? nullptr : &it->second;
}

std::unique_ptr<std::uint8_t[]> MemorySaveStore::Load(const std::string& fileName, std::uint32_t& size) const {
    size = 0;
    const std::vector<std::uint8_t>* bytes = Find(fileName);
    if (bytes == nullptr || bytes->empty() || bytes->size() > kMaxSize) return nullptr;
    // nothrow turns a failed allocation into a null result rather than an exception.
    std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[bytes->size()]);
    if (!copy) return nullptr;
    std::memcpy(copy.get(), bytes->data(), bytes->size());
    size = static_cast<std::uint32_t>(bytes->size());
    return copy;
}

bool MemorySaveStore::Save(const std::string& fileName, const void* data, std::uint32_t size) {
    // A null or empty block is refused, so Save never stores an empty entry, which Load would
    // report as missing.
    if (failWrites_ || WritesRefused() || data == nullptr || size == 0 || size > kMaxSize) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    files_[fileName].assign(bytes, bytes + size);
    return true;
}

}  // namespace engine

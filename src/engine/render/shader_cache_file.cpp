/*
 * Builds cache file names from a CRC-32 key over the translator key followed by the shader text,
 * checks cache bytes as SPIR-V, and reads and writes whole cache files. Reading uses stdio with a
 * size limit. Writing turns words into little-endian bytes and goes through FileStream, after
 * making the cache folder and setting aside anything other than a file under the target name.
 */
#include <sys/stat.h>

#include <cstdio>

#include "engine/core/crc32.h"
#include "engine/core/little_endian.h"
#include "engine/core/wide_string.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/file_stream.h"
#include "engine/platform/set_aside.h"
#include "engine/render/shader_cache.h"
#include "sys/hlsl_compiler.h"
#include "sys/spirv_validator.h"

namespace engine {

namespace {

constexpr std::uint32_t kSpirvMagic = 0x07230203;
// Far above any shader the engine writes; a larger file is not read.
constexpr long kLargestCacheFile = 64L << 20;

}  // namespace

std::string ShaderCacheFilePath(std::string_view text, sys::ShaderStage stage) {
    return ShaderCacheFilePath(text, stage, sys::HlslTranslatorKey());
}

// For example, a key and text that hash to 0x1A2B3C4D give "1A2B3C4D.vsc" for a vertex shader; any
// other stage gets ".psc". The name takes 12 characters plus its terminator in the 16-byte buffer.
std::string ShaderCacheFilePath(std::string_view text, sys::ShaderStage stage, std::string_view translatorKey) {
    std::string folder = GetShaderCacheFolderNarrow();
    if (folder.empty()) return folder;
    std::string keyed;
    keyed.reserve(translatorKey.size() + text.size());
    keyed.append(translatorKey).append(text);
    char name[16];
    std::snprintf(name, sizeof(name), "%08X.%s", Crc32OfLength(keyed.data(), keyed.size()),
                  stage == sys::ShaderStage::Vertex ? "vsc" : "psc");
    return folder + name;
}

std::vector<std::uint32_t> AcceptShaderCacheBytes(std::span<const std::uint8_t> bytes, sys::ShaderStage stage) {
    std::vector<std::uint32_t> words;
    // For example, 10 bytes fail the multiple-of-4 check. Eight bytes that begin with the magic
    // become two words, which then go to the validator.
    if (bytes.empty() || bytes.size() % 4 != 0) return words;
    if (LoadU32(bytes.data()) != kSpirvMagic) return words;
    words.resize(bytes.size() / 4);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = LoadU32(bytes.data() + 4 * i);
    if (!sys::ValidateSpirv(words, stage)) words.clear();
    return words;
}

bool ReadShaderCacheFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    // A failed ftell gives -1, which fails here, as does a file over 64 MiB. The seek back to the
    // start is tried only once the length has passed.
    ok = ok && length >= 0 && length <= kLargestCacheFile && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(length));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    // On any failure the caller gets an empty buffer as well as false, never a partial read.
    if (!ok) bytes.clear();
    return ok;
}

bool WriteShaderCacheFile(const std::string& path, std::span<const std::uint32_t> words) {
    // Each word is stored little-endian whatever the host order, the form AcceptShaderCacheBytes
    // loads.
    std::vector<std::uint8_t> bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i) StoreU32(bytes.data() + 4 * i, words[i]);
    return WriteShaderCacheBytes(path, bytes);
}

bool WriteShaderCacheBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Nothing is written when there is no path (no cache folder) or when the folder cannot be
    // made.
    if (path.empty() || CreateShaderCacheFolder() != 1) return false;
    // Something other than a file under the entry's name (a folder) would refuse the rename at every start,
    // and the shader would be compiled again each time: it is moved aside, kept as it is.
    struct stat st {};
    // lstat looks at the name itself without following a link, so a link also counts as not a
    // regular file and is set aside. A name that does not exist fails lstat and goes straight on
    // to writing.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && SetAsidePath(path).empty()) return false;
    FileStream stream;
    const WideString target(path.c_str());
    if (stream.Open(target, target, FileStreamBase::kModeWrite) != 1) return false;
    if (stream.Write(bytes.data(), bytes.size()) != bytes.size()) return false;  // the stream discards its file
    // The result rests on Close, so a write that fails on closing reports false.
    return stream.Close() == 1;
}

}  // namespace engine

/*
 * FileStream reads either from an in-memory image that the active archive set gives for the
 * relative path, or from a loose file on disk. It writes only through a "<target>.tmp" file that
 * Close flushes, syncs and renames over the target. Open always starts with Discard, and Discard,
 * which the destructor also runs, removes any temporary file still named. So a write stream
 * dropped without a successful Close leaves the target as it was. Read, Seek, Tell and GetLength
 * choose the image when one is held, else the disk file. ReadInt32 and WriteInt32 use
 * little-endian byte order.
 */
#include "engine/platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/loose_file_resolver.h"

namespace engine {

// Needed so ftello and fseeko handle files past 2 GiB and their offsets fit the 64-bit lengths
// returned.
static_assert(sizeof(off_t) == 8, "disk offsets must be 64-bit");

namespace {

// Keeps the trailing slash, so "a/b/c.sav" gives "a/b/". A path without a slash gives "", which
// SyncFolder opens as ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Syncs the folder itself, so that a rename into it outlasts a power cut: without this the folder's entry may
// still name the old file after a restart. A folder that cannot be opened or synced is left as it is; the
// file's own data was synced before the rename.
void SyncFolder(const std::string& folder) {
    // O_DIRECTORY makes the open fail when the path is not a folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::int32_t FileStreamBase::ReadInt32() {
    std::uint8_t b[4] = {};
    // A short read returns 0, so it cannot be told apart from a stored zero.
    if (Read(b, sizeof b) != sizeof b) return 0;
    // Bytes 01 02 03 04 give 0x04030201. b[3] is widened first because an int shifted left by 24
    // overflows once the byte is 0x80 or more.
    const std::uint32_t value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(value);
}

std::size_t FileStreamBase::WriteInt32(std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                               static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    return Write(b, sizeof b);
}

FileStream::~FileStream() { Discard(); }

// Closes the file before unlinking the temporary name, then resets every field so the object can
// be opened again.
void FileStream::Discard() {
    if (file_ != nullptr) std::fclose(file_);
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    file_ = nullptr;
    image_.reset();
    imageSize_ = 0;
    imagePosition_ = 0;
    cachedLength_ = 0;
    mode_ = 0;
    targetPath_.clear();
    tempPath_.clear();
    failed_ = false;
}

// Returns 0 when nothing is open. Read streams always close with 1.
int FileStream::Close() {
    if (!IsOpen()) return 0;
    if (mode_ != kModeWrite) {
        Discard();
        return 1;
    }
    // The data must be flushed without error and fsynced before the rename makes it visible under
    // the target's name.
    bool ok = !failed_ && std::fflush(file_) == 0 && std::ferror(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    const int closed = std::fclose(file_);
    file_ = nullptr;
    // When any step failed the rename is skipped, and Discard below unlinks the temporary file, so
    // the old target stays whole.
    ok = ok && closed == 0 && std::rename(tempPath_.c_str(), targetPath_.c_str()) == 0;
    if (ok) {
        // Clearing the name stops Discard from unlinking the file that now stands at the target
        // path.
        tempPath_.clear();  // it is the target now
        SyncFolder(FolderOf(targetPath_));
        ForgetLooseFolder(FolderOf(targetPath_));
    }
    Discard();
    return ok ? 1 : 0;
}

int FileStream::IsOpen() const { return file_ != nullptr || image_ != nullptr ? 1 : 0; }

std::int64_t FileStream::Tell() {
    if (image_ != nullptr) return imagePosition_;
    if (file_ != nullptr) return ::ftello(file_);
    return 0;
}

int FileStream::Seek(std::int64_t offset, int origin) {
    if (origin != kSeekStart && origin != kSeekCurrent && origin != kSeekEnd) return -1;
    if (image_ != nullptr) {
        // With an image of 100 bytes, Seek(-10, kSeekEnd) moves to 90. A position past the end is
        // allowed, and Read then returns 0.
        const std::int64_t base = origin == kSeekStart ? 0 : origin == kSeekCurrent ? imagePosition_ : imageSize_;
        std::int64_t target = 0;
        if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
        imagePosition_ = target;
        return 0;
    }
    if (file_ == nullptr) return -1;
    const int whence = origin == kSeekStart ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : SEEK_END;
    return ::fseeko(file_, offset, whence) == 0 ? 0 : -1;
}

std::size_t FileStream::Write(const void* buffer, std::size_t count) {
    if (mode_ != kModeWrite || file_ == nullptr || failed_ || buffer == nullptr || count == 0) return 0;
    // Reset so that GetLength measures the file again after writing.
    cachedLength_ = 0;
    const std::size_t written = std::fwrite(buffer, 1, count, file_);
    if (written != count) failed_ = true;
    return written;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
    if (buffer == nullptr || count == 0) return 0;
    if (image_ != nullptr) {
        if (imagePosition_ >= imageSize_) return 0;
        const std::size_t n = std::min(count, static_cast<std::size_t>(imageSize_ - imagePosition_));
        std::memcpy(buffer, image_.get() + imagePosition_, n);
        imagePosition_ += static_cast<std::int64_t>(n);
        return n;
    }
    if (file_ == nullptr) return 0;
    return std::fread(buffer, 1, count, file_);
}

// The caller must hold an open disk file. The length is measured by seeking to the end and back,
// and a failure gives 0.
std::int64_t FileStream::DiskLength() {
    const off_t here = ::ftello(file_);
    if (here < 0 || ::fseeko(file_, 0, SEEK_END) != 0) return 0;
    const off_t end = ::ftello(file_);
    ::fseeko(file_, here, SEEK_SET);
    return end > 0 ? end : 0;
}

std::int64_t FileStream::GetLength() {
    if (image_ != nullptr) return imageSize_;
    if (file_ == nullptr) return 0;
    // 0 also stands for "not measured", so an empty file is measured again on every call.
    if (cachedLength_ == 0) cachedLength_ = DiskLength();
    return cachedLength_;
}

int FileStream::Printf(const char* format, ...) {
    if (mode_ != kModeWrite || file_ == nullptr || format == nullptr) return 0;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first call only measures the text, on a copy, because a va_list is used up by one
    // vsnprintf. The text is written without its terminating zero.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(length >= 0 ? static_cast<std::size_t>(length) + 1 : 0);
    if (length >= 0) std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (length < 0) return 0;
    return Write(text.data(), static_cast<std::size_t>(length)) == static_cast<std::size_t>(length) ? 1 : 0;
}

int FileStream::Open(const WideString& fullPath, const WideString& relativePath, int mode) {
    Discard();
    if (mode == kModeRead) {
        if (ArchiveSet* set = GetActiveArchiveSet()) {
            std::uint32_t size = 0;
            // Archives are searched by the relative path first. The disk is tried only when no
            // archive entry is found.
            if (FindInArchives(*set, relativePath.GetNarrow(), image_, size) == 1) {
                imageSize_ = size;
                mode_ = kModeRead;
                return 1;
            }
        }
        const std::string path = ResolveLooseFilePath(fullPath.GetNarrow());
        std::FILE* file = std::fopen(path.c_str(), "rbe");
        if (file == nullptr) return 0;
        struct stat st {};
        // A folder can open for reading, so fstat refuses one here.
        if (::fstat(::fileno(file), &st) != 0 || S_ISDIR(st.st_mode)) {
            std::fclose(file);
            return 0;
        }
        file_ = file;
        mode_ = kModeRead;
        return 1;
    }

    std::string target = ResolveLooseFilePath(fullPath.GetNarrow());
    // A target that is empty or ends in "/" names no file, so it is refused.
    if (target.empty() || target.back() == '/') return 0;
    std::string temp = target + ".tmp";
    // A leftover of an earlier run is removed; whatever still stands in the way (a folder) makes the open
    // fail. O_EXCL also refuses to follow a link planted under the temporary name.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    std::FILE* file = ::fdopen(fd, "wb");
    // When fdopen fails, the descriptor is closed and the temporary file removed, so no leftover
    // stays in the folder.
    if (file == nullptr) {
        ::close(fd);
        ::unlink(temp.c_str());
        return 0;
    }
    file_ = file;
    mode_ = kModeWrite;
    targetPath_ = std::move(target);
    tempPath_ = std::move(temp);
    return 1;
}

}  // namespace engine

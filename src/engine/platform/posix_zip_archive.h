#pragma once
// A ZIP archive read from a file through a descriptor: open(O_RDONLY | O_CLOEXEC), pread and fstat.
#include "engine/platform/zip_archive.h"

namespace engine {

class PosixZipArchive final : public ZipArchive {
public:
    PosixZipArchive() = default;
    ~PosixZipArchive() override;

    // The system's error number of the last open of the file that failed; 0 when it opened (an archive that
    // then does not read as ZIP gives 0).
    int OpenError() const { return openError_; }

protected:
    bool OpenFile(const char* path) override;
    void CloseFile() override;
    std::size_t ReadFile(std::uint64_t offset, void* buffer, std::size_t count) const override;
    std::int64_t GetFileSize() const override;

private:
    int fd_ = -1;
    int openError_ = 0;
};

}  // namespace engine

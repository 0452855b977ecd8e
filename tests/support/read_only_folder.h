#pragma once
// Makes an existing folder one where no file can be made, removed or renamed, until destruction: for root a
// read-only bind mount of the folder over itself (a read-only file system, which root cannot write either),
// for anyone else the folder's write permission taken away. Files already in it can still be opened and read.
#include <string>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when the folder could not be made read-only here (root without the right to mount); Why then says
    // what failed, for the test to skip with.
    bool Made() const { return how_ != How::kNone; }
    const std::string& Why() const { return why_; }

private:
    enum class How { kNone, kMount, kPermission };

    std::string path_;
    How how_ = How::kNone;
    unsigned mode_ = 0;
    std::string why_;
};

}  // namespace testsupport

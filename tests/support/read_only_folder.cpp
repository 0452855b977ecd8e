#include "support/read_only_folder.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace testsupport {
namespace {

// Moves the test process into a mount namespace of its own, once, whose mounts do not reach the system's:
// a mount that a failing test leaves behind ends with the process. Best effort: a process that already runs
// threads cannot move, and its mounts are then only undone by the destructor.
void LeaveTheSystemsMounts() {
    static const bool moved = ::unshare(CLONE_NEWNS) == 0 &&
                              ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)moved;
}

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        why_ = path_ + " is no folder";
        return;
    }
    if (::geteuid() != 0) {
        mode_ = info.st_mode & 07777;
        if (::chmod(path_.c_str(), mode_ & ~0222u) != 0) {
            why_ = Failure("chmod");
            return;
        }
        how_ = How::kPermission;
        return;
    }
    // Root writes past any permission; only the file system itself refuses it.
    LeaveTheSystemsMounts();
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = Failure("a bind mount (root without the right to mount)");
        return;
    }
    if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why_ = Failure("a read-only remount");
        ::umount2(path_.c_str(), MNT_DETACH);
        return;
    }
    how_ = How::kMount;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (how_ == How::kMount) ::umount2(path_.c_str(), MNT_DETACH);
    if (how_ == How::kPermission) ::chmod(path_.c_str(), mode_);
}

}  // namespace testsupport

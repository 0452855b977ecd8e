#include "sys/instance_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sys {

InstanceLock::Result InstanceLock::Acquire(const std::string& path) {
    Release();
    error_ = 0;
    if (path.empty()) {
        error_ = ENOENT;
        return Result::kUnavailable;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // flock needs no write access: a folder or a read-only file at the path is locked through a read-only
    // descriptor.
    if (fd < 0 && (errno == EISDIR || errno == EACCES || errno == EPERM || errno == EROFS)) {
        // When the retry fails too, the first failure is the cause: a folder that cannot be written has no
        // file for the retry to find.
        const int first = errno;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) errno = first;
    }
    if (fd < 0) {
        error_ = errno;
        return Result::kUnavailable;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Result::kHeldElsewhere;
        error_ = error;
        return Result::kUnavailable;
    }
    fd_ = fd;
    return Result::kAcquired;
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    // Closing the only descriptor of the open file drops the lock.
    ::close(fd_);
    fd_ = -1;
}

}  // namespace sys

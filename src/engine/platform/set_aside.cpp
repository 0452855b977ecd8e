#include "engine/platform/set_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

namespace engine {

namespace {

// Renames without replacing: false with errno EEXIST when the target is taken.
bool RenameKeepingTarget(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: look first. One copy of the program runs at a time (the
    // one-copy lock), so nothing takes the name between the look and the rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::string SetAsideCopyName(const std::string& path, int number) {
    return number <= 1 ? path + ".bad" : path + "." + std::to_string(number) + ".bad";
}

std::string SetAsidePath(const std::string& path) {
    if (path.empty()) return {};
    for (int number = 1; number <= kMaxSetAsideCopies; ++number) {
        const std::string target = SetAsideCopyName(path, number);
        if (RenameKeepingTarget(path, target)) return target;
        if (errno != EEXIST && errno != ENOTEMPTY) return {};
    }
    return {};
}

}  // namespace engine

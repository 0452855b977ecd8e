#include "support/read_only_folder.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

std::string Failure(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// The flags of the mount under the path that a read-only remount of a bind mount there must keep: in a user
// namespace the kernel refuses a remount that would clear any of them.
unsigned long FlagsToKeep(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return 0;
    unsigned long flags = 0;
    if ((info.f_flag & ST_NOSUID) != 0) flags |= MS_NOSUID;
    if ((info.f_flag & ST_NODEV) != 0) flags |= MS_NODEV;
    if ((info.f_flag & ST_NOEXEC) != 0) flags |= MS_NOEXEC;
    if ((info.f_flag & ST_NOATIME) != 0) flags |= MS_NOATIME;
    if ((info.f_flag & ST_NODIRATIME) != 0) flags |= MS_NODIRATIME;
    if ((info.f_flag & ST_RELATIME) != 0) flags |= MS_RELATIME;
    return flags;
}

// What the child did, sent to the parent: the step it stopped at (kHolding when all went well) and its errno.
enum Step : int { kNoAnswer, kUserNamespace, kSetGroups, kUserMap, kGroupMap, kPrivate, kBind, kReadOnly, kHolding };

const char* StepName(int step) {
    switch (step) {
        case kUserNamespace: return "a user namespace (unshare)";
        case kSetGroups: return "the user namespace's setgroups";
        case kUserMap: return "the user namespace's uid_map";
        case kGroupMap: return "the user namespace's gid_map";
        case kPrivate: return "a private mount namespace";
        case kBind: return "a bind mount in the user namespace";
        case kReadOnly: return "a read-only remount in the user namespace";
        default: return "the child that makes the mount";
    }
}

struct Answer {
    int step = kNoAnswer;
    int error = 0;
};

// In the child of a process that may run threads: system calls only, on text made before the fork.
bool WriteFile(const char* file, const std::string& text) {
    const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int error = errno;
    ::close(fd);
    errno = error;
    return written;
}

struct ChildPlan {
    std::string userMap;
    std::string groupMap;
    std::string folder;
    unsigned long readOnlyFlags = 0;
};

// Root in a user namespace of its own, mapped to the caller's user and group, with a mount namespace of that
// namespace's, where the folder is bind-mounted read-only over itself. The mounts copied into a namespace made
// by a user namespace receive from the system's but never send to them; the namespace's root is made private
// all the same.
Answer MakeTheMount(const ChildPlan& plan) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return {kUserNamespace, errno};
    if (!WriteFile("/proc/self/setgroups", "deny")) return {kSetGroups, errno};
    if (!WriteFile("/proc/self/uid_map", plan.userMap)) return {kUserMap, errno};
    if (!WriteFile("/proc/self/gid_map", plan.groupMap)) return {kGroupMap, errno};
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return {kPrivate, errno};
    if (::mount(plan.folder.c_str(), plan.folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return {kBind, errno};
    if (::mount(nullptr, plan.folder.c_str(), nullptr, plan.readOnlyFlags, nullptr) != 0) return {kReadOnly, errno};
    return {kHolding, 0};
}

bool ReadFully(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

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
            why_ = Failure("chmod", errno);
            return;
        }
        how_ = How::kPermission;
    } else if (Mount()) {
        // Root writes past any permission; only the file system itself refuses it.
        how_ = How::kMount;
    } else {
        const std::string mountFailure = why_;
        if (!MountInAChild()) {
            why_ = mountFailure + "; " + why_;
            return;
        }
        how_ = How::kChildsMount;
    }
    if (!RefusesNewFiles()) Undo();
}

ReadOnlyFolder::~ReadOnlyFolder() { Undo(); }

bool ReadOnlyFolder::Mount() {
    LeaveTheSystemsMounts();
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_ = Failure("a bind mount (root without the right to mount)", errno);
        return false;
    }
    if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why_ = Failure("a read-only remount", errno);
        ::umount2(path_.c_str(), MNT_DETACH);
        return false;
    }
    return true;
}

bool ReadOnlyFolder::MountInAChild() {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path_, error).lexically_normal();
    if (error) {
        why_ = path_ + ": " + error.message();
        return false;
    }
    if (!absolute.has_filename()) absolute = absolute.parent_path();
    ChildPlan plan;
    plan.userMap = "0 " + std::to_string(::geteuid()) + " 1";
    plan.groupMap = "0 " + std::to_string(::getegid()) + " 1";
    plan.folder = absolute.string() + ".real";
    plan.readOnlyFlags = MS_REMOUNT | MS_BIND | MS_RDONLY | FlagsToKeep(absolute.string());

    int answer[2];
    int release[2];
    if (::pipe2(answer, O_CLOEXEC) != 0) {
        why_ = Failure("a pipe", errno);
        return false;
    }
    if (::pipe2(release, O_CLOEXEC) != 0) {
        why_ = Failure("a pipe", errno);
        ::close(answer[0]);
        ::close(answer[1]);
        return false;
    }
    // The folder moves aside before the child's namespace is made, so that the mount there is on the folder
    // under its new name; the link made in its old place afterwards is not mounted over.
    if (::rename(absolute.c_str(), plan.folder.c_str()) != 0) {
        why_ = Failure("moving the folder aside", errno);
        for (int fd : {answer[0], answer[1], release[0], release[1]}) ::close(fd);
        return false;
    }
    real_ = plan.folder;
    path_ = absolute.string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        ::close(release[1]);
        const Answer made = MakeTheMount(plan);
        (void)::write(answer[1], &made, sizeof made);
        // The namespace, and the mount with it, lasts until the parent closes its end of the pipe (or ends).
        char byte = 0;
        while (made.step == kHolding) {
            const ssize_t got = ::read(release[0], &byte, 1);
            if (got == 0 || (got < 0 && errno != EINTR)) break;
        }
        ::_exit(0);
    }
    ::close(answer[1]);
    ::close(release[0]);
    release_ = release[1];
    if (child < 0) {
        why_ = Failure("fork", errno);
        ::close(answer[0]);
        LetTheChildGo();
        return false;
    }
    holder_ = child;
    Answer made;
    if (!ReadFully(answer[0], &made, sizeof made)) made = Answer{};
    ::close(answer[0]);
    if (made.step != kHolding) {
        why_ = made.step == kNoAnswer ? std::string("the child that makes the mount gave no answer")
                                      : Failure(StepName(made.step), made.error);
        LetTheChildGo();
        return false;
    }
    const std::string view = "/proc/" + std::to_string(child) + "/root" + real_;
    if (::symlink(view.c_str(), path_.c_str()) != 0) {
        why_ = Failure("a link to the child's read-only view", errno);
        LetTheChildGo();
        return false;
    }
    return true;
}

void ReadOnlyFolder::LetTheChildGo() {
    if (real_.empty()) return;
    struct stat info {};
    if (::lstat(path_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) ::unlink(path_.c_str());
    if (release_ >= 0) ::close(release_);
    release_ = -1;
    if (holder_ > 0) {
        while (::waitpid(holder_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    holder_ = -1;
    ::rename(real_.c_str(), path_.c_str());
    real_.clear();
}

bool ReadOnlyFolder::RefusesNewFiles() {
    const int folder = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        why_ = Failure("the folder made read-only cannot be opened", errno);
        return false;
    }
    ::close(folder);
    const std::string probe = path_ + "/.read-only-probe";
    const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0) {
        if (errno == EROFS || errno == EACCES || errno == EPERM) return true;
        why_ = Failure("a file made in the folder made read-only", errno);
        return false;
    }
    ::close(made);
    ::unlink(probe.c_str());
    why_ = "a file can still be made in " + path_;
    return false;
}

void ReadOnlyFolder::Undo() {
    if (how_ == How::kMount) ::umount2(path_.c_str(), MNT_DETACH);
    if (how_ == How::kPermission) ::chmod(path_.c_str(), mode_);
    LetTheChildGo();
    how_ = How::kNone;
}

}  // namespace testsupport

#pragma once
// Makes an existing folder one where no file can be made, removed or renamed, until destruction. Files already
// in it can still be opened and read. For anyone but root the folder's write permission is taken away. Root
// writes past any permission, so for root the folder is put on a read-only file system, which root cannot write
// either: a read-only bind mount of the folder over itself, in a mount namespace of the test process's own.
// Where root may not mount (no CAP_SYS_ADMIN, as in many containers), a child process in a user namespace of its
// own makes that mount in its namespace; the folder is then moved aside to <path>.real and <path> becomes a link
// to the folder as the child sees it (/proc/<child>/root/<path>.real), which the test process walks into.
#include <sys/types.h>

#include <string>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // False when no way of making the folder read-only works here (root without the right to mount, nor to make
    // a user namespace); Why then says what failed, for the test to skip with.
    bool Made() const { return how_ != How::kNone; }
    const std::string& Why() const { return why_; }

private:
    enum class How { kNone, kMount, kPermission, kChildsMount };

    bool Mount();
    bool MountInAChild();
    // Ends what MountInAChild made, as far as it got: the link, the child and the folder's move.
    void LetTheChildGo();
    void Undo();
    // True when a file cannot be made in the folder; otherwise says why in why_.
    bool RefusesNewFiles();

    std::string path_;
    How how_ = How::kNone;
    unsigned mode_ = 0;
    // kChildsMount: where the folder went, the child holding the mount and the pipe end whose closing ends it.
    std::string real_;
    pid_t holder_ = -1;
    int release_ = -1;
    std::string why_;
};

}  // namespace testsupport

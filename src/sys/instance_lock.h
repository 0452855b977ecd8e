#pragma once
// Keeps one copy of the program running: an exclusive advisory lock (flock) on a file in the user folder,
// held until Release or destruction. The kernel drops the lock when the process ends, so a crash leaves no
// stale lock behind.
#include <string>

namespace sys {

class InstanceLock {
public:
    enum class Result {
        kAcquired,       // this process holds the lock now
        kHeldElsewhere,  // another descriptor (another copy of the program) holds it
        kUnavailable,    // the file cannot be opened or locked at all; nothing is held
    };

    InstanceLock() = default;
    ~InstanceLock() { Release(); }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Opens (creating with mode 0600) the file and takes the lock without waiting. What stands at the path
    // and cannot be opened for writing (a folder, a file this user may only read) is opened for reading
    // and locked all the same, so that every copy still meets the others there. An earlier lock of this
    // object is released first. The descriptor is not inherited by child processes.
    Result Acquire(const std::string& path);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }
    // The system's error number of the last kUnavailable (0 after any other result).
    int LastError() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace sys

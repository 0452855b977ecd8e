#pragma once
// The program's stderr sent into a file while a walk runs (the walk reads it back to look for reports), and
// echoed onto the test's own stderr when the walk fails, so that ctest's output, and CI's log with it, shows
// what the program said: the game's own lines, and the report of a sanitizer. A sanitizer that ends the
// process on a report echoes the file before the process goes.
#include <string>

namespace e2e {

class StderrCapture {
public:
    StderrCapture() = default;
    ~StderrCapture() { End(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Sends fd 2 into the file, appended. One capture at a time in the process.
    void Begin(const std::string& path);
    // fd 2 back as it was before Begin.
    void End();

    // Writes the file's end (its last kEchoBytes) onto fd 2 between two marked lines; nothing when the file
    // is missing or empty.
    static void Echo(const std::string& path);
    static constexpr long kEchoBytes = 64 * 1024;

private:
    int savedStderr_ = -1;
};

}  // namespace e2e

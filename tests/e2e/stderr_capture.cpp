/*
 * Redirects fd 2 into an appended file between Begin and End, keeping a duplicate of the old fd 2
 * so that End can put it back, and echoes the file's last kEchoBytes onto a descriptor between
 * marker lines. While a capture runs, Begin copies the path and the saved descriptor into globals
 * that a sanitizer death callback reads. This way a sanitizer that kills the process still prints
 * the captured text onto the original stderr. End clears those globals before restoring fd 2.
 */
#include "e2e/stderr_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define TINMARCH_SANITIZER_DEATH_CALLBACK 1
#endif

namespace e2e {
namespace {

// What the death callback needs, set while a capture runs: plain storage, read from a dying process.
char g_path[4096] = {};
int g_echoFd = -1;

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        // A failed or zero-length write ends the loop instead of retrying, so the rest of the data
        // is dropped.
        if (written <= 0) return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

// The end of the file onto fd, with system calls only: this also runs inside a sanitizer's death.
void EchoFile(const char* path, int fd) {
    const int file = open(path, O_RDONLY);
    if (file < 0) return;
    const off_t size = lseek(file, 0, SEEK_END);
    if (size > 0) {
        // For example, a 100000-byte file with kEchoBytes at 65536 starts at 34464 and gets the
        // "(its end)" marker, while a 500-byte file starts at 0 and gets none.
        const off_t start = size > StderrCapture::kEchoBytes ? size - StderrCapture::kEchoBytes : 0;
        lseek(file, start, SEEK_SET);
        WriteText(fd, "\n---- the program's stderr");
        WriteText(fd, start > 0 ? " (its end)" : "");
        WriteText(fd, " ----\n");
        char buffer[8192];
        ssize_t got = 0;
        while ((got = read(file, buffer, sizeof buffer)) > 0) WriteAll(fd, buffer, static_cast<std::size_t>(got));
        WriteText(fd, "\n---- end of the program's stderr ----\n");
    }
    close(file);
}

#ifdef TINMARCH_SANITIZER_DEATH_CALLBACK
void EchoOnDeath() {
    if (g_echoFd >= 0 && g_path[0] != '\0') EchoFile(g_path, g_echoFd);
}
#endif

}  // namespace

void StderrCapture::Begin(const std::string& path) {
    End();
    // Flushes stdio first so that text already buffered goes where stderr pointed before the
    // redirect.
    std::fflush(stderr);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (file < 0) return;
    savedStderr_ = dup(2);
    dup2(file, 2);
    close(file);
    // A path too long for g_path still redirects, but the death callback then has nothing to echo.
    if (path.size() < sizeof g_path) {
        std::memcpy(g_path, path.c_str(), path.size() + 1);
        g_echoFd = savedStderr_;
    }
#ifdef TINMARCH_SANITIZER_DEATH_CALLBACK
    __sanitizer_set_death_callback(EchoOnDeath);
#endif
}

void StderrCapture::End() {
    if (savedStderr_ < 0) return;
#ifdef TINMARCH_SANITIZER_DEATH_CALLBACK
    __sanitizer_set_death_callback(nullptr);
#endif
    g_echoFd = -1;
    g_path[0] = '\0';
    // Flushes before restoring so that buffered stdio text lands in the file and not on the
    // restored stderr.
    std::fflush(stderr);
    dup2(savedStderr_, 2);
    close(savedStderr_);
    savedStderr_ = -1;
}

void StderrCapture::Echo(const std::string& path) {
    std::fflush(stderr);
    EchoFile(path.c_str(), 2);
}

}  // namespace e2e

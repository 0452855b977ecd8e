#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/read_only_folder.h"
#include "support/temp_folder.h"
#include "sys/instance_lock.h"

namespace {

using sys::InstanceLock;

TEST(InstanceLock, OneHolderAtATime) {
    testsupport::TempFolder folder;
    const std::string path = folder.File("instance.lock");
    InstanceLock first;
    InstanceLock second;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::kAcquired);
    EXPECT_TRUE(first.IsHeld());
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::kHeldElsewhere);
    EXPECT_FALSE(second.IsHeld());

    first.Release();
    EXPECT_FALSE(first.IsHeld());
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::kAcquired);
    // Taking it again through the same object releases the earlier lock first.
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::kAcquired);
}

TEST(InstanceLock, MissingFolderIsUnavailable) {
    testsupport::TempFolder folder;
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(folder.File("missing/instance.lock")), InstanceLock::Result::kUnavailable);
    EXPECT_EQ(lock.LastError(), ENOENT);
    EXPECT_EQ(lock.Acquire(""), InstanceLock::Result::kUnavailable);
    EXPECT_FALSE(lock.IsHeld());

    // A link that leads back to itself cannot be opened by anyone, root included.
    const std::string loop = folder.File("loop.lock");
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    EXPECT_EQ(lock.Acquire(loop), InstanceLock::Result::kUnavailable);
    EXPECT_EQ(lock.LastError(), ELOOP);
    EXPECT_FALSE(lock.IsHeld());
}

// A folder where no file can be made: the lock is unavailable for that, not for the missing file that the
// read-only retry then fails to find. Anyone but root meets it in a folder without write permission; root
// meets it in sysfs, which refuses to make files for anyone.
TEST(InstanceLock, AFolderThatCannotBeWrittenNamesItsOwnFailure) {
    testsupport::TempFolder folder;
    std::string path = "/sys/tinmarch-instance.lock";
    if (::geteuid() != 0) {
        const std::string closed = folder.File("closed");
        std::filesystem::create_directory(closed);
        ASSERT_EQ(::chmod(closed.c_str(), 0500), 0);
        path = closed + "/instance.lock";
    }
    // What making the file gives here; the lock must name the same.
    const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int cause = errno;
    if (made >= 0) {
        ::close(made);
        ::unlink(path.c_str());
        GTEST_SKIP() << path << " can be made here";
    }
    ASSERT_TRUE(cause == EACCES || cause == EPERM || cause == EROFS) << std::strerror(cause);
    InstanceLock lock;
    EXPECT_EQ(lock.Acquire(path), InstanceLock::Result::kUnavailable);
    EXPECT_EQ(lock.LastError(), cause) << std::strerror(lock.LastError());
    EXPECT_FALSE(lock.IsHeld());
}

// What stands at the path and cannot be written still keeps one holder at a time: a folder (for every user),
// a read-only file (for anyone but root, who writes it anyway) and the file of an earlier run in a folder where
// nothing can be written (a read-only file system, for root too).
void ExpectOneHolderAtATime(const std::string& path) {
    InstanceLock first;
    InstanceLock second;
    ASSERT_EQ(first.Acquire(path), InstanceLock::Result::kAcquired);
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::kHeldElsewhere);
    first.Release();
    EXPECT_EQ(second.Acquire(path), InstanceLock::Result::kAcquired);
}

TEST(InstanceLock, AFolderAtThePathIsLockedAllTheSame) {
    testsupport::TempFolder folder;
    const std::string inFolder = folder.File("instance.lock");
    std::filesystem::create_directory(inFolder);
    ExpectOneHolderAtATime(inFolder);
    EXPECT_TRUE(std::filesystem::is_directory(inFolder)) << "the folder is left as it was";
}

TEST(InstanceLock, AReadOnlyFileIsLockedAllTheSame) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes a file of mode 0400";
    testsupport::TempFolder folder;
    const std::string readOnly = folder.File("readonly.lock");
    ASSERT_TRUE(folder.Write("readonly.lock", "", 0));
    ASSERT_EQ(::chmod(readOnly.c_str(), 0400), 0);
    ExpectOneHolderAtATime(readOnly);
}

TEST(InstanceLock, TheFileOfAnEarlierRunInAFolderThatCannotBeWrittenIsLockedAllTheSame) {
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Write("closed/instance.lock", "", 0));
    testsupport::ReadOnlyFolder closed(folder.File("closed"));
    if (!closed.Made()) GTEST_SKIP() << closed.Why();
    ExpectOneHolderAtATime(folder.File("closed/instance.lock"));
}

}  // namespace

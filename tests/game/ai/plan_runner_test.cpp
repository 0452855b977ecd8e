// The plan runners: the inline one, the threaded one's finished flag, stop and close, and the inline
// fallback when no thread can be made.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platform/crash_report.h"
#include "game/ai/plan_runner.h"
#include "support/temp_folder.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC defines __SANITIZE_ADDRESS__ or __SANITIZE_THREAD__ itself, while Clang reports the same
// sanitizers only through __has_feature, so both spellings are tested.
#define PLAN_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLAN_TEST_SANITIZED 1
#endif
#endif

namespace ai_test {
namespace {

using namespace game;

// Counts its runs so a test can tell that the job ran exactly once; finishDone chooses whether Run
// also sets the job's done flag, which lets the runner's finished state be checked apart from that
// flag.
class CountingJob : public WorkerJob {
public:
    void Run() override {
        ++runs;
        if (finishDone) SetDone(true);
    }
    // Atomic because Run may execute on the runner's thread while the test thread reads the count.
    std::atomic<int> runs{0};
    bool finishDone = false;
};

// Blocks until it is cancelled, then remembers that it saw the flag.
class BlockingJob : public WorkerJob {
public:
    void Run() override {
        started.store(true);
        while (!IsCancelled()) std::this_thread::yield();
        sawCancel.store(true);
    }
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
};

// Polls the runner until it reports the job finished; false after ten seconds.
bool WaitFinished(const PlanRunner& runner) {
    // The deadline is on the monotonic clock, so a runner that never finishes fails the test
    // instead of hanging it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!runner.IsFinished()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(PlanRunnerTest, InlineRunnerHasRunTheJobWhenStartReturns) {
    InlinePlanRunner runner;
    CountingJob job;
    // The inline runner calls Run inside Start, so the count is already 1 here; Stop and Close
    // then find nothing to cancel, which is why the job is never marked cancelled.
    EXPECT_TRUE(runner.Start(job));
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_TRUE(runner.IsFinished());
    runner.Stop();
    runner.Close();
    EXPECT_FALSE(job.IsCancelled());
}

TEST(PlanRunnerTest, ThreadedRunnerIsFinishedOnceTheJobReturnsWhateverItsDoneFlag) {
    // Both values of the job's done flag are tried, since the threaded runner must report finished
    // once Run returns whatever that flag says.
    for (bool done : {false, true}) {
        ThreadPlanRunner runner;
        CountingJob job;
        job.finishDone = done;
        EXPECT_TRUE(runner.Start(job));
        ASSERT_TRUE(WaitFinished(runner)) << done;
        // Close joins the worker thread; once it returns the runner holds no thread and the job's
        // fields can be read without a race.
        runner.Close();
        EXPECT_EQ(job.runs.load(), 1);
        EXPECT_EQ(job.IsDone(), done);
        EXPECT_FALSE(runner.HasThread());
    }
}

// The walks' switch: asking a runner whether its job has ended waits for the end, so the answer is always yes.
TEST(PlanRunnerTest, WithAskWaitsForEndTheFirstAskWaitsUntilTheJobReturns) {
    // The switch is static, shared by every ThreadPlanRunner, so the test turns it off again at
    // its end for the tests that follow.
    ThreadPlanRunner::SetAskWaitsForEnd(true);
    ThreadPlanRunner runner;
    BlockingJob job;
    ASSERT_TRUE(runner.Start(job));
    while (!job.started.load()) std::this_thread::yield();
    // The job returns only once cancelled; another thread cancels it while the ask waits.
    std::thread canceller([&job] { job.Cancel(); });
    // With the switch on, IsFinished blocks until Run returns, which happens only after the
    // canceller thread's Cancel; by then sawCancel has already been stored.
    EXPECT_TRUE(runner.IsFinished());
    EXPECT_TRUE(job.sawCancel.load());
    canceller.join();
    runner.Close();
    ThreadPlanRunner::SetAskWaitsForEnd(false);
}

TEST(PlanRunnerTest, CloseAndStopWithoutAThreadDoNothing) {
    ThreadPlanRunner runner;
    // A runner that was never started counts as finished, and Close and Stop on it have no thread
    // to act on.
    EXPECT_TRUE(runner.IsFinished());
    runner.Close();
    runner.Stop();
    EXPECT_FALSE(runner.HasThread());
}

TEST(PlanRunnerTest, StopCancelsAndWaitsForAJobThatBlocksUntilCancelled) {
    ThreadPlanRunner runner;
    BlockingJob job;
    ASSERT_TRUE(runner.Start(job));
    while (!job.started.load()) std::this_thread::yield();
    // The job spins until cancelled, so the runner cannot report finished before Stop.
    EXPECT_FALSE(runner.IsFinished());
    // Stop sets the cancel flag and waits for Run to return, so sawCancel is already true when it
    // comes back.
    runner.Stop();
    EXPECT_TRUE(job.sawCancel.load());
    EXPECT_TRUE(runner.IsFinished());
    runner.Close();
}

TEST(PlanRunnerTest, CloseOnAnUnfinishedJobCancelsItFirst) {
    ThreadPlanRunner runner;
    BlockingJob job;
    ASSERT_TRUE(runner.Start(job));
    // Close without a Stop must cancel before it joins: the job leaves its loop only when
    // cancelled, so a bare join would wait forever.
    runner.Close();
    EXPECT_TRUE(job.sawCancel.load());
}

TEST(PlanRunnerTest, AThreadThatCannotBeMadePlansInline) {
    // The factory throws the error std::thread raises when no thread can be made; the runner then
    // runs the job inline, so Start returns false yet the job has run once.
    ThreadPlanRunner runner([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    CountingJob job;
    EXPECT_FALSE(runner.Start(job));
    EXPECT_EQ(job.runs.load(), 1);
    EXPECT_TRUE(runner.IsFinished());
    runner.Stop();
    runner.Close();
}

// Volatile so the compiler must read it on every call; nothing here sets it, so Recurse never
// stops.
volatile int g_stopRecursion = 0;

// noinline, a 2 KB volatile frame per call and the addition after the recursive call keep every
// level on the real stack, so the thread's stack overflows instead of the recursion being folded
// into a loop.
[[gnu::noinline]] int Recurse(int depth) {
    volatile char frame[2048];
    frame[0] = static_cast<char>(depth);
    if (g_stopRecursion != 0) return frame[0];
    return Recurse(depth + 1) + frame[depth % 2048];
}

// A plan that never ends its recursion.
class OverflowingJob : public WorkerJob {
public:
    void Run() override { Recurse(0); }
};

// The crash reports under the user folder the child process wrote to.
std::vector<std::string> Reports(const std::filesystem::path& root) {
    std::vector<std::string> found;
    std::error_code error;
    // The error_code overloads turn a missing or unreadable folder into an empty list instead of
    // an exception.
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() != ".dmp") continue;
        std::ifstream in(it->path(), std::ios::binary);
        found.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return found;
}

TEST(PlanRunnerDeathTest, AStackOverflowOnThePlannersThreadWritesACrashReport) {
#ifdef PLAN_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers take over stack overflows";
#endif
    testsupport::TempFolder temp;
    // Runs in the death test's child process: it points XDG_DATA_HOME at the temp folder so the
    // crash dumper writes there, exits with 3 if the dumper cannot start and with 0 if Close
    // returns, so only a death by SIGSEGV passes.
    auto overflow = [&] {
        ::setenv("XDG_DATA_HOME", temp.Path().c_str(), 1);
        if (!engine::CrashDumper::Instance().Init(1)) std::_Exit(3);
        OverflowingJob job;
        ThreadPlanRunner runner;
        runner.Start(job);
        runner.Close();
        std::_Exit(0);
    };
    EXPECT_EXIT(overflow(), ::testing::KilledBySignal(SIGSEGV), "");
    // The parent reads the folder after the child has died, so only a report written before the
    // crash counts.
    const std::vector<std::string> reports = Reports(temp.Path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Signal: SIGSEGV (11)\n"), std::string::npos);
}

}  // namespace
}  // namespace ai_test

// The game's notices on the banner: one after the other, none in place of another, while other messages still
// replace what shows; the screen's notices go when the screen is left, the run's stay.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/notice_queue.h"
#include "game_fakes.h"

namespace core_test {
namespace {

TEST(NoticeQueueTest, ANoticeWaitsForTheNoticeShowingToEnd) {
    Log log;
    FakeScreens screens(log);
    NoticeQueue notices(&screens);
    notices.Show(engine::WideString("first"), 8.0f, NoticeScope::kScreen);
    EXPECT_EQ(screens.bannerText, "first");
    screens.bannerShowing = true;
    notices.Show(engine::WideString("second"), 5.0f, NoticeScope::kScreen);
    notices.Show(engine::WideString("third"), 4.0f, NoticeScope::kScreen);
    EXPECT_EQ(screens.bannerText, "first");
    notices.ShowWaiting();
    EXPECT_EQ(screens.bannerText, "first") << "the first still shows";
    // Each shows, for its own time, once the one before has ended.
    screens.bannerShowing = false;
    notices.ShowWaiting();
    EXPECT_EQ(screens.bannerText, "second");
    EXPECT_FLOAT_EQ(screens.bannerSeconds, 5.0f);
    screens.bannerShowing = true;
    notices.ShowWaiting();
    screens.bannerShowing = false;
    notices.ShowWaiting();
    EXPECT_EQ(screens.bannerText, "third");
    EXPECT_FLOAT_EQ(screens.bannerSeconds, 4.0f);
    EXPECT_FALSE(notices.HasWaiting());
    // Once the last has ended, the next notice shows at once.
    notices.ShowWaiting();
    screens.bannerText.clear();
    notices.Show(engine::WideString("fourth"), 5.0f, NoticeScope::kScreen);
    EXPECT_EQ(screens.bannerText, "fourth");
}

TEST(NoticeQueueTest, ANoticeReplacesAMessageThatIsNotANotice) {
    Log log;
    FakeScreens screens(log);
    NoticeQueue notices(&screens);
    // A mission's message shows.
    screens.ShowBanner(engine::WideString("mission"), 3.0f);
    screens.bannerShowing = true;
    notices.Show(engine::WideString("notice"), 5.0f, NoticeScope::kScreen);
    EXPECT_EQ(screens.bannerText, "notice");
}

// Leaving the screen (a battle opens or ends): the screen's notice showing leaves the banner and those waiting
// are dropped; the run's notices keep their order and show next, each for its own time.
TEST(NoticeQueueTest, LeavingTheScreenDropsItsNoticesAndKeepsTheRuns) {
    Log log;
    FakeScreens screens(log);
    NoticeQueue notices(&screens);
    notices.Show(engine::WideString("afresh"), 8.0f, NoticeScope::kScreen);
    screens.bannerShowing = true;
    notices.Show(engine::WideString("failed"), 5.0f, NoticeScope::kRun);
    notices.Show(engine::WideString("refused"), 8.0f, NoticeScope::kScreen);
    notices.Show(engine::WideString("skipped"), 6.0f, NoticeScope::kRun);
    log.clear();
    notices.LeaveScreen();
    EXPECT_EQ(log, (Log{"banner hidden"}));
    notices.ShowWaiting();
    EXPECT_EQ(screens.bannerText, "failed");
    EXPECT_FLOAT_EQ(screens.bannerSeconds, 5.0f);
    screens.bannerShowing = true;
    notices.ShowWaiting();
    screens.bannerShowing = false;
    notices.ShowWaiting();
    EXPECT_EQ(screens.bannerText, "skipped");
    EXPECT_FLOAT_EQ(screens.bannerSeconds, 6.0f);
    EXPECT_FALSE(notices.HasWaiting());
    // A screen's notice said after the leaving shows as any other.
    screens.bannerShowing = false;
    notices.ShowWaiting();
    notices.Show(engine::WideString("later"), 8.0f, NoticeScope::kScreen);
    EXPECT_EQ(screens.bannerText, "later");
}

// What the banner shows when the screen is left stays unless it is the screen's notice: the run's notice, a
// message that took the banner from the screen's notice, and a message shown after the screen's notice ended.
TEST(NoticeQueueTest, LeavingTheScreenLeavesShowingWhatIsNotTheScreensNotice) {
    struct Case {
        const char* name;
        std::function<void(NoticeQueue&, FakeScreens&)> show;
    };
    const Case cases[] = {
        {"the run's notice",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("failed"), 5.0f, NoticeScope::kRun);
             screens.bannerShowing = true;
         }},
        {"a message in place of the screen's notice",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("afresh"), 8.0f, NoticeScope::kScreen);
             screens.bannerShowing = true;
             notices.OnOtherMessage();
             screens.ShowBanner(engine::WideString("mission"), 3.0f);
         }},
        {"a message after the screen's notice ended",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("afresh"), 8.0f, NoticeScope::kScreen);
             screens.bannerShowing = false;
             notices.ShowWaiting();
             screens.ShowBanner(engine::WideString("mission"), 3.0f);
             screens.bannerShowing = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        FakeScreens screens(log);
        NoticeQueue notices(&screens);
        c.show(notices, screens);
        log.clear();
        notices.LeaveScreen();
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(screens.bannerShowing);
    }
}

// The banner cleared as a battle ends or is left: only the run's notice still showing stays; a screen's notice,
// a message that took the banner from the run's notice, and a message given after the run's notice ended go.
TEST(NoticeQueueTest, ClearingTheBannerKeepsOnlyTheRunsNoticeShowing) {
    struct Case {
        const char* name;
        std::function<void(NoticeQueue&, FakeScreens&)> show;
        bool kept;
    };
    const Case cases[] = {
        {"the run's notice",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("failed"), 5.0f, NoticeScope::kRun);
             screens.bannerShowing = true;
         },
         true},
        {"the screen's notice",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("afresh"), 8.0f, NoticeScope::kScreen);
             screens.bannerShowing = true;
         },
         false},
        {"a message in place of the run's notice",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("failed"), 5.0f, NoticeScope::kRun);
             screens.bannerShowing = true;
             notices.OnOtherMessage();
             screens.ShowBanner(engine::WideString("mission"), 3.0f);
         },
         false},
        {"a message after the run's notice ended",
         [](NoticeQueue& notices, FakeScreens& screens) {
             notices.Show(engine::WideString("failed"), 5.0f, NoticeScope::kRun);
             screens.bannerShowing = false;
             notices.ShowWaiting();
             screens.ShowBanner(engine::WideString("mission"), 3.0f);
             screens.bannerShowing = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        FakeScreens screens(log);
        NoticeQueue notices(&screens);
        c.show(notices, screens);
        notices.HideBannerButRunNotice();
        EXPECT_EQ(screens.bannerShowing, c.kept);
    }
}

}  // namespace
}  // namespace core_test

// The game's notices on the banner: one after the other, none in place of another, while other messages still
// replace what shows.
#include <gtest/gtest.h>

#include "game/core/notice_queue.h"
#include "game_fakes.h"

namespace core_test {
namespace {

TEST(NoticeQueueTest, ANoticeWaitsForTheNoticeShowingToEnd) {
    Log log;
    FakeScreens screens(log);
    NoticeQueue notices(&screens);
    notices.Show(engine::WideString("first"), 8.0f);
    EXPECT_EQ(screens.bannerText, "first");
    screens.bannerShowing = true;
    notices.Show(engine::WideString("second"), 5.0f);
    notices.Show(engine::WideString("third"), 4.0f);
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
    notices.Show(engine::WideString("fourth"), 5.0f);
    EXPECT_EQ(screens.bannerText, "fourth");
}

TEST(NoticeQueueTest, ANoticeReplacesAMessageThatIsNotANotice) {
    Log log;
    FakeScreens screens(log);
    NoticeQueue notices(&screens);
    // A mission's message shows.
    screens.ShowBanner(engine::WideString("mission"), 3.0f);
    screens.bannerShowing = true;
    notices.Show(engine::WideString("notice"), 5.0f);
    EXPECT_EQ(screens.bannerText, "notice");
}

}  // namespace
}  // namespace core_test

/*
 * Notices reach the banner one at a time. Show hands a notice to ShowNow or appends it to
 * waiting_, and ShowWaiting, called each frame, pops the next one once the banner has ended. The
 * three flags record what the queue last gave the banner; LeaveScreen and HideBannerButRunNotice
 * read them to decide what to take off.
 */
#include "game/core/notice_queue.h"

#include "game/core/game_ports.h"

namespace game {

void NoticeQueue::Show(const engine::WideString& text, float seconds, NoticeScope scope) {
    if (screens_ == nullptr) return;
    Notice notice{text, seconds, scope};
    // Once any notice waits, later ones queue behind it even while the banner is free, so their
    // order holds.
    if ((showing_ && screens_->IsBannerShowing()) || !waiting_.empty()) {
        waiting_.push_back(std::move(notice));
        return;
    }
    ShowNow(notice);
}

void NoticeQueue::ShowWaiting() {
    if (screens_ == nullptr || screens_->IsBannerShowing()) return;
    // The banner has ended, so no notice given earlier shows any more.
    showing_ = false;
    screenNoticeShowing_ = false;
    runNoticeShowing_ = false;
    if (waiting_.empty()) return;
    const Notice next = std::move(waiting_.front());
    waiting_.pop_front();
    ShowNow(next);
}

void NoticeQueue::LeaveScreen() {
    std::erase_if(waiting_, [](const Notice& notice) { return notice.scope == NoticeScope::kScreen; });
    if (screens_ != nullptr && screenNoticeShowing_ && screens_->IsBannerShowing()) {
        screens_->HideBanner();
        showing_ = false;
    }
    screenNoticeShowing_ = false;
}

void NoticeQueue::HideBannerButRunNotice() {
    // A run notice still on the banner stays, flags untouched; in every other case the banner is
    // hidden, whatever shows on it.
    if (screens_ == nullptr || (runNoticeShowing_ && screens_->IsBannerShowing())) return;
    screens_->HideBanner();
    showing_ = false;
    screenNoticeShowing_ = false;
    runNoticeShowing_ = false;
}

void NoticeQueue::ShowNow(const Notice& notice) {
    screens_->ShowBanner(notice.text, notice.seconds);
    showing_ = true;
    screenNoticeShowing_ = notice.scope == NoticeScope::kScreen;
    runNoticeShowing_ = notice.scope == NoticeScope::kRun;
}

}  // namespace game

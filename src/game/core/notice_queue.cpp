#include "game/core/notice_queue.h"

#include "game/core/game_ports.h"

namespace game {

void NoticeQueue::Show(const engine::WideString& text, float seconds) {
    if (screens_ == nullptr) return;
    Notice notice{text, seconds};
    if ((showing_ && screens_->IsBannerShowing()) || !waiting_.empty()) {
        waiting_.push_back(std::move(notice));
        return;
    }
    ShowNow(notice);
}

void NoticeQueue::ShowWaiting() {
    if (screens_ == nullptr || screens_->IsBannerShowing()) return;
    showing_ = false;
    if (waiting_.empty()) return;
    const Notice next = std::move(waiting_.front());
    waiting_.pop_front();
    ShowNow(next);
}

void NoticeQueue::ShowNow(const Notice& notice) {
    screens_->ShowBanner(notice.text, notice.seconds);
    showing_ = true;
}

}  // namespace game

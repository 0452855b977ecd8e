#pragma once
// The game's own notices to the player (what became of the profile and of the last battle) on the message
// banner, one after the other: a notice never replaces another that still shows; it waits for it to end.
// Other messages (a mission's) still replace whatever shows, as the banner does.
#include <deque>

#include "engine/core/wide_string.h"

namespace game {

class Screens;

// Whom a notice is for. Most belong to the screen they are said over (what the start found in the profile,
// a saved battle that could not be resumed, a map that could not be opened): once a battle opens or ends they
// no longer fit. A save that failed or was skipped holds for the whole run and is said wherever it falls.
enum class NoticeScope { kScreen, kRun };

class NoticeQueue {
public:
    // Null: no screens, nothing is shown.
    explicit NoticeQueue(Screens* screens) : screens_(screens) {}

    // Shows the notice at once, or after the notices before it when one of them still shows.
    void Show(const engine::WideString& text, float seconds, NoticeScope scope);
    // Once a frame, before the banner is drawn: the next waiting notice shows when the banner has ended.
    void ShowWaiting();
    bool HasWaiting() const { return !waiting_.empty(); }
    // Another message took the banner: the notice it replaced no longer shows.
    void OnOtherMessage() {
        screenNoticeShowing_ = false;
        runNoticeShowing_ = false;
    }
    // A battle opens or ends: the screen's notices waiting are dropped and one still showing leaves the
    // banner; the run's notices keep their order.
    void LeaveScreen();
    // The banner is cleared as a battle ends or is left: a mission's message or a screen's notice leaves it,
    // but the run's notice showing stays, so that a save that failed as the battle ended is still read over
    // the screen that follows.
    void HideBannerButRunNotice();

private:
    struct Notice {
        engine::WideString text;
        float seconds = 0.0f;
        NoticeScope scope = NoticeScope::kScreen;
    };

    void ShowNow(const Notice& notice);

    Screens* screens_;
    std::deque<Notice> waiting_;
    // A notice of this queue was the last thing given to the banner.
    bool showing_ = false;
    // The banner shows a notice of the screen's, given by this queue and not replaced since.
    bool screenNoticeShowing_ = false;
    // The banner shows a notice of the run's, given by this queue and not replaced since.
    bool runNoticeShowing_ = false;
};

}  // namespace game

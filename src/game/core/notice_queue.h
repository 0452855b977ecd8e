#pragma once
// The game's own notices to the player (what became of the profile and of the last battle) on the message
// banner, one after the other: a notice never replaces another that still shows; it waits for it to end.
// Other messages (a mission's) still replace whatever shows, as the banner does.
#include <deque>

#include "engine/core/wide_string.h"

namespace game {

class Screens;

class NoticeQueue {
public:
    // Null: no screens, nothing is shown.
    explicit NoticeQueue(Screens* screens) : screens_(screens) {}

    // Shows the notice at once, or after the notices before it when one of them still shows.
    void Show(const engine::WideString& text, float seconds);
    // Once a frame, before the banner is drawn: the next waiting notice shows when the banner has ended.
    void ShowWaiting();
    bool HasWaiting() const { return !waiting_.empty(); }

private:
    struct Notice {
        engine::WideString text;
        float seconds = 0.0f;
    };

    void ShowNow(const Notice& notice);

    Screens* screens_;
    std::deque<Notice> waiting_;
    // A notice of this queue was the last thing given to the banner.
    bool showing_ = false;
};

}  // namespace game

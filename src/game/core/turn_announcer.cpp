/*
 * Runs one announcement as a countdown from kShowSeconds. Show or Reset sets the time, the caption
 * and the walker, and each DrawOn subtracts the frame delta and turns the elapsed share into a
 * progress q. The bands, the sliding strips, the caption and the walker are all drawn from q. The
 * envelope rises over the first tenth of q and, for an announcement that ends, falls over the last
 * tenth. When Reset's walkerless bands run out of time they restart from kHoldSeconds, which keeps
 * them at full until Hide zeroes the time. Every service may be missing, and a missing one only
 * drops its own part.
 */
#include "game/core/turn_announcer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random_streams.h"
#include "engine/gui/bitmap_font.h"
#include "engine/render/render_target.h"

namespace game {
namespace {

// Held bands keep showing, one frame at a time, until they are hidden.
constexpr float kHoldSeconds = 0.0001f;
// The share of progress at each end over which the envelope ramps; ten times it is 1, so
// QuarterSine reaches exactly 1 at q = 0.1.
constexpr float kEdge = 0.1f;
constexpr int kUiSoundTurn = 3;
constexpr int kCentred = 6;
// The walker covers x from -3.5 to 2.5 over the show: a human side at q = 0.5 stands at -0.5.
constexpr float kWalkSpan = 6.0f;
constexpr float kWalkStart = -3.5f;

// Maps t in 0..0.1 onto a quarter sine wave: t = 0.05 gives sin(pi/4), about 0.707.
float QuarterSine(float t) { return std::sin(t * 10.0f * static_cast<float>(M_PI) / 2.0f); }

}  // namespace

TurnAnnouncer::TurnAnnouncer(AnnouncerServices services) : services_(std::move(services)) {}

TurnAnnouncer::~TurnAnnouncer() {
    // The walker lives in the shared scene, so it is removed there rather than left behind with
    // the announcer gone.
    if (services_.scene != nullptr) services_.scene->DeleteWalker();
}

float TurnAnnouncer::Envelope(float q, bool ends) {
    if (q < kEdge) return QuarterSine(q);
    if (q > 1.0f - kEdge && ends) return QuarterSine(1.0f - q);
    return 1.0f;
}

float TurnAnnouncer::WalkerX(float q, bool computer) {
    return (computer ? 1.0f - q : q) * kWalkSpan + kWalkStart;
}

float TurnAnnouncer::WalkerYaw(bool computer) {
    // The models face along -Z: a quarter turn of -90 degrees about Y faces them along +X (rightwards), +90
    // along -X.
    return computer ? 90.0f : -90.0f;
}

void TurnAnnouncer::Show(const engine::WideString& caption, int computerFlag) {
    timeLeft_ = kShowSeconds;
    held_ = false;
    caption_ = caption;
    AnnouncerScene* scene = services_.scene;
    // Drops any walker from an earlier Show or Reset, so a new announcement starts with only its
    // own.
    if (scene != nullptr) scene->DeleteWalker();
    if (services_.playUiSound) services_.playUiSound(kUiSoundTurn);
    const int kind = services_.currentTeamKind ? services_.currentTeamKind() : 0;
    const int pick = services_.random != nullptr ? services_.random->NextInt(0, 4, 0) : 0;
    // The clamp keeps the index inside kWalkerTypes whatever the random stream returns.
    if (scene != nullptr) scene->CreateWalker(kWalkerTypes[std::clamp(pick, 0, 4)], kind);
    computer_ = computerFlag;
}

void TurnAnnouncer::Reset() {
    timeLeft_ = kShowSeconds;
    held_ = true;
    if (services_.scene != nullptr) services_.scene->DeleteWalker();
    caption_.Clear();
}

int TurnAnnouncer::GetRowBelowCaption(int screenHeight) const {
    // Nothing lies below a caption when the announcer is idle or shows Reset's bands, which carry
    // no caption.
    if (timeLeft_ == 0.0f || caption_.IsEmpty()) return 0;
    const int middle = screenHeight / 2;
    const int caption = services_.captionFont != nullptr ? (services_.captionFont->GetGlyphHeight() + 1) / 2 : 0;
    // On a 640-pixel screen the middle is 320; the strips reach 85 + 8 = 93 below it, and a
    // 30-pixel font reaches only 15, so the result is 413.
    return middle + std::max(kStripOffset + kStripHeight, caption);
}

void TurnAnnouncer::Draw() {
    engine::RenderTargetBase* target = services_.target ? services_.target() : nullptr;
    const float delta = services_.frameDelta ? services_.frameDelta() : 0.0f;
    if (target != nullptr) DrawOn(*target, delta);
}

void TurnAnnouncer::DrawOn(engine::RenderTargetBase& target, float frameDelta) {
    if (timeLeft_ == 0.0f) return;
    AnnouncerScene* scene = services_.scene;
    const bool walker = scene != nullptr && scene->HasWalker();
    // A turn's announcement ends on its time even when its walker could not be made: the turn must go on.
    // Only Reset's bands, which have no walker, are held.
    const bool ends = walker || !held_;
    timeLeft_ -= frameDelta;
    if (timeLeft_ < 0.0f) {
        if (ends) {
            timeLeft_ = 0.0f;
            return;
        }
        timeLeft_ = kHoldSeconds;
    }
    // With 1.5 seconds left of 2, q is 0.25.
    const float q = (kShowSeconds - timeLeft_) / kShowSeconds;
    const float e = Envelope(q, ends);
    const int width = target.Width();
    const int middle = target.Height() / 2;
    if (e != 0.0f) {
        // Each band's height is a share of half the screen: at e = 0.5 on a 640-pixel target each
        // band is 160 pixels.
        const auto band = static_cast<int>(e * static_cast<float>(target.Height() / 2));
        // The envelope becomes the top byte of the colour, the alpha, so the bands darken as they
        // close.
        const std::uint32_t dark = static_cast<std::uint32_t>(std::clamp(e, 0.0f, 1.0f) * 255.0f) << 24;
        // The upper band fades from clear at its top to dark at the middle line; the lower band
        // mirrors it.
        target.FillRectGradient({0, middle - band, width, band}, 0, 0, dark, dark, 3);
        target.FillRectGradient({0, middle, width, band}, dark, dark, 0, 0, 3);
        const int stripWidth = std::min(services_.zoomSheetWidth, width);
        if (services_.zoomSheet != 0 && stripWidth > 0) {
            const int home = (width - stripWidth) / 2;
            // At e = 1 both strips sit centred; below that the upper one is pushed right and the
            // lower one left by (1 - e) of the width.
            const auto travel = static_cast<int>((1.0f - e) * static_cast<float>(width));
            const engine::IntRect source{0, 0, stripWidth, kStripHeight};
            target.DrawTextureRect({home + travel, middle - kStripOffset, stripWidth, kStripHeight}, source,
                                   services_.zoomSheet, 0xFFFFFFFFu, 3, 0);
            target.DrawTextureRect({home - travel, middle + kStripOffset, stripWidth, kStripHeight}, source,
                                   services_.zoomSheet, 0xFFFFFFFFu, 3, 0);
        }
    }
    if (!walker) return;
    // The caption shows only while the envelope is at full, between a tenth and nine tenths of the
    // show.
    if (e == 1.0f && services_.captionFont != nullptr) {
        services_.captionFont->Draw(target, caption_, width / 2, middle, kCentred);
    }
    scene->PlaceWalker(WalkerX(q, computer_ != 0), WalkerYaw(computer_ != 0));
    scene->Render(target);
}

}  // namespace game

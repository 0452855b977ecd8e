/*
 * Draws a timed message panel centred across the screen. Show sets the countdown and wraps the
 * text to the panel width. Draw is called once per frame: it counts down by the frame time, takes
 * a scale from ScaleAt for the open and close animation, and draws two gradient halves, two edge
 * lines from the shared art sheet and, once fully open, the wrapped lines. A keepBelow row seen
 * during a message moves the panel down until that message ends.
 */
#include "game/screens/message_banner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/gui/bitmap_font.h"
#include "engine/render/render_target.h"
#include "game/screens/screen_draw.h"

namespace game {
namespace {

// The same number as the state ignored by Show (state 6).
constexpr int kStateBetweenTurns = 6;
constexpr float kQuarterTurn = std::numbers::pi_v<float> * 0.5f;
constexpr int kEdgeRow = 648;
constexpr int kEdgeHeight = 8;
// The rows left free between a turn caption and the banner's top edge line.
constexpr int kCaptionGap = 8;
// The opening overshoot: the panel's tallest height over its resting one.
constexpr float kOvershoot = 1.2f;

// Puts the alpha in the top byte over zero colour. For example, 0x40 gives 0x40000000.
std::uint32_t Black(int alpha) { return static_cast<std::uint32_t>(alpha & 0xFF) << 24; }

}  // namespace

MessageBanner::MessageBanner(ScreenServices& services)
    : services_(services), width_(static_cast<int>(static_cast<float>(services.ScreenWidth()) * 0.4f)) {}

void MessageBanner::Show(const engine::WideString& text, float seconds) {
    // A between-turns message is dropped, and any message already showing keeps running, unless
    // the player has mission intros switched on.
    const bool betweenTurns = services_.game != nullptr && services_.game->GetState() == kStateBetweenTurns;
    const bool intros =
        services_.profile != nullptr && (services_.profile->GetOptionFlags() & kOptionMissionIntros) != 0;
    if (betweenTurns && !intros) return;
    timeLeft_ = seconds;
    total_ = seconds;
    keepBelow_ = 0;
    text_.Clear();
    // The 20 pixels taken off the width match the 20 added to the panel height in Draw.
    if (engine::BitmapFont* font = services_.Font(FontId::kMain)) text_.Wrap(*font, text, width_ - 20);
    services_.PlayUiSound(kUiTextPopup);
}

// The opening check comes first, so a message shorter than 0.3 s never reaches its closing curve.
// For example, elapsed 0.1 gives 1.2·sin(π/4) ≈ 0.85. In the middle the result is exactly 1.0, and
// with 0.05 s left it is sin(π/4) ≈ 0.71.
float MessageBanner::ScaleAt(float elapsed, float total) {
    if (elapsed < 0.2f) return 1.2f * std::sin(elapsed * 5.0f * kQuarterTurn);
    if (elapsed > total - 0.1f) return std::sin((total - elapsed) * 10.0f * kQuarterTurn);
    return 1.0f;
}

void MessageBanner::Draw(int keepBelow) {
    // A zero time means nothing is showing, and Hide relies on that.
    if (timeLeft_ == 0.0f) return;
    // Keeping the maximum means the panel never moves back up while a message shows.
    keepBelow_ = std::max(keepBelow_, keepBelow);
    timeLeft_ -= services_.FrameSeconds();
    // The frame that runs the time out draws nothing.
    if (timeLeft_ < 0.0f) {
        timeLeft_ = 0.0f;
        return;
    }
    const float s = ScaleAt(total_ - timeLeft_, total_);
    if (s == 0.0f) return;
    const int spacing = LineSpacing(services_, FontId::kMain);
    const int lines = text_.GetLineCount();
    const int panelHeight = lines * spacing + 20;
    const int screenWidth = services_.ScreenWidth();
    const int screenHeight = services_.ScreenHeight();
    int cy = static_cast<int>(static_cast<float>(screenHeight) * 0.6f);
    if (keepBelow_ != 0) {
        // The top edge line, at the panel's tallest, stays clear of the caption; the bottom one on the screen.
        const int tallest = static_cast<int>(static_cast<float>(panelHeight) * kOvershoot * 0.5f) + kEdgeHeight / 2;
        // For example, with a screen height of 720, 2 lines and spacing 20, the panel height is
        // 60, the tallest is 36+4=40 and cy starts at 432. With keepBelow 400, cy becomes max(432,
        // 448) = 448, clamped to at most 680.
        cy = std::min(std::max(cy, keepBelow_ + kCaptionGap + tallest), screenHeight - tallest);
    }
    const int h = static_cast<int>(static_cast<float>(panelHeight) * s * 0.5f);
    const float a = std::min(s, 1.0f);
    const int left = screenWidth / 2 - width_ / 2;
    if (engine::RenderTargetBase* target = services_.target) {
        const std::uint32_t edge = Black(0x40);
        // At full scale the middle is fully opaque (255); it fades as the panel closes.
        const std::uint32_t middle = Black(128 + static_cast<int>(a * 127.0f));
        target->FillRectGradient({left, cy - h, width_, h}, edge, edge, middle, middle, kBlendAlpha);
        target->FillRectGradient({left, cy, width_, h}, middle, middle, edge, edge, kBlendAlpha);
    }
    // The edge lines come from the middle of the sheet's row, however wide the screen.
    int sheetWidth = 0;
    int sheetHeight = 0;
    const std::uint32_t zoomer = services_.art[kArtZoomer];
    if (services_.textures != nullptr && services_.textures->GetSize(zoomer, sheetWidth, sheetHeight)) {
        const int lineWidth = std::min(width_, sheetWidth);
        const engine::IntRect source{(sheetWidth - lineWidth) / 2, kEdgeRow, lineWidth, kEdgeHeight};
        const int x = screenWidth / 2 - lineWidth / 2;
        DrawArt(services_, kArtZoomer, source, {x, cy - h - 4, lineWidth, kEdgeHeight});
        DrawArt(services_, kArtZoomer, source, {x, cy + h - 4, lineWidth, kEdgeHeight});
    }
    // Text is drawn only when the scale equals exactly 1.0, which happens between the open and
    // close phases.
    if (s != 1.0f) return;
    // The first line is placed so the block of lines is centred vertically on cy.
    int y = cy - ((lines - 1) * spacing) / 2;
    for (int i = 0; i < lines; ++i, y += spacing) {
        DrawScreenText(services_, FontId::kMain, text_.GetLine(i), screenWidth / 2, y, kAlignCentre | kAlignMiddle);
    }
}

}  // namespace game

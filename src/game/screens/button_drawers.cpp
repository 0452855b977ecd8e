/*
 * Draws the game's own look for dialog controls: menu and campaign-map plates, sliders, HUD,
 * choice, comic and save-slot buttons, each from rectangles cut out of shared art sheets. The
 * public drawers read the control's pressed, hovered, enabled and highlight state and pass it to
 * DrawPlateButton and DrawBackAndIcon. Those two lay out the plate, the icon back, the icon and
 * the label around one edge of the control's rectangle. Buttons whose rectangle starts past a
 * point just left of the screen's middle are mirrored, so the back sits at the right edge and the
 * label is right-aligned.
 */
#include "game/screens/button_drawers.h"

#include <cstring>
#include <string>

#include "engine/gui/dialog.h"
#include "engine/gui/dialog_control.h"
#include "engine/gui/slider.h"
#include "game/screens/screen_draw.h"
#include "game/screens/zone_layout.h"

namespace game {
namespace {

// Source rectangles (x, y, width, height) in the art sheets.
const engine::IntRect kMenuPlate{168, 0, 384, 112};
const engine::IntRect kCampaignPlate{682, 0, 300, 112};
const engine::IntRect kIconBack{0, 0, 114, 110};
const engine::IntRect kSliderTrack{122, 502, 430, 50};
const engine::IntRect kHudPlate{256, 0, 112, 112};
const engine::IntRect kChoicePlate{0, 550, 200, 112};
constexpr int kIconSize = 70;
constexpr int kLabelIndent = 120;
constexpr int kThumbIcon = 19;

// A rectangle of the size whose centre is (cx, cy).
engine::IntRect CentredOn(int cx, int cy, int w, int h) { return {cx - w / 2, cy - h / 2, w, h}; }

// The rectangle drawn right to left. A negative width flips the art but still covers x to x + |width|, so the
// left edge stays where it is.
engine::IntRect Mirrored(engine::IntRect rect) {
    rect.width = -rect.width;
    return rect;
}

// The icon back at the left (or right) edge of the rect with the control's icon centred on it.
void DrawBackAndIcon(const ScreenServices& services, const engine::DialogControl& control, int edgeX, int centreY,
                     int grow, bool atRight, bool lit) {
    // Example with grow 10 at a left edge: the back is 124 by 120 at x = edge - 5, so it spills 5
    // past the edge outwards. At a right edge, x = edge - 124 + 5, spanning edge - 119 to edge +
    // 5. The icon is 80 square, centred on the back.
    const int w = kIconBack.width + grow;
    const int h = kIconBack.height + grow;
    const int x = atRight ? edgeX - w + grow / 2 : edgeX - grow / 2;
    const engine::IntRect back{x, centreY - h / 2, w, h};
    DrawArtLit(services, kArtButtonBits, kIconBack, back, kOpaqueWhite, lit);
    const int icon = kIconSize + grow;
    DrawArt(services, kArtButtonBits, ButtonIconRect(ControlIcon(control)),
            CentredOn(back.x + back.width / 2, back.y + back.height / 2, icon, icon));
}

// The plate, back, icon and label shared by the menu and campaign-map buttons.
void DrawPlateButton(const ScreenServices& services, const engine::DialogControl& control,
                     const engine::IntRect& rect, const engine::IntRect& plateSource, int grow, bool mirrored,
                     bool shrink, bool plateLit, bool backLit, const char* labelPrefix) {
    // Clearing the low bit keeps grow even, so grow / 2 is exact and the art grows by the same
    // amount on each side.
    grow &= ~1;
    const bool enabled = control.IsEnabled();
    const std::uint32_t colour = enabled ? kOpaqueWhite : kDisabledGrey;
    const int centreY = rect.y + rect.height / 2 + 2;
    const int w = plateSource.width + grow;
    const int h = plateSource.height + grow;
    // The plate hangs from the opposite edge to the back. Example with rect x 100, width 400, the
    // menu plate and grow 0, unmirrored: x = 100 + 400 - 384 = 116, so the plate spans 116 to 500
    // with its right end on the rect's.
    engine::IntRect plate{mirrored ? rect.x - grow / 2 : rect.x + rect.width - w + grow / 2, centreY - h / 2, w, h};
    // Pressed buttons draw their plate 4 pixels smaller on each side.
    if (shrink) plate = InsetRect(plate, 4);
    DrawArtLit(services, kArtButtonBits, plateSource, mirrored ? Mirrored(plate) : plate, colour, plateLit);
    const int edge = mirrored ? rect.x + rect.width : rect.x;
    DrawBackAndIcon(services, control, edge, centreY, grow, mirrored, backLit);
    if (grow != 0) return;
    const engine::WideString label = Prefixed(labelPrefix, control.GetText());
    const int middle = rect.y + rect.height / 2;
    if (mirrored) {
        // The label stands kLabelIndent in from the back's edge, on the plate's side.
        DrawScreenText(services, FontId::kLarge, label, edge - kLabelIndent, middle, kAlignRight | kAlignMiddle);
    } else {
        DrawScreenText(services, FontId::kLarge, label, edge + kLabelIndent, middle, kAlignLeft | kAlignMiddle);
    }
}

// The text of a fixed-size 8-bit field, up to its terminating zero or its end.
engine::WideString FieldText(std::span<const char> field) {
    // strnlen is bounded by the field's size, so a field with no terminating zero stops at its
    // last byte.
    if (field.empty()) return {};
    const std::string bytes(field.data(), ::strnlen(field.data(), field.size()));
    return engine::WideString(bytes.c_str());
}

}  // namespace

int ControlIcon(const engine::DialogControl& control) {
    // The index is stored as the pointer value of the user data and read back through intptr_t.
    return static_cast<int>(reinterpret_cast<std::intptr_t>(control.GetUserData()));
}

void DrawMenuButton(const ScreenServices& services, const engine::DialogControl& control,
                    const engine::IntRect& rect, int grow, bool highlight) {
    // Example on a 1280-wide screen: a rect starting at x 541 or more is mirrored; the
    // campaign-map buttons below use x 591.
    const bool mirrored = rect.x > services.ScreenWidth() / 2 - 100;
    const bool pressedLook = control.IsPressed() || highlight;
    const bool lit = pressedLook || (control.IsHovered() && control.IsEnabled());
    // A pressed look wins over disabled: each gets its own colour prefix, and an enabled button at
    // rest gets none.
    const char* prefix = pressedLook ? "@C[4]" : (!control.IsEnabled() ? "@C[3]" : "");
    // The plate lights on hover too, while the back lights and the plate is inset only for the
    // pressed look.
    DrawPlateButton(services, control, rect, kMenuPlate, grow, mirrored, pressedLook, lit, pressedLook, prefix);
}

void DrawCampaignMapButton(const ScreenServices& services, const engine::DialogControl& control,
                           const engine::IntRect& rect) {
    const bool mirrored = rect.x > services.ScreenWidth() / 2 - 50;
    const bool pressed = control.IsPressed();
    const bool lit = pressed || (control.IsHovered() && control.IsEnabled());
    // Campaign-map buttons never grow.
    DrawPlateButton(services, control, rect, kCampaignPlate, 0, mirrored, pressed, lit, pressed, "");
}

void DrawSliderControl(const ScreenServices& services, const engine::Slider& slider, const engine::IntRect& rect,
                       int grow) {
    grow &= ~1;
    const bool mirrored = rect.x > services.ScreenWidth() / 2 - 100;
    const std::uint32_t colour = slider.IsEnabled() ? kOpaqueWhite : kDisabledGrey;
    const int centreY = rect.y + rect.height / 2;
    // Unmirrored, the track starts 108 pixels left of the rect; mirrored, it starts at the rect's
    // x and runs right.
    const engine::IntRect track{mirrored ? rect.x : rect.x - 108, centreY - kSliderTrack.height / 2,
                                kSliderTrack.width, kSliderTrack.height};
    DrawArt(services, kArtButtonBits, kSliderTrack, mirrored ? Mirrored(track) : track, colour);
    // The back and icon sit at the track's outer end: its left end, or its right end when mirrored.
    const int outer = mirrored ? track.x + track.width : track.x;
    const bool pressed = slider.IsPressed();
    DrawBackAndIcon(services, slider, outer, centreY, grow, mirrored, pressed);
    const engine::Dialog* dialog = slider.GetDialog();
    // The thumb rectangle is taken relative to the dialog, so the dialog's x is added (0 without a
    // dialog). Its vertical place is the track's centre, not the thumb's.
    const int dialogX = dialog != nullptr ? dialog->GetRect().x : 0;
    const engine::IntRect& thumb = slider.GetThumbRect();
    DrawArt(services, kArtButtonBits, ButtonIconRect(kThumbIcon),
            CentredOn(dialogX + thumb.x + thumb.width / 2, centreY, kIconSize, kIconSize));
    // The texts stand at the track's far end from the back, aligned inwards so that they read over the track.
    const int labelX = mirrored ? track.x : track.x + track.width;
    const int labelAlign = mirrored ? kAlignLeft : kAlignRight;
    // The title sits 10 pixels above the track, bottom-aligned; the tooltip sits at track.y + 66,
    // below the 50-pixel track.
    DrawScreenText(services, FontId::kMain, Prefixed("@C[4]", slider.GetText()), labelX, track.y - 10,
                   labelAlign | kAlignBottom);
    DrawScreenText(services, FontId::kMain, slider.GetTooltip(), labelX, track.y + 66, labelAlign);
}

void DrawHudButton(const ScreenServices& services, const engine::DialogControl& control, const engine::IntRect& rect,
                   std::uint32_t colour) {
    DrawArtLit(services, kArtIngameUi, kHudPlate, {rect.x, rect.y, kHudPlate.width, kHudPlate.height}, colour,
               control.IsPressed());
    // Keeps only the alpha byte and sets the colour to white, e.g. 0x80FF0000 becomes 0x80FFFFFF.
    const std::uint32_t iconColour = (colour & 0xFF000000u) | 0x00FFFFFFu;
    DrawArt(services, kArtButtonBits, ButtonIconRect(ControlIcon(control)),
            CentredOn(rect.x + rect.width - 56, rect.y + rect.height / 2, kIconSize, kIconSize), iconColour);
}

void DrawChoiceButton(const ScreenServices& services, const engine::DialogControl& control,
                      const engine::IntRect& rect, int grow, std::uint32_t colour) {
    grow &= ~1;
    // The plate grows about the rect's centre, while the label stays at the centre regardless of
    // grow.
    const engine::IntRect plate{rect.x - grow / 2, rect.y - grow / 2, rect.width + grow, rect.height + grow};
    DrawArtLit(services, kArtChoiceBack, kChoicePlate, plate, colour, control.IsPressed());
    DrawScreenText(services, FontId::kMain, control.GetText(), rect.x + rect.width / 2, rect.y + rect.height / 2,
                   kAlignCentre | kAlignMiddle);
}

void DrawComicButton(const ScreenServices& services, const engine::DialogControl& control,
                     const engine::IntRect& rect) {
    // Comic buttons never grow and light only while pressed.
    DrawBackAndIcon(services, control, rect.x, rect.y + rect.height / 2, 0, false, control.IsPressed());
}

void DrawSaveSlotButton(const ScreenServices& services, const engine::DialogControl& control,
                        const engine::IntRect& rect, int slot, int selectedSlot, const engine::WideString* notice) {
    DrawMenuButton(services, control, rect, 0, slot == selectedSlot);
    const int x = rect.x + kLabelIndent;
    const int middle = rect.y + rect.height / 2;
    // Without a profile, the slot's texts are a value-initialised SaveSlotTexts.
    const SaveSlotTexts texts = services.profile != nullptr ? services.profile->GetSlotTexts(slot) : SaveSlotTexts{};
    if (!texts.inUse) {
        DrawScreenText(services, FontId::kMain, engine::WideString("Empty Slot"), x, middle, kAlignLeft);
        return;
    }
    // The three lines sit 23 pixels apart around the middle: at -21, +2 and +25.
    DrawScreenText(services, FontId::kMain, FieldText(texts.description), x, middle - 21, kAlignLeft);
    DrawScreenText(services, FontId::kMain, FieldText(texts.title), x, middle + 2, kAlignLeft);
    DrawScreenText(services, FontId::kMain,
                   notice != nullptr ? Prefixed("@C[2]", *notice) : Prefixed("@C[4]", FieldText(texts.date)), x,
                   middle + 25, kAlignLeft);
}

}  // namespace game

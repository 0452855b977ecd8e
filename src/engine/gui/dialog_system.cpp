/*
 * All dialog state lives in one GuiState reached through Gui(). UpdateDialogs runs each frame: it
 * samples the pointer and the left button, decides whether a press belongs to the dialogs, and
 * gives each eligible shown dialog its pointer pass. DrawAllDialogs then draws the shown dialogs,
 * with the active one last. Input and timer can be set directly or fall back to the engine's. A
 * dialog's id is its slot index plus one.
 */
#include "engine/gui/dialog_system.h"

#include "engine/core/frame_timer.h"
#include "engine/gui/dialog.h"
#include "engine/gui/gui_state.h"
#include "engine/gui/queued_text.h"
#include "engine/platform/engine_hooks.h"
#include "engine/platform/engine_root.h"
#include "engine/platform/input_device.h"
#include "engine/platform/windows_engine.h"

namespace engine {

// As a function-local static, the state exists from its first use, whatever order other statics
// start in.
GuiState& Gui() {
    static GuiState state;
    return state;
}

InputDevice* GuiInput() {
    // Input set through SetDialogInput wins. Otherwise the engine's device 0 is used, and with no
    // engine the result is null, so UpdateDialogs does nothing.
    if (Gui().input != nullptr) return Gui().input;
    const Engine* engine = GetEngine();
    return engine != nullptr ? engine->GetInputDevice(0) : nullptr;
}

FrameTimer* GuiTimer() {
    if (Gui().timer != nullptr) return Gui().timer;
    const Engine* engine = GetEngine();
    return engine != nullptr ? engine->GetTimer() : nullptr;
}

float GuiFrameSeconds() {
    const FrameTimer* timer = GuiTimer();
    return timer != nullptr ? timer->GetDeltaSeconds(true) : 0.0f;
}

std::uint32_t GuiMilliseconds() {
    const FrameTimer* timer = GuiTimer();
    // The time is taken through a 64-bit integer and then cut to its low 32 bits, so the count
    // wraps.
    return timer != nullptr ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(timer->GetMilliseconds())) : 0;
}

bool DialogRef::Alive(const Dialog* dialog) const {
    // A ref must match both the pointer and the generation. Since InitDialogSystem raises every
    // generation, a ref taken before a restart fails even when the same pointer sits in that slot
    // again.
    if (slot < 0 || slot >= kDialogSlotCount) return false;
    const GuiState& gui = Gui();
    return gui.slots[static_cast<std::size_t>(slot)] == dialog &&
           gui.generations[static_cast<std::size_t>(slot)] == generation;
}

void InitDialogSystem() {
    GuiState& gui = Gui();
    InputDevice* input = gui.input;
    FrameTimer* timer = gui.timer;
    BitmapFont* font = gui.font;
    const auto generations = gui.generations;
    // Resetting the whole state clears the slots, the active dialog and the press flags before the
    // kept values are put back.
    gui = GuiState{};
    // Services and the font are set from outside and outlive a restart; generations only ever grow.
    gui.input = input;
    gui.timer = timer;
    gui.font = font;
    gui.generations = generations;
    for (auto& generation : gui.generations) ++generation;
    gui.keys.Build();
}

void FreeNavigationKeys() { Gui().keys.Free(); }

namespace {

bool InShownDialog(int x, int y) {
    for (const Dialog* dialog : Gui().slots) {
        if (dialog != nullptr && dialog->IsShown() && dialog->ScreenRect().Contains(x, y)) return true;
    }
    return false;
}

}  // namespace

void UpdateDialogs() {
    GuiState& gui = Gui();
    InputDevice* input = GuiInput();
    if (input == nullptr) return;
    // The active dialog takes its keyboard pass before the pointer is sampled.
    if (gui.active != nullptr && gui.active->HasKeyboard()) gui.active->KeyboardPass();

    input->GetMousePosition(gui.pointerX, gui.pointerY, false);
    // The dialogs are laid out in the back buffer's pixels, the pointer comes in the window's: a back buffer
    // drawn scaled into a window of another size takes the pointer scaled the same way.
    if (const auto* desktop = dynamic_cast<const WindowsEngine*>(GetEngine())) {
        desktop->ClientToBackBuffer(gui.pointerX, gui.pointerY);
    }
    const bool down = input->PeekKey(kKeyMouseLeft).down != 0;
    gui.previousPressed = gui.pressed;
    // A press counts for the dialogs only if the button went down over a shown dialog. `outside`
    // is fixed on the frame the button goes down and kept while it is held. For example, a press
    // begun outside and dragged onto a dialog never sets `pressed`. `suppressed` holds `pressed`
    // off until the button is released.
    if (!down) {
        gui.suppressed = false;
        gui.outside = false;
        gui.pressed = false;
    } else if (gui.suppressed) {
        gui.pressed = false;
    } else {
        if (!gui.buttonWasDown) gui.outside = !InShownDialog(gui.pointerX, gui.pointerY);
        gui.pressed = !gui.outside;
    }
    gui.buttonWasDown = down;

    // While any shown dialog is exclusive, only exclusive dialogs get a pointer pass.
    bool anyExclusive = false;
    for (const Dialog* dialog : gui.slots) {
        if (dialog != nullptr && dialog->IsShown() && dialog->IsExclusive()) anyExclusive = true;
    }
    for (int slot = 0; slot < kDialogSlotCount; ++slot) {
        Dialog* dialog = gui.slots[static_cast<std::size_t>(slot)];
        if (dialog == nullptr || !dialog->IsShown() || (anyExclusive && !dialog->IsExclusive())) continue;
        dialog->PointerPass();
    }
    // The pressed dialog and control are forgotten once the button is up, so the next press starts
    // fresh.
    if (!gui.pressed) {
        gui.pressDialogId = 0;
        gui.pressControlId = 0;
    }
}

void DrawAllDialogs(RenderTargetBase& target) {
    GuiState& gui = Gui();
    for (int slot = 0; slot < kDialogSlotCount; ++slot) {
        Dialog* dialog = gui.slots[static_cast<std::size_t>(slot)];
        // The active dialog is skipped here and drawn last, over the others.
        if (dialog != nullptr && dialog->IsShown() && dialog != gui.active) dialog->Draw(target);
    }
    if (gui.active != nullptr && gui.active->IsShown()) gui.active->Draw(target);
}

void HideAllDialogs() {
    GuiState& gui = Gui();
    for (Dialog* dialog : gui.slots) {
        if (dialog != nullptr && dialog->IsShown()) dialog->Show(false);
    }
}

void SetDialogFont(BitmapFont* font) { Gui().font = font; }
BitmapFont* GetDialogFont() { return Gui().font; }
Dialog* GetActiveDialog() { return Gui().active; }

Dialog* GetDialog(int id) {
    // Valid ids run from 1 to kDialogSlotCount. Any other id, 0 included, gives null.
    if (id < 1 || id > kDialogSlotCount) return nullptr;
    return Gui().slots[static_cast<std::size_t>(id - 1)];
}

void GetGuiPointer(int& x, int& y) {
    x = Gui().pointerX;
    y = Gui().pointerY;
}

void SetDialogInput(InputDevice* input) { Gui().input = input; }
void SetDialogTimer(FrameTimer* timer) { Gui().timer = timer; }

void InstallDialogHooks() {
    InstallQueuedTextDrawer();
    GuiHooks hooks;
    // Init always reports success.
    hooks.init = [] {
        InitDialogSystem();
        return true;
    };
    hooks.update = UpdateDialogs;
    hooks.freeNavigationKeys = FreeNavigationKeys;
    InstallGuiHooks(std::move(hooks));
}

}  // namespace engine

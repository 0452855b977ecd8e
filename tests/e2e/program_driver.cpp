/*
 * Runs the whole program inside the test process and drives it from a second thread, one frame at
 * a time. Run points the XDG folders at a per-test folder, installs a clock hook and screens that
 * expose the game. It then runs the program on the calling thread and the walk on a thread of its
 * own. The two pass a single turn through mutex_, turnChanged_ and walkTurn_, so only one of them
 * runs at any moment. After each frame, AfterFrame advances the fake clock, traces, writes
 * requested pictures and hands the walk its turn. Frames() hands the turn back. Input helpers push
 * SDL events and then let frames pass. Queries read the game_, core_ and screens_ pointers that
 * WalkScreens sets.
 */
#include "e2e/program_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/gui/dialog_control.h"
#include "engine/gui/list_box.h"
#include "engine/platform/engine_hooks.h"
#include "engine/platform/engine_root.h"
#include "engine/platform/windows_engine.h"
#include "engine/core/random_streams.h"
#include "engine/render/render_target.h"
#include "game/ai/computer_player.h"
#include "game/ai/plan_runner.h"
#include "game/battle/battle_types.h"
#include "game/battle/hex_map.h"
#include "game/core/core_services.h"
#include "game/core/game.h"
#include "game/core/game_ports.h"
#include "game/level/level.h"
#include "game/core/program_entry.h"
#include "game/screens/program_screens.h"
#include "game/screens/zone.h"
#include "game/teams/team.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"
#include "sys/gpu_test_hooks.h"

namespace e2e {

// The program's own screens, with the game object kept for the walk when it is attached.
class ProgramDriver::WalkScreens final : public game::ProgramScreens {
public:
    // Publishes the running screens to the driver, so zone and banner queries work from the first
    // frame. It also clears text left over from an earlier run.
    WalkScreens(ProgramDriver& driver, game::GamePlatform& platform)
        : driver_(driver), screens_(platform) {
        driver_.screens_ = &screens_;
        driver_.bannerText_.clear();
    }
    // The program's objects go away with the screens. Clearing the pointers makes the
    // null-checking queries answer -1 or false rather than touch freed objects.
    ~WalkScreens() override {
        driver_.screens_ = nullptr;
        driver_.game_ = nullptr;
        driver_.core_ = nullptr;
    }

    void AttachGame(game::Game& game) override {
        driver_.game_ = &game;
        screens_.AttachGame(game);
    }
    game::MoveChoicePort* GetMoveChoice() override { return screens_.GetMoveChoice(); }
    void AttachCoreServices(game::CoreServices& core) override {
        driver_.core_ = &core;
        screens_.AttachCoreServices(core);
    }
    bool CreateZones() override { return screens_.CreateZones(); }
    void OpenZone(int type, int x, int y) override { screens_.OpenZone(type, x, y); }
    void ShowCampaignMap() override { screens_.ShowCampaignMap(); }
    void ShowTurnPanels() override { screens_.ShowTurnPanels(); }
    void SlideOutTurnPanels() override { screens_.SlideOutTurnPanels(); }
    void ToggleTurnPanels() override { screens_.ToggleTurnPanels(); }
    void HideAllDialogs() override { screens_.HideAllDialogs(); }
    void SelectMap(const std::string& folder) override { screens_.SelectMap(folder); }
    void OpenWin(int medal, int margin, const std::string& record) override {
        screens_.OpenWin(medal, margin, record);
    }
    void OpenLose() override { screens_.OpenLose(); }
    void OpenPassAndPlayResult() override { screens_.OpenPassAndPlayResult(); }
    // The text is kept as narrow text before the real screens see it.
    void ShowBanner(const engine::WideString& text, float seconds) override {
        driver_.bannerText_ = text.GetNarrow();
        screens_.ShowBanner(text, seconds);
    }
    bool IsBannerShowing() const override { return screens_.IsBannerShowing(); }
    void HideBanner() override { screens_.HideBanner(); }
    void DrawBanner(int keepBelow) override { screens_.DrawBanner(keepBelow); }
    void SetPanelUnit(game::Unit* unit) override { screens_.SetPanelUnit(unit); }
    game::Unit* GetPanelUnit() const override { return screens_.GetPanelUnit(); }
    void DrawUnitPanel() override { screens_.DrawUnitPanel(); }
    void RefreshCash() override { screens_.RefreshCash(); }
    void OnTurnStart() override { screens_.OnTurnStart(); }

private:
    ProgramDriver& driver_;
    game::RunningScreens screens_;
};

namespace {

// Whether the variable existed is kept apart from its value, so RestoreEnv can unset a variable
// that was unset before rather than leave it set to empty.
void SaveEnv(const char* name, std::string& value, bool& had) {
    const char* old = std::getenv(name);
    had = old != nullptr;
    value = had ? old : "";
}

void RestoreEnv(const char* name, const std::string& value, bool had) {
    if (had) {
        setenv(name, value.c_str(), 1);
    } else {
        unsetenv(name);
    }
}

}  // namespace

// The program's profile, saves and cache land under this test's folder, which is why paths such as
// data/Tinmarch/... are built from folder_. The old values are saved first so the destructor can
// put them back.
ProgramDriver::ProgramDriver() {
    SaveEnv("XDG_DATA_HOME", oldData_, hadData_);
    SaveEnv("XDG_CACHE_HOME", oldCache_, hadCache_);
    setenv("XDG_DATA_HOME", folder_.File("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", folder_.File("cache").c_str(), 1);
}

ProgramDriver::~ProgramDriver() {
    // A failed walk shows what the program said (its own lines, a sanitizer's report) in the test's output.
    if (::testing::Test::HasFailure()) StderrCapture::Echo(folder_.File("stderr.txt"));
    // The environment is restored after the echo, which reads from the folder and does not depend
    // on these variables.
    RestoreEnv("XDG_DATA_HOME", oldData_, hadData_);
    RestoreEnv("XDG_CACHE_HOME", oldCache_, hadCache_);
}

// The handshake state is reset so that a second Run on the same driver starts like the first.
// frameLimit_ bounds how many frames the walk gets before AfterFrame takes its turn away.
int ProgramDriver::Run(const Walk& walk, int frameLimit) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        walkTurn_ = false;
        programEnded_ = false;
        walkDone_ = false;
        frameLimit_ = frameLimit;
        frame_ = 0;
        windowId_ = 0;
    }
    // The program's stderr goes to a file of the folder (appended over restarts), then back.
    stderr_.Begin(folder_.File("stderr.txt"));

    // Time moves only when AfterFrame adds frameNs_, so animations and timeouts depend on frame
    // counts and not on wall-clock time.
    engine::InstallClockHook([this] { return std::chrono::nanoseconds(clockNs_); });
    // A frame may run several battle updates: the update after a plan's start waits for its end, whatever the
    // frame it falls in, so that the battle repeats however the planning thread is scheduled. Played as the
    // shipped game plays, nothing waits for a plan.
    plansBesideFrames_ = PlansBesideFrames();
    game::ThreadPlanRunner::SetAskWaitsForEnd(!plansBesideFrames_);
    engine::InstallDataFolderHook(dataFolder_);
    // The walker waits for the first turn, which AfterFrame grants after the first frame. If the
    // program ends before any frame, the walk never runs. The walk is captured by reference, which
    // holds because Run joins before it returns.
    std::thread walker([this, &walk] {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            turnChanged_.wait(lock, [this] { return walkTurn_; });
        }
        if (!programEnded_) walk(*this);
        // Marking the walk as done releases AfterFrame's wait, and on the next frame it pushes
        // SDL_QUIT.
        std::lock_guard<std::mutex> lock(mutex_);
        walkDone_ = true;
        walkTurn_ = false;
        turnChanged_.notify_all();
    });

    game::ProgramHooks hooks;
    hooks.afterFrame = [this](int frame) { AfterFrame(frame); };
    hooks.makeScreens = [this](game::GamePlatform& platform) -> std::unique_ptr<game::ProgramScreens> {
        return std::make_unique<WalkScreens>(*this, platform);
    };
    // RunProgram blocks on this thread until the program quits, calling afterFrame after every
    // frame.
    const int code = game::RunProgram(hooks);
    {
        // The program has ended: the walk, if still running, sees it on its next frame.
        std::unique_lock<std::mutex> lock(mutex_);
        programEnded_ = true;
        walkTurn_ = true;
        turnChanged_.notify_all();
    }
    // Join comes before the hooks are removed, so the walk never runs against an uninstalled clock
    // or data folder. The global flags are reset so the next test starts from their defaults.
    walker.join();
    engine::InstallClockHook({});
    engine::InstallDataFolderHook({});
    game::ThreadPlanRunner::SetAskWaitsForEnd(false);
    sys::GpuHooks().recordDrawsOnly = false;

    stderr_.End();
    return code;
}

// Polls each computer team's pending plan every millisecond, for up to two minutes per team. When
// time runs out it returns quietly and the frame goes on.
void ProgramDriver::WaitForPlanning() const {
    const game::TeamManager* teams = game_ != nullptr ? game_->GetTeamManager() : nullptr;
    if (teams == nullptr) return;
    for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
        const game::Team* team = teams->GetTeam(slot);
        const auto* computer = team != nullptr ? dynamic_cast<const game::ComputerPlayer*>(team->GetAIPlayer()) : nullptr;
        if (computer == nullptr) continue;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (computer->IsPlanPending() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// The file is opened once per process, on the first call, and stays open. Later drivers write to
// the same trace.
void ProgramDriver::TraceFrame(int frame) {
    // With TINMARCH_WALK_TRACE set to a file, one line a frame of what the battle is: two runs of a walk
    // compared line by line show the first frame on which they part.
    static std::FILE* trace = [] {
        const char* path = std::getenv("TINMARCH_WALK_TRACE");
        return path != nullptr && *path != '\0' ? std::fopen(path, "w") : nullptr;
    }();
    if (trace == nullptr || game_ == nullptr) return;
    // Each value is folded in by xor and then multiply, so the result depends on the order of
    // teams and units as well as their values.
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::uint64_t v) { hash = (hash ^ v) * 1099511628211ull; };
    int aiState = -1;
    if (const game::TeamManager* teams = game_->GetTeamManager()) {
        for (int slot = 0; slot < game::kTeamKindCount; ++slot) {
            const game::Team* team = teams->GetTeam(slot);
            if (team == nullptr) continue;
            mix(static_cast<std::uint64_t>(team->GetCash()));
            if (const auto* computer = dynamic_cast<const game::ComputerPlayer*>(team->GetAIPlayer())) {
                // Only the last computer team seen is reported. State 3 with goal 12 prints 3012.
                aiState = computer->GetState() * 1000 + computer->GetCurrentGoal();
            }
            for (int u = 0; u < game::kMaxTeamUnits; ++u) {
                const game::Unit* unit = team->GetUnit(u);
                if (unit == nullptr) continue;
                mix(static_cast<std::uint64_t>(unit->GetId()));
                mix(unit->GetHexPos().Packed());
                mix(static_cast<std::uint64_t>(unit->GetState()));
                // Health is kept to thousandths and truncated, so 0.4567 mixes in 456.
                mix(static_cast<std::uint64_t>(unit->GetHealth() * 1000.0f));
            }
        }
    }
    engine::RandomStreams& random = game_->GetRandomStreams();
    // Each line holds the frame number, the game state, the current side, the AI value, the draw
    // counts of random streams 0 and 1, and the hash in hex.
    std::fprintf(trace, "%d state %d side %d ai %d draws %llu %llu units %016llx\n", frame, game_->GetState(),
                 CurrentSide(), aiState, static_cast<unsigned long long>(random.GetDrawCount(0)),
                 static_cast<unsigned long long>(random.GetDrawCount(1)), static_cast<unsigned long long>(hash));
    std::fflush(trace);
}

bool ProgramDriver::PlansBesideFrames() {
    const char* value = std::getenv("TINMARCH_WALK_PLANS_BESIDE_FRAMES");
    // Any non-empty value other than "0" turns the mode on.
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// The order of steps matters. Planning is settled before the trace, so the trace sees the plan's
// result. The clock moves before the walk's turn, so the walk sees the time of the frame just
// drawn.
void ProgramDriver::AfterFrame(int frame) {
    // A planning pass of the computer player takes no time on the walk's clock: the frame waits for its
    // result, so that a run repeats whatever the load of the machine. Played as the shipped game plays, the
    // frames go on while the plan runs on its thread, as a thread checker must see them.
    if (!plansBesideFrames_) WaitForPlanning();
    TraceFrame(frame);
    clockNs_ += frameNs_;
    frame_ = frame;
    // The window is looked up only until it is found. The focus event is pushed once, and every
    // input event after that carries this id.
    if (windowId_ == 0) {
        // The offscreen window never gets the input focus a player's window gets when it opens.
        if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
            windowId_ = SDL_GetWindowID(window);
            SDL_Event focus{};
            focus.type = SDL_WINDOWEVENT;
            focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            focus.window.windowID = windowId_;
            SDL_PushEvent(&focus);
        }
    }
    if (frameCheck_) frameCheck_();
    if (!dumpPath_.empty()) {
        dumpWritten_ = false;
        engine::Engine* engine = engine::GetEngine();
        engine::RenderTarget* target = engine != nullptr ? engine->GetMainRenderTarget() : nullptr;
        const std::filesystem::path folder = folder_.File("data/Tinmarch/ScreenDumps");
        std::error_code error;
        // Old dumps are removed first, so the loop below finds only the picture this frame wrote.
        std::filesystem::remove_all(folder, error);
        if (target != nullptr && target->ScreenDump() == 1) {
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                // Copied under a name of this process's own, then renamed over the shared name in one step:
                // another walk reading or writing a picture of that name never sees half of this one.
                const std::filesystem::path shared(dumpPath_);
                const std::filesystem::path part =
                    shared.string() + "." + std::to_string(static_cast<long>(getpid())) + ".part";
                std::filesystem::create_directories(shared.parent_path(), error);
                std::filesystem::copy_file(entry.path(), part, std::filesystem::copy_options::overwrite_existing,
                                           error);
                if (!error) std::filesystem::rename(part, shared, error);
                // When the folder holds several files, the last one copied decides both the flag
                // and the source.
                dumpWritten_ = !error;
                dumpSource_ = entry.path();
            }
        }
        // One request gives one picture: the path is cleared whether or not the dump worked.
        dumpPath_.clear();
    }
    // Whether the next frame is rasterised; DumpPng asks for its frame on the walk's turn.
    sys::GpuHooks().recordDrawsOnly = (frame + 1) % rasterisedEvery_ != 0;
    std::unique_lock<std::mutex> lock(mutex_);
    // The walk is woken with programEnded_ set, so its Frames call returns false. The program then
    // waits until the walk has finished before going on to quit.
    if (!walkDone_ && frame >= frameLimit_) {
        // Past the limit the walk's frames fail; it ends before the program is told to quit.
        programEnded_ = true;
        walkTurn_ = true;
        turnChanged_.notify_all();
        turnChanged_.wait(lock, [this] { return walkDone_; });
    }
    // Once the walk is done, each later frame pushes a quit event and returns at once, without
    // waiting for a turn.
    if (walkDone_) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return;
    }
    // Gives the walk its turn and blocks the program until Frames hands the turn back.
    walkTurn_ = true;
    turnChanged_.notify_all();
    turnChanged_.wait(lock, [this] { return !walkTurn_; });
}

// Each pass hands the turn to the program and sleeps until AfterFrame returns it, so one pass is
// exactly one frame. It returns false once the program has ended, and the walk should then stop.
bool ProgramDriver::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (programEnded_) return false;
        walkTurn_ = false;
        turnChanged_.notify_all();
        turnChanged_.wait(lock, [this] { return walkTurn_; });
        if (programEnded_) return false;
    }
    return true;
}

// The condition is checked before each frame and once after the last. A limit of 3 allows up to 3
// frames and 4 checks, and a limit of 0 gives a single check.
bool ProgramDriver::WaitFor(const std::function<bool()>& condition, int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
        if (condition()) return true;
        if (!Frames(1)) return false;
    }
    return condition();
}

bool ProgramDriver::WaitForState(int state, int frameLimit) {
    return WaitFor([this, state] { return State() == state; }, frameLimit);
}

game::ZoneRegistry& ProgramDriver::Zones() const { return screens_->Zones(); }

// Returns -1 while no game is attached.
int ProgramDriver::State() const { return game_ != nullptr ? game_->GetState() : -1; }

// Only valid while core services are attached, because core_ is not checked.
game::PlayerProfile& ProgramDriver::Profile() const { return core_->Profile(); }

int ProgramDriver::CurrentSide() const {
    const game::TeamManager* teams = game_ != nullptr ? game_->GetTeamManager() : nullptr;
    const game::Team* team = teams != nullptr ? teams->GetCurrentTeam() : nullptr;
    return team != nullptr ? team->GetKind() : -1;
}

int ProgramDriver::Day() const {
    const game::TeamManager* teams = game_ != nullptr ? game_->GetTeamManager() : nullptr;
    return teams != nullptr ? teams->GetDay() : -1;
}

// Looks at the first 8 team slots and returns the cash of the first team of that side. It returns
// -1 when there is none.
int ProgramDriver::Cash(int side) const {
    const game::TeamManager* teams = game_ != nullptr ? game_->GetTeamManager() : nullptr;
    if (teams == nullptr) return -1;
    for (int slot = 0; slot < 8; ++slot) {
        const game::Team* team = teams->GetTeam(slot);
        if (team != nullptr && team->GetKind() == side) return team->GetCash();
    }
    return -1;
}

bool ProgramDriver::IsBannerShowing() const { return screens_ != nullptr && screens_->IsBannerShowing(); }

// Wrapped lines are joined with single spaces, so "Autosave " and "skipped" read as "Autosave
// skipped". A hidden banner gives an empty string.
std::string ProgramDriver::BannerText() const {
    const game::MessageBanner* banner = screens_ != nullptr ? screens_->GetMessageBanner() : nullptr;
    if (banner == nullptr || !banner->IsShowing()) return {};
    std::string text;
    for (int line = 0; line < banner->GetText().GetLineCount(); ++line) {
        std::string words = banner->GetText().GetLine(line).GetNarrow();
        // A wrapped line keeps the space it was broken at.
        while (!words.empty() && words.back() == ' ') words.pop_back();
        if (!text.empty()) text += ' ';
        text += words;
    }
    return text;
}

// True only during a side's turn that a human controls, while the team manager is idle and no
// announcer is showing.
bool ProgramDriver::IsHumanTurn() const {
    if (State() != game::kGameSideTurn) return false;
    const game::TeamManager* teams = game_->GetTeamManager();
    const game::Team* team = teams != nullptr ? teams->GetCurrentTeam() : nullptr;
    // The turn's announcer holds back every order while it shows.
    const game::Announcer* announcer = game_->GetAnnouncer();
    return team != nullptr && team->GetControl() == game::kControlHuman && !teams->IsBusy() &&
           (announcer == nullptr || !announcer->IsShowing());
}

// A titled zone counts only once it is fully open. Any other zone counts as soon as it is shown.
bool ProgramDriver::IsShown(game::ZoneId id) const {
    if (screens_ == nullptr) return false;
    const game::Zone* zone = Zones().Get(id);
    if (zone == nullptr || !zone->IsShown()) return false;
    const auto* titled = dynamic_cast<const game::TitledZone*>(zone);
    return titled == nullptr || titled->IsFullyOpen();
}

bool ProgramDriver::IsEnabled(game::ZoneId id, int controlId) const {
    const game::Zone* zone = screens_ != nullptr ? Zones().Get(id) : nullptr;
    if (zone == nullptr || zone->GetWindow() == nullptr) return false;
    const engine::DialogControl* control = zone->GetWindow()->FindControl(controlId);
    // Only a disabled value of 0 counts as enabled. ShownControls below treats 1 as dimmed and 2
    // as hidden.
    return control != nullptr && control->GetDisabled() == 0;
}

// The rect is placed on the screen through the window's origin. A missing zone, window or control
// gives an empty rect, which Click turns away.
engine::IntRect ProgramDriver::ControlRect(game::ZoneId id, int controlId) const {
    const game::Zone* zone = screens_ != nullptr ? Zones().Get(id) : nullptr;
    if (zone == nullptr || zone->GetWindow() == nullptr) return {};
    const engine::DialogControl* control = zone->GetWindow()->FindControl(controlId);
    if (control == nullptr) return {};
    const engine::IntRect window = zone->GetWindow()->ScreenRect();
    return control->ScreenRect(window.x, window.y);
}

void ProgramDriver::Push(SDL_Event& event) { SDL_PushEvent(&event); }

// Maps back-buffer coordinates to the window's client area. With a 1280-wide buffer and a 640-wide
// client, x 400 becomes 200. The product is taken in long long so large values cannot overflow.
// Either axis is left unchanged when a size is zero.
void ProgramDriver::ToWindow(int& x, int& y) const {
    auto* engine = dynamic_cast<engine::WindowsEngine*>(engine::GetEngine());
    if (engine == nullptr) return;
    int clientWidth = 0;
    int clientHeight = 0;
    engine->GetAppWindow().GetClientSize(clientWidth, clientHeight);
    const int bufferWidth = engine->GetBackBufferWidth();
    const int bufferHeight = engine->GetBackBufferHeight();
    if (clientWidth > 0 && bufferWidth > 0) x = static_cast<int>(static_cast<long long>(x) * clientWidth / bufferWidth);
    if (clientHeight > 0 && bufferHeight > 0) {
        y = static_cast<int>(static_cast<long long>(y) * clientHeight / bufferHeight);
    }
}

// Two frames after the event let the program take it in before the next input arrives.
void ProgramDriver::MoveTo(int x, int y) {
    ToWindow(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId_;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
    Frames(2);
}

void ProgramDriver::PushLeftButton(int x, int y, bool pressed) {
    ToWindow(x, y);
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.windowID = windowId_;
    event.button.x = x;
    event.button.y = y;
    Push(event);
    Frames(2);
}

void ProgramDriver::ClickAt(int x, int y) {
    MoveTo(x, y);
    PushLeftButton(x, y, true);
    PushLeftButton(x, y, false);
}

// The pointer moves in four even steps. From x 0 to 100 it passes 25, 50, 75 and 100 before the
// button is released.
void ProgramDriver::DragFromTo(int fromX, int fromY, int toX, int toY) {
    MoveTo(fromX, fromY);
    PushLeftButton(fromX, fromY, true);
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
        MoveTo(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
    }
    PushLeftButton(toX, toY, false);
}

bool ProgramDriver::Click(game::ZoneId id, int controlId) {
    if (!IsShown(id)) return false;
    const engine::IntRect rect = ControlRect(id, controlId);
    if (rect.width <= 0 || rect.height <= 0) return false;
    // Clicks the centre of the control, after checking that its zone is open and the control has a
    // size.
    ClickAt(rect.x + rect.width / 2, rect.y + rect.height / 2);
    return true;
}

// Finds the first row holding that value. Its centre is computed with scrolling applied: r.y 100,
// row 2, height 20 and scroll 10 give 100 + 40 - 10 + 10 = 140. A row scrolled out of view fails
// instead of clicking outside the list.
bool ProgramDriver::ClickListRow(game::ZoneId id, int listId, int value) {
    const game::Zone* zone = screens_ != nullptr ? Zones().Get(id) : nullptr;
    auto* list = zone != nullptr && zone->GetWindow() != nullptr
                     ? dynamic_cast<engine::ListBox*>(zone->GetWindow()->FindControl(listId))
                     : nullptr;
    if (list == nullptr) return false;
    const engine::IntRect r = ControlRect(id, listId);
    for (int row = 0; row < list->GetRowCount(); ++row) {
        engine::WideString text;
        int rowValue = 0;
        if (!list->GetRow(row, text, rowValue) || rowValue != value) continue;
        const int y = r.y + row * list->GetRowHeight() - list->GetScrollOffset() + list->GetRowHeight() / 2;
        if (y < r.y || y >= r.y + r.height) return false;
        ClickAt(r.x + r.width / 2, y);
        return true;
    }
    return false;
}

// Projects the hex's surface point to the screen. It gives up when the point falls outside the
// render target or under any shown zone's window.
bool ProgramDriver::HexOnScreen(game::HexCoord hex, int& x, int& y) const {
    game::Level* level = game_ != nullptr ? game_->GetLevel() : nullptr;
    if (level == nullptr || game_->GetView() == nullptr || !game::IsValidHex(hex)) return false;
    engine::Vec3 point;
    level->GetHexMap().GetSurfacePoint(point, hex);
    game_->GetView()->ProjectToScreen(point, x, y);
    engine::Engine* engine = engine::GetEngine();
    const engine::RenderTarget* target = engine != nullptr ? engine->GetMainRenderTarget() : nullptr;
    if (target == nullptr || x < 0 || y < 0 || x >= target->Width() || y >= target->Height()) return false;
    // A point under a shown window (the HUD's buttons, a dialog) is not the battle's: a tap there is the window's.
    for (int id = 0; id < game::kZoneIdCount; ++id) {
        const game::Zone* zone = Zones().Get(static_cast<game::ZoneId>(id));
        if (zone != nullptr && zone->IsShown() && zone->GetWindow() != nullptr &&
            zone->GetWindow()->ScreenRect().Contains(x, y)) {
            return false;
        }
    }
    return true;
}

bool ProgramDriver::ClickHex(game::HexCoord hex) {
    int x = 0;
    int y = 0;
    if (!HexOnScreen(hex, x, y)) return false;
    ClickAt(x, y);
    return true;
}

void ProgramDriver::Wheel(int steps) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId_;
    event.wheel.y = steps;
    Push(event);
    Frames(2);
}

// The same event is reused for the release. Only its type and state change, so the key and window
// stay the same.
void ProgramDriver::TapKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.windowID = windowId_;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    Push(event);
    Frames(2);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    Push(event);
    Frames(2);
}

// Any titled zone that is shown but still opening, or still growing, counts as an opening in
// progress.
bool ProgramDriver::OpeningsEnded() const {
    if (screens_ == nullptr) return true;
    for (int id = 0; id < game::kZoneIdCount; ++id) {
        const auto* titled = dynamic_cast<const game::TitledZone*>(Zones().Get(static_cast<game::ZoneId>(id)));
        if (titled != nullptr && titled->IsShown() && (!titled->IsFullyOpen() || titled->OpeningGrow() != 0)) {
            return false;
        }
    }
    return true;
}

// Collects only sliders and buttons with text, as the picture check needs. Hidden controls (value
// 2) are skipped, and any other nonzero value marks a control as dimmed.
std::vector<PictureControl> ProgramDriver::ShownControls() const {
    std::vector<PictureControl> controls;
    if (screens_ == nullptr) return controls;
    constexpr int kHidden = 2;
    for (int id = 0; id < game::kZoneIdCount; ++id) {
        const game::Zone* zone = Zones().Get(static_cast<game::ZoneId>(id));
        if (zone == nullptr || !zone->IsShown() || zone->GetWindow() == nullptr) continue;
        const engine::IntRect window = zone->GetWindow()->ScreenRect();
        for (const engine::DialogControl* c = zone->GetWindow()->FirstControl(); c != nullptr; c = c->Next()) {
            if (c->GetDisabled() == kHidden) continue;
            PictureControl control;
            control.name = "zone " + std::to_string(id) + " control " + std::to_string(c->GetId());
            control.rect = c->ScreenRect(window.x, window.y);
            control.window = window;
            control.dimmed = c->GetDisabled() != 0;
            if (c->GetType() == engine::kControlSlider) {
                control.kind = ControlKind::kSlider;
            } else if (c->GetType() == engine::kControlButton && c->GetText().Length() > 0) {
                // Unlabelled buttons are icon plates, slot buttons or areas of their screen drawn by it.
                control.labelled = true;
            } else {
                continue;
            }
            controls.push_back(control);
        }
    }
    return controls;
}

// Waits up to two seconds of frames for openings to end, then records the controls before the dump
// frame. Writing the GPU hook is safe here because the program is blocked until Frames runs. It
// returns false only when no picture was written. A picture that cannot be read back or checked
// adds findings and still returns true.
bool ProgramDriver::DumpPng(const std::string& path) {
    WaitFor([this] { return OpeningsEnded(); }, 2 * kFramesPerSecond);
    const std::vector<PictureControl> controls = ShownControls();
    dumpPath_ = path;
    // The program waits for the walk's turn to end: the hook is the walk's to set until then.
    sys::GpuHooks().recordDrawsOnly = false;
    Frames(1);
    if (!dumpWritten_) return false;
    Picture picture;
    const std::string name = std::filesystem::path(path).filename().string();
    if (!ReadPicture(dumpSource_.string(), picture)) {
        pictureFindings_.push_back(name + ": the picture cannot be read back");
        return true;
    }
    for (const std::string& finding : CheckPicture(picture, controls)) pictureFindings_.push_back(name + ": " + finding);
    return true;
}

// The file is appended over runs, so the text also holds what earlier runs of this driver said.
std::string ProgramDriver::Stderr() const {
    std::ifstream in(folder_.File("stderr.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace e2e

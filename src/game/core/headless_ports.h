/*
 * Each class fills one of the game's service interfaces so that the game object's calls go through
 * with no effect. Most methods have empty bodies or return a fixed answer: 0 for a sound handle or
 * loop, false for any "is showing" or "is active" question, and the free camera mode. Two classes
 * keep one value each so that what the game sets it can read back: the camera its zoom, the
 * screens the unit of the panel. The classes share no state and need no order of calls.
 */
#pragma once
// Silent services for whatever runs the game object without the program's screens and sound (the data
// validator, the program before its screens are built): no achievements, silence, an announcer that never
// shows, a still camera and no screens.
#include "game/core/game_ports.h"
#include "game/core/game_view.h"

namespace game {

class NullAchievements final : public Achievements {
public:
    void LoadTexts() override {}
    void Unlock(int) override {}
    void DrawPopup() override {}
};

class SilentSoundBank final : public SoundBank {
public:
    void PlayMusic(int) override {}
    void StopMusic() override {}
    void StopStreams(bool) override {}
    void LoadSpeechPack(int, const std::string&) override {}
    void PlaySound(int) override {}
    // Hands back 0 as the handle, since no sound is started.
    std::uint32_t PlayUiSound(int) override { return 0; }
    int StartLoop(int) override { return 0; }
    void StopLoop(int, float) override {}
    void PlaySpeech(int, int) override {}
};

class SilentAnnouncer final : public Announcer {
public:
    void Show(const engine::WideString&, int) override {}
    // Always false, so code that waits for an announcement to end never waits.
    bool IsShowing() const override { return false; }
    void Hide() override {}
    void Reset() override {}
    void Draw() override {}
};

class StillCamera final : public CameraController {
public:
    int GetMode() const override { return kCameraFree; }
    float GetZoom() const override { return zoom_; }
    void SetZoom(float distance) override { zoom_ = distance; }
    void DragBy(const engine::Vec3&, bool) override {}
    void Update() override {}
    void ApplyView() override {}
    void ResetToStart() override {}
    void LookAtHex(HexCoord) override {}
    bool LookAtUnit(Unit&) override { return false; }
    void FollowObject(Unit*) override {}
    void RotateStep(int) override {}
    void PanAcrossView(int) override {}
    void PanAlongView(int) override {}
    // Battle zoom is never active, so the Start and End calls below have nothing to undo.
    bool IsBattleZoomActive() const override { return false; }
    void StartBattleZoom(Unit&, Unit&) override {}
    void EndBattleZoom() override {}

private:
    // Returned by GetZoom until SetZoom replaces it.
    float zoom_ = 20.0f;
};

class NoScreens final : public Screens {
public:
    void OpenZone(int, int, int) override {}
    void ShowCampaignMap() override {}
    void ShowTurnPanels() override {}
    void SlideOutTurnPanels() override {}
    void ToggleTurnPanels() override {}
    void HideAllDialogs() override {}
    void SelectMap(const std::string&) override {}
    void OpenWin(int, int, const std::string&) override {}
    void OpenLose() override {}
    void OpenPassAndPlayResult() override {}
    void ShowBanner(const engine::WideString&, float) override {}
    // Always false: a NoticeQueue on these screens never finds the banner busy, so each notice
    // goes to ShowNow at once and none waits.
    bool IsBannerShowing() const override { return false; }
    void HideBanner() override {}
    void DrawBanner(int) override {}
    // Only kept, not owned; GetPanelUnit returns it as given, null included.
    void SetPanelUnit(Unit* unit) override { panelUnit_ = unit; }
    Unit* GetPanelUnit() const override { return panelUnit_; }
    void DrawUnitPanel() override {}
    void RefreshCash() override {}
    void OnTurnStart() override {}

private:
    Unit* panelUnit_ = nullptr;
};

}  // namespace game

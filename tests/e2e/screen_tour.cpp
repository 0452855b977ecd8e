// The tour of every screen the player can reach (see screen_tour.h).
#include "e2e/screen_tour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/battle_walks.h"
#include "game/battle/structure.h"
#include "game/battle/structure_manager.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/screens/achievements_zone.h"
#include "game/screens/battle_dialogs.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/comic_overlay_zone.h"
#include "game/screens/credits_zone.h"
#include "game/screens/hud_zones.h"
#include "game/screens/main_menu_zones.h"
#include "game/screens/map_picker_zone.h"
#include "game/screens/match_setup_zones.h"
#include "game/screens/result_screens.h"
#include "game/screens/save_load_zone.h"
#include "game/screens/settings_zone.h"
#include "game/screens/shop_zone.h"
#include "game/screens/speech_picker_zone.h"

namespace e2e {
namespace {

using game::ZoneId;

// The menu picture of the data set ("Common/MenuPic", data/Art/pictures.art) is 1920 x 1200 and drawn centred
// at its own size behind the menus and the comic. Its top is sky, a gradient from 0x1C2C44 at row 0 to
// 0x4A6C8C at row 700, with the sun's glow right of column 1130.
constexpr int kMenuPictureWidth = 1920;
constexpr int kMenuPictureHeight = 1200;
constexpr std::uint32_t kSkyTop = 0x1C2C44;
constexpr std::uint32_t kSkyLow = 0x4A6C8C;
constexpr int kSkyRows = 700;
// The texture's filtering and compression move a channel by a few steps.
constexpr int kSkyTolerance = 12;

// The menu picture's sky at a screen pixel, as 0xRRGGBB.
std::uint32_t MenuSkyAt(const Picture& picture, int y) {
    const int row = y + (kMenuPictureHeight - picture.height) / 2;
    std::uint32_t colour = 0;
    for (const int shift : {16, 8, 0}) {
        const int top = static_cast<int>((kSkyTop >> shift) & 0xFF);
        const int low = static_cast<int>((kSkyLow >> shift) & 0xFF);
        colour |= static_cast<std::uint32_t>(top + (low - top) * row / kSkyRows) << shift;
    }
    return colour;
}

bool Near(std::uint32_t a, std::uint32_t b) {
    for (const int shift : {16, 8, 0}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > kSkyTolerance || d < -kSkyTolerance) return false;
    }
    return true;
}

// The picture shows the menu picture's sky outside the 960 x 640 dialog centred on the screen: along the top
// edge and, beside a menu's dialog, down the left edge (the comic's bands darken the screen's middle rows).
void ExpectMenuPicture(const std::string& path, bool menu) {
    Picture picture;
    ASSERT_TRUE(ReadPicture(path, picture)) << path;
    ASSERT_GT(picture.width, 960) << "the screen leaves no room beside the dialog";
    ASSERT_LE(picture.width, kMenuPictureWidth);
    std::vector<std::pair<int, int>> points = {{4, 4}, {picture.width / 4, 4}, {picture.width / 2, 4}};
    if (menu) points.emplace_back(4, picture.height / 4);
    for (const auto& [x, y] : points) {
        const std::uint32_t seen = picture.At(x, y);
        const std::uint32_t sky = MenuSkyAt(picture, y);
        EXPECT_TRUE(Near(seen, sky)) << path << " at (" << x << ", " << y << ") shows 0x" << std::hex << seen
                                     << ", not the menu picture's sky 0x" << sky;
    }
}

// The screens whose pictures show the menu picture behind them: every menu, the comic and the save screen.
bool ShowsMenuPicture(const std::string& picture) {
    static const std::set<std::string> kNames = {
        "main_menu",      "settings",       "speech_picker", "achievements", "credits",
        "load",           "game_type",      "skirmish_setup", "map_picker",  "match_options",
        "pass_and_play_setup", "campaign_picker", "difficulty", "comic",     "save", "match_result"};
    return kNames.count(picture) != 0;
}

// The screen's picture, checked for the menu picture behind it when it has one.
void TakePicture(ProgramDriver& d, const std::string& name) {
    const std::string path = Png("screen_" + name);
    EXPECT_TRUE(d.DumpPng(path)) << name;
    if (ShowsMenuPicture(name)) ExpectMenuPicture(path, name != "comic");
}

// A click on the control, then the screen that must open, with its picture once it is fully open (when
// pictures are wanted).
bool Visit(ProgramDriver& d, bool pictures, ZoneId from, int control, ZoneId to, const char* picture) {
    if (!d.Click(from, control)) {
        ADD_FAILURE() << "control " << control << " of zone " << static_cast<int>(from) << " not there";
        return false;
    }
    if (!d.WaitFor([&] { return d.IsShown(to); }, 5 * kSeconds)) {
        ADD_FAILURE() << "zone " << static_cast<int>(to) << " did not open for " << picture;
        return false;
    }
    d.Frames(20);
    if (pictures && picture != nullptr) TakePicture(d, picture);
    return true;
}

// A structure of the side to move that makes units, on screen.
const game::Structure* OwnProducerOnScreen(ProgramDriver& d) {
    const game::StructureManager& structures = d.GetGame().GetLevel()->GetStructureManager();
    for (int slot = 0; slot < game::kMaxStructures; ++slot) {
        const game::Structure* s = structures.GetStructure(slot);
        int x = 0;
        int y = 0;
        if (s != nullptr && s->GetTeam() == d.CurrentSide() && s->IsProducer() && d.HexOnScreen(s->GetHex(), x, y)) {
            return s;
        }
    }
    return nullptr;
}

}  // namespace

void TourEveryScreen(ProgramDriver& d, bool pictures) {
    ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kMainMenu); }, 10 * kSeconds));
    if (pictures) TakePicture(d, "main_menu");
    const ZoneId menu = ZoneId::kMainMenu;

    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainSettings, ZoneId::kSettings, "settings"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSettings, game::SettingsZone::kSpeechId, ZoneId::kSpeechPicker, "speech_picker"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSpeechPicker, game::SpeechPickerZone::kDoneId, ZoneId::kSettings, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSettings, game::SettingsZone::kDoneId, menu, nullptr));
    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainAchievements, ZoneId::kAchievements, "achievements"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kAchievements, game::AchievementsZone::kBackId, menu, nullptr));
    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainCredits, ZoneId::kCredits, "credits"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kCredits, game::CreditsZone::kDoneId, menu, nullptr));
    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainLoad, ZoneId::kSaveLoad, "load"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSaveLoad, game::SaveLoadZone::kBackId, menu, nullptr));

    // The skirmish and pass-and-play setups with the map picker and the match options.
    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainPlay, ZoneId::kGameType, "game_type"));
    ASSERT_TRUE(d.Click(ZoneId::kGameType, game::kTypeSkirmish));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kGameType, game::kTypeStart, ZoneId::kSkirmishSetup, "skirmish_setup"));
    const game::SetupStyle& skirmish = game::kSkirmishSetupStyle;
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSkirmishSetup, skirmish.pickMapId, ZoneId::kMapPicker, "map_picker"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kMapPicker, game::kMapPickerSelect, ZoneId::kSkirmishSetup, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSkirmishSetup, skirmish.optionsId, ZoneId::kMatchOptions, "match_options"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kMatchOptions, game::kOptionsDone, ZoneId::kSkirmishSetup, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSkirmishSetup, skirmish.backId, ZoneId::kGameType, nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kGameType, game::kTypePassAndPlay));
    ASSERT_TRUE(
        Visit(d, pictures, ZoneId::kGameType, game::kTypeStart, ZoneId::kPassAndPlaySetup, "pass_and_play_setup"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPassAndPlaySetup, game::kPassAndPlaySetupStyle.backId, ZoneId::kGameType,
                      nullptr));

    // The campaign map, its picker and the difficulty, then the first mission's comic.
    ASSERT_TRUE(d.Click(ZoneId::kGameType, game::kTypeCampaign));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kGameType, game::kTypeStart, ZoneId::kCampaignMap, "campaign_map"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kCampaignMap, game::CampaignMapZone::kChangeId, ZoneId::kCampaignPicker,
                      "campaign_picker"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kCampaignPicker, game::PackPickerZone::kDifficultyId, ZoneId::kDifficulty,
                      "difficulty"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kDifficulty, game::DifficultyZone::kDoneId, ZoneId::kCampaignPicker, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kCampaignPicker, game::PackPickerZone::kDoneId, ZoneId::kCampaignMap, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kCampaignMap, game::CampaignMapZone::kPlayId, ZoneId::kComicOverlay, "comic"));
    ASSERT_TRUE(d.Click(ZoneId::kComicOverlay, game::ComicOverlayZone::kSkipId));

    // In the mission: the pause menu and the screens it opens.
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
    if (pictures) d.DumpPng(Png("screen_battle"));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kTopBar); }, 5 * kSeconds));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kTopBar, game::kHudPause, ZoneId::kPause, "pause"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPause, game::kPauseObjective, ZoneId::kObjective, "objective"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kObjective, game::kObjectiveDone, ZoneId::kPause, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPause, game::kPauseSettings, ZoneId::kSettings, "settings_in_battle"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSettings, game::SettingsZone::kDoneId, ZoneId::kPause, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPause, game::kPauseSave, ZoneId::kSaveLoad, "save"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kSaveLoad, game::SaveLoadZone::kBackId, ZoneId::kPause, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPause, game::kPauseResume, ZoneId::kTurnButton, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kTurnButton, game::kHudEndTurn, ZoneId::kEndTurnConfirm, "end_turn_confirm"));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kEndTurnConfirm, game::kEndTurnNo, ZoneId::kTurnButton, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kTopBar, game::kHudPause, ZoneId::kPause, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPause, game::kPauseSurrender, ZoneId::kSurrenderConfirm, "surrender_confirm"));
    ASSERT_TRUE(d.Click(ZoneId::kSurrenderConfirm, game::kSurrenderYes));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(menu); }, 20 * kSeconds)) << "state " << d.State();

    // A skirmish for the shop of a producer.
    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainPlay, ZoneId::kGameType, nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kGameType, game::kTypeSkirmish));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kGameType, game::kTypeStart, ZoneId::kSkirmishSetup, nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kSkirmishSetup, skirmish.playId));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
    if (pictures) d.DumpPng(Png("screen_skirmish"));
    const game::Structure* producer = OwnProducerOnScreen(d);
    ASSERT_NE(producer, nullptr) << "no producer of the player's side on screen";
    ASSERT_TRUE(d.ClickHex(producer->GetHex()));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kShop); }, 5 * kSeconds)) << "state " << d.State();
    d.Frames(20);
    if (pictures) {
        EXPECT_TRUE(d.DumpPng(Png("screen_shop")));
    }
    ASSERT_TRUE(d.Click(ZoneId::kShop, game::kShopCancel));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn() && !d.IsShown(ZoneId::kShop); }, 10 * kSeconds));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kTopBar, game::kHudPause, ZoneId::kPause, nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPause, game::kPauseSurrender, ZoneId::kSurrenderConfirm, nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kSurrenderConfirm, game::kSurrenderYes));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(menu); }, 20 * kSeconds)) << "state " << d.State();

    // A pass-and-play battle won (the walk gives the side to move the win the battle's rules would give it)
    // ends on the match result, whose Continue leads back to the setup; then back to the main menu.
    ASSERT_TRUE(Visit(d, pictures, menu, game::kMainPlay, ZoneId::kGameType, nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kGameType, game::kTypePassAndPlay));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kGameType, game::kTypeStart, ZoneId::kPassAndPlaySetup, nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kPassAndPlaySetup, game::kPassAndPlaySetupStyle.playId));
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds)) << "state " << d.State();
    d.GetGame().SetState(game::kGameWon);
    ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kPassAndPlayResult); }, 20 * kSeconds))
        << "state " << d.State();
    d.Frames(20);
    if (pictures) TakePicture(d, "match_result");
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPassAndPlayResult, game::kResultContinue, ZoneId::kPassAndPlaySetup,
                      nullptr));
    ASSERT_TRUE(Visit(d, pictures, ZoneId::kPassAndPlaySetup, game::kPassAndPlaySetupStyle.backId, ZoneId::kGameType,
                      nullptr));
    ASSERT_TRUE(d.Click(ZoneId::kGameType, game::kTypeBack));
    EXPECT_TRUE(d.WaitFor([&d] { return d.IsShown(menu); }, 20 * kSeconds)) << "state " << d.State();
}

}  // namespace e2e

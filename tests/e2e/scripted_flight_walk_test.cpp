// The fourth campaign mission's opening flight through the real program: its script lifts the general with a
// skyhook, flies him east and lets him down on the drop hex, then lands the skyhook on a free hex beside him
// and hands both to the player. Pictures show the general carried, the general on the ground at the drop
// hex, and the skyhook landed.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/battle_walks.h"
#include "e2e/campaign_walks.h"
#include "e2e/frame_audit.h"
#include "game/battle/hex_coord.h"
#include "game/core/campaign.h"
#include "game/core/game.h"
#include "game/level/level.h"
#include "game/level/script_manager.h"
#include "game/screens/campaign_zones.h"
#include "game/screens/comic_overlay_zone.h"
#include "game/teams/team_manager.h"
#include "game/units/unit.h"

namespace e2e {
namespace {

using game::ZoneId;

// The mission as its briefing tells it: the general stands at H2, the skyhook lets him down at I7 and sets
// itself down at I6, on the road beside him.
constexpr int kFlightMission = 3;
constexpr game::HexCoord kGeneralStart{2, 7};
constexpr game::HexCoord kDropHex{7, 8};
constexpr game::HexCoord kLandingHex{6, 8};

// The unit the mission's script knows by the name, or null.
game::Unit* Named(ProgramDriver& d, const char* name) {
    game::Level* level = d.GetGame().GetLevel();
    game::TeamManager* teams = d.GetGame().GetTeamManager();
    if (level == nullptr || teams == nullptr) return nullptr;
    const int id = level->GetScriptManager().GetUnitVariable(engine::WideString(name));
    return id != 0 ? teams->FindUnitById(id) : nullptr;
}

std::string Label(game::HexCoord hex) {
    return std::to_string(hex.column) + "," + std::to_string(hex.row);
}

TEST(ScriptedFlightWalk, TheSkyhookCarriesTheGeneralToTheDropHexAndLandsBesideHim) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    const int code = driver.Run(
        [](ProgramDriver& d) {
            ASSERT_TRUE(OpenCampaignMap(d));
            game::Campaign* campaign = TheCampaign(d);
            ASSERT_NE(campaign, nullptr);
            ASSERT_GT(campaign->GetMissionCount(), kFlightMission);
            ASSERT_TRUE(d.WaitFor([&] { return campaign->GetViewState() != 0; }, 5 * kSeconds));
            // The earlier missions are the campaign walk's: this walk starts at the fourth.
            campaign->SelectMission(kFlightMission);
            d.Frames(5);
            ASSERT_TRUE(d.Click(ZoneId::kCampaignMap, game::CampaignMapZone::kPlayId));
            ASSERT_TRUE(d.WaitFor([&d] { return d.IsShown(ZoneId::kComicOverlay); }, 10 * kSeconds))
                << "no comic; state " << d.State();
            ASSERT_TRUE(d.Click(ZoneId::kComicOverlay, game::ComicOverlayZone::kSkipId));

            // The general is picked up where he stands and carried off it.
            game::Unit* general = nullptr;
            game::Unit* lift = nullptr;
            ASSERT_TRUE(d.WaitFor(
                [&] {
                    general = Named(d, "duke");
                    lift = Named(d, "lift");
                    return general != nullptr && lift != nullptr && general->GetCarrier() == lift &&
                           !(lift->GetHexPos() == kGeneralStart);
                },
                60 * kSeconds))
                << "the general is never carried off " << Label(kGeneralStart) << "; state " << d.State();
            EXPECT_EQ(general->GetType(), game::UT_GENERAL);
            EXPECT_EQ(lift->GetType(), game::UT_SKYHOOK);
            d.Frames(kSeconds / 2);
            d.DumpPng(Png("flight_general_carried"));

            // He is let down on the drop hex.
            ASSERT_TRUE(d.WaitFor([&] { return general->GetCarrierId() == 0; }, 30 * kSeconds))
                << "the general is never let down; the skyhook is at " << Label(lift->GetHexPos());
            EXPECT_EQ(Label(general->GetHexPos()), Label(kDropHex));
            d.Frames(kSeconds / 2);
            d.DumpPng(Png("flight_general_dropped"));

            // The skyhook sets itself down beside him and both are the player's once the script has ended.
            ASSERT_TRUE(d.WaitFor([&] { return d.IsHumanTurn() && !d.GetGame().IsAnyBlockRunning(); }, 60 * kSeconds))
                << "state " << d.State();
            EXPECT_EQ(Label(lift->GetHexPos()), Label(kLandingHex));
            EXPECT_FALSE(lift->IsAirborne()) << "the skyhook did not land";
            EXPECT_EQ(Label(general->GetHexPos()), Label(kDropHex));
            EXPECT_FALSE(lift->IsScripted());
            EXPECT_FALSE(general->IsScripted());
            EXPECT_EQ(lift->GetPassengerId(), 0);
            d.Frames(kSeconds);
            d.DumpPng(Png("flight_skyhook_landed"));
        },
        60 * 60 * 10);
    EXPECT_EQ(code, 0);
    audit.ExpectClean();
    std::printf("%s", driver.Stderr().c_str());
}

}  // namespace
}  // namespace e2e

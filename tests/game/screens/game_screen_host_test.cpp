// The game object as the screens see it, over a running game: the menu picture start-up loaded and the
// medal still in reach of a campaign mission, both answered by the game's own parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/campaign.h"
#include "game/core/game_resources.h"
#include "game/screens/game_screens.h"
#include "../core/game_fixture.h"

namespace screens_test {
namespace {

constexpr std::uint32_t kMenuPictureHandle = 41;
constexpr std::uint32_t kOtherTextureHandle = 7;

class ScreenHostTest : public core_test::GameTest {
protected:
    ScreenHostTest() {
        parts.resources = &resources;
        parts.createCampaign = [](void*) -> std::unique_ptr<game::CampaignInfo> {
            game::CampaignServices services;
            services.loadTexture = [](const std::string&) { return kOtherTextureHandle; };
            return std::make_unique<game::Campaign>("", std::move(services));
        };
    }
    static game::ResourceLoaders Loaders() {
        game::ResourceLoaders loaders;
        loaders.loadTexture = [](const char* name) {
            return std::string(name) == "Common/MenuPic" ? kMenuPictureHandle : kOtherTextureHandle;
        };
        return loaders;
    }
    // A campaign of one mission whose par spans are those of the first mission of the shipped campaign.
    void WriteCampaign() {
        ASSERT_TRUE(data.Write("Campaigns/Test/Campaign.TXT",
                               "[LISTBOXNAME]\nTest\n[MISSIONORDER]\nM0\n[MISSIONORDEREND]\n"));
        ASSERT_TRUE(data.Write("Campaigns/Test/M0/Mission.TXT",
                               "[PARAMS]\nNAME\nMAP\nBRIEF\n170,760\n3,2,2\n0,0\nG3\n[ENDPARAMS]\n"));
    }

    game::GameResources resources{Loaders()};
};

TEST_F(ScreenHostTest, TheMenuPictureIsTheOneStartUpLoaded) {
    game::GameScreenHost screens(*game, platform);
    EXPECT_EQ(screens.GetMenuPicture(), 0u) << "nothing before start-up has loaded it";
    ASSERT_TRUE(game->LoadResources());
    EXPECT_EQ(screens.GetMenuPicture(), kMenuPictureHandle);
}

TEST_F(ScreenHostTest, TheMedalInReachFollowsTheMissionsParsAndTheDaysUsed) {
    game::GameScreenHost screens(*game, platform);
    int turnsLeft = -1;
    EXPECT_EQ(screens.GetMedalProgress(turnsLeft), 4) << "no campaign: no medal";
    EXPECT_EQ(turnsLeft, 0);

    WriteCampaign();
    ASSERT_EQ(game->SelectCampaign("Test"), 1);
    game->GetCampaign()->SelectMission(0);
    turnsLeft = -1;
    EXPECT_EQ(screens.GetMedalProgress(turnsLeft), 4) << "no battle: no medal";
    EXPECT_EQ(turnsLeft, 0);

    WriteMap("Map", "structure C2 6 owner 1\nstructure C6 6 owner 4\nunit A1 17 owner 1\nunit A9 17 owner 4\n");
    platform.onFrame = [this](int) { game->RequestQuit(); };
    LoadThrough(game::kGameLoadSkirmish, "Map");
    game::TeamManager* teams = game->GetTeamManager();
    ASSERT_NE(teams, nullptr);
    ASSERT_EQ(teams->GetDay(), 1);
    EXPECT_EQ(screens.GetMedalProgress(turnsLeft), 1) << "gold on the first day";
    EXPECT_EQ(turnsLeft, 3) << "three days to spare under gold";

    // Pars 3, 2, 2: gold on days 1-3, silver on 4-5, bronze on 6-7, then none.
    struct Case {
        int day;
        int medal;
        int turnsLeft;
    };
    const Case cases[] = {{3, 1, 1}, {4, 2, 2}, {5, 2, 1}, {6, 3, 2}, {7, 3, 1}, {8, 4, 0}, {15, 4, 0}};
    for (const Case& c : cases) {
        teams->RestoreTurnOrder(c.day, c.day, 0);
        turnsLeft = -1;
        EXPECT_EQ(screens.GetMedalProgress(turnsLeft), c.medal) << "day " << c.day;
        EXPECT_EQ(turnsLeft, c.turnsLeft) << "day " << c.day;
    }
}

}  // namespace
}  // namespace screens_test

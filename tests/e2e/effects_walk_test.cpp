// The particle effects through the real program: every effect the battle asks for by name is known once
// start-up is over, and a refinery's income at a turn start shows its coins in the running battle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/battle_walks.h"
#include "engine/scene/scene_node.h"
#include "game/core/game.h"
#include "game/core/scene_game_view.h"
#include "game/level/turn_start_queue.h"
#include "game/units/unit_catalogue.h"
#include "game/units/unit_class_table.h"
#include "support/build_paths.h"

namespace e2e {
namespace {

// Every name the game's code hands to the scene for an effect it places or clones, read from its sources so
// that a name added there is checked without being listed here: every "Particles/..." literal under src/ (the
// units' deaths, shots, splashes, resupply and build flashes, the structures' fireworks, the turn start's coins,
// the help icons' burst, the reach marker, the weapons' and the engineer's effects of the class table).
std::set<std::string> EffectsTheGameAsksFor() {
    std::set<std::string> names;
    const std::regex literal("\"(Particles/[A-Za-z0-9_]+)\"");
    const std::string sources = testsupport::SourceDir() + "/src";
    for (const auto& file : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string extension = file.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            names.insert((*it)[1].str());
        }
    }
    // The class table's names too, in case a row comes to hold one that no literal spells.
    for (const game::UnitDescriptor& row : game::UnitCatalogue()) {
        const game::UnitClassRow& classRow = game::GetUnitClassRow(row.type);
        for (const char* effect : classRow.weapon.effects) {
            if (effect != nullptr) names.emplace(effect);
        }
        if (classRow.suction.effect != nullptr) names.emplace(classRow.suction.effect);
    }
    return names;
}

game::SceneGameView* SceneOf(ProgramDriver& d) { return dynamic_cast<game::SceneGameView*>(d.GetGame().GetView()); }

TEST(EffectsWalk, EveryEffectTheGameAsksForIsKnownAfterStartUp) {
    ProgramDriver driver;
    std::vector<std::string> missing;
    int asked = 0;
    EXPECT_EQ(driver.Run([&](ProgramDriver& d) {
        ASSERT_TRUE(d.WaitForState(game::kGameMainMenu, 60 * kSeconds)) << "state " << d.State();
        game::SceneGameView* scene = SceneOf(d);
        ASSERT_NE(scene, nullptr);
        for (const std::string& name : EffectsTheGameAsksFor()) {
            ++asked;
            if (scene->FindEffect(name.c_str()) == nullptr) missing.push_back(name);
        }
    }),
              0);
    // The sources name about thirty; far fewer means the scan lost its way.
    EXPECT_GE(asked, 20);
    std::string list;
    for (const std::string& name : missing) list += " \"" + name + "\"";
    EXPECT_TRUE(missing.empty()) << "effects the game asks for and cannot find:" << list;
}

// The frame check looks at every frame of a turn start whose running step is a refinery's income: the coins
// hang under the explosions node from the step's first call until they have played out. A clone keeps the
// name of its prototype's root, which the loader names after the file.
TEST(EffectsWalk, TheFirstIncomeOfATurnShowsTheCoinEffect) {
    const std::string coinsRoot = std::string(game::kIncomeCoinsEffect) + ".CNT";
    ProgramDriver driver;
    game::Game* game = nullptr;
    int incomeFrames = 0;
    int coinFrames = 0;
    driver.SetFrameCheck([&] {
        if (game == nullptr || game->GetState() != game::kGameTurnStartQueue) return;
        const game::TurnStartQueue& queue = game->GetTurnStartQueue();
        if (dynamic_cast<const game::IncomeEvent*>(queue.GetEvent(queue.GetIndex())) == nullptr) return;
        ++incomeFrames;
        const auto* scene = dynamic_cast<game::SceneGameView*>(game->GetView());
        const engine::SceneNode* explosions = scene != nullptr ? scene->GetExplosionsNode() : nullptr;
        if (explosions == nullptr) return;
        for (int i = 0; i < explosions->GetChildCount(); ++i) {
            if (explosions->GetChild(i)->GetName().EqualsNarrow(coinsRoot.c_str())) {
                ++coinFrames;
                return;
            }
        }
    });
    EXPECT_EQ(driver.Run([&](ProgramDriver& d) {
        game = &d.GetGame();
        ASSERT_TRUE(StartSkirmish(d)) << "state " << d.State();
        // A side without a refinery on day 1 is paid from day 2 on: one round more.
        if (incomeFrames == 0) {
            ASSERT_TRUE(EndTurnAndWaitForComputer(d)) << "state " << d.State();
        }
        game = nullptr;
    }),
              0);
    ASSERT_GT(incomeFrames, 0) << "no refinery paid its income in the skirmish's first turns";
    EXPECT_GT(coinFrames, 0) << "the income showed no coins in " << incomeFrames << " frames";
}

}  // namespace
}  // namespace e2e

// A saved battle at the largest unit id plays on through the real program: a skirmish's autosave is edited
// so that the battle has handed out its last id (or all but one), or one unit holds the largest id, and the
// program started again resumes it. Every turn's announcement then shows its walker and ends, and both sides'
// turns are played to day 3; the battle makes no id past the largest, and its autosave resumes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/battle_walks.h"
#include "e2e/frame_audit.h"
#include "e2e/profile_walks.h"
#include "game/battle/battle_context.h"
#include "game/core/game.h"
#include "game/core/turn_announcer.h"

namespace e2e {
namespace {

TEST(IdBoundWalk, ABattleResumedAtTheLargestUnitIdAnnouncesEveryTurnAndPlaysOn) {
    ProgramDriver driver;
    FrameAudit audit(driver);
    // Frames of turn announcements, and those of them without a walker.
    int announcing = 0;
    int withoutWalker = 0;
    audit.AlsoAfterFrame([&] {
        const auto* announcer = dynamic_cast<const game::TurnAnnouncer*>(driver.GetGame().GetAnnouncer());
        if (announcer == nullptr || !announcer->IsShowing() || announcer->GetCaption().IsEmpty()) return;
        ++announcing;
        if (announcer->GetScene() == nullptr || !announcer->GetScene()->HasWalker()) ++withoutWalker;
    });
    game::GameSlot saved;
    ASSERT_NO_FATAL_FAILURE(StartSkirmishAndReadTheAutosave(driver, saved));

    struct Case {
        const char* name;
        std::function<void(game::GameSlot&)> edit;
    };
    const Case cases[] = {
        {"next_id_at_the_bound", [](game::GameSlot& s) { s.nextUnitId = game::kMaxUnitId; }},
        // The player's announcement would take the last id and the computer's find none.
        {"next_id_one_below", [](game::GameSlot& s) { s.nextUnitId = game::kMaxUnitId - 1; }},
        {"a_unit_at_the_bound", [](game::GameSlot& s) { FirstUnit(s)->id = game::kMaxUnitId; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::GameSlot slot = saved;
        c.edit(slot);
        ASSERT_NO_FATAL_FAILURE(WriteTheAutosave(slot));
        announcing = 0;
        withoutWalker = 0;
        const int code = driver.Run(
            [&](ProgramDriver& d) {
                ASSERT_TRUE(d.WaitFor([&d] { return d.IsHumanTurn(); }, 60 * kSeconds))
                    << "the resumed battle never let the player act; state " << d.State();
                ASSERT_EQ(d.Day(), 1);
                EXPECT_GE(d.GetGame().GetUnitIdCounter(), game::kMaxUnitId - 1);
                d.DumpPng(Png(std::string("id_bound_") + c.name + "_resumed"));
                for (const int day : {2, 3}) {
                    const int human = d.CurrentSide();
                    ASSERT_TRUE(EndTurn(d)) << "state " << d.State();
                    if (day == 2) {
                        // The computer's announcement, half way: its walker crosses under the caption.
                        const auto* announcer =
                            dynamic_cast<const game::TurnAnnouncer*>(d.GetGame().GetAnnouncer());
                        ASSERT_NE(announcer, nullptr);
                        if (d.WaitFor([announcer] { return announcer->IsShowing() && announcer->GetTimeLeft() < 1.0f; },
                                      5 * kSeconds)) {
                            d.DumpPng(Png(std::string("id_bound_") + c.name + "_computer_announced"));
                        }
                    }
                    ASSERT_TRUE(WaitForComputer(d, human))
                        << "the computer's turn never ended; day " << d.Day() << " side " << d.CurrentSide()
                        << " state " << d.State();
                    ASSERT_EQ(d.Day(), day);
                }
                d.DumpPng(Png(std::string("id_bound_") + c.name + "_day3"));
                EXPECT_LE(d.GetGame().GetUnitIdCounter(), game::kMaxUnitId);
            },
            60 * 60 * 10);
        EXPECT_EQ(code, 0);
        // The resumed turn's, and two of each side's.
        EXPECT_GT(announcing, 0);
        EXPECT_EQ(withoutWalker, 0) << "of " << announcing << " frames of announcements";

        // The autosave of day 3 resumes.
        ProfileFile file;
        ASSERT_TRUE(file.Ready());
        game::GameSlot day3;
        ASSERT_TRUE(file.Profile().ReadGameSlot(game::kAutosaveSlot, day3)) << "the game refuses its own autosave";
        EXPECT_EQ(day3.day, 3);
        EXPECT_GE(day3.nextUnitId, game::kMaxUnitId - 1);
        EXPECT_LE(day3.nextUnitId, game::kMaxUnitId) << "no id past the largest";
    }
    audit.ExpectClean();
}

}  // namespace
}  // namespace e2e

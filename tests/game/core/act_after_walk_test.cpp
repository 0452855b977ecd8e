// A unit that has walked with the real orders can still be selected and act in the same turn: the walk
// leaves no range marks behind, a tap on the unit selects it, and a tap on a target beside it gives the
// action order.
#include "player_fixture.h"

namespace core_test {
namespace {

// Green's headquarters at H8 and a green grunt at H3; blue's headquarters at H1.
const char* const kMap = "structure H1 6 owner 1\nstructure H8 6 owner 2\nunit H3 3 owner 2\n";

class ActAfterWalkTest : public PlayerTest {
protected:
    ActAfterWalkTest() { parts.orders = &unitOrders; }
    void SetUp() override {
        PlayerTest::SetUp();
        Start(kMap);
    }
    // Ticks the unit until its orders are done; false when they never end.
    static bool RunOrders(Unit& unit) {
        for (int tick = 0; tick < 2000; ++tick) {
            if (unit.GetState() != kUnitRunningOrders) return true;
            unit.Tick();
        }
        return false;
    }

    UnitOrderFactory unitOrders;
};

TEST_F(ActAfterWalkTest, AUnitThatWalkedBesideATargetActsOnItInTheSameTurn) {
    struct Case {
        int type;
        const char* from;
        const char* to;  // one hex from the start, beside the target
        const char* target;
        int order;
    };
    const Case cases[] = {
        {UT_ENGINEER, "F8", "G8", "H8", kOrderCaptureStructure},
        {UT_GRUNT, "F3", "G3", "H3", kOrderAttack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Unit* unit = Spawn(c.type, c.from);
        ASSERT_NE(unit, nullptr);
        Select(*unit);
        Tap(c.to);
        ASSERT_EQ(Queued(*unit), std::vector<int>{kOrderFollowPath});
        ASSERT_TRUE(RunOrders(*unit));
        ASSERT_EQ(unit->GetHexPos(), Hex(c.to));
        EXPECT_EQ(CountMarked(), 0) << "the walk leaves no marks once it is over";

        Tap(c.to);
        EXPECT_FALSE(menu.shown) << "a tap on the unit that walked selects it";
        ASSERT_EQ(game->GetSelectedUnit(), unit);
        EXPECT_EQ(unit->GetHighlight(), 2);

        Tap(c.target);
        EXPECT_EQ(Queued(*unit), std::vector<int>{c.order});
        EXPECT_EQ(game->GetSelectedUnit(), nullptr);
        unit->DeleteOrders();
        unit->SetState(kUnitGone);
        blue->RemoveGoneUnits();
    }
}

}  // namespace
}  // namespace core_test

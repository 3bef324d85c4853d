// The map by keyboard: keys become the pointer facts of a mouse at the
// keyboard cell's centre.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/numbers.h"
#include "core/state.h"
#include "tests/fixtures.h"
#include "ui/keys.h"
#include "ui/palette.h"
#include "ui/pointer.h"

namespace {

class MapKeys : public ::testing::Test {
protected:
    void SetUp() override { FreshStart(dir_); }
    static void Keys(std::initializer_list<MapKey> keys, bool shift = false) {
        for (MapKey k : keys) ReportMapKey(k, shift);
    }
    TempDir dir_;
};

}  // namespace

TEST_F(MapKeys, ArrowsThenEnterBuildTheChosenToolWhereTheCellIs) {
    SelectTool(0);
    Keys({MapKey::Right, MapKey::Right, MapKey::Down});
    // Shown as a hovering mouse shows a cell: cursor and Status panel.
    EXPECT_EQ(MouseX, 16 * 13 + 6);
    EXPECT_EQ(MouseY, 13 * 13 + 6);
    EXPECT_EQ(KeyAnnouncement, "Column 17, row 14: " + Form1.lblZone + ", " + Form1.lblZNum +
                                   ", land value " + Form1.lblLV + ", population 0, growth 0.");
    Keys({MapKey::Build});
    EXPECT_EQ(Map(16, 13).Kind, 0);
    EXPECT_EQ(Money, 1000000 - 90000);
    EXPECT_EQ(KeyAnnouncement,
              "Built Small residential zone at column 17, row 14. Funds $910,000.");
    EXPECT_FALSE(MapHoldsPointer);

    // Taken land: the mouse's rule refuses, and the keys say why.
    Keys({MapKey::Build});
    EXPECT_EQ(Money, 910000);
    EXPECT_EQ(KeyAnnouncement,
              "Nothing built at column 17, row 14. The cell is taken. Funds $910,000.");
    // Short of money, the reason names the funds.
    Money = 1000;
    Keys({MapKey::Left, MapKey::Build});
    EXPECT_EQ(KeyAnnouncement,
              "Nothing built at column 16, row 14. Not enough money: the tool costs $90,000 and "
              "the funds are $1,000.");
    Money = 910000;
    Keys({MapKey::Right});

    const int32_t value = Map(16, 13).LandValue;
    Keys({MapKey::Bulldoze});
    EXPECT_EQ(Map(16, 13).Kind, KindFree);
    EXPECT_EQ(Money, 910000 + value);
    EXPECT_EQ(KeyAnnouncement, "Cleared column 17, row 14, " + Dollars(value) + " back. Funds " +
                                   Dollars(910000 + value) + ".");
    Keys({MapKey::Bulldoze});
    EXPECT_EQ(KeyAnnouncement.rfind("Nothing cleared at column 17, row 14.", 0), 0u);
}

TEST_F(MapKeys, TheCellStaysOnTheMap) {
    const struct {
        MapKey key;
        int steps, col, row;
    } cases[] = {
        {MapKey::Left, 40, 0, 12},  {MapKey::Right, 40, 28, 12}, {MapKey::Up, 40, 14, 0},
        {MapKey::Down, 40, 14, 24}, {MapKey::Right, 1, 15, 12},
    };
    for (const auto& c : cases) {
        ResetKeyCell();
        for (int i = 0; i < c.steps; ++i) ReportMapKey(c.key, false);
        EXPECT_EQ(KeyCol, c.col);
        EXPECT_EQ(KeyRow, c.row);
        EXPECT_EQ(MouseX, c.col * 13 + 6);
        EXPECT_EQ(MouseY, c.row * 13 + 6);
    }
}

TEST_F(MapKeys, ShiftWithTheArrowsPaintsUntilShiftComesUp) {
    SelectTool(14);  // a straight road piece
    Keys({MapKey::Right, MapKey::Right, MapKey::Right}, true);
    EXPECT_TRUE(KeyPainting);
    EXPECT_TRUE(MapHoldsPointer);
    for (int col = 14; col <= 17; ++col) EXPECT_EQ(Map(col, 12).Kind, 14) << col;
    Keys({MapKey::ShiftUp});
    EXPECT_FALSE(KeyPainting);
    EXPECT_FALSE(MapHoldsPointer);
    // A plain arrow only moves: nothing more is built.
    Keys({MapKey::Right});
    EXPECT_EQ(Map(18, 12).Kind, KindFree);
    // An arrow without Shift ends a stroke whose Shift-up was never seen.
    Keys({MapKey::Down}, true);
    Keys({MapKey::Down});
    EXPECT_FALSE(MapHoldsPointer);
    EXPECT_EQ(Map(18, 13).Kind, 14);
    EXPECT_EQ(Map(18, 14).Kind, KindFree);
    EXPECT_EQ(Money, 1000000 - 6 * 2000);
}

// Each painted step says what it built and the funds after it, or that it
// built nothing there.
TEST_F(MapKeys, EachPaintedStepSaysWhatItBuiltAndTheFunds) {
    SelectTool(14);
    Keys({MapKey::Right}, true);
    EXPECT_EQ(KeyAnnouncement,
              "Built Road: straight at column 15, row 13. Built Road: straight at column 16, "
              "row 13. Funds $996,000.");
    Keys({MapKey::Right}, true);
    EXPECT_EQ(KeyAnnouncement, "Built Road: straight at column 17, row 13. Funds $994,000.");
    Keys({MapKey::ShiftUp});
    // Back over the road just built: the stroke builds nothing, and says so.
    Keys({MapKey::Left}, true);
    const std::string nothing = "Nothing built at column 16, row 13. ";
    EXPECT_EQ(KeyAnnouncement, nothing + "Funds $994,000.");
    // A plain move says the cell again.
    Keys({MapKey::Left});
    EXPECT_EQ(KeyAnnouncement.rfind("Column 15, row 13: ", 0), 0u) << KeyAnnouncement;
}

TEST(ToolNames, EveryButtonHasANameOfItsOwnThatStartsWithItsTooltipName) {
    std::set<std::string> names;
    for (int16_t i = 0; i < SelectorCount; ++i) {
        const std::string name = ToolAccessibleName(i);
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(name.rfind(ToolName(i), 0), 0u) << name;
        // The price ends it, as it ends the tooltip.
        const std::string tip = ToolTip(i);
        const std::string price = tip.substr(tip.rfind(", "));
        EXPECT_EQ(name.substr(name.size() - price.size()), price) << name;
    }
    EXPECT_EQ(ToolAccessibleName(11), "Road: T-junction, open to the left, $2,000");
    EXPECT_EQ(ToolAccessibleName(-1), "");
    EXPECT_EQ(ToolAccessibleName(SelectorCount), "");
}

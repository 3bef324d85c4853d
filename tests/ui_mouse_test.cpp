#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/state.h"
#include "render/surfaces.h"
#include "tests/fixtures.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/titles.h"

namespace {

// A pixel of cell (28, 24) that every redraw of fresh land paints white.
constexpr int ProbeX = 13 * 28 + 5, ProbeY = 13 * 24 + 5;
constexpr uint32_t Sentinel = 0x123456;

class MapMouse : public ::testing::Test {
protected:
    void SetUp() override {
        FreshStart(dir_);
        ArmRedrawProbe();
    }

    // Centre of a cell in map-view pixels.
    static float Px(int cell) { return static_cast<float>(cell * 13 + 6); }
    static void Move(int col, int row, int16_t buttons = 0) {
        OnMapMouseMove(buttons, 0, Px(col), Px(row));
    }
    static void Press(int col, int row, int16_t button) {
        OnMapMouseDown(button, 0, Px(col), Px(row));
    }
    // What a player does: point at the cell, press, release.
    static void Click(int col, int row, int16_t button = 1) {
        Move(col, row);
        Press(col, row, button);
        OnMapMouseUp(button, 0, Px(col), Px(row));
    }

    static void ArmRedrawProbe() { BGPB2.At(ProbeX, ProbeY) = Sentinel; }
    // Whether the tile layers were redrawn since the probe was armed; re-arms it.
    static bool Redrawn() {
        const bool redrawn = BGPB2.At(ProbeX, ProbeY) != Sentinel;
        ArmRedrawProbe();
        return redrawn;
    }

    static std::vector<std::string> Labels() {
        return {Form1.lblZone, Form1.lblZNum, Form1.lblLV, Form1.lblSPOP, Form1.lblGrowth};
    }

    static bool In(std::span<const char* const> names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    TempDir dir_;
};

}  // namespace

TEST(ZoneText, EveryKindBandHasItsText) {
    const struct {
        int16_t Kind;
        const char* Text;
    } cases[] = {
        {0, "Residential"},
        {1, "Residential"},
        {2, "Commercial"},
        {5, "Commercial"},
        {6, "Industrial"},
        {9, "Industrial"},
        {10, "Major Road"},
        {20, "Major Road"},
        {21, "Residential"},
        {24, "Residential"},
        {25, "Commercial"},
        {27, "Commercial"},
        {28, "Industrial"},
        {30, "Industrial"},
        {31, "Safety"},
        {32, "Safety"},
        {33, "FreeBe"},
        {36, "FreeBe"},
        {100, "Free"},
        {200, "Structure"},
        // Codes only a damaged save file brings.
        {37, "FreeBe"},
        {101, "FreeBe"},
        {199, "FreeBe"},
        {32767, "FreeBe"},
        {-1, "FreeBe"},
        {-32768, "FreeBe"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoneText(c.Kind), c.Text) << c.Kind;
}

TEST_F(MapMouse, HoverShowsTheCellAndKeepsItWhenDraggedPastTheEdge) {
    Tile& home = Map(4, 7);
    home.Kind = 0;
    home.Title.Assign("Smith Residence");
    home.LandValue = 100;
    home.Pop = 1234;
    home.Growth = -5;
    CursorHidden = FlagTrue;

    Move(4, 7);
    EXPECT_EQ(CursorHidden, 0);
    EXPECT_EQ(MouseX, Px(4));
    EXPECT_EQ(MouseY, Px(7));
    const std::vector<std::string> shown = {"Residential", "Smith Residence", "$100", "1234", "-5"};
    EXPECT_EQ(Labels(), shown);
    EXPECT_EQ(home.Title.Text(), "Smith Residence     ");

    Tile& shop = Map(0, 0);
    shop.Kind = 27;
    shop.Title.Assign("  Large Law Firm");
    shop.LandValue = -7;
    shop.Pop = std::numeric_limits<int32_t>::min();
    OnMapMouseMove(0, 0, 0, 0);
    const std::vector<std::string> shop_shown = {"Commercial", "Large Law Firm", "$-7",
                                                 "-2147483648", "0"};
    EXPECT_EQ(Labels(), shop_shown);

    // Pixel to cell, floor first: negative pixels lie in negative cells.
    const struct {
        float X, Y;
        int16_t Col, Row;
    } cells[] = {{12.9f, 13, 0, 1},           {376, 324, 28, 24}, {-1, 5, -1, 0},
                 {-0.01f, -13.5f, -1, -2},    {377, 100, 29, 7},  {100, 325, 7, 25},
                 {-1e7f, 1e9f, -32768, 32767}};
    SelectTool(33);  // free, one cell: only the cell itself can block it
    for (const auto& c : cells) {
        const std::vector<std::string> before = Labels();
        OnMapMouseMove(0, 0, c.X, c.Y);
        EXPECT_EQ(HoverCol, c.Col) << c.X;
        EXPECT_EQ(HoverRow, c.Row) << c.Y;
        EXPECT_EQ(MouseX, c.X);
        if (!InsideMap(c.Col, c.Row)) {
            EXPECT_EQ(CursorState, 1) << c.X << "," << c.Y;
            EXPECT_EQ(Labels(), before) << c.X << "," << c.Y;
        }
    }
}

// Taken cells just above or left of a footprint do not block it; the first
// and last columns and rows take a tool with exactly its price.
TEST_F(MapMouse, PlacementNeedsTheFundsAndAFreeFootprint) {
    Map(10, 10).Kind = 14;             // a road
    Map(12, 11).Kind = KindStructure;  // part of some building
    const struct {
        int16_t Tool;
        int32_t Money;
        int Col, Row;
        int16_t Size, State;
    } cases[] = {
        {0, 90000, 3, 3, 1, 2},      {0, 89999, 3, 3, 1, 1},      {33, 0, 3, 3, 1, 2},
        {33, -1, 3, 3, 1, 1},        {0, 1000000, 10, 10, 1, 1},  {0, 1000000, 28, 24, 1, 2},
        {20, 2000, 28, 24, 1, 2},    {21, 300000, 3, 3, 2, 2},    {21, 299999, 3, 3, 2, 1},
        {21, 1000000, 27, 23, 2, 2}, {21, 1000000, 28, 3, 2, 1},  {32, 1000000, 3, 24, 2, 1},
        {25, 1000000, 9, 10, 2, 1},  {25, 1000000, 10, 9, 2, 1},  {25, 1000000, 11, 10, 2, 1},
        {25, 1000000, 10, 10, 2, 1}, {25, 1000000, 10, 11, 2, 2}, {25, 1000000, 11, 9, 2, 2},
        {14, 2000, 0, 0, 1, 2},      {21, 300000, 0, 0, 2, 2},    {31, 300000, 27, 0, 2, 2},
        {31, 300000, 0, 23, 2, 2},
    };
    for (const auto& c : cases) {
        SelectTool(c.Tool);
        Money = c.Money;
        Move(c.Col, c.Row);
        EXPECT_EQ(CursorSize, c.Size) << c.Tool << " at " << c.Col << "," << c.Row;
        EXPECT_EQ(CursorState, c.State)
            << c.Tool << " at " << c.Col << "," << c.Row << " with $" << c.Money;
    }
}

// A new building of each band's first and last kind and of every kind with a
// name or look of its own: what it costs, the growth it starts with (-1:
// the land's), the look drawn for it (up to StyleTop and AltTop; -1: the
// land's) and its name, fixed or from its list.
TEST_F(MapMouse, BuildingSetsUpEachKindAndCharges) {
    const std::span<const char*const> homes = ResidenceNames, shops = SmallComNames,
                                      works = SmallIndNames, bigHomes = BigResNames,
                                      bigShops = BigComNames, bigWorks = BigIndNames;
    const struct {
        int16_t Kind;
        int32_t Price;
        int16_t Growth, StyleTop, AltTop;
        const char* Title;                    // nullptr: one of List
        std::span<const char* const> List{};  // empty: none
        bool Big = false;
    } cases[] = {
        {0, 90000, 1, 2, -1, nullptr, homes},
        {1, 90000, 1, 2, -1, nullptr, homes},
        {2, 90000, 1, -1, -1, nullptr, shops},
        {4, 90000, 1, -1, -1, "Public Pool"},
        {5, 90000, 1, -1, -1, nullptr, shops},
        {6, 90000, 1, -1, -1, nullptr, works},
        {9, 90000, 1, -1, -1, nullptr, works},
        {10, 2000, -1, -1, -1, "Open Space"},
        {19, 2000, -1, -1, -1, "Open Space"},
        {20, 2000, -1, -1, -1, "Open Space"},
        {21, 300000, 2, -1, -1, nullptr, bigHomes, true},
        {24, 300000, 2, -1, -1, nullptr, bigHomes, true},
        {25, 300000, 2, -1, -1, nullptr, bigShops, true},
        {27, 300000, 2, -1, -1, nullptr, bigShops, true},
        {28, 300000, 2, -1, -1, nullptr, bigWorks, true},
        {30, 300000, 2, -1, -1, nullptr, bigWorks, true},
        {31, 300000, 2, -1, -1, "The Fuzz", {}, true},
        {32, 300000, 2, -1, -1, "Fire Dept.", {}, true},
        {33, 0, 2, 1, -1, "Trees"},
        {34, 0, 2, -1, -1, "Trees"},
        {35, 0, 2, -1, -1, "Bus Station"},
        {36, 0, 2, -1, 2, "Mini-Golf"},
    };
    int at = 0;
    for (const auto& e : cases) {
        const int col = (at % 9) * 3, row = (at / 9) * 3;
        ++at;
        Tile& t = Map(col, row);
        t.TurfIndex = 3;
        t.LandValue = 555;
        t.Pop = 7;
        t.Growth = 9;
        t.Style = 5;
        t.AltStyle = 7;
        Money = e.Price;  // exactly the money in hand
        SelectTool(e.Kind);
        Click(col, row);

        SCOPED_TRACE("kind " + std::to_string(e.Kind));
        EXPECT_EQ(t.Kind, e.Kind);
        EXPECT_EQ(Map(col + 1, row + 1).Kind, e.Big ? KindStructure : KindFree);
        EXPECT_EQ(Money, 0);
        EXPECT_EQ(t.TurfIndex, 3);
        EXPECT_EQ(t.LandValue, 555);
        EXPECT_EQ(t.Pop, 7);
        EXPECT_EQ(t.Growth, e.Growth < 0 ? 9 : e.Growth);
        const int16_t styleTop = e.StyleTop < 0 ? 5 : e.StyleTop;
        EXPECT_TRUE(t.Style >= (e.StyleTop < 0 ? 5 : 0) && t.Style <= styleTop) << t.Style;
        const int16_t altTop = e.AltTop < 0 ? 7 : e.AltTop;
        EXPECT_TRUE(t.AltStyle >= (e.AltTop < 0 ? 7 : 0) && t.AltStyle <= altTop) << t.AltStyle;
        std::string title = t.Title.Trimmed();
        if (e.Title != nullptr) {
            EXPECT_EQ(title, e.Title);
            continue;
        }
        // A home is a family's: its name and " Residence".
        const std::string suffix = " Residence";
        if (e.List.data() == homes.data()) {
            ASSERT_TRUE(title.ends_with(suffix)) << title;
            title.resize(title.size() - suffix.size());
        }
        EXPECT_TRUE(In(e.List, title)) << title;
    }
}

TEST_F(MapMouse, TheLookIsDrawnBeforeTheName) {
    const struct {
        int16_t Kind;
        int16_t Tile::*Look;
        double Scale;
        bool Rounded;
    } cases[] = {{0, &Tile::Style, 3, false},
                 {1, &Tile::Style, 3, false},
                 {33, &Tile::Style, 2, false},
                 {36, &Tile::AltStyle, 2, true}};
    for (const auto& c : cases) {
        for (int n = 0; n < 40; ++n) {
            Map(5, 5).Kind = KindFree;
            Money = 1000000;
            SelectTool(c.Kind);
            Move(5, 5);
            ResetRandom();
            for (int skip = 0; skip < n; ++skip) U();
            const double look = U() * c.Scale, name = U();
            ResetRandom();
            for (int skip = 0; skip < n; ++skip) U();
            Press(5, 5, 1);
            EXPECT_EQ(Map(5, 5).*c.Look, c.Rounded ? RoundEven(look) : std::floor(look));
            if (c.Kind <= 1) {
                EXPECT_EQ(Map(5, 5).Title.Trimmed(), PickName(ResidenceNames, name) + " Residence");
            }
        }
    }
}

TEST_F(MapMouse, BigBuildingMakesThreeStructurePartsWithItsTitle) {
    const int parts[3][2] = {{6, 5}, {6, 6}, {5, 6}};
    for (int i = 0; i < 3; ++i) {
        Tile& p = Map(parts[i][0], parts[i][1]);
        p.LandValue = 301 + i;
        p.Growth = 4;
        p.Style = 1;
    }
    SelectTool(21);
    Click(5, 5);
    EXPECT_EQ(Money, 1000000 - 300000);
    EXPECT_EQ(Map(5, 5).Kind, 21);
    EXPECT_EQ(Map(5, 5).Growth, 2);
    EXPECT_TRUE(In(BigResNames, Map(5, 5).Title.Trimmed()));
    for (int i = 0; i < 3; ++i) {
        const Tile& p = Map(parts[i][0], parts[i][1]);
        EXPECT_EQ(p.Kind, KindStructure);
        EXPECT_EQ(p.Title, Map(5, 5).Title);
        EXPECT_EQ(p.LandValue, 301 + i);
        EXPECT_EQ(p.Growth, 4);
        EXPECT_EQ(p.Style, 1);
    }
    EXPECT_EQ(Map(7, 5).Kind, KindFree);
    EXPECT_EQ(Map(5, 7).Kind, KindFree);
}

TEST_F(MapMouse, APressWithoutAMoveCannotBuildOverWhatItJustPlaced) {
    for (int16_t tool : {0, 14, 25, 33}) {
        SCOPED_TRACE("tool " + std::to_string(tool));
        FreshStart(dir_);
        SelectTool(tool);
        Click(5, 5);
        const MapGrid built = Map;
        const int32_t money = Money;
        ASSERT_EQ(CursorState, 2);  // still the evaluation from before the build
        ArmRedrawProbe();
        Press(5, 5, 1);
        if (tool == 25) {
            // Nor on a structure part of the new block, nor on a block that
            // would overlap it.
            Press(6, 5, 1);
            Press(6, 6, 1);
            Press(4, 4, 1);
        }
        // Nor on the map view's frame, just outside the map.
        OnMapMouseDown(1, 0, -1.5f, Px(5));
        EXPECT_TRUE(Map.Cells == built.Cells);
        EXPECT_EQ(Money, money);
        EXPECT_FALSE(Redrawn());
        EXPECT_EQ(CursorPhase, 3);
        EXPECT_EQ(PressCol, -1);
        EXPECT_EQ(PressRow, 5);
    }
}

TEST_F(MapMouse, RefusedPressesChangeOnlyPhaseAndCell) {
    SelectTool(28);
    Click(10, 10);  // a building to press on
    const struct {
        int16_t Tool, Button;
        int32_t Money;
        int Col, Row;
        bool MoveFirst;
    } cases[] = {
        {0, 1, 89999, 3, 3, true},      // a dollar short
        {33, 1, -1, 3, 3, true},        // in debt, even free items
        {21, 1, 1000000, 28, 3, true},  // big building over the last column
        {21, 1, 1000000, 3, 24, true},  // or the last row
        {0, 1, 1000000, 10, 10, true},  // occupied
        {0, 2, 1000000, 11, 10, true},  // bulldozing a structure part
        {0, 2, 1000000, 3, 3, true},    // bulldozing free land
        // The last move found the cell allowed; the funds fell short since.
        {0, 1, 89999, 4, 4, false},
        {21, 1, 299999, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Tool) + " button " + std::to_string(c.Button) + " at " +
                     std::to_string(c.Col) + "," + std::to_string(c.Row));
        SelectTool(c.Tool);
        Money = c.Money;
        if (c.MoveFirst) {
            Move(c.Col, c.Row);
        } else {
            CursorState = 2;
        }
        const MapGrid before = Map;
        CursorPhase = 1;
        ArmRedrawProbe();
        Press(c.Col, c.Row, c.Button);
        EXPECT_TRUE(Map.Cells == before.Cells);
        EXPECT_EQ(Money, c.Money);
        EXPECT_FALSE(Redrawn());
        EXPECT_EQ(CursorPhase, 3);
        EXPECT_EQ(PressCol, c.Col);
        EXPECT_EQ(PressRow, c.Row);
    }
}

TEST_F(MapMouse, AcceptedPressesAndEveryReleaseRedraw) {
    SelectTool(14);
    Move(3, 3);
    Press(3, 3, 1);
    EXPECT_TRUE(Redrawn());
    OnMapMouseUp(1, 0, Px(3), Px(3));
    EXPECT_EQ(CursorPhase, 2);
    EXPECT_TRUE(Redrawn());

    // The middle button changes nothing but the phase and the pressed cell,
    // yet redraws.
    const MapGrid before = Map;
    const int32_t money = Money;
    Press(8, 9, 4);
    EXPECT_EQ(CursorPhase, 3);
    EXPECT_EQ(PressCol, 8);
    EXPECT_EQ(PressRow, 9);
    EXPECT_TRUE(Map.Cells == before.Cells);
    EXPECT_EQ(Money, money);
    EXPECT_TRUE(Redrawn());
    OnMapMouseUp(4, 0, Px(8), Px(9));
    EXPECT_TRUE(Redrawn());

    // A release after a refused press redraws too.
    Press(3, 3, 2);
    EXPECT_TRUE(Redrawn());
    Press(3, 3, 2);  // the road is gone
    EXPECT_FALSE(Redrawn());
    OnMapMouseUp(2, 0, Px(3), Px(3));
    EXPECT_TRUE(Redrawn());
}

TEST_F(MapMouse, BulldozingRefundsTheLandValueAndClearsTheCell) {
    Tile& road = Map(3, 3);
    road = Tile{14, 4, 777, 5, 9, 2, MakeTitle("Open Space"), 2};
    Click(3, 3, 2);
    EXPECT_EQ(Money, 1000000 + 777);
    EXPECT_EQ(road.Kind, KindFree);
    EXPECT_TRUE(road.TurfIndex >= 0 && road.TurfIndex <= 8);
    EXPECT_EQ(road.LandValue, 100);
    EXPECT_EQ(road.Pop, 0);
    EXPECT_EQ(road.Growth, 0);
    EXPECT_EQ(road.Style, 0);
    EXPECT_EQ(road.Title, MakeTitle("Open Space"));
    EXPECT_EQ(road.AltStyle, 2);

    // Only a 2 x 2 anchor takes its partners along: not a crossing, not trees.
    for (int16_t kind : {20, 33}) {
        Map(8, 8).Kind = kind;
        Map(9, 8).Kind = Map(9, 9).Kind = Map(8, 9).Kind = KindStructure;
        Click(8, 8, 2);
        EXPECT_EQ(Map(8, 8).Kind, KindFree) << kind;
        EXPECT_EQ(Map(9, 9).Kind, KindStructure) << kind;
    }

    SelectTool(30);
    Click(5, 5);
    Map(5, 5).LandValue = 4321;
    Map(5, 5).Pop = 250;
    const int parts[3][2] = {{6, 5}, {6, 6}, {5, 6}};
    for (const auto& p : parts) {
        Map(p[0], p[1]).LandValue = 400;
        Map(p[0], p[1]).Pop = 3;
        Map(p[0], p[1]).Growth = 7;
    }
    const int32_t money = Money;
    Click(5, 5, 2);
    EXPECT_EQ(Money, money + 4321);
    EXPECT_EQ(Map(5, 5).Kind, KindFree);
    EXPECT_EQ(Map(5, 5).LandValue, 100);
    EXPECT_EQ(Map(5, 5).Pop, 0);
    for (const auto& p : parts) {
        const Tile& t = Map(p[0], p[1]);
        EXPECT_EQ(t.Kind, KindFree);
        EXPECT_EQ(t.Title, MakeTitle("Open Space"));
        EXPECT_EQ(t.LandValue, 400);
        EXPECT_EQ(t.Pop, 3);
        EXPECT_EQ(t.Growth, 7);
    }
}

TEST_F(MapMouse, DraggingWithTheLeftButtonAlonePaintsEachFreeCellOnce) {
    Map(5, 4).Kind = 2;  // a shop in the way
    SelectTool(14);
    Move(2, 4);
    Press(2, 4, 1);
    // Many move reports per cell, as a slow drag gives.
    for (float x = Px(2); x <= Px(7); x += 2.5f) OnMapMouseMove(1, 0, x, Px(4));
    for (int col = 2; col <= 7; ++col) EXPECT_EQ(Map(col, 4).Kind, col == 5 ? 2 : 14) << col;
    EXPECT_EQ(Money, 1000000 - 5 * 2000);
    EXPECT_EQ(RefusalToTell, "") << "a cell in the way is passed quietly";
    OnMapMouseUp(1, 0, Px(7), Px(4));

    // Past the edge of the map view the drag builds nothing and the panel
    // keeps the last cell.
    const std::vector<std::string> shown = Labels();
    const MapGrid before = Map;
    for (float x = -0.5f; x >= -60; x -= 3) OnMapMouseMove(1, 0, x, Px(4));
    OnMapMouseMove(1, 0, -40, -40);
    EXPECT_EQ(CursorState, 1);
    EXPECT_EQ(Labels(), shown);
    EXPECT_TRUE(Map.Cells == before.Cells);

    // Other buttons, alone or together, never build.
    for (int16_t buttons : {2, 4, 3, 5, 7}) {
        for (float x = Px(2); x <= Px(7); x += 4) OnMapMouseMove(buttons, 0, x, Px(10));
        EXPECT_EQ(CursorState, 2);
    }
    EXPECT_TRUE(Map.Cells == before.Cells);
    EXPECT_EQ(Money, 1000000 - 5 * 2000);
}

// However few moves the pointer reports, the stroke builds every cell it
// passes, in order, along a line of cells joined side to side.
TEST_F(MapMouse, AFastDragBuildsEveryCellBetweenItsMoves) {
    SelectTool(14);
    Move(3, 6);
    Press(3, 6, 1);
    for (int col : {7, 12, 16, 20, 23}) Move(col, 6, 1);
    OnMapMouseUp(1, 0, Px(23), Px(6));
    for (int col = 0; col < MapCols; ++col)
        EXPECT_EQ(Map(col, 6).Kind, col >= 3 && col <= 23 ? 14 : KindFree) << col;
    EXPECT_EQ(Money, 1000000 - 21 * 2000);

    // Slantwise: each step of the line shares a side with the one before, and
    // the line stays within a cell of the straight one.
    const MapGrid before = Map;
    Move(2, 10);
    Press(2, 10, 1);
    Move(9, 13, 1);
    int built = 0;
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            if (Map(col, row) == before(col, row)) continue;
            ++built;
            EXPECT_TRUE(col >= 2 && col <= 9 && row >= 10 && row <= 13) << col << "," << row;
            const double onLine = 10 + (col - 2) * 3.0 / 7;
            EXPECT_LT(std::abs(row - onLine), 1.0) << col << "," << row;
        }
    }
    EXPECT_EQ(built, 7 + 3 + 1);
    for (int col = 2; col < 9; ++col) {
        int inColumn = 0;
        for (int row = 10; row <= 13; ++row) inColumn += Map(col, row).Kind == 14;
        EXPECT_GE(inColumn, 1) << col;
    }
}

// Money running out ends what the stroke builds, said once; the press says
// why it built nothing, each kind of refusal in its own words.
TEST_F(MapMouse, ARefusedBuildSaysWhy) {
    SelectTool(14);
    Money = 2000 * 3 + 500;
    Move(1, 2);
    Press(1, 2, 1);
    Move(8, 2, 1);
    EXPECT_EQ(RefusalToTell, "Not enough money: the tool costs $2,000 and the funds are $500.");
    RefusalToTell.clear();
    Move(12, 2, 1);
    EXPECT_EQ(RefusalToTell, "") << "said once";
    OnMapMouseUp(1, 0, Px(12), Px(2));
    for (int col = 0; col < 14; ++col)
        EXPECT_EQ(Map(col, 2).Kind == 14, col >= 1 && col <= 3) << col;
    EXPECT_EQ(Money, 500);

    Map(10, 10).Kind = 2;
    const struct {
        int Tool, Col, Row;
        int32_t Money;
        const char* Said;
    } cases[] = {
        {14, 10, 10, 1000000, "The cell is taken."},
        {14, 10, 10, 0, "The cell is taken."},
        {21, 9, 9, 1000000, "This building needs 2 x 2 free cells inside the map."},
        {21, 28, 5, 1000000, "This building needs 2 x 2 free cells inside the map."},
        {21, 5, 5, 224000, "Not enough money: the tool costs $300,000 and the funds are $224,000."},
        {14, 5, 5, 1999, "Not enough money: the tool costs $2,000 and the funds are $1,999."},
        {14, 5, 5, 2000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        SelectTool(static_cast<int16_t>(c.Tool));
        Money = c.Money;
        EXPECT_EQ(BuildRefusal(c.Col, c.Row), c.Said);
        const MapGrid before = Map;
        Click(c.Col, c.Row);
        EXPECT_EQ(RefusalToTell, c.Said);
        EXPECT_EQ(Map.Cells == before.Cells, *c.Said != '\0');
        Map = before;
    }
}

TEST_F(MapMouse, DamagedValuesNeverOverflow) {
    // A refund that would pass the largest amount stops there.
    Money = std::numeric_limits<int32_t>::max() - 10;
    Map(3, 3).Kind = 14;
    Map(3, 3).LandValue = std::numeric_limits<int32_t>::max();
    Click(3, 3, 2);
    EXPECT_EQ(Money, std::numeric_limits<int32_t>::max());

    // An anchor whose partners would lie outside the map.
    Map(28, 24).Kind = 25;
    Map(28, 24).LandValue = -50;
    Money = std::numeric_limits<int32_t>::min() + 10;
    Click(28, 24, 2);
    EXPECT_EQ(Money, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Map(28, 24).Kind, KindFree);

    // Any stored bytes show as they are.
    Map(1, 1).Title.Bytes.fill('\xE9');
    Map(1, 1).Growth = std::numeric_limits<int16_t>::min();
    Move(1, 1);
    EXPECT_EQ(Form1.lblZNum, std::string(20, '\xE9'));
    EXPECT_EQ(Form1.lblGrowth, "-32768");
}

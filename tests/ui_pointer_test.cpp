// The map view's pointer rules, fed the raw facts a shell reports. Positions
// are in the map view's coordinates: the map's pixel (x, y) is at
// (x + MapFrame, y + MapFrame).
#include <gtest/gtest.h>

#include "core/layout.h"
#include "core/state.h"
#include "tests/fixtures.h"
#include "ui/palette.h"
#include "ui/pointer.h"

namespace {

class MapPointer : public ::testing::Test {
protected:
    void SetUp() override { FreshStart(dir_); }

    // The view position of map pixel (x, y), or of the centre of a cell.
    static double V(double px) { return px + MapFrame; }
    static double Cell(int c) { return V(c * CellPx + 6); }

    static void Move(double x, double y, int16_t held = 0) {
        ReportPointer(PointerFact::Move, 0, held, x, y);
    }
    static void Down(double x, double y, int16_t button = ButtonLeft, int16_t held = ButtonLeft) {
        ReportPointer(PointerFact::ButtonDown, button, held, x, y);
    }
    static void Up(double x, double y, int16_t button = ButtonLeft, int16_t held = 0) {
        ReportPointer(PointerFact::ButtonUp, button, held, x, y);
    }

    TempDir dir_;
};

}  // namespace

TEST_F(MapPointer, TheFrameIsNotTheMapUnlessAPressHoldsThePointer) {
    SelectTool(33);  // free, one cell
    const struct {
        const char* Side;
        double X, Y;  // map pixels
    } frame[] = {
        {"left, outer", -2, 40},        {"left, inner", -1, 40},
        {"top, outer", 40, -2},         {"top, inner", 40, -1},
        {"right, inner", 377, 40},      {"right, outer", 378, 40},
        {"bottom, inner", 40, 325},     {"bottom, outer", 40, 326},
        {"top-left corner", -1, -1},    {"bottom-right corner", 377, 325},
        {"a fraction left", -0.25, 40},
    };
    for (const auto& f : frame) {
        SCOPED_TRACE(f.Side);
        EXPECT_FALSE(OnMap(V(f.X), V(f.Y)));
        Move(Cell(3), Cell(3));
        const MapGrid before = Map;
        const int16_t phase = CursorPhase;
        Move(V(f.X), V(f.Y));
        EXPECT_EQ(MouseX, 3 * 13 + 6);
        EXPECT_EQ(MouseY, 3 * 13 + 6);
        // The press is not the map's, but holds the pointer until released.
        Down(V(f.X), V(f.Y));
        EXPECT_EQ(CursorPhase, phase);
        EXPECT_TRUE(MapHoldsPointer);
        Up(V(f.X), V(f.Y));
        EXPECT_FALSE(MapHoldsPointer);
        EXPECT_EQ(CursorPhase, CursorReleased);
        EXPECT_TRUE(Map.Cells == before.Cells);
        EXPECT_EQ(Money, 1000000);
    }
    // The drawing area's own corner pixels are the map's.
    for (auto [x, y] : {std::pair{0, 0}, {376, 0}, {0, 324}, {376, 324}}) {
        EXPECT_TRUE(OnMap(V(x), V(y)));
        Move(V(x), V(y));
        EXPECT_EQ(MouseX, x);
        EXPECT_EQ(MouseY, y);
    }
    // A press on the map holds the pointer: a drag over the frame and beyond
    // is the map's.
    Down(Cell(0), Cell(0));
    Move(V(-1), V(40), ButtonLeft);
    EXPECT_EQ(MouseX, -1.0f);
    Move(V(900), V(-300), ButtonLeft);
    EXPECT_EQ(MouseX, 900.0f);
    Up(V(900), V(-300));
    EXPECT_EQ(CursorPhase, CursorReleased);
    Move(V(-1), V(40));
    EXPECT_EQ(MouseX, 900.0f) << "let go";
}

// Pressed on the frame, dragged onto the map: the drag builds there, and its
// release ends the press, on the map or far off the window.
TEST_F(MapPointer, ADragFromTheFrameBuildsAndItsReleaseEndsIt) {
    for (double releaseX : {Cell(3), V(-600)}) {
        SCOPED_TRACE(releaseX);
        FreshStart(dir_);
        SelectTool(14);
        Move(V(-1), Cell(6));
        Down(V(-1), Cell(6));
        EXPECT_EQ(CursorPhase, CursorNoPressYet);  // no press reached the map
        for (int x = 0; x <= 3 * 13 + 6; x += 3) Move(V(x), Cell(6), ButtonLeft);
        EXPECT_EQ(Map(0, 6).Kind, 14);
        EXPECT_EQ(Map(3, 6).Kind, 14);
        EXPECT_EQ(CursorPhase, CursorPressed);
        Up(releaseX, Cell(6));
        EXPECT_EQ(CursorPhase, CursorReleased);
        EXPECT_FALSE(MapHoldsPointer);
    }
}

// With two buttons down the map keeps the pointer until the last one is up,
// in either order; a button of no use to the map holds it too.
TEST_F(MapPointer, TheHoldEndsWithTheLastButton) {
    SelectTool(33);
    const int16_t pairs[][2] = {
        {ButtonLeft, ButtonRight}, {ButtonRight, ButtonLeft}, {ButtonOther, ButtonMiddle}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        Move(Cell(5), Cell(5));
        Down(Cell(5), Cell(5), first, first);
        Down(Cell(5), Cell(5), second, static_cast<int16_t>(first | second));
        Up(Cell(5), Cell(5), first, second);
        Move(V(378), V(40), second);
        EXPECT_EQ(MouseX, 378.0f) << "still held after the first release";
        Up(V(378), V(40), second, 0);
        EXPECT_EQ(CursorPhase, CursorReleased);
        Move(Cell(6), Cell(6));
        Move(V(378), V(40));
        EXPECT_EQ(MouseX, 6 * 13 + 6) << "let go after the last release";
    }
    // The window system taking the pointer away lets go too.
    Down(Cell(5), Cell(5));
    ReportPointer(PointerFact::Lost, 0, 0, 0, 0);
    EXPECT_FALSE(MapHoldsPointer);
    Move(V(-1), V(40), ButtonLeft);
    EXPECT_EQ(MouseX, 6 * 13 + 6);
}

// A press made over another control owns the pointer: buttons joining it or
// leaving it over the map are only moves there, and a lone release is nothing.
TEST_F(MapPointer, ButtonsOfAPressMadeElsewhereAreOnlyMoves) {
    Map(4, 4).Kind = 14;
    SelectTool(33);
    Down(Cell(4), Cell(4), ButtonRight, ButtonLeft | ButtonRight);
    EXPECT_EQ(Map(4, 4).Kind, 14) << "not bulldozed";
    EXPECT_FALSE(MapHoldsPointer);
    EXPECT_EQ(CursorPhase, CursorNoPressYet);
    EXPECT_EQ(HoverCol, 4);
    Up(Cell(5), Cell(4), ButtonRight, ButtonLeft);
    EXPECT_EQ(HoverCol, 5);
    EXPECT_EQ(Map(5, 4).Kind, 33) << "the left button still held paints";
    Up(Cell(6), Cell(4), ButtonLeft, 0);
    EXPECT_EQ(HoverCol, 5);
    // Off the map neither counts.
    Down(V(-1), Cell(4), ButtonRight, ButtonLeft | ButtonRight);
    EXPECT_EQ(HoverCol, 5);
    EXPECT_FALSE(MapHoldsPointer);
}

TEST_F(MapPointer, OnlyTheLeftButtonPaintsWhateverElseIsHeld) {
    SelectTool(14);
    Down(Cell(2), Cell(2), ButtonOther, ButtonOther);
    for (int16_t held :
         {ButtonRight, ButtonMiddle, ButtonOther, int16_t{ButtonRight | ButtonOther}})
        Move(Cell(3), Cell(2), held);
    EXPECT_EQ(Map(3, 2).Kind, KindFree);
    Move(Cell(4), Cell(2), ButtonLeft | ButtonOther);
    EXPECT_EQ(Map(4, 2).Kind, 14);
}

TEST_F(MapPointer, AMoveOverAnotherControlHidesTheCursor) {
    Move(Cell(3), Cell(3));
    EXPECT_EQ(CursorHidden, 0);
    ReportPointer(PointerFact::OverOtherControl, 0, 0, 0, 0);
    EXPECT_EQ(CursorHidden, FlagTrue);
    // An unknown fact, as a damaged caller could send, changes nothing.
    ReportPointer(static_cast<PointerFact>(99), ButtonLeft, ButtonLeft, Cell(3), Cell(3));
    EXPECT_EQ(CursorHidden, FlagTrue);
    EXPECT_FALSE(MapHoldsPointer);
}

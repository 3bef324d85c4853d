// Picture tests on the demo town, where a fault shows in the pixels: land
// showing through between road pieces that should join.
#include <gtest/gtest.h>

#include "core/state.h"
#include "game/frame.h"
#include "render/surfaces.h"
#include "tests/demo_city.h"
#include "tests/fixtures.h"

namespace {

constexpr int Centre = CellPx / 2;

// True where the land shows in the composed frame (the mask layer is white).
bool LandShows(int x, int y) {
    return Point(BGPB2, x, y) != static_cast<int32_t>(Black);
}

}  // namespace

TEST(TownPicture, StreetsRunUnbrokenThroughCrossingsAndJunctions) {
    TempDir dir;
    FreshStart(dir);
    BuildDemoCity();
    CursorHidden = FlagTrue;
    ComposeFrame();

    // The main street, its centre line and the rows beside it, edge to edge.
    for (int y = 12 * CellPx + Centre - 1; y <= 12 * CellPx + Centre + 1; ++y) {
        for (int x = 0; x < ScreenW; ++x) ASSERT_FALSE(LandShows(x, y)) << x << "," << y;
    }
    // Both avenues, top to bottom, through the crossings on the main street.
    for (int col : {8, 20}) {
        const int x = col * CellPx + Centre;
        for (int y = 0; y < ScreenH; ++y) ASSERT_FALSE(LandShows(x, y)) << x << "," << y;
    }
    // The side street leaving the avenue at its T-junction and bending away.
    for (int x = 8 * CellPx + Centre; x <= 14 * CellPx + Centre; ++x) {
        ASSERT_FALSE(LandShows(x, 18 * CellPx + Centre)) << x;
    }
    // The frame shows the layers over the land: where the mask layer is black
    // the colour layer's pixel is what the view shows.
    for (int x = 0; x < ScreenW; ++x) {
        const int y = 12 * CellPx + Centre;
        ASSERT_EQ(Point(pbSCREEN, x, y), Point(BGPB, x, y)) << x;
    }
}

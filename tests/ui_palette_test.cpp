#include <gtest/gtest.h>

#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "tests/fixtures.h"
#include "tests/render_fixtures.h"
#include "ui/palette.h"

namespace {

int BorderCount() {
    int n = 0;
    for (int16_t b : SelectorBorder) n += b == 1;
    return n;
}

// The face a button should show: the 2 x 2 block of fall turf, then the
// sprite's n x n top-left cut in by its mask at (x, y).
Surface ExpectedFace(int size, const Surface& mask, const Surface& colour, int x, int y, int n) {
    Surface s = Painted(size, size, ButtonFace,
                        {{&TURFFall[1], 0, 0, 13, 13},
                         {&TURFFall[2], 13, 0, 13, 13},
                         {&TURFFall[3], 0, 13, 13, 13},
                         {&TURFFall[4], 13, 13, 13, 13}});
    for (int j = 0; j < n && j < mask.H && y + j < size; ++j)
        for (int i = 0; i < n && i < mask.W && x + i < size; ++i)
            s.At(x + i, y + j) = (s.At(x + i, y + j) & mask.At(i, j)) | colour.At(i, j);
    return s;
}

}  // namespace

TEST(Palette, StartUpSelectsTheSmallResidence) {
    TempDir dir;
    FreshStart(dir);
    EXPECT_EQ(CurrentTool.Kind, 0);
    EXPECT_EQ(CurrentTool.Price, 90000);
    EXPECT_EQ(SelectorBorder[0], 1);
    EXPECT_EQ(BorderCount(), 1);
}

TEST(Palette, SelectToolSetsKindPriceAndMovesTheOnlyBorder) {
    const struct {
        int16_t First, Last;
        int32_t Price;
    } bands[] = {{0, 9, 90000}, {10, 20, 2000}, {21, 32, 300000}, {33, 36, 0}};
    for (const auto& band : bands) {
        for (int16_t i = band.First; i <= band.Last; ++i) {
            // Picking a tool twice in a row keeps it picked.
            for (int twice = 0; twice < 2; ++twice) {
                SelectTool(i);
                EXPECT_EQ(CurrentTool.Kind, i);
                EXPECT_EQ(CurrentTool.Price, band.Price) << i;
                EXPECT_EQ(SelectorBorder[i], 1) << i;
                EXPECT_EQ(BorderCount(), 1) << i;
            }
        }
    }
}

TEST(Palette, FacesShowEachKindsSpriteCutIntoFallTurf) {
    TempDir dir;
    FreshStart(dir);
    StampSprites();
    // Turf swatches that cannot be mistaken for each other, nor for a shift.
    for (int k = 0; k < 12; ++k)
        for (int p = 0; p < 13 * 13; ++p)
            TURFFall[k].Px[p] = (static_cast<uint32_t>(k * 7919 + p * 104729) * 2654435761u) >> 8;
    DrawSelectors();

    using namespace GFX;
    const struct {
        const Surface& Mask;
        const Surface& Colour;
        int X, Y, N;
    } faces[SelectorCount] = {
        {h1M, h1SMon, 0, 0, 13},      {Picture1, h2SMon, 0, 0, 13}, {c1M, c1S, 0, 0, 13},
        {c2M, c2S, 0, 0, 13},         {c3M, c3S, 0, 0, 13},         {c4M, c4S, 0, 0, 13},
        {i1M, i1S, 0, 0, 13},         {i2M, i2S, 0, 0, 13},         {i3M, i3S, 0, 0, 13},
        {i4M, i4S, 0, 0, 13},         {rT4M, rT4s, 3, 3, 13},       {rT1M, rT1s, 0, 3, 13},
        {rC3M, rC3s, 3, 3, 13},       {rC4M, rC4s, 0, 3, 13},       {rLRM, rLRs, 2, 2, 13},
        {rT2M, rT2s, 3, 0, 13},       {rT3M, rT3s, 0, 0, 13},       {rC1M, rC1s, 3, 0, 13},
        {rC2M, rC2s, 0, 0, 13},       {rUDM, rUDs, 2, 2, 13},       {RoadIm, RoadIs, 0, 0, 26},
        {BR1M, BR1s, 0, 0, 26},       {BR2M, BR2s, 0, 0, 26},       {BR3M, BR3s, 0, 0, 26},
        {BR4M, BR4s, 0, 0, 26},       {BC1M, BC1s, 0, 0, 26},       {BC2M, BC2s, 0, 0, 26},
        {BC3M, BC3s, 0, 0, 26},       {BI1M, BI1s, 0, 0, 26},       {BI2M, BI2s, 0, 0, 26},
        {BI3M, BI3s, 0, 0, 26},       {ESM, ES1, 0, 0, 26},         {ESM, ES2, 0, 0, 26},
        {Tree1M, Tree1sSS, 0, 0, 13}, {Tree2M, Tree2s, 0, 0, 13},   {BusM, BusS, 0, 0, 13},
        {GC1[5], GC1[0], 0, 0, 13},
    };
    for (int i = 0; i < SelectorCount; ++i) {
        const auto& f = faces[i];
        const int size = i >= 21 && i <= 32 ? 30 : 17;
        EXPECT_TRUE(SameSurface(Selector[i], ExpectedFace(size, f.Mask, f.Colour, f.X, f.Y, f.N)))
            << "button " << i;
    }
}

TEST(Palette, TooltipsNameTheToolAndItsPrice) {
    const std::pair<int16_t, const char*> cases[] = {
        {0, "Small residential zone, $90,000"},
        {5, "Small commercial zone, $90,000"},
        {9, "Small industrial zone, $90,000"},
        {12, "Road: curve, $2,000"},
        {14, "Road: straight, $2,000"},
        {20, "Road: crossing, $2,000"},
        {21, "Big residential block, $300,000"},
        {31, "Police station, $300,000"},
        {32, "Fire station, $300,000"},
        {33, "Tree, free"},
        {36, "Mini-golf, free"},
        {-1, ""},
        {37, ""},
    };
    for (const auto& [i, text] : cases) EXPECT_EQ(ToolTip(i), text) << i;
}

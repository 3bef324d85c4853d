#include <gtest/gtest.h>

#include "core/state.h"
#include "core/tools.h"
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
    for (int16_t i = 0; i < SelectorCount; ++i) {
        // Picking a tool twice in a row keeps it picked.
        for (int twice = 0; twice < 2; ++twice) {
            SelectTool(i);
            EXPECT_EQ(CurrentTool.Kind, i);
            EXPECT_EQ(CurrentTool.Price, Tools[static_cast<size_t>(i)].Price) << i;
            EXPECT_EQ(SelectorBorder[i], 1) << i;
            EXPECT_EQ(BorderCount(), 1) << i;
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

    // Where each face's sprite sits and which it is are the catalogue's (the
    // catalogue's own test checks they are a picture of what the tool
    // builds, and all different): here, that the button shows exactly that
    // sprite, cut by its mask into the fall turf, on a button of its size.
    for (int i = 0; i < SelectorCount; ++i) {
        const ToolRow& tool = Tools[static_cast<size_t>(i)];
        const FacePicture& f = tool.Face;
        const int size = tool.Footprint == 2 ? 30 : 17;
        const Surface expected =
            ExpectedFace(size, *SpriteNamed(f.Mask), *SpriteNamed(f.Colour), f.X, f.Y, f.Size);
        EXPECT_TRUE(SameSurface(Selector[i], expected)) << "button " << i;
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

/*
 * Checks the pixel operations: clipping and raster operations of BitBlt, then Point and PSet at
 * the edges. Numbered gives pixels distinct values, so a misplaced copy is visible, and Changed
 * counts what a call altered.
 */
#include "render/surface.h"

#include <gtest/gtest.h>

namespace {

// A w x h surface whose every pixel differs: 0x00yyxx + base.
Surface Numbered(int w, int h, uint32_t base) {
    Surface s = MakeSurface(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s.At(x, y) = base + static_cast<uint32_t>(y * 256 + x);
    }
    return s;
}

// Which destination pixels a copy changed.
int Changed(const Surface& before, const Surface& after) {
    // Compares by index, so both surfaces must have the same size.
    int n = 0;
    for (size_t i = 0; i < before.Px.size(); ++i) n += before.Px[i] != after.Px[i];
    return n;
}

}  // namespace

TEST(BitBlt, TouchesOnlyPixelsInsideBothSurfaces) {
    // Values run from 0x100000 to 0x101A19 and never equal the 0xABCDEF background, so each copied
    // pixel counts as changed. At -5, -7 source columns 5 to 25 and rows 7 to 26 remain: 21 * 20.
    const Surface src = Numbered(26, 27, 0x100000);
    const struct {
        const char* What;
        int Dx, Dy, W, H;
        int Expected;  // destination pixels changed
    } cases[] = {
        {"a rectangle larger than the picture", 0, 0, 29, 29, 26 * 27},
        {"negative position", -5, -7, 29, 29, 21 * 20},
        {"past the right and bottom edges", 20, 30, 29, 29, 20 * 10},
        {"wholly outside", 40, 0, 29, 29, 0},
        {"far outside, huge numbers", -2000000000, 2000000000, 29, 29, 0},
        {"empty rectangle", 0, 0, 0, 29, 0},
    };
    for (const auto& c : cases) {
        Surface dst = MakeSurface(40, 40, 0xABCDEF);
        const Surface before = dst;
        BitBlt(dst, c.Dx, c.Dy, c.W, c.H, src, 0, 0, SRCCOPY);
        EXPECT_EQ(Changed(before, dst), c.Expected) << c.What;
    }
    // The copied pixels land where they should.
    Surface dst = MakeSurface(40, 40, 0);
    BitBlt(dst, -5, -7, 29, 29, src, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), src.At(5, 7));
    // The last source pixel, 25, 26, shifted by -5, -7.
    EXPECT_EQ(dst.At(20, 19), src.At(25, 26));
}

TEST(BitBlt, RasterOperationsWorkOnAll24Bits) {
    const uint32_t d = 0x5A3CF0, c = 0x123456;
    const struct {
        RasterOp Op;
        uint32_t Source, Result;
    } cases[] = {
        {SRCCOPY, c, c},
        {SRCAND, White, d},  // a white mask keeps the picture
        {SRCAND, Black, Black},
        {SRCPAINT, Black, d},  // a black colour pixel changes nothing
        {SRCAND, 0x0F0F0F, d & 0x0F0F0F},
        {SRCPAINT, c, d | c},
    };
    for (const auto& k : cases) {
        Surface dst = MakeSurface(1, 1, d);
        BitBlt(dst, 0, 0, 1, 1, MakeSurface(1, 1, k.Source), 0, 0, k.Op);
        EXPECT_EQ(dst.At(0, 0), k.Result) << k.Op;
    }
    // Mask then colour: a black mask pixel and colour c give exactly c.
    Surface dst = MakeSurface(1, 1, d);
    // The order matters: AND with black clears d to 0, then OR puts c in. The other way round, the
    // AND would wipe out the colour.
    BitBlt(dst, 0, 0, 1, 1, MakeSurface(1, 1, Black), 0, 0, SRCAND);
    BitBlt(dst, 0, 0, 1, 1, MakeSurface(1, 1, c), 0, 0, SRCPAINT);
    EXPECT_EQ(dst.At(0, 0), c);
}

TEST(Pixels, PointAndPSetOutsideTheSurface) {
    Surface s = Numbered(5, 4, 0);
    const Surface before = s;
    // x = 5 and y = 4 equal the width and height, the first positions outside.
    for (auto [x, y] : {std::pair{-1, 0}, {5, 0}, {0, 4}, {0, -1}, {-32768, 32767}}) {
        EXPECT_EQ(Point(s, x, y), -1) << x << "," << y;
        PSet(s, x, y, 0x777777);
    }
    EXPECT_EQ(Changed(before, s), 0);
    // The last valid corner still takes a write, so the bounds aren't one too tight.
    PSet(s, 4, 3, 0x777777);
    EXPECT_EQ(Point(s, 4, 3), 0x777777);
}

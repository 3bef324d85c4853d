#include <gtest/gtest.h>

#include "birds/rotate.h"
#include "tests/fixtures.h"

namespace {

constexpr uint32_t Untouched = 0xABCDEF;

// A 7 x 6 picture whose every pixel has its own colour.
Surface NumberedSprite() {
    Surface s = MakeSurface(7, 6, 0);
    for (int y = 0; y < s.H; ++y)
        for (int x = 0; x < s.W; ++x) s.At(x, y) = static_cast<uint32_t>(1 + x + 10 * y);
    return s;
}

}  // namespace

TEST(RotateSprite, AngleZeroCopiesTheSpriteAroundTheCentreAndNothingElse) {
    const Surface sprite = NumberedSprite();
    Surface dst = MakeSurface(29, 29, Untouched);
    RotateSprite(sprite, dst, 0.0f);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 29; ++x) {
            const bool onSprite = x >= 11 && x <= 17 && y >= 11 && y <= 16;
            const uint32_t want = onSprite ? sprite.At(x - 11, y - 11) : Untouched;
            ASSERT_EQ(dst.At(x, y), want) << x << "," << y;
        }
    }
}

TEST(RotateSprite, QuarterTurnTurnsTheSpriteCounterClockwise) {
    const Surface sprite = NumberedSprite();
    Surface dst = MakeSurface(29, 29, Untouched);
    RotateSprite(sprite, dst, HeadingAngle(9));
    // The sprite's offset (a, b) from its centre (3, 3) lands at (b, -a) from (14, 14):
    // its top, (0, -3), ends on the left at (-3, 0), its (0, 2) at (2, 0).
    EXPECT_EQ(dst.At(14 - 3, 14), sprite.At(3, 0));
    EXPECT_EQ(dst.At(14 + 2, 14), sprite.At(3, 5));
    int written = 0;
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x) written += dst.At(x, y) != Untouched;
    EXPECT_EQ(written, 42);
    for (int b = -3; b <= 2; ++b)
        for (int a = -3; a <= 3; ++a)
            EXPECT_EQ(dst.At(14 + b, 14 - a), sprite.At(3 + a, 3 + b)) << a << "," << b;
}

TEST(RotateSprite, ReachDependsOnTheDestinationSizeOnly) {
    // A source larger than any reach, so every pixel within the reach is written.
    const Surface wide = MakeSurface(64, 64, 0x112233);
    const struct {
        int Size, Lo, Hi;  // the written square spans Lo..Hi on both axes
    } cases[] = {
        {29, 8, 20},  // half-size 14: reach round(6.5) = 6
        {30, 8, 22},  // 15: 7
        {31, 8, 22},  // 15: 7
        {32, 8, 24},  // 16: round(7.5) = 8
    };
    for (const auto& c : cases) {
        Surface dst = MakeSurface(c.Size, c.Size, Untouched);
        for (int angle : {0, 4, 9}) {
            RotateSprite(wide, dst, HeadingAngle(angle));
            for (int y = 0; y < c.Size; ++y) {
                for (int x = 0; x < c.Size; ++x) {
                    const bool inReach = x >= c.Lo && x <= c.Hi && y >= c.Lo && y <= c.Hi;
                    ASSERT_EQ(dst.At(x, y), inReach ? 0x112233u : Untouched)
                        << "size " << c.Size << " at " << x << "," << y;
                }
            }
        }
    }

    // At most 5 x 5: only the centre, from the source's centre pixel.
    const Surface sprite = NumberedSprite();
    Surface small = MakeSurface(5, 5, Untouched);
    RotateSprite(sprite, small, HeadingAngle(13));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(small.At(x, y), x == 2 && y == 2 ? sprite.At(3, 3) : Untouched);
}

TEST(RotateSprite, PixelsAnEarlierAngleWroteStayWhereTheNewOneDoesNotReach) {
    // Each heading in turn, in one colour per heading, over the same picture:
    // the result must be every single turn laid over the previous ones.
    Surface dst = MakeSurface(29, 29, Untouched);
    Surface expected = dst;
    int leftovers = 0;
    for (int h = 0; h < 36; ++h) {
        const Surface sprite = MakeSurface(7, 6, static_cast<uint32_t>(0x010101 * (h + 1)));
        Surface alone = MakeSurface(29, 29, Untouched);
        RotateSprite(sprite, alone, HeadingAngle(h));
        for (size_t p = 0; p < alone.Px.size(); ++p) {
            if (alone.Px[p] != Untouched) expected.Px[p] = alone.Px[p];
            leftovers += alone.Px[p] == Untouched && expected.Px[p] != Untouched;
        }
        RotateSprite(sprite, dst, HeadingAngle(h));
        ASSERT_EQ(dst.Px, expected.Px) << "heading " << h;
    }
    EXPECT_GT(leftovers, 0);
}

// A sprite well inside the reach lands the same in a large destination as in
// a bird's box: only the reach differs, not where each pixel goes.
TEST(RotateSprite, ALargeDestinationTurnsASmallSpriteAsABirdsBoxDoes) {
    const Surface sprite = NumberedSprite();
    for (int h = 0; h < 36; ++h) {
        Surface box = MakeSurface(29, 29, Untouched);
        Surface large = MakeSurface(201, 161, Untouched);  // reach 50
        RotateSprite(sprite, box, HeadingAngle(h));
        RotateSprite(sprite, large, HeadingAngle(h));
        for (int y = 0; y < large.H; ++y) {
            for (int x = 0; x < large.W; ++x) {
                const int bx = x - 100 + 14, by = y - 80 + 14;
                const bool inBox = bx >= 0 && bx < 29 && by >= 0 && by < 29;
                ASSERT_EQ(large.At(x, y), inBox ? box.At(bx, by) : Untouched)
                    << "heading " << h << " at " << x << "," << y;
            }
        }
    }
}

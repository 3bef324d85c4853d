#include <gtest/gtest.h>

#include "core/state.h"
#include "render/cursor.h"
#include "render/sprites.h"
#include "tests/fixtures.h"
#include "tests/render_fixtures.h"

namespace {

// A frame being composed: every pixel different, so a stray write shows.
Surface Scene() {
    Surface s = MakeSurface(377, 325, 0);
    for (size_t i = 0; i < s.Px.size(); ++i)
        s.Px[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    return s;
}

// The scene with a mask ANDed and a colour ORed in at (ox, oy).
Surface WithCursor(const Surface& scene, int ox, int oy, const Surface* mask,
                   const Surface* colour) {
    Surface s = scene;
    for (int y = 0; y < s.H; ++y)
        for (int x = 0; x < s.W; ++x) {
            const int i = x - ox, j = y - oy;
            if (mask && i >= 0 && j >= 0 && i < mask->W && j < mask->H)
                s.At(x, y) &= mask->At(i, j);
            if (colour && i >= 0 && j >= 0 && i < colour->W && j < colour->H)
                s.At(x, y) |= colour->At(i, j);
        }
    return s;
}

TEST(Cursor, FrameColourAndPlaceFollowTheCursorValues) {
    TempDir dir;
    FreshStart(dir);
    StampSprites();
    const Surface scene = Scene();
    const struct {
        int16_t X, Y, State, Phase, Size;
        int Ox, Oy;
        const Surface *Mask, *Colour;
    } cases[] = {
        {0, 0, 2, 1, 1, -1, -1, &GFX::cur2M, &GFX::CA2},  // only right and bottom sides show
        {12, 12, 1, 1, 1, -1, -1, &GFX::cur2M, &GFX::CA2},
        {13, 13, 1, 2, 1, 12, 12, &GFX::cur2M, &GFX::c31},
        {30, 100, 1, 3, 1, 25, 90, &GFX::cur2M, &GFX::c32},
        {376, 100, 2, 2, 1, 363, 90, &GFX::cur2M, &GFX::c41},  // right side off the buffer
        {200, 324, 2, 3, 1, 194, 311, &GFX::cur2M, &GFX::c42},
        {-5, 20, 2, 3, 1, -14, 12, &GFX::cur2M, &GFX::c42},  // only the right side, at x = 0
        {20, -13, 2, 3, 1, 12, -14, &GFX::cur2M, &GFX::c42},
        {-14, 20, 2, 3, 1, -27, 12, &GFX::cur2M, &GFX::c42},  // wholly outside
        {100, 100, 2, 1, 2, 90, 90, &GFX::curM, &GFX::CA1},
        {100, 100, 1, 2, 2, 90, 90, &GFX::curM, &GFX::C11},
        {100, 100, 1, 3, 2, 90, 90, &GFX::curM, &GFX::C12},
        {100, 100, 2, 2, 2, 90, 90, &GFX::curM, &GFX::C21},
        {376, 324, 2, 3, 2, 363, 311, &GFX::curM, &GFX::C22},  // 2 x 2 in the last cell
        // Values the game never sets: a bare black frame, or nothing at all.
        {100, 100, 0, 2, 1, 90, 90, &GFX::cur2M, nullptr},
        {100, 100, 2, 4, 2, 90, 90, &GFX::curM, nullptr},
        {100, 100, 3, -1, 1, 90, 90, &GFX::cur2M, nullptr},
        {100, 100, 2, 2, 0, 0, 0, nullptr, nullptr},  // before the mouse first moves
        {100, 100, 2, 2, 3, 0, 0, nullptr, nullptr},
        {100, 100, 2, 2, -1, 0, 0, nullptr, nullptr},
        {-32768, 32767, 2, 3, 2, -32774, 32759, &GFX::curM, &GFX::C22},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << k.X << "," << k.Y << " state " << k.State
                                          << " phase " << k.Phase << " size " << k.Size);
        Surface target = scene;
        DrawCursor(k.X, k.Y, target, k.State, k.Phase, k.Size);
        EXPECT_TRUE(SameSurface(target, WithCursor(scene, k.Ox, k.Oy, k.Mask, k.Colour)));
    }
}

}  // namespace

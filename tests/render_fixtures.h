// Helpers for the drawing tests: pictures that cannot be mistaken for each
// other, and whole-surface comparisons that name the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "render/sprites.h"
#include "render/surface.h"

// Replaces every catalogue picture, keeping its size, by a pattern of its own:
// masks get a scatter of black on white, every other picture distinct colours.
// The tests then see which picture landed where, whatever the art looks like.
inline void StampSprites() {
    uint32_t n = 1;
    for (const SpriteEntry& e : SpriteCatalogue()) {
        for (size_t i = 0; i < e.Pic->Px.size(); ++i) {
            const uint32_t h = (n * 2654435761u) ^ (static_cast<uint32_t>(i) * 40503u + n);
            e.Pic->Px[i] =
                e.Role == SpriteRole::Mask ? ((h >> 7) % 3 == 0 ? Black : White) : (h & 0xFFFFFF);
        }
        ++n;
    }
}

// One picture placed into an expected surface: its w x h rectangle from
// (sx, sy), clipped to the picture and to the surface.
struct Put {
    const Surface* Pic;
    int X, Y, W, H;
    int Sx = 0, Sy = 0;
};

inline Surface Painted(int w, int h, uint32_t fill, std::initializer_list<Put> puts) {
    Surface s = MakeSurface(w, h, fill);
    for (const Put& p : puts)
        for (int j = 0; j < p.H; ++j)
            for (int i = 0; i < p.W; ++i) {
                const int sx = p.Sx + i, sy = p.Sy + j, dx = p.X + i, dy = p.Y + j;
                if (sx < p.Pic->W && sy < p.Pic->H && dx >= 0 && dy >= 0 && dx < w && dy < h)
                    s.At(dx, dy) = p.Pic->At(sx, sy);
            }
    return s;
}

inline std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", v);
    return buf;
}

inline ::testing::AssertionResult SameSurface(const Surface& got, const Surface& want) {
    if (got.W != want.W || got.H != want.H)
        return ::testing::AssertionFailure()
               << "size " << got.W << "x" << got.H << ", want " << want.W << "x" << want.H;
    for (int y = 0; y < got.H; ++y)
        for (int x = 0; x < got.W; ++x)
            if (got.At(x, y) != want.At(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << Hex(got.At(x, y)) << ", want "
                       << Hex(want.At(x, y));
    return ::testing::AssertionSuccess();
}

// The w x h area of got at (x, y) equals the picture's area at (sx, sy).
inline ::testing::AssertionResult AreaShows(const Surface& got, int x, int y, int w, int h,
                                            const Surface& pic, int sx = 0, int sy = 0) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (got.At(x + i, y + j) != pic.At(sx + i, sy + j))
                return ::testing::AssertionFailure()
                       << "pixel (" << x + i << "," << y + j << ") is " << Hex(got.At(x + i, y + j))
                       << ", want " << Hex(pic.At(sx + i, sy + j)) << " from the picture's ("
                       << sx + i << "," << sy + j << ")";
    return ::testing::AssertionSuccess();
}

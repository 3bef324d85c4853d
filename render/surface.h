// Pixel surfaces and the three raster operations. Colours are 0x00BBGGRR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
// Stands in for the desktop's button-face colour behind the turf swatches.
constexpr uint32_t ButtonFace = 0xD8D8D8;

struct Surface {
    int W = 0;
    int H = 0;
    std::vector<uint32_t> Px;  // row-major, W * H

    uint32_t& At(int x, int y) { return Px[static_cast<size_t>(y) * W + x]; }
    uint32_t At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
};

Surface MakeSurface(int w, int h, uint32_t colour);

enum RasterOp { SRCCOPY, SRCAND, SRCPAINT };

// Copies a w x h rectangle from (sx, sy) of src to (dx, dy) of dst. Only
// destination pixels inside dst whose source pixel lies inside src change.
void BitBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy,
            RasterOp op);

// Sets one pixel; outside the surface nothing happens. Inline: the sprite
// rotation calls both for every pixel.
inline void PSet(Surface& s, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= s.W || y >= s.H) return;
    s.At(x, y) = colour & 0xFFFFFF;
}
// The pixel's colour, or -1 outside the surface.
inline int32_t Point(const Surface& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.W || y >= s.H) return -1;
    return static_cast<int32_t>(s.At(x, y));
}

// Copies n pixels from a row to another that does not overlap it, when they
// differ; true if they did. Always reads the whole row: a loop without an
// early exit vectorises, and most rows compared are equal anyway.
bool CopyRowIfChanged(uint32_t* to, const uint32_t* from, size_t n);

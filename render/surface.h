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

// Sets one pixel; outside the surface nothing happens.
void PSet(Surface& s, int x, int y, uint32_t colour);
// The pixel's colour, or -1 outside the surface.
int32_t Point(const Surface& s, int x, int y);

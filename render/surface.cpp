#include "render/surface.h"

#include <algorithm>
#include <cstring>

Surface MakeSurface(int w, int h, uint32_t colour) {
    Surface s;
    s.W = std::max(w, 0);
    s.H = std::max(h, 0);
    s.Px.assign(static_cast<size_t>(s.W) * s.H, colour);
    return s;
}

void BitBlt(Surface& dst, int dx, int dy, int w, int h, const Surface& src, int sx, int sy,
            RasterOp op) {
    // Clip the rectangle so that both its destination and its source pixels
    // lie inside their surfaces; work in 64 bits so no sum can overflow.
    const int64_t x0 = std::max(std::max<int64_t>(0, -int64_t{dx}), -int64_t{sx});
    const int64_t y0 = std::max(std::max<int64_t>(0, -int64_t{dy}), -int64_t{sy});
    const int64_t x1 = std::min(std::min<int64_t>(w, int64_t{dst.W} - dx), int64_t{src.W} - sx);
    const int64_t y1 = std::min(std::min<int64_t>(h, int64_t{dst.H} - dy), int64_t{src.H} - sy);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t n = static_cast<size_t>(x1 - x0);
    // Rows of two different surfaces never overlap; only a surface copied
    // onto itself needs the slower overlapping copy.
    const bool same = &dst == &src;
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* d = &dst.Px[static_cast<size_t>(dy + y) * dst.W + static_cast<size_t>(dx + x0)];
        const uint32_t* s =
            &src.Px[static_cast<size_t>(sy + y) * src.W + static_cast<size_t>(sx + x0)];
        switch (op) {
            case SRCCOPY:
                if (same) {
                    std::copy(s, s + n, d);
                } else {
                    std::memcpy(d, s, n * sizeof *d);
                }
                break;
            case SRCAND:
                for (size_t i = 0; i < n; ++i) d[i] &= s[i];
                break;
            case SRCPAINT:
                for (size_t i = 0; i < n; ++i) d[i] |= s[i];
                break;
        }
    }
}

void PSet(Surface& s, int x, int y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= s.W || y >= s.H) return;
    s.At(x, y) = colour & 0xFFFFFF;
}

int32_t Point(const Surface& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.W || y >= s.H) return -1;
    return static_cast<int32_t>(s.At(x, y));
}

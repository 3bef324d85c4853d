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

namespace {

// The operations on one row of two different surfaces. With restrict, both
// compilers vectorise them without checking for overlap at run time.
void CopyRow(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n) {
    // Long rows go to the library's copy. The sprites' rows of 13 to 29
    // pixels are too short to pay for a call (in WebAssembly one per row), so
    // they move four pixels at a time, the last four again from the row's end.
    if (n >= 64) {
        std::memcpy(d, s, n * sizeof *d);
    } else if (n >= 4) {
        for (size_t i = 0; i + 4 <= n; i += 4) std::memcpy(d + i, s + i, 4 * sizeof *d);
        std::memcpy(d + n - 4, s + n - 4, 4 * sizeof *d);
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}
void AndRow(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n) {
    for (size_t i = 0; i < n; ++i) d[i] &= s[i];
}
void OrRow(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n) {
    for (size_t i = 0; i < n; ++i) d[i] |= s[i];
}

// A surface onto itself: rows may overlap. A copy moves the row as a whole;
// AND and OR take the pixels in order, each reading what the ones before it
// may already have written.
void SameSurfaceRow(uint32_t* d, const uint32_t* s, size_t n, RasterOp op) {
    switch (op) {
        case SRCCOPY:
            std::copy(s, s + n, d);
            break;
        case SRCAND:
            for (size_t i = 0; i < n; ++i) d[i] &= s[i];
            break;
        case SRCPAINT:
            for (size_t i = 0; i < n; ++i) d[i] |= s[i];
            break;
    }
}

}  // namespace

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
    // The rows' starts and strides, found once: inside the clipped rectangle
    // no pixel needs a check of its own.
    const size_t dStride = static_cast<size_t>(dst.W), sStride = static_cast<size_t>(src.W);
    uint32_t* d =
        dst.Px.data() + static_cast<size_t>(dy + y0) * dStride + static_cast<size_t>(dx + x0);
    const uint32_t* s =
        src.Px.data() + static_cast<size_t>(sy + y0) * sStride + static_cast<size_t>(sx + x0);
    const int64_t rows = y1 - y0;
    if (&dst == &src) {
        for (int64_t y = 0; y < rows; ++y, d += dStride, s += sStride) SameSurfaceRow(d, s, n, op);
        return;
    }
    switch (op) {
        case SRCCOPY:
            for (int64_t y = 0; y < rows; ++y, d += dStride, s += sStride) CopyRow(d, s, n);
            break;
        case SRCAND:
            for (int64_t y = 0; y < rows; ++y, d += dStride, s += sStride) AndRow(d, s, n);
            break;
        case SRCPAINT:
            for (int64_t y = 0; y < rows; ++y, d += dStride, s += sStride) OrRow(d, s, n);
            break;
    }
}

bool CopyRowIfChanged(uint32_t* __restrict to, const uint32_t* __restrict from, size_t n) {
    uint32_t diff = 0;
    for (size_t i = 0; i < n; ++i) diff |= to[i] ^ from[i];
    if (diff == 0) return false;
    std::memcpy(to, from, n * sizeof *to);
    return true;
}

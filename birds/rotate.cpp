#include "birds/rotate.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace {
constexpr float QuarterTurn = 1.5707964f;
}  // namespace

void RotateSprite(const Surface& source, Surface& destination, float angle) {
    const int sx = source.W / 2;
    const int sy = source.H / 2;
    const int dx = destination.W / 2;
    const int dy = destination.H / 2;
    // The reach comes from the destination alone: a 29 x 29 mask gets 6.
    const int m = std::max(dx, dy) - 1;
    const int n = static_cast<int>(RoundEven(m / 2.0));

    // One quadrant of offsets (i, e) from the destination's centre; each step
    // also fills that offset turned by a half and by a quarter turn each way.
    for (int i = 0; i <= n; ++i) {
        for (int e = 0; e <= n; ++e) {
            const float theta =
                i == 0 ? QuarterTurn : static_cast<float>(std::atan(static_cast<double>(e) / i));
            const double r =
                RoundEven(std::sqrt(static_cast<double>(i) * i + static_cast<double>(e) * e));
            const double turned = static_cast<double>(theta) + static_cast<double>(angle);
            const int v = static_cast<int>(RoundEven(r * std::cos(turned)));
            const int w = static_cast<int>(RoundEven(r * std::sin(turned)));

            // All four reads come before the writes.
            const int32_t a = Point(source, sx + v, sy + w);
            const int32_t b = Point(source, sx - v, sy - w);
            const int32_t c = Point(source, sx + w, sy - v);
            const int32_t d = Point(source, sx - w, sy + v);
            if (a != -1) PSet(destination, dx + i, dy + e, static_cast<uint32_t>(a));
            if (b != -1) PSet(destination, dx - i, dy - e, static_cast<uint32_t>(b));
            if (c != -1) PSet(destination, dx + e, dy - i, static_cast<uint32_t>(c));
            if (d != -1) PSet(destination, dx - e, dy + i, static_cast<uint32_t>(d));
        }
    }
}

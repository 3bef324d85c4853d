#include "birds/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/numbers.h"

namespace {

constexpr float QuarterTurn = 1.5707964f;

struct Turned {
    int V, W;
};

// The source offset (v, w) of every quadrant step (i, e), i outer, e inner.
std::vector<Turned> TurnOffsets(int n, float angle) {
    std::vector<Turned> steps;
    steps.reserve(static_cast<size_t>(n + 1) * (n + 1));
    for (int i = 0; i <= n; ++i) {
        for (int e = 0; e <= n; ++e) {
            const float theta =
                i == 0 ? QuarterTurn : static_cast<float>(std::atan(static_cast<double>(e) / i));
            const double r =
                RoundEven(std::sqrt(static_cast<double>(i) * i + static_cast<double>(e) * e));
            const double turned = static_cast<double>(theta) + static_cast<double>(angle);
            steps.push_back({static_cast<int>(RoundEven(r * std::cos(turned))),
                             static_cast<int>(RoundEven(r * std::sin(turned)))});
        }
    }
    return steps;
}

// The pairing of destination and source pixels depends only on the reach and
// the angle; the birds use 36 angles at one reach, so each is worked out once.
const std::vector<Turned>& CachedTurnOffsets(int n, float angle) {
    static std::unordered_map<uint64_t, std::vector<Turned>> cache;
    uint32_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(n)) << 32) | bits;
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= 256) cache.clear();  // odd callers cannot grow it without end
        it = cache.emplace(key, TurnOffsets(n, angle)).first;
    }
    return it->second;
}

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
    std::vector<Turned> uncached;
    if (n > 64) uncached = TurnOffsets(n, angle);
    const std::vector<Turned>& steps = n > 64 ? uncached : CachedTurnOffsets(n, angle);
    size_t step = 0;
    for (int i = 0; i <= n; ++i) {
        for (int e = 0; e <= n; ++e, ++step) {
            const int v = steps[step].V;
            const int w = steps[step].W;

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

#include "birds/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/numbers.h"

namespace {

constexpr float QuarterTurn = 1.5707964f;

// Reaches up to this one keep their offsets in tables (the birds' 29 x 29
// boxes have reach 6); a table holds (reach + 1)^2 pairs, so beyond it every
// offset is worked out where it is used and no memory grows with the
// destination.
constexpr int LargestTabledReach = 16;
// Tables kept at once: the birds use 36 angles at one reach.
constexpr size_t TableCount = 256;

struct Turned {
    int V, W;
};

// The source offset (v, w) of quadrant step (i, e).
Turned TurnOffset(int i, int e, float angle) {
    const float theta =
        i == 0 ? QuarterTurn : static_cast<float>(std::atan(static_cast<double>(e) / i));
    const double r = RoundEven(std::sqrt(static_cast<double>(i) * i + static_cast<double>(e) * e));
    const double turned = static_cast<double>(theta) + static_cast<double>(angle);
    return {static_cast<int>(RoundEven(r * std::cos(turned))),
            static_cast<int>(RoundEven(r * std::sin(turned)))};
}

// The pairing of destination and source pixels depends only on the reach and
// the angle, so each (reach, angle) is worked out once: i outer, e inner.
const std::vector<Turned>& TurnTable(int n, float angle) {
    static std::unordered_map<uint64_t, std::vector<Turned>> tables;
    uint32_t bits = 0;
    std::memcpy(&bits, &angle, sizeof bits);
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(n)) << 32) | bits;
    auto it = tables.find(key);
    if (it == tables.end()) {
        if (tables.size() >= TableCount) tables.clear();  // odd callers cannot grow it without end
        std::vector<Turned> steps;
        steps.reserve(static_cast<size_t>(n + 1) * (n + 1));
        for (int i = 0; i <= n; ++i)
            for (int e = 0; e <= n; ++e) steps.push_back(TurnOffset(i, e, angle));
        it = tables.emplace(key, std::move(steps)).first;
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
    const std::vector<Turned>* table = n <= LargestTabledReach ? &TurnTable(n, angle) : nullptr;
    size_t step = 0;
    for (int i = 0; i <= n; ++i) {
        for (int e = 0; e <= n; ++e, ++step) {
            const Turned t = table != nullptr ? (*table)[step] : TurnOffset(i, e, angle);
            const int v = t.V;
            const int w = t.W;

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

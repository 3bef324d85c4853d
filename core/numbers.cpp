#include "core/numbers.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// splitmix64: small, fast, and good enough for a game's dice.
constexpr uint64_t StartState = 0x5EED0F0DC17Eull;
uint64_t RandomState = StartState;

uint64_t NextBits() {
    uint64_t z = (RandomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

template <typename T>
T Saturate(double x) {
    if (std::isnan(x)) return 0;
    if (x <= static_cast<double>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    if (x >= static_cast<double>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    return static_cast<T>(x);
}

}  // namespace

double U() {
    return static_cast<double>(NextBits() >> 40) / 16777216.0;
}

void ResetRandom() {
    RandomState = StartState;
}

uint64_t SaveRandom() {
    return RandomState;
}

void RestoreRandom(uint64_t state) {
    RandomState = state;
}

void Reseed(float value) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    RandomState = StartState ^ (static_cast<uint64_t>(bits) * 0x9E3779B97F4A7C15ull);
}

int16_t RandomRange(int16_t lo, int16_t hi) {
    const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1.0;
    return SatI16(Floor(U() * span) + lo);
}

double RoundEven(double x) {
    // nearbyint follows the current rounding mode, which is never changed from
    // round-to-nearest-even in this program.
    return std::nearbyint(x);
}

double Floor(double x) {
    return std::floor(x);
}

int16_t SatI16(double x) {
    return Saturate<int16_t>(x);
}
int32_t SatI32(double x) {
    return Saturate<int32_t>(x);
}

int32_t SatAdd32(int32_t a, int32_t b) {
    return Saturate<int32_t>(static_cast<double>(static_cast<int64_t>(a) + b));
}

int16_t SatAdd16(int32_t a, int32_t b) {
    return Saturate<int16_t>(static_cast<double>(static_cast<int64_t>(a) + b));
}

namespace {

// The magnitude as unsigned, so the most negative value has one too.
uint64_t Magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Built by appending only: GCC 12 at -O2 warns falsely (-Wrestrict) on
// inserting into a string or prepending a literal.
void AppendGrouped(std::string& out, uint64_t magnitude) {
    const std::string digits = std::to_string(magnitude);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
}

}  // namespace

std::string Grouped(int64_t value) {
    std::string grouped = value < 0 ? "-" : "";
    AppendGrouped(grouped, Magnitude(value));
    return grouped;
}

std::string Dollars(int64_t amount) {
    std::string dollars = amount < 0 ? "-$" : "$";
    AppendGrouped(dollars, Magnitude(amount));
    return dollars;
}

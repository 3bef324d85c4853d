// Shared numeric helpers: the one random generator, ties-to-even rounding,
// floor, and saturating conversions. Every module uses these; none re-derives them.
#pragma once

#include <cstdint>
#include <string>

// U: one draw in [0, 1) from the shared generator. Built from 24 random bits,
// so it is exact in single precision and never rounds up to 1.
double U();

// Puts the generator back into the state every run starts in.
void ResetRandom();
// Sets the generator's state from a value (the bird code reseeds from U * 255).
void Reseed(float value);
// The generator's whole state, to go back to later: a test that starts many
// runs from one point of a start-up restores it.
uint64_t SaveRandom();
void RestoreRandom(uint64_t state);

// Uniform integer lo..hi: floor(U * (hi - lo + 1)) + lo.
int16_t RandomRange(int16_t lo, int16_t hi);

// Nearest integer, ties to the even one (2.5 -> 2, 3.5 -> 4).
double RoundEven(double x);
double Floor(double x);

// Conversions of a fractional value to an integer field. Values beyond the
// field's range stick to its bounds and NaN gives 0, so a damaged save file
// can never cause an out-of-range conversion.
int16_t SatI16(double x);
int32_t SatI32(double x);
inline int16_t RoundI16(double x) {
    return SatI16(RoundEven(x));
}
inline int32_t RoundI32(double x) {
    return SatI32(RoundEven(x));
}
inline int16_t FloorI16(double x) {
    return SatI16(Floor(x));
}
inline int32_t FloorI32(double x) {
    return SatI32(Floor(x));
}

// Integer sums that stick to the bounds of their type instead of overflowing.
int32_t SatAdd32(int32_t a, int32_t b);
int16_t SatAdd16(int32_t a, int32_t b);

// 27560 -> "27,560": a comma every three digits, as the dialogs and tooltips
// show figures (the caption does not group).
std::string Grouped(int64_t value);
// -910000 -> "-$910,000".
std::string Dollars(int64_t amount);

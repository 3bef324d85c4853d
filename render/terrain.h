#pragma once

#include <cstdint>

// The three colours a turf pixel can take in each season, for a = 1..3;
// row 0 is winter, then spring, summer, fall.
constexpr uint32_t TurfColours[4][3] = {
    {0xFFFFFF, 0xE0E0E0, 0xFFFFC0},  // winter: white, light grey, pale cyan
    {0x8080FF, 0x008000, 0x00C000},  // spring: salmon pink, dark green, green
    {0x00C000, 0x008000, 0x004000},  // summer: green, dark green, very dark green
    {0x0077B2, 0x009DD5, 0x005BBD},  // fall: brown, ochre, red-brown
};

// Paints the 48 random turf swatches (always 9408 draws).
void GenerateTURF();
// Tiles Turf(1..4) with the swatch of every cell's TurfIndex.
void ComposeTurf();

#pragma once

#include <cstdint>

#include "render/surface.h"

// Draws the placement cursor frame around the cell holding (x, y).
void DrawCursor(int16_t x, int16_t y, Surface& target, int16_t state, int16_t phase, int16_t size);

// Turning a small picture into the middle of a larger one, pixel by pixel.
#pragma once

#include "render/surface.h"

// Draws source turned counter-clockwise (on screen) by angle, in radians, into
// the middle of destination, sampling the nearest source pixel. The source's
// centre pixel lands on the destination's centre pixel. Only pixels within the
// reach of the destination's centre whose source point lies inside the source
// are written; everything else keeps its colour, so nothing is cleared.
void RotateSprite(const Surface& source, Surface& destination, float angle);

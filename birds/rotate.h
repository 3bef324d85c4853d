#pragma once

#include "render/surface.h"

// Draws source turned by angle (radians) into the middle of destination.
void RotateSprite(const Surface& source, Surface& destination, float angle);

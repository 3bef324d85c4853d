// The off-screen surfaces of the main window, created once at start-up.
#pragma once

#include <cstdint>

#include "render/surface.h"

extern Surface pbSCREEN;   // the map view's picture, 377 x 325
extern Surface Buffer2;    // back buffer of each frame
extern Surface BGPB2;      // mask layer of the tiles
extern Surface BGPB;       // colour layer of the tiles
extern Surface Blank;      // 29 x 29 white
extern Surface BlackBird;  // 29 x 29 black
extern Surface BirdMask[12];
extern Surface TURFWinter[12];
extern Surface TURFSpring[12];
extern Surface TURFSummer[12];
extern Surface TURFFall[12];

// Bumped by every redraw of the land or of the tile layers, so the frame
// knows when the picture under the cursor and the birds has changed.
extern uint64_t LayersVersion;

// The 12 swatches of season s (1 winter .. 4 fall).
Surface* TurfSwatches(int season);

// Creates every surface above and Turf(1..4) with its size and initial colour.
void CreateSurfaces();

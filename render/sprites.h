// The sprite store: every fixed picture of the game, loaded once at start-up
// from the XPM files embedded in the program.
#pragma once

#include <string>
#include <vector>

#include "render/surface.h"

namespace GFX {
// Tile sprites (masks end in M, colour sprites in s or S).
extern Surface h1M, h1Sbr, h1SMon, h1Sgr;
extern Surface Picture1, h2Sbr, h2SMon, h2Sgr;
extern Surface c1M, c1S, c2M, c2S, c3M, c3S, c4M, c4S;
extern Surface i1M, i1S, i2M, i2S, i3M, i3S, i4M, i4S;
extern Surface rT4M, rT4s, rT1M, rT1s, rC3M, rC3s, rC4M, rC4s, rLRM, rLRs;
extern Surface rT2M, rT2s, rT3M, rT3s, rC1M, rC1s, rC2M, rC2s, rUDM, rUDs;
extern Surface RoadIm, RoadIs;
extern Surface BR1M, BR1s, BR2M, BR2s, BR3M, BR3s, BR4M, BR4s;
extern Surface BC1M, BC1s, BC2M, BC2s, BC3M, BC3s;
extern Surface BI1M, BI1s, BI2M, BI2s, BI3M, BI3s;
extern Surface ESM, ES1, ES2;
extern Surface Tree1M, Tree1sW, Tree1sSS, Tree1sF, Tree1sF2;
extern Surface Tree2M, Tree2s, BusM, BusS;
extern Surface GC1[6];  // 0..2 colour, 3..5 masks
// Placement cursor.
extern Surface cur2M, CA2, c31, c32, c41, c42;
extern Surface curM, CA1, C11, C12, C21, C22;
// Birds: 7 x 6 masks.
extern Surface BirdM1, BirdM2, BirdM3;
// Fixed pictures of the window.
extern Surface LBLPPOP, LBLLYI, AppIcon;
// Full-map terrain of each season, Turf[1..4]; Turf[0] is unused.
extern Surface Turf[5];
}  // namespace GFX

enum class SpriteRole { Mask, Colour, Picture };

struct SpriteEntry {
    const char* Name;      // as the game calls it, e.g. "GC1(3)"
    const char* File;      // assets/<File>.xpm, e.g. "GC1_3"
    Surface* Pic;
    int W, H;              // the picture's own size
    SpriteRole Role;
    const char* MaskName;  // for colour sprites: the mask drawn with it
};

// Every fixed picture with its size and role.
const std::vector<SpriteEntry>& SpriteCatalogue();

// Parses an XPM picture ("#RRGGBB" colours only) into a surface. Returns false
// and leaves out untouched on a malformed picture.
bool ParseXpm(const char* const* xpm, int lines, Surface& out);

// Loads every picture of the catalogue into its surface. Returns the names of
// pictures that were missing or malformed or had the wrong size (empty: all fine).
std::vector<std::string> LoadSprites();

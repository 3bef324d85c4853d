// The sprite store: every fixed picture of the game, loaded once at start-up
// from the XPM files embedded in the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/surface.h"

// Every fixed picture of the catalogue, in loading order, spelled once:
// SPRITE(name, width, height, role, mask drawn with it) for a picture of its
// own, MEMBER(array, index, width, height, role, mask index) for one of an
// array's pictures. The file is assets/<name>.xpm, or <array>_<index>.xpm.
// clang-format off
#define VERDLOW_SPRITES(SPRITE, MEMBER) \
    /* Tile sprites (masks end in M, colour sprites in s or S). */ \
    SPRITE(h1M, 13, 14, Mask, )                                    \
    SPRITE(h1Sbr, 13, 14, Colour, h1M)                             \
    SPRITE(h1SMon, 13, 14, Colour, h1M)                            \
    SPRITE(h1Sgr, 13, 14, Colour, h1M)                             \
    SPRITE(Picture1, 13, 13, Mask, )                               \
    SPRITE(h2Sbr, 13, 13, Colour, Picture1)                        \
    SPRITE(h2SMon, 13, 13, Colour, Picture1)                       \
    SPRITE(h2Sgr, 13, 13, Colour, Picture1)                        \
    SPRITE(c1M, 13, 14, Mask, )                                    \
    SPRITE(c1S, 13, 14, Colour, c1M)                               \
    SPRITE(c2M, 13, 14, Mask, )                                    \
    SPRITE(c2S, 13, 14, Colour, c2M)                               \
    SPRITE(c3M, 13, 14, Mask, )                                    \
    SPRITE(c3S, 13, 14, Colour, c3M)                               \
    SPRITE(c4M, 13, 14, Mask, )                                    \
    SPRITE(c4S, 13, 14, Colour, c4M)                               \
    SPRITE(i1M, 13, 13, Mask, )                                    \
    SPRITE(i1S, 13, 13, Colour, i1M)                               \
    SPRITE(i2M, 13, 13, Mask, )                                    \
    SPRITE(i2S, 13, 13, Colour, i2M)                               \
    SPRITE(i3M, 13, 13, Mask, )                                    \
    SPRITE(i3S, 13, 13, Colour, i3M)                               \
    SPRITE(i4M, 13, 13, Mask, )                                    \
    SPRITE(i4S, 13, 13, Colour, i4M)                               \
    SPRITE(rT4M, 13, 13, Mask, )                                   \
    SPRITE(rT4s, 13, 13, Colour, rT4M)                             \
    SPRITE(rT1M, 13, 13, Mask, )                                   \
    SPRITE(rT1s, 13, 13, Colour, rT1M)                             \
    SPRITE(rC3M, 13, 13, Mask, )                                   \
    SPRITE(rC3s, 13, 13, Colour, rC3M)                             \
    SPRITE(rC4M, 13, 13, Mask, )                                   \
    SPRITE(rC4s, 13, 13, Colour, rC4M)                             \
    SPRITE(rLRM, 13, 13, Mask, )                                   \
    SPRITE(rLRs, 13, 13, Colour, rLRM)                             \
    SPRITE(rT2M, 13, 13, Mask, )                                   \
    SPRITE(rT2s, 13, 13, Colour, rT2M)                             \
    SPRITE(rT3M, 13, 13, Mask, )                                   \
    SPRITE(rT3s, 13, 13, Colour, rT3M)                             \
    SPRITE(rC1M, 13, 13, Mask, )                                   \
    SPRITE(rC1s, 13, 13, Colour, rC1M)                             \
    SPRITE(rC2M, 13, 13, Mask, )                                   \
    SPRITE(rC2s, 13, 13, Colour, rC2M)                             \
    SPRITE(rUDM, 13, 13, Mask, )                                   \
    SPRITE(rUDs, 13, 13, Colour, rUDM)                             \
    SPRITE(RoadIm, 16, 16, Mask, )                                 \
    SPRITE(RoadIs, 16, 16, Colour, RoadIm)                         \
    SPRITE(BR1M, 26, 27, Mask, )                                   \
    SPRITE(BR1s, 26, 27, Colour, BR1M)                             \
    SPRITE(BR2M, 26, 27, Mask, )                                   \
    SPRITE(BR2s, 26, 27, Colour, BR2M)                             \
    SPRITE(BR3M, 26, 27, Mask, )                                   \
    SPRITE(BR3s, 26, 27, Colour, BR3M)                             \
    SPRITE(BR4M, 26, 26, Mask, )                                   \
    SPRITE(BR4s, 26, 26, Colour, BR4M)                             \
    SPRITE(BC1M, 26, 27, Mask, )                                   \
    SPRITE(BC1s, 26, 27, Colour, BC1M)                             \
    SPRITE(BC2M, 26, 27, Mask, )                                   \
    SPRITE(BC2s, 26, 27, Colour, BC2M)                             \
    SPRITE(BC3M, 26, 27, Mask, )                                   \
    SPRITE(BC3s, 26, 27, Colour, BC3M)                             \
    SPRITE(BI1M, 26, 27, Mask, )                                   \
    SPRITE(BI1s, 26, 27, Colour, BI1M)                             \
    SPRITE(BI2M, 26, 27, Mask, )                                   \
    SPRITE(BI2s, 26, 27, Colour, BI2M)                             \
    SPRITE(BI3M, 26, 27, Mask, )                                   \
    SPRITE(BI3s, 26, 27, Colour, BI3M)                             \
    SPRITE(ESM, 26, 27, Mask, )                                    \
    SPRITE(ES1, 26, 27, Colour, ESM)                               \
    SPRITE(ES2, 26, 27, Colour, ESM)                               \
    SPRITE(Tree1M, 13, 13, Mask, )                                 \
    SPRITE(Tree1sW, 13, 13, Colour, Tree1M)                        \
    SPRITE(Tree1sSS, 13, 13, Colour, Tree1M)                       \
    SPRITE(Tree1sF, 13, 13, Colour, Tree1M)                        \
    SPRITE(Tree1sF2, 13, 13, Colour, Tree1M)                       \
    SPRITE(Tree2M, 13, 13, Mask, )                                 \
    SPRITE(Tree2s, 13, 13, Colour, Tree2M)                         \
    SPRITE(BusM, 13, 13, Mask, )                                   \
    SPRITE(BusS, 13, 13, Colour, BusM)                             \
    MEMBER(GC1, 3, 13, 13, Mask, )                                 \
    MEMBER(GC1, 4, 13, 13, Mask, )                                 \
    MEMBER(GC1, 5, 13, 13, Mask, )                                 \
    MEMBER(GC1, 0, 13, 13, Colour, 5)                              \
    MEMBER(GC1, 1, 13, 13, Colour, 4)                              \
    MEMBER(GC1, 2, 13, 13, Colour, 3)                              \
    /* Placement cursor. */                                        \
    SPRITE(cur2M, 15, 15, Mask, )                                  \
    SPRITE(CA2, 15, 15, Colour, cur2M)                             \
    SPRITE(c31, 15, 15, Colour, cur2M)                             \
    SPRITE(c32, 15, 15, Colour, cur2M)                             \
    SPRITE(c41, 15, 15, Colour, cur2M)                             \
    SPRITE(c42, 15, 15, Colour, cur2M)                             \
    SPRITE(curM, 29, 29, Mask, )                                   \
    SPRITE(CA1, 29, 29, Colour, curM)                              \
    SPRITE(C11, 29, 29, Colour, curM)                              \
    SPRITE(C12, 29, 29, Colour, curM)                              \
    SPRITE(C21, 29, 29, Colour, curM)                              \
    SPRITE(C22, 29, 29, Colour, curM)                              \
    /* Birds: 7 x 6 masks. */                                      \
    SPRITE(BirdM1, 7, 6, Mask, )                                   \
    SPRITE(BirdM2, 7, 6, Mask, )                                   \
    SPRITE(BirdM3, 7, 6, Mask, )                                   \
    /* Fixed pictures of the window. */                            \
    SPRITE(LBLPPOP, 50, 14, Picture, )                             \
    SPRITE(LBLLYI, 85, 30, Picture, )                              \
    SPRITE(AppIcon, 32, 32, Picture, )
// clang-format on

namespace GFX {
#define VERDLOW_DECLARE_SPRITE(name, ...) extern Surface name;
#define VERDLOW_SKIP_MEMBER(...)
VERDLOW_SPRITES(VERDLOW_DECLARE_SPRITE, VERDLOW_SKIP_MEMBER)
#undef VERDLOW_DECLARE_SPRITE
#undef VERDLOW_SKIP_MEMBER
extern Surface GC1[6];  // 0..2 colour, 3..5 masks
// Full-map terrain of each season, Turf[1..4]; Turf[0] is unused.
extern Surface Turf[5];
}  // namespace GFX

enum class SpriteRole { Mask, Colour, Picture };

struct SpriteEntry {
    const char* Name;  // as the game calls it, e.g. "GC1(3)"
    const char* File;  // assets/<File>.xpm, e.g. "GC1_3"
    Surface* Pic;
    int W, H;  // the picture's own size
    SpriteRole Role;
    const char* MaskName;  // for colour sprites: the mask drawn with it
};

// Every fixed picture with its size and role.
const std::vector<SpriteEntry>& SpriteCatalogue();
// The picture of that name in the catalogue ("h1M", "GC1(3)"); nullptr for
// a name it does not hold. A search: callers keep what it finds.
Surface* SpriteNamed(std::string_view name);

// Parses an XPM picture ("#RRGGBB" colours only) into a surface. Returns false
// and leaves out untouched on a malformed picture.
bool ParseXpm(const char* const* xpm, int lines, Surface& out);

// Loads every picture of the catalogue into its surface. Returns the names of
// pictures that were missing or malformed or had the wrong size (empty: all fine).
std::vector<std::string> LoadSprites();

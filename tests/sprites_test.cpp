/*
 * Checks the sprite pictures and the XPM parser. The catalogue tests call LoadSprites themselves,
 * so each can run alone, then walk the entries to compare sizes, mask colours and the fit between
 * a colour sprite and its mask. The parser tests hand small pictures straight to ParseXpm and
 * don't touch the catalogue.
 */
#include "render/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Finds a sprite by exact name in a linear scan. An unknown name throws, which GoogleTest reports
// as a failure of the calling test, so callers can use the result unchecked.
const SpriteEntry& Entry(const char* name) {
    for (const SpriteEntry& e : SpriteCatalogue()) {
        if (std::string(e.Name) == name) return e;
    }
    throw std::runtime_error(std::string("no sprite ") + name);
}

}  // namespace

TEST(Sprites, EveryPictureLoadsWithItsSize) {
    // Comparing with an empty list, not just testing for emptiness, makes a failure print the
    // returned strings.
    EXPECT_EQ(LoadSprites(), std::vector<std::string>{});
    for (const SpriteEntry& e : SpriteCatalogue()) {
        EXPECT_EQ(e.Pic->W, e.W) << e.Name;
        EXPECT_EQ(e.Pic->H, e.H) << e.Name;
    }
}

TEST(Sprites, MasksAreBlackAndWhiteOnly) {
    LoadSprites();
    for (const SpriteEntry& e : SpriteCatalogue()) {
        if (e.Role != SpriteRole::Mask) continue;
        for (int y = 0; y < e.Pic->H; ++y) {
            for (int x = 0; x < e.Pic->W; ++x) {
                const uint32_t c = e.Pic->At(x, y);
                // ASSERT leaves the test at the first bad pixel, so a wrong mask doesn't flood the
                // output.
                ASSERT_TRUE(c == Black || c == White) << e.Name << " at " << x << "," << y;
            }
        }
    }
}

TEST(Sprites, ColourSpritesAreBlackWhereTheirMaskIsWhite) {
    LoadSprites();
    for (const SpriteEntry& e : SpriteCatalogue()) {
        if (e.Role != SpriteRole::Colour) continue;
        const Surface& mask = *Entry(e.MaskName).Pic;
        ASSERT_EQ(Entry(e.MaskName).Role, SpriteRole::Mask) << e.Name;
        // The two pictures may differ in size; stopping at the smaller one keeps both At calls in
        // range.
        for (int y = 0; y < std::min(e.Pic->H, mask.H); ++y) {
            for (int x = 0; x < std::min(e.Pic->W, mask.W); ++x) {
                if (mask.At(x, y) == White) {
                    ASSERT_EQ(e.Pic->At(x, y), Black) << e.Name << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Sprites, ParseXpmReadsColoursAsBlueGreenRed) {
    const char* const xpm[] = {"2 1 2 1", ". c #000000", "r c #FF8001", ".r"};
    Surface s;
    ASSERT_TRUE(ParseXpm(xpm, 4, s));
    EXPECT_EQ(s.W, 2);
    EXPECT_EQ(s.H, 1);
    EXPECT_EQ(s.At(0, 0), Black);
    // Red FF lands in the low byte, green 80 in the middle and blue 01 on top.
    EXPECT_EQ(s.At(1, 0), 0x0180FFu);
}

TEST(Sprites, ParseXpmRejectsMalformedPicturesAndKeepsTheOldOne) {
    const char* const shortRow[] = {"2 2 1 1", ". c #000000", "..", "."};
    const char* const unknownKey[] = {"2 1 1 1", ". c #000000", ".x"};
    const char* const badHeader[] = {"2 x 1 1", ". c #000000", ".."};
    const char* const twoCharsPerPixel[] = {"1 1 1 2", ".. c #000000", ".."};
    const char* const namedColour[] = {"1 1 1 1", ". c black", "."};
    const char* const missingRow[] = {"1 2 1 1", ". c #000000", "."};
    // No input below declares a 3 x 3 size, so a rejected picture that still altered the surface
    // would show in W or Px.
    Surface s = MakeSurface(3, 3, White);
    EXPECT_FALSE(ParseXpm(shortRow, 4, s));
    EXPECT_FALSE(ParseXpm(unknownKey, 3, s));
    EXPECT_FALSE(ParseXpm(badHeader, 3, s));
    EXPECT_FALSE(ParseXpm(twoCharsPerPixel, 3, s));
    EXPECT_FALSE(ParseXpm(namedColour, 3, s));
    EXPECT_FALSE(ParseXpm(missingRow, 3, s));
    EXPECT_EQ(s.W, 3);
    EXPECT_EQ(s.Px, std::vector<uint32_t>(9, White));
}

// A 2 x 2 building is drawn one row taller than its two cells; that row lies
// on the top row of the building below it, so it must be whole lawn (opaque
// in the mask), or that building's top row shows bare land through it.
TEST(Sprites, EveryBigBuildingEndsInARowOfLawn) {
    LoadSprites();
    const uint32_t lawn = 0x3EA85Cu;  // #5CA83E, stored blue-green-red
    for (const char* name : {"BR1s", "BR2s", "BR3s", "BR4s", "BC1s", "BC2s", "BC3s", "BI1s", "BI2s",
                             "BI3s", "ES1", "ES2"}) {
        const Surface& colour = *Entry(name).Pic;
        const Surface& mask = *Entry(Entry(name).MaskName).Pic;
        if (colour.H == 26) continue;  // draws nothing below its two cells
        ASSERT_EQ(colour.H, 27) << name;
        for (int x = 0; x < colour.W; ++x) {
            EXPECT_EQ(mask.At(x, 26), Black) << name << " at " << x;
            EXPECT_EQ(colour.At(x, 26), lawn) << name << " at " << x;
        }
    }
}

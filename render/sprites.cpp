/*
 * Defines the picture surfaces and fills them from the embedded XPM data. One macro list is
 * expanded twice, into the surfaces and into the catalogue that points at them, so the two cannot
 * drift apart. LoadSprites walks that catalogue, has ParseXpm decode each picture and puts a blank
 * of the right size where that fails.
 */
#include "render/sprites.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "render/embedded_xpms.h"

namespace GFX {
#define VERDLOW_DEFINE_SPRITE(name, ...) Surface name;
#define VERDLOW_SKIP_MEMBER(...)
VERDLOW_SPRITES(VERDLOW_DEFINE_SPRITE, VERDLOW_SKIP_MEMBER)
#undef VERDLOW_DEFINE_SPRITE
#undef VERDLOW_SKIP_MEMBER
Surface GC1[6];
// Not in the catalogue, so LoadSprites leaves these surfaces alone.
Surface Turf[5];
}  // namespace GFX

// An empty mask argument stringifies to "": the picture has no mask.
const std::vector<SpriteEntry>& SpriteCatalogue() {
// clang-format off
#define VERDLOW_SPRITE_ENTRY(name, w, h, role, mask) \
    {#name, #name, &GFX::name, w, h, SpriteRole::role, sizeof(#mask) > 1 ? #mask : nullptr},
// MEMBER(GC1, 0, 13, 13, Colour, 5) yields name "GC1(0)", file "GC1_0" and mask name "GC1(5)".
#define VERDLOW_MEMBER_ENTRY(array, i, w, h, role, mask) \
    {#array "(" #i ")", #array "_" #i, &GFX::array[i], w, h, SpriteRole::role, \
     sizeof(#mask) > 1 ? #array "(" #mask ")" : nullptr},
    // clang-format on
    static const std::vector<SpriteEntry> entries = {
        VERDLOW_SPRITES(VERDLOW_SPRITE_ENTRY, VERDLOW_MEMBER_ENTRY)};
#undef VERDLOW_SPRITE_ENTRY
#undef VERDLOW_MEMBER_ENTRY
    return entries;
}

Surface* SpriteNamed(std::string_view name) {
    for (const SpriteEntry& e : SpriteCatalogue())
        if (name == e.Name) return e.Pic;
    return nullptr;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" as 0x00BBGGRR; -1 when malformed.
int64_t ParseColour(std::string_view text) {
    // The colour must end the line: exactly seven characters from the last '#', so trailing text
    // is malformed.
    const size_t hash = text.rfind('#');
    if (hash == std::string_view::npos || text.size() - hash != 7) return -1;
    uint32_t rgb = 0;
    for (size_t i = hash + 1; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return -1;
        rgb = rgb * 16 + static_cast<uint32_t>(d);
    }
    // Red moves to the low byte: "#FF8000" becomes 0x000080FF.
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<int64_t>(r | (g << 8) | (b << 16));
}

}  // namespace

bool ParseXpm(const char* const* xpm, int lines, Surface& out) {
    if (xpm == nullptr || lines < 1) return false;
    int w = 0, h = 0, colours = 0, cpp = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &colours, &cpp) != 4) return false;
    // One character per pixel is required because the colour table is indexed by a single byte.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || colours <= 0 || cpp != 1) return false;
    // A header, the colour lines, then the rows: 5 colours and 14 rows need 20 lines; extra lines
    // are ignored.
    if (lines < 1 + colours + h) return false;
    int64_t table[256];
    // -1 marks a character without a colour line; a pixel using one fails the whole picture.
    for (auto& t : table) t = -1;
    for (int i = 0; i < colours; ++i) {
        const std::string_view line = xpm[1 + i];
        if (line.empty()) return false;
        // The pixel's own character is cut off first, since it may itself be '#' or a space.
        const int64_t c = ParseColour(line.substr(1));
        if (c < 0) return false;
        table[static_cast<unsigned char>(line[0])] = c;
    }
    Surface s = MakeSurface(w, h, Black);
    for (int y = 0; y < h; ++y) {
        const char* row = xpm[1 + colours + y];
        if (std::strlen(row) != static_cast<size_t>(w)) return false;
        for (int x = 0; x < w; ++x) {
            const int64_t c = table[static_cast<unsigned char>(row[x])];
            if (c < 0) return false;
            s.At(x, y) = static_cast<uint32_t>(c);
        }
    }
    out = std::move(s);
    return true;
}

std::vector<std::string> LoadSprites() {
    std::vector<std::string> problems;
    for (const SpriteEntry& e : SpriteCatalogue()) {
        const EmbeddedXpm* found = nullptr;
        for (int i = 0; i < EmbeddedXpmCount; ++i) {
            if (std::strcmp(EmbeddedXpms[i].Name, e.File) == 0) found = &EmbeddedXpms[i];
        }
        Surface pic;
        if (found == nullptr || !ParseXpm(found->Data, found->Lines, pic) || pic.W != e.W ||
            pic.H != e.H) {
            // A white mask under SRCAND keeps the background and a black colour sprite under
            // SRCPAINT adds nothing, so a pair that both failed draws nothing.
            problems.push_back(e.Name);
            *e.Pic = MakeSurface(e.W, e.H, e.Role == SpriteRole::Mask ? White : Black);
            continue;
        }
        *e.Pic = std::move(pic);
    }
    return problems;
}

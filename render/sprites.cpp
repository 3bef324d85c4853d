#include "render/sprites.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "render/embedded_xpms.h"

namespace GFX {
Surface h1M;
Surface h1Sbr;
Surface h1SMon;
Surface h1Sgr;
Surface Picture1;
Surface h2Sbr;
Surface h2SMon;
Surface h2Sgr;
Surface c1M;
Surface c1S;
Surface c2M;
Surface c2S;
Surface c3M;
Surface c3S;
Surface c4M;
Surface c4S;
Surface i1M;
Surface i1S;
Surface i2M;
Surface i2S;
Surface i3M;
Surface i3S;
Surface i4M;
Surface i4S;
Surface rT4M;
Surface rT4s;
Surface rT1M;
Surface rT1s;
Surface rC3M;
Surface rC3s;
Surface rC4M;
Surface rC4s;
Surface rLRM;
Surface rLRs;
Surface rT2M;
Surface rT2s;
Surface rT3M;
Surface rT3s;
Surface rC1M;
Surface rC1s;
Surface rC2M;
Surface rC2s;
Surface rUDM;
Surface rUDs;
Surface RoadIm;
Surface RoadIs;
Surface BR1M;
Surface BR1s;
Surface BR2M;
Surface BR2s;
Surface BR3M;
Surface BR3s;
Surface BR4M;
Surface BR4s;
Surface BC1M;
Surface BC1s;
Surface BC2M;
Surface BC2s;
Surface BC3M;
Surface BC3s;
Surface BI1M;
Surface BI1s;
Surface BI2M;
Surface BI2s;
Surface BI3M;
Surface BI3s;
Surface ESM;
Surface ES1;
Surface ES2;
Surface Tree1M;
Surface Tree1sW;
Surface Tree1sSS;
Surface Tree1sF;
Surface Tree1sF2;
Surface Tree2M;
Surface Tree2s;
Surface BusM;
Surface BusS;
Surface cur2M;
Surface CA2;
Surface c31;
Surface c32;
Surface c41;
Surface c42;
Surface curM;
Surface CA1;
Surface C11;
Surface C12;
Surface C21;
Surface C22;
Surface BirdM1;
Surface BirdM2;
Surface BirdM3;
Surface LBLPPOP;
Surface LBLLYI;
Surface AppIcon;
Surface GC1[6];
Surface Turf[5];
}  // namespace GFX

const std::vector<SpriteEntry>& SpriteCatalogue() {
    static const std::vector<SpriteEntry> entries = {
        {"h1M", "h1M", &GFX::h1M, 13, 14, SpriteRole::Mask, nullptr},
        {"h1Sbr", "h1Sbr", &GFX::h1Sbr, 13, 14, SpriteRole::Colour, "h1M"},
        {"h1SMon", "h1SMon", &GFX::h1SMon, 13, 14, SpriteRole::Colour, "h1M"},
        {"h1Sgr", "h1Sgr", &GFX::h1Sgr, 13, 14, SpriteRole::Colour, "h1M"},
        {"Picture1", "Picture1", &GFX::Picture1, 13, 13, SpriteRole::Mask, nullptr},
        {"h2Sbr", "h2Sbr", &GFX::h2Sbr, 13, 13, SpriteRole::Colour, "Picture1"},
        {"h2SMon", "h2SMon", &GFX::h2SMon, 13, 13, SpriteRole::Colour, "Picture1"},
        {"h2Sgr", "h2Sgr", &GFX::h2Sgr, 13, 13, SpriteRole::Colour, "Picture1"},
        {"c1M", "c1M", &GFX::c1M, 13, 14, SpriteRole::Mask, nullptr},
        {"c1S", "c1S", &GFX::c1S, 13, 14, SpriteRole::Colour, "c1M"},
        {"c2M", "c2M", &GFX::c2M, 13, 14, SpriteRole::Mask, nullptr},
        {"c2S", "c2S", &GFX::c2S, 13, 14, SpriteRole::Colour, "c2M"},
        {"c3M", "c3M", &GFX::c3M, 13, 14, SpriteRole::Mask, nullptr},
        {"c3S", "c3S", &GFX::c3S, 13, 14, SpriteRole::Colour, "c3M"},
        {"c4M", "c4M", &GFX::c4M, 13, 14, SpriteRole::Mask, nullptr},
        {"c4S", "c4S", &GFX::c4S, 13, 14, SpriteRole::Colour, "c4M"},
        {"i1M", "i1M", &GFX::i1M, 13, 13, SpriteRole::Mask, nullptr},
        {"i1S", "i1S", &GFX::i1S, 13, 13, SpriteRole::Colour, "i1M"},
        {"i2M", "i2M", &GFX::i2M, 13, 13, SpriteRole::Mask, nullptr},
        {"i2S", "i2S", &GFX::i2S, 13, 13, SpriteRole::Colour, "i2M"},
        {"i3M", "i3M", &GFX::i3M, 13, 13, SpriteRole::Mask, nullptr},
        {"i3S", "i3S", &GFX::i3S, 13, 13, SpriteRole::Colour, "i3M"},
        {"i4M", "i4M", &GFX::i4M, 13, 13, SpriteRole::Mask, nullptr},
        {"i4S", "i4S", &GFX::i4S, 13, 13, SpriteRole::Colour, "i4M"},
        {"rT4M", "rT4M", &GFX::rT4M, 13, 13, SpriteRole::Mask, nullptr},
        {"rT4s", "rT4s", &GFX::rT4s, 13, 13, SpriteRole::Colour, "rT4M"},
        {"rT1M", "rT1M", &GFX::rT1M, 13, 13, SpriteRole::Mask, nullptr},
        {"rT1s", "rT1s", &GFX::rT1s, 13, 13, SpriteRole::Colour, "rT1M"},
        {"rC3M", "rC3M", &GFX::rC3M, 13, 13, SpriteRole::Mask, nullptr},
        {"rC3s", "rC3s", &GFX::rC3s, 13, 13, SpriteRole::Colour, "rC3M"},
        {"rC4M", "rC4M", &GFX::rC4M, 13, 13, SpriteRole::Mask, nullptr},
        {"rC4s", "rC4s", &GFX::rC4s, 13, 13, SpriteRole::Colour, "rC4M"},
        {"rLRM", "rLRM", &GFX::rLRM, 13, 13, SpriteRole::Mask, nullptr},
        {"rLRs", "rLRs", &GFX::rLRs, 13, 13, SpriteRole::Colour, "rLRM"},
        {"rT2M", "rT2M", &GFX::rT2M, 13, 13, SpriteRole::Mask, nullptr},
        {"rT2s", "rT2s", &GFX::rT2s, 13, 13, SpriteRole::Colour, "rT2M"},
        {"rT3M", "rT3M", &GFX::rT3M, 13, 13, SpriteRole::Mask, nullptr},
        {"rT3s", "rT3s", &GFX::rT3s, 13, 13, SpriteRole::Colour, "rT3M"},
        {"rC1M", "rC1M", &GFX::rC1M, 13, 13, SpriteRole::Mask, nullptr},
        {"rC1s", "rC1s", &GFX::rC1s, 13, 13, SpriteRole::Colour, "rC1M"},
        {"rC2M", "rC2M", &GFX::rC2M, 13, 13, SpriteRole::Mask, nullptr},
        {"rC2s", "rC2s", &GFX::rC2s, 13, 13, SpriteRole::Colour, "rC2M"},
        {"rUDM", "rUDM", &GFX::rUDM, 13, 13, SpriteRole::Mask, nullptr},
        {"rUDs", "rUDs", &GFX::rUDs, 13, 13, SpriteRole::Colour, "rUDM"},
        {"RoadIm", "RoadIm", &GFX::RoadIm, 16, 16, SpriteRole::Mask, nullptr},
        {"RoadIs", "RoadIs", &GFX::RoadIs, 16, 16, SpriteRole::Colour, "RoadIm"},
        {"BR1M", "BR1M", &GFX::BR1M, 26, 27, SpriteRole::Mask, nullptr},
        {"BR1s", "BR1s", &GFX::BR1s, 26, 27, SpriteRole::Colour, "BR1M"},
        {"BR2M", "BR2M", &GFX::BR2M, 26, 27, SpriteRole::Mask, nullptr},
        {"BR2s", "BR2s", &GFX::BR2s, 26, 27, SpriteRole::Colour, "BR2M"},
        {"BR3M", "BR3M", &GFX::BR3M, 26, 27, SpriteRole::Mask, nullptr},
        {"BR3s", "BR3s", &GFX::BR3s, 26, 27, SpriteRole::Colour, "BR3M"},
        {"BR4M", "BR4M", &GFX::BR4M, 26, 26, SpriteRole::Mask, nullptr},
        {"BR4s", "BR4s", &GFX::BR4s, 26, 26, SpriteRole::Colour, "BR4M"},
        {"BC1M", "BC1M", &GFX::BC1M, 26, 27, SpriteRole::Mask, nullptr},
        {"BC1s", "BC1s", &GFX::BC1s, 26, 27, SpriteRole::Colour, "BC1M"},
        {"BC2M", "BC2M", &GFX::BC2M, 26, 27, SpriteRole::Mask, nullptr},
        {"BC2s", "BC2s", &GFX::BC2s, 26, 27, SpriteRole::Colour, "BC2M"},
        {"BC3M", "BC3M", &GFX::BC3M, 26, 27, SpriteRole::Mask, nullptr},
        {"BC3s", "BC3s", &GFX::BC3s, 26, 27, SpriteRole::Colour, "BC3M"},
        {"BI1M", "BI1M", &GFX::BI1M, 26, 27, SpriteRole::Mask, nullptr},
        {"BI1s", "BI1s", &GFX::BI1s, 26, 27, SpriteRole::Colour, "BI1M"},
        {"BI2M", "BI2M", &GFX::BI2M, 26, 27, SpriteRole::Mask, nullptr},
        {"BI2s", "BI2s", &GFX::BI2s, 26, 27, SpriteRole::Colour, "BI2M"},
        {"BI3M", "BI3M", &GFX::BI3M, 26, 27, SpriteRole::Mask, nullptr},
        {"BI3s", "BI3s", &GFX::BI3s, 26, 27, SpriteRole::Colour, "BI3M"},
        {"ESM", "ESM", &GFX::ESM, 26, 27, SpriteRole::Mask, nullptr},
        {"ES1", "ES1", &GFX::ES1, 26, 27, SpriteRole::Colour, "ESM"},
        {"ES2", "ES2", &GFX::ES2, 26, 27, SpriteRole::Colour, "ESM"},
        {"Tree1M", "Tree1M", &GFX::Tree1M, 13, 13, SpriteRole::Mask, nullptr},
        {"Tree1sW", "Tree1sW", &GFX::Tree1sW, 13, 13, SpriteRole::Colour, "Tree1M"},
        {"Tree1sSS", "Tree1sSS", &GFX::Tree1sSS, 13, 13, SpriteRole::Colour, "Tree1M"},
        {"Tree1sF", "Tree1sF", &GFX::Tree1sF, 13, 13, SpriteRole::Colour, "Tree1M"},
        {"Tree1sF2", "Tree1sF2", &GFX::Tree1sF2, 13, 13, SpriteRole::Colour, "Tree1M"},
        {"Tree2M", "Tree2M", &GFX::Tree2M, 13, 13, SpriteRole::Mask, nullptr},
        {"Tree2s", "Tree2s", &GFX::Tree2s, 13, 13, SpriteRole::Colour, "Tree2M"},
        {"BusM", "BusM", &GFX::BusM, 13, 13, SpriteRole::Mask, nullptr},
        {"BusS", "BusS", &GFX::BusS, 13, 13, SpriteRole::Colour, "BusM"},
        {"GC1(3)", "GC1_3", &GFX::GC1[3], 13, 13, SpriteRole::Mask, nullptr},
        {"GC1(4)", "GC1_4", &GFX::GC1[4], 13, 13, SpriteRole::Mask, nullptr},
        {"GC1(5)", "GC1_5", &GFX::GC1[5], 13, 13, SpriteRole::Mask, nullptr},
        {"GC1(0)", "GC1_0", &GFX::GC1[0], 13, 13, SpriteRole::Colour, "GC1(5)"},
        {"GC1(1)", "GC1_1", &GFX::GC1[1], 13, 13, SpriteRole::Colour, "GC1(4)"},
        {"GC1(2)", "GC1_2", &GFX::GC1[2], 13, 13, SpriteRole::Colour, "GC1(3)"},
        {"cur2M", "cur2M", &GFX::cur2M, 15, 15, SpriteRole::Mask, nullptr},
        {"CA2", "CA2", &GFX::CA2, 15, 15, SpriteRole::Colour, "cur2M"},
        {"c31", "c31", &GFX::c31, 15, 15, SpriteRole::Colour, "cur2M"},
        {"c32", "c32", &GFX::c32, 15, 15, SpriteRole::Colour, "cur2M"},
        {"c41", "c41", &GFX::c41, 15, 15, SpriteRole::Colour, "cur2M"},
        {"c42", "c42", &GFX::c42, 15, 15, SpriteRole::Colour, "cur2M"},
        {"curM", "curM", &GFX::curM, 29, 29, SpriteRole::Mask, nullptr},
        {"CA1", "CA1", &GFX::CA1, 29, 29, SpriteRole::Colour, "curM"},
        {"C11", "C11", &GFX::C11, 29, 29, SpriteRole::Colour, "curM"},
        {"C12", "C12", &GFX::C12, 29, 29, SpriteRole::Colour, "curM"},
        {"C21", "C21", &GFX::C21, 29, 29, SpriteRole::Colour, "curM"},
        {"C22", "C22", &GFX::C22, 29, 29, SpriteRole::Colour, "curM"},
        {"BirdM1", "BirdM1", &GFX::BirdM1, 7, 6, SpriteRole::Mask, nullptr},
        {"BirdM2", "BirdM2", &GFX::BirdM2, 7, 6, SpriteRole::Mask, nullptr},
        {"BirdM3", "BirdM3", &GFX::BirdM3, 7, 6, SpriteRole::Mask, nullptr},
        {"LBLPPOP", "LBLPPOP", &GFX::LBLPPOP, 50, 14, SpriteRole::Picture, nullptr},
        {"LBLLYI", "LBLLYI", &GFX::LBLLYI, 85, 30, SpriteRole::Picture, nullptr},
        {"AppIcon", "AppIcon", &GFX::AppIcon, 32, 32, SpriteRole::Picture, nullptr},
    };
    return entries;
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
    const size_t hash = text.rfind('#');
    if (hash == std::string_view::npos || text.size() - hash != 7) return -1;
    uint32_t rgb = 0;
    for (size_t i = hash + 1; i < text.size(); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) return -1;
        rgb = rgb * 16 + static_cast<uint32_t>(d);
    }
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<int64_t>(r | (g << 8) | (b << 16));
}

}  // namespace

bool ParseXpm(const char* const* xpm, int lines, Surface& out) {
    if (xpm == nullptr || lines < 1) return false;
    int w = 0, h = 0, colours = 0, cpp = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &colours, &cpp) != 4) return false;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || colours <= 0 || cpp != 1) return false;
    if (lines < 1 + colours + h) return false;
    int64_t table[256];
    for (auto& t : table) t = -1;
    for (int i = 0; i < colours; ++i) {
        const std::string_view line = xpm[1 + i];
        if (line.empty()) return false;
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
            problems.push_back(e.Name);
            *e.Pic = MakeSurface(e.W, e.H, e.Role == SpriteRole::Mask ? White : Black);
            continue;
        }
        *e.Pic = std::move(pic);
    }
    return problems;
}

// Developer tool, not part of the game: draws every sprite of the catalogue at
// 4x zoom into one PNG, each colour sprite also cut into a patch of land with
// its mask, followed by a small town in all four seasons laid out the way the
// tile layers draw it, so joins between neighbouring pieces can be judged.
//
// Usage: contact_sheet out.png
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "render/sprites.h"

namespace {

constexpr int Zoom = 4;
constexpr int Gap = 8;
constexpr int LabelH = 14;
constexpr int SheetW = 1500;

const SpriteEntry* Find(const char* name) {
    for (const SpriteEntry& e : SpriteCatalogue()) {
        if (std::strcmp(e.Name, name) == 0) return &e;
    }
    return nullptr;
}

// Land similar to the game's: per pixel one of the season's three colours or
// the light-grey background (0x00BBGGRR, as in the game).
Surface Land(int w, int h, int season, uint32_t seed) {
    static const uint32_t colours[5][3] = {{0, 0, 0},
                                           {0xFFFFFF, 0xE0E0E0, 0xFFFFC0},
                                           {0x8080FF, 0x008000, 0x00C000},
                                           {0x00C000, 0x008000, 0x004000},
                                           {0x0077B2, 0x009DD5, 0x005BBD}};
    Surface s = MakeSurface(w, h, ButtonFace);
    uint32_t r = seed * 2654435761u + 12345u;
    for (uint32_t& p : s.Px) {
        r = r * 1103515245u + 12345u;
        const int a = static_cast<int>((r >> 16) % 6);  // 0: background 1/6, 3: 1/6
        const int pick = a == 0 ? 0 : a <= 2 ? 1 : a <= 4 ? 2 : 3;
        if (pick > 0) p = colours[season][pick - 1];
    }
    return s;
}

// The composite that the screen shows: land AND mask, then OR colour.
Surface OnLand(const Surface& mask, const Surface& colour, int season) {
    Surface s = Land(std::max(mask.W, colour.W), std::max(mask.H, colour.H), season, 7);
    BitBlt(s, 0, 0, s.W, s.H, mask, 0, 0, SRCAND);
    BitBlt(s, 0, 0, s.W, s.H, colour, 0, 0, SRCPAINT);
    return s;
}

QImage ToImage(const Surface& s) {
    QImage img(s.W, s.H, QImage::Format_RGB32);
    for (int y = 0; y < s.H; ++y) {
        for (int x = 0; x < s.W; ++x) {
            const uint32_t c = s.At(x, y);  // 0x00BBGGRR
            img.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    }
    return img;
}

void DrawZoomed(QPainter& p, int x, int y, const Surface& s) {
    p.drawImage(QRect(x, y, s.W * Zoom, s.H * Zoom), ToImage(s));
}

// A small town as tile kinds (with Style / AltStyle where the picture depends
// on it); -1 is free land, 200 a structure part of a 2 x 2 building.
struct Cell {
    int Kind = -1, Style = 0;
};
constexpr int TownCols = 14, TownRows = 8;
using Town = std::vector<std::vector<Cell>>;  // [col][row]

Town MakeTown() {
    Town t(TownCols, std::vector<Cell>(TownRows));
    const int roads[5][7] = {{12, 14, 10, 14, 20, 14, 13},
                             {19, -1, 19, -1, 19, -1, 19},
                             {15, 14, 20, 14, 16, 14, 11},
                             {19, -1, 19, -1, -1, -1, 19},
                             {17, 14, 16, 14, 14, 14, 18}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) t[c + 1][r + 1].Kind = roads[r][c];
    }
    t[2][2] = {0, 1}, t[4][2] = {2}, t[6][2] = {6};
    t[2][4] = {1, 1}, t[4][4] = {4}, t[5][4] = {33, 1}, t[6][4] = {35};
    const Cell row6[TownCols] = {{0, 0}, {0, 2}, {1, 0}, {1, 2}, {3},     {5},     {7},
                                 {8},    {9},    {33, 0}, {34}, {36, 1}, {36, 2}, {36, 0}};
    for (int c = 0; c < TownCols; ++c) t[c][6] = row6[c];
    auto big = [&t](int c, int r, int kind) {
        t[c][r] = {kind};
        t[c + 1][r] = t[c][r + 1] = t[c + 1][r + 1] = {200};
    };
    big(9, 1, 21), big(11, 1, 25), big(9, 3, 31), big(11, 3, 28);
    t[9][5] = {34}, t[10][5] = {33, 1}, t[11][5] = {36, 0}, t[12][5] = {35};
    return t;
}

// The mask and colour pictures of a cell, as the tile layers choose them.
std::pair<const char*, const char*> Pictures(const Cell& cell, int season) {
    static const char* const roads[10][2] = {
        {"rT4M", "rT4s"}, {"rT1M", "rT1s"}, {"rC3M", "rC3s"}, {"rC4M", "rC4s"}, {"rLRM", "rLRs"},
        {"rT2M", "rT2s"}, {"rT3M", "rT3s"}, {"rC1M", "rC1s"}, {"rC2M", "rC2s"}, {"rUDM", "rUDs"}};
    static const char* const small[10][2] = {{"h1M", nullptr}, {"Picture1", nullptr},
                                             {"c1M", "c1S"},   {"c2M", "c2S"},
                                             {"c3M", "c3S"},   {"c4M", "c4S"},
                                             {"i1M", "i1S"},   {"i2M", "i2S"},
                                             {"i3M", "i3S"},   {"i4M", "i4S"}};
    static const char* const big[12][2] = {
        {"BR1M", "BR1s"}, {"BR2M", "BR2s"}, {"BR3M", "BR3s"}, {"BR4M", "BR4s"},
        {"BC1M", "BC1s"}, {"BC2M", "BC2s"}, {"BC3M", "BC3s"}, {"BI1M", "BI1s"},
        {"BI2M", "BI2s"}, {"BI3M", "BI3s"}, {"ESM", "ES1"},   {"ESM", "ES2"}};
    static const char* const houses[2][3] = {{"h1Sbr", "h1SMon", "h1Sgr"},
                                             {"h2Sbr", "h2SMon", "h2Sgr"}};
    const int k = cell.Kind;
    if (k == 0 || k == 1) return {small[k][0], houses[k][cell.Style]};
    if (k >= 2 && k <= 9) return {small[k][0], small[k][1]};
    if (k >= 10 && k <= 19) return {roads[k - 10][0], roads[k - 10][1]};
    if (k == 20) return {"RoadIm", "RoadIs"};
    if (k >= 21 && k <= 32) return {big[k - 21][0], big[k - 21][1]};
    if (k == 33) {
        const char* tree = season == 1   ? "Tree1sW"
                           : season <= 3 ? "Tree1sSS"
                           : cell.Style == 1 ? "Tree1sF"
                                             : "Tree1sF2";
        return {"Tree1M", tree};
    }
    if (k == 34) return {"Tree2M", "Tree2s"};
    if (k == 35) return {"BusM", "BusS"};
    if (k == 36) {
        static const char* const golf[3][2] = {
            {"GC1(5)", "GC1(0)"}, {"GC1(4)", "GC1(1)"}, {"GC1(3)", "GC1(2)"}};
        return {golf[cell.Style][0], golf[cell.Style][1]};
    }
    return {nullptr, nullptr};
}

// Lays the town into a mask layer and a colour layer column by column, top to
// bottom, each picture whole from its cell's corner (the crossing 3 pixels up
// and left, then its road neighbours to the left and above drawn again), and
// shows the layers over the season's land.
Surface DrawTown(const Town& town, int season) {
    Surface masks = MakeSurface(TownCols * 13, TownRows * 13, White);
    Surface colours = MakeSurface(TownCols * 13, TownRows * 13, Black);
    auto put = [&](const Cell& cell, int x, int y) {
        const auto [m, c] = Pictures(cell, season);
        if (m == nullptr) return;
        const Surface& mask = *Find(m)->Pic;
        const Surface& colour = *Find(c)->Pic;
        BitBlt(masks, x, y, mask.W, mask.H, mask, 0, 0, SRCCOPY);
        BitBlt(colours, x, y, colour.W, colour.H, colour, 0, 0, SRCCOPY);
    };
    auto isRoad = [](const Cell& cell) { return cell.Kind >= 10 && cell.Kind <= 19; };
    for (int c = 0; c < TownCols; ++c) {
        for (int r = 0; r < TownRows; ++r) {
            const Cell& cell = town[c][r];
            if (cell.Kind == -1) {
                const Surface white = MakeSurface(13, 13, White), black = MakeSurface(13, 13, Black);
                BitBlt(masks, 13 * c, 13 * r, 13, 13, white, 0, 0, SRCCOPY);
                BitBlt(colours, 13 * c, 13 * r, 13, 13, black, 0, 0, SRCCOPY);
            } else if (cell.Kind == 20) {
                put(cell, 13 * c - 3, 13 * r - 3);
                if (c >= 1 && isRoad(town[c - 1][r])) put(town[c - 1][r], 13 * (c - 1), 13 * r);
                if (r >= 1 && isRoad(town[c][r - 1])) put(town[c][r - 1], 13 * c, 13 * (r - 1));
            } else {
                put(cell, 13 * c, 13 * r);
            }
        }
    }
    Surface land = MakeSurface(masks.W, masks.H, White);
    for (int c = 0; c < TownCols; ++c) {
        for (int r = 0; r < TownRows; ++r) {
            const Surface swatch = Land(13, 13, season, static_cast<uint32_t>((c * 7 + r * 3) % 9));
            BitBlt(land, 13 * c, 13 * r, 13, 13, swatch, 0, 0, SRCCOPY);
        }
    }
    BitBlt(land, 0, 0, land.W, land.H, masks, 0, 0, SRCAND);
    BitBlt(land, 0, 0, land.W, land.H, colours, 0, 0, SRCPAINT);
    return land;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contact_sheet out.png\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    const std::vector<std::string> problems = LoadSprites();
    for (const std::string& name : problems) std::fprintf(stderr, "problem: %s\n", name.c_str());

    // Lay out one block per picture: the picture, and for a colour sprite its
    // mask's cut-out on summer land beside it.
    struct Block {
        int X, Y;
        const SpriteEntry* E;
        Surface Composite;
    };
    QFont font;
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    auto label = [](const SpriteEntry& e) {
        return QString("%1 %2x%3").arg(e.Name).arg(e.W).arg(e.H);
    };
    std::vector<Block> blocks;
    int x = Gap, y = Gap, rowH = 0;
    for (const SpriteEntry& e : SpriteCatalogue()) {
        Block b{0, 0, &e, {}};
        int w = e.W * Zoom;
        int h = e.H * Zoom;
        if (e.Role == SpriteRole::Colour) {
            b.Composite = OnLand(*Find(e.MaskName)->Pic, *e.Pic, 3);
            w += Gap / 2 + b.Composite.W * Zoom;
            h = std::max(h, b.Composite.H * Zoom);
        }
        w = std::max(w, metrics.horizontalAdvance(label(e)));
        if (x + w > SheetW - Gap) x = Gap, y += rowH + LabelH + Gap, rowH = 0;
        b.X = x, b.Y = y;
        blocks.push_back(std::move(b));
        x += w + Gap;
        rowH = std::max(rowH, h);
    }
    const int townY = y + rowH + LabelH + 2 * Gap;
    const Town town = MakeTown();
    const int townW = TownCols * 13 * Zoom, townH = TownRows * 13 * Zoom;
    const int sheetH = townY + 2 * (townH + LabelH + Gap);

    QImage sheet(SheetW, sheetH, QImage::Format_RGB32);
    sheet.fill(QColor(64, 64, 72));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    p.setFont(font);
    for (const Block& b : blocks) {
        p.drawText(b.X, b.Y + LabelH - 3, label(*b.E));
        DrawZoomed(p, b.X, b.Y + LabelH, *b.E->Pic);
        if (b.E->Role == SpriteRole::Colour) {
            DrawZoomed(p, b.X + b.E->W * Zoom + Gap / 2, b.Y + LabelH, b.Composite);
        }
    }
    static const char* const seasons[5] = {"", "winter", "spring", "summer", "fall"};
    for (int s = 1; s <= 4; ++s) {
        const int tx = Gap + ((s - 1) % 2) * (townW + Gap);
        const int ty = townY + ((s - 1) / 2) * (townH + LabelH + Gap);
        p.drawText(tx, ty + LabelH - 3, QString("town in ") + seasons[s]);
        DrawZoomed(p, tx, ty + LabelH, DrawTown(town, s));
    }
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return problems.empty() ? 0 : 1;
}

// Developer tool, not part of the game: draws every sprite of the catalogue at
// 4x zoom into one PNG, each colour sprite also cut into a patch of land with
// its mask, then the palette's button faces, and a small town in all four
// seasons drawn by the game's own tile layers, so joins between neighbouring
// pieces can be judged.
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
#include <vector>

#include "core/state.h"
#include "desktop/image.h"
#include "game/startup.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/terrain.h"
#include "render/tiles.h"
#include "ui/palette.h"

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

// The composite that the screen shows: the game's summer land AND mask, then
// OR colour.
Surface OnLand(const Surface& mask, const Surface& colour) {
    Surface s = MakeSurface(std::max(mask.W, colour.W), std::max(mask.H, colour.H), White);
    BitBlt(s, 0, 0, s.W, s.H, GFX::Turf[3], 0, 0, SRCCOPY);
    BitBlt(s, 0, 0, s.W, s.H, mask, 0, 0, SRCAND);
    BitBlt(s, 0, 0, s.W, s.H, colour, 0, 0, SRCPAINT);
    return s;
}

void DrawZoomed(QPainter& p, int x, int y, const Surface& s) {
    p.drawImage(QRect(x, y, s.W * Zoom, s.H * Zoom),
                ToQImage(Game::Picture{s.W, s.H, s.Px.data()}));
}

// A small town in the top-left corner of the map: every road piece, every
// small picture and a few big buildings. Kind -1 leaves the cell free.
constexpr int TownCols = 14, TownRows = 8;

void BuildTown() {
    auto set = [](int c, int r, int kind, int style = 0) {
        Tile& t = Map(c, r);
        t.Kind = static_cast<int16_t>(kind < 0 ? KindFree : kind);
        t.Style = t.AltStyle = static_cast<int16_t>(style);
    };
    const int roads[5][7] = {{12, 14, 10, 14, 20, 14, 13},
                             {19, -1, 19, -1, 19, -1, 19},
                             {15, 14, 20, 14, 16, 14, 11},
                             {19, -1, 19, -1, -1, -1, 19},
                             {17, 14, 16, 14, 14, 14, 18}};
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) set(c + 1, r + 1, roads[r][c]);
    }
    set(2, 2, 0, 1), set(4, 2, 2), set(6, 2, 6);
    set(2, 4, 1, 1), set(4, 4, 4), set(5, 4, 33, 1), set(6, 4, 35);
    const int row6[TownCols][2] = {{0, 0}, {0, 2}, {1, 0},  {1, 2},  {3, 0},  {5, 0},  {7, 0},
                                   {8, 0}, {9, 0}, {33, 0}, {34, 0}, {36, 1}, {36, 2}, {36, 0}};
    for (int c = 0; c < TownCols; ++c) set(c, 6, row6[c][0], row6[c][1]);
    auto big = [&set](int c, int r, int kind) {
        set(c, r, kind);
        set(c + 1, r, KindStructure), set(c, r + 1, KindStructure);
        set(c + 1, r + 1, KindStructure);
    };
    big(9, 1, 21), big(11, 1, 25), big(9, 3, 31), big(11, 3, 28);
    set(9, 5, 34), set(10, 5, 33, 1), set(11, 5, 36, 0), set(12, 5, 35);
}

// The town as a frame of the given season shows it: land AND mask layer, OR
// colour layer, both layers drawn by the game's own tile renderer.
Surface DrawTown(int season) {
    Season = static_cast<int16_t>(season);
    RenderTiles();
    Surface s = MakeSurface(TownCols * CellPx, TownRows * CellPx, White);
    BitBlt(s, 0, 0, s.W, s.H, GFX::Turf[season], 0, 0, SRCCOPY);
    BitBlt(s, 0, 0, s.W, s.H, BGPB2, 0, 0, SRCAND);
    BitBlt(s, 0, 0, s.W, s.H, BGPB, 0, 0, SRCPAINT);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: contact_sheet out.png\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    // The game's own start: surfaces, pictures, a fresh map and its land.
    CreateSurfaces();
    const std::vector<std::string> problems = LoadSprites();
    for (const std::string& name : problems) std::fprintf(stderr, "problem: %s\n", name.c_str());
    NewCity();
    GenerateTURF();
    ComposeTurf();
    BuildTown();
    DrawSelectors();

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
            b.Composite = OnLand(*Find(e.MaskName)->Pic, *e.Pic);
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
    // Then the palette's button faces, as the window shows them.
    y += rowH + LabelH + 2 * Gap;
    x = Gap, rowH = 0;
    int buttonX[SelectorCount], buttonY[SelectorCount];
    for (int i = 0; i < SelectorCount; ++i) {
        const int w = Selector[i].W * Zoom;
        if (x + w > SheetW - Gap) x = Gap, y += rowH + Gap, rowH = 0;
        buttonX[i] = x, buttonY[i] = y + LabelH;
        x += w + Gap;
        rowH = std::max(rowH, Selector[i].H * Zoom);
    }
    const int townY = y + rowH + LabelH + 2 * Gap;
    const int townW = TownCols * CellPx * Zoom, townH = TownRows * CellPx * Zoom;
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
    p.drawText(Gap, buttonY[0] - 3, "palette");
    for (int i = 0; i < SelectorCount; ++i) DrawZoomed(p, buttonX[i], buttonY[i], Selector[i]);
    static const char* const seasons[5] = {"", "winter", "spring", "summer", "fall"};
    for (int s = 1; s <= 4; ++s) {
        const int tx = Gap + ((s - 1) % 2) * (townW + Gap);
        const int ty = townY + ((s - 1) / 2) * (townH + LabelH + Gap);
        p.drawText(tx, ty + LabelH - 3, QString("town in ") + seasons[s]);
        DrawZoomed(p, tx, ty + LabelH, DrawTown(s));
    }
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return problems.empty() ? 0 : 1;
}

#include "render/tiles.h"

#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"

namespace {

// How one cell is drawn into the layers: the mask into BGPB2, then the colour
// sprite into BGPB, each as a rectangle from its picture's top-left.
struct TileDraw {
    const Surface* Mask = nullptr;    // null: the cell draws nothing
    const Surface* Colour = nullptr;  // null: the mask alone
    int MaskW = 0, MaskH = 0;
    int ColourW = 0, ColourH = 0;
    int Dx = 0, Dy = 0;  // offset of the pictures from the cell's top-left
};

// The crossing's pictures reach this many pixels into the cells left and above.
constexpr int CrossingEdge = 3;

constexpr const Surface* HouseColours[2][3] = {
    {&GFX::h1Sbr, &GFX::h1SMon, &GFX::h1Sgr},
    {&GFX::h2Sbr, &GFX::h2SMon, &GFX::h2Sgr},
};
// Kinds 2..9: shops, then works.
constexpr const Surface* SmallMasks[8] = {&GFX::c1M, &GFX::c2M, &GFX::c3M, &GFX::c4M,
                                          &GFX::i1M, &GFX::i2M, &GFX::i3M, &GFX::i4M};
constexpr const Surface* SmallColours[8] = {&GFX::c1S, &GFX::c2S, &GFX::c3S, &GFX::c4S,
                                            &GFX::i1S, &GFX::i2S, &GFX::i3S, &GFX::i4S};
// Kinds 10..19.
constexpr const Surface* RoadMasks[10] = {&GFX::rT4M, &GFX::rT1M, &GFX::rC3M, &GFX::rC4M,
                                          &GFX::rLRM, &GFX::rT2M, &GFX::rT3M, &GFX::rC1M,
                                          &GFX::rC2M, &GFX::rUDM};
constexpr const Surface* RoadColours[10] = {&GFX::rT4s, &GFX::rT1s, &GFX::rC3s, &GFX::rC4s,
                                            &GFX::rLRs, &GFX::rT2s, &GFX::rT3s, &GFX::rC1s,
                                            &GFX::rC2s, &GFX::rUDs};
// Kinds 21..32: the 2 x 2 buildings.
constexpr const Surface* BigMasks[12] = {&GFX::BR1M, &GFX::BR2M, &GFX::BR3M, &GFX::BR4M,
                                         &GFX::BC1M, &GFX::BC2M, &GFX::BC3M, &GFX::BI1M,
                                         &GFX::BI2M, &GFX::BI3M, &GFX::ESM,  &GFX::ESM};
constexpr const Surface* BigColours[12] = {&GFX::BR1s, &GFX::BR2s, &GFX::BR3s, &GFX::BR4s,
                                           &GFX::BC1s, &GFX::BC2s, &GFX::BC3s, &GFX::BI1s,
                                           &GFX::BI2s, &GFX::BI3s, &GFX::ES1,  &GFX::ES2};

TileDraw RoadDraw(int kind) {
    return {RoadMasks[kind - 10], RoadColours[kind - 10], 13, 14, 13, 14};
}

TileDraw TreeDraw(int16_t style) {
    TileDraw d{&GFX::Tree1M, nullptr, 26, 27, 13, 13};
    switch (Season) {
        case 1:
            d.Colour = &GFX::Tree1sW;
            break;
        case 2:
        case 3:
            d.Colour = &GFX::Tree1sSS;
            break;
        case 4:
            if (style == 1) {
                d.Colour = &GFX::Tree1sF;
            } else {
                d.Colour = &GFX::Tree1sF2;
                d.ColourH = 14;
            }
            break;
        default:
            break;  // no season: the mask alone
    }
    return d;
}

TileDraw DrawOf(const Tile& t) {
    const int k = t.Kind;
    if (k == 0 || k == 1) {
        // A style from a damaged file gets the house's mask but no colours.
        const Surface* colour = t.Style >= 0 && t.Style <= 2 ? HouseColours[k][t.Style] : nullptr;
        return k == 0 ? TileDraw{&GFX::h1M, colour, 13, 14, 13, 14}
                      : TileDraw{&GFX::Picture1, colour, 13, 13, 13, 13};
    }
    if (k >= 2 && k <= 9) return {SmallMasks[k - 2], SmallColours[k - 2], 13, 14, 13, 14};
    if (IsRoadPieceKind(k)) return RoadDraw(k);
    if (k == KindCrossing)
        return {&GFX::RoadIm, &GFX::RoadIs, 26, 16, 26, 16, -CrossingEdge, -CrossingEdge};
    if (IsBigKind(k)) return {BigMasks[k - 21], BigColours[k - 21], 29, 29, 29, 29};
    if (k == 33) return TreeDraw(t.Style);
    if (k == 34) return {&GFX::Tree2M, &GFX::Tree2s, 26, 27, 13, 13};
    if (k == 35) return {&GFX::BusM, &GFX::BusS, 26, 27, 13, 13};
    if (k == 36) {
        const int a = t.AltStyle;
        if (a < 0 || a > 2) return {};
        return {&GFX::GC1[5 - a], &GFX::GC1[a], 13, 13, 13, 13};
    }
    if (k == KindFree) return {&Blank, &BlackBird, 13, 13, 13, 13};
    return {};  // structure parts and unknown kinds keep the old layer pixels
}

void DrawIntoLayers(const TileDraw& d, int x, int y) {
    if (d.Mask == nullptr) return;
    BitBlt(BGPB2, x + d.Dx, y + d.Dy, d.MaskW, d.MaskH, *d.Mask, 0, 0, SRCCOPY);
    if (d.Colour != nullptr)
        BitBlt(BGPB, x + d.Dx, y + d.Dy, d.ColourW, d.ColourH, *d.Colour, 0, 0, SRCCOPY);
}

// A crossing's outer strip has just covered 3 columns (or rows) of this cell
// with land; roads get their picture back.
void RestoreBesideCrossing(int c, int r) {
    const Tile* t = CellAt(c, r);
    if (t == nullptr) return;
    const int x = CellPx * c, y = CellPx * r;
    if (IsRoadPieceKind(t->Kind)) {
        DrawIntoLayers(RoadDraw(t->Kind), x, y);
    } else if (t->Kind == KindCrossing) {
        // A crossing beside a crossing gets back only the part of its pictures
        // that covers its own cell: drawing it whole, at its own offset, would
        // strip 3 pixels off its own left and upper neighbours in turn.
        BitBlt(BGPB2, x, y, CellPx, CellPx, GFX::RoadIm, CrossingEdge, CrossingEdge, SRCCOPY);
        BitBlt(BGPB, x, y, CellPx, CellPx, GFX::RoadIs, CrossingEdge, CrossingEdge, SRCCOPY);
    }
}

}  // namespace

void RenderTiles() {
    ++LayersVersion;
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& t = Map(c, r);
            DrawIntoLayers(DrawOf(t), CellPx * c, CellPx * r);
            if (t.Kind == KindCrossing) {
                RestoreBesideCrossing(c - 1, r);
                RestoreBesideCrossing(c, r - 1);
            }
        }
    }
}

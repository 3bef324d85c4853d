#include "render/tiles.h"

#include <array>

#include "core/state.h"
#include "core/tools.h"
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

// Each tool's pictures, looked up in the picture catalogue once: a redraw
// goes over every cell.
struct ResolvedTile {
    const Surface* Masks[3] = {};
    const Surface* Colours[3] = {};
};

const std::array<ResolvedTile, ToolCount>& ResolvedTiles() {
    static const std::array<ResolvedTile, ToolCount> resolved = [] {
        std::array<ResolvedTile, ToolCount> out{};
        for (size_t k = 0; k < Tools.size(); ++k) {
            const TilePicture& p = Tools[k].Tile;
            for (size_t i = 0; i < 3; ++i) {
                if (p.Masks[i] != nullptr) out[k].Masks[i] = SpriteNamed(p.Masks[i]);
                if (p.Colours[i] != nullptr) out[k].Colours[i] = SpriteNamed(p.Colours[i]);
            }
        }
        return out;
    }();
    return resolved;
}

// The tree's colours follow the season; in fall its shape picks one of two.
TileDraw TreeDraw(TileDraw d, int16_t style) {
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
    if (t.Kind == KindFree) return {&Blank, &BlackBird, 13, 13, 13, 13};
    const ToolRow* tool = ToolRowOf(t.Kind);
    // Structure parts and unknown kinds keep the old layer pixels.
    if (tool == nullptr) return {};
    const TilePicture& p = tool->Tile;
    const ResolvedTile& pictures = ResolvedTiles()[static_cast<size_t>(t.Kind)];
    TileDraw d{pictures.Masks[0], pictures.Colours[0], p.MaskW, p.MaskH,
               p.ColourW,         p.ColourH,           p.Dx,    p.Dy};
    switch (p.Variant) {
        case TileVariant::Fixed:
            break;
        case TileVariant::ByStyle:
            // A style from a damaged file gets the mask but no colours.
            d.Colour = t.Style >= 0 && t.Style <= 2 ? pictures.Colours[t.Style] : nullptr;
            break;
        case TileVariant::BySeason:
            return TreeDraw(d, t.Style);
        case TileVariant::ByAltStyle:
            if (t.AltStyle < 0 || t.AltStyle > 2) return {};
            d.Mask = pictures.Masks[t.AltStyle];
            d.Colour = pictures.Colours[t.AltStyle];
            break;
    }
    return d;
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
        DrawIntoLayers(DrawOf(*t), x, y);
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

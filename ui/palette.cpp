/*
 * Paints the tool buttons and keeps the choice of tool. DrawSelectors builds the faces from the
 * Tools table, so the turf and sprite surfaces must exist first. SelectTool sets CurrentTool,
 * whose kind and price the map's mouse code reads, and the text functions word the same table
 * rows.
 */
#include "ui/palette.h"

#include "core/state.h"
#include "core/tools.h"
#include "render/sprites.h"
#include "render/surfaces.h"

Surface Selector[SelectorCount];
int16_t SelectorBorder[SelectorCount];

namespace {

// A button is as big as its tool's face: 2 x 2 buildings 30, the rest 17.
int ButtonSize(int i) {
    return Tools[static_cast<size_t>(i)].Footprint == 2 ? 30 : 17;
}

}  // namespace

void DrawSelectors() {
    // Fall turf under every face: the palette does not follow the seasons.
    for (int i = 0; i < SelectorCount; ++i) {
        const int size = ButtonSize(i);
        // The four 13-pixel tiles cover 26 x 26, so a 30-pixel face keeps a 4-pixel strip of
        // ButtonFace at the right and bottom.
        Selector[i] = MakeSurface(size, size, ButtonFace);
        BitBlt(Selector[i], 0, 0, 13, 13, TURFFall[1], 0, 0, SRCCOPY);
        BitBlt(Selector[i], 13, 0, 13, 13, TURFFall[2], 0, 0, SRCCOPY);
        BitBlt(Selector[i], 0, 13, 13, 13, TURFFall[3], 0, 0, SRCCOPY);
        BitBlt(Selector[i], 13, 13, 13, 13, TURFFall[4], 0, 0, SRCCOPY);
    }
    for (int i = 0; i < SelectorCount; ++i) {
        // One face per button, a typical look of the kind it places.
        const FacePicture& f = Tools[static_cast<size_t>(i)].Face;
        // The mask goes first: AND keeps the turf under its white and blackens the shape, then OR
        // lays the colours into that black.
        BitBlt(Selector[i], f.X, f.Y, f.Size, f.Size, *SpriteNamed(f.Mask), 0, 0, SRCAND);
        BitBlt(Selector[i], f.X, f.Y, f.Size, f.Size, *SpriteNamed(f.Colour), 0, 0, SRCPAINT);
    }
}

void SelectTool(int16_t i) {
    for (int16_t& border : SelectorBorder) border = 0;
    CurrentTool.Kind = i;
    // An index outside the palette leaves no button bordered, though kind and price are still set.
    if (i >= 0 && i < SelectorCount) SelectorBorder[i] = 1;
    CurrentTool.Price = ToolPrice(i);
}

std::string ToolAccessibleName(int16_t i) {
    if (i < 0 || i >= SelectorCount) return {};
    const ToolRow& tool = Tools[static_cast<size_t>(i)];
    std::string text = tool.Name;
    if (tool.Look != nullptr) text.append(", ").append(tool.Look);
    return text.append(", ").append(ToolPriceText(i));
}

std::string ToolName(int16_t i) {
    if (i < 0 || i >= SelectorCount) return {};
    return Tools[static_cast<size_t>(i)].Name;
}

std::string ToolTip(int16_t i) {
    if (i < 0 || i >= SelectorCount) return {};
    std::string text = Tools[static_cast<size_t>(i)].Name;
    return text.append(", ").append(ToolPriceText(i));
}

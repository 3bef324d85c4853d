#include "ui/palette.h"

#include "core/numbers.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"

Surface Selector[SelectorCount];
int16_t SelectorBorder[SelectorCount];

namespace {

struct Face {
    const Surface* Mask;
    const Surface* Colour;
    int X, Y;  // where the sprite sits on the button
    int Size;  // square drawn from the pictures' top-left
};

// One face per button, a typical look of the kind it places, at its place on
// the button.
using namespace GFX;
const Face Faces[SelectorCount] = {
    {&h1M, &h1SMon, 0, 0, 13},      {&Picture1, &h2SMon, 0, 0, 13}, {&c1M, &c1S, 0, 0, 13},
    {&c2M, &c2S, 0, 0, 13},         {&c3M, &c3S, 0, 0, 13},         {&c4M, &c4S, 0, 0, 13},
    {&i1M, &i1S, 0, 0, 13},         {&i2M, &i2S, 0, 0, 13},         {&i3M, &i3S, 0, 0, 13},
    {&i4M, &i4S, 0, 0, 13},         {&rT4M, &rT4s, 3, 3, 13},       {&rT1M, &rT1s, 0, 3, 13},
    {&rC3M, &rC3s, 3, 3, 13},       {&rC4M, &rC4s, 0, 3, 13},       {&rLRM, &rLRs, 2, 2, 13},
    {&rT2M, &rT2s, 3, 0, 13},       {&rT3M, &rT3s, 0, 0, 13},       {&rC1M, &rC1s, 3, 0, 13},
    {&rC2M, &rC2s, 0, 0, 13},       {&rUDM, &rUDs, 2, 2, 13},       {&RoadIm, &RoadIs, 0, 0, 26},
    {&BR1M, &BR1s, 0, 0, 26},       {&BR2M, &BR2s, 0, 0, 26},       {&BR3M, &BR3s, 0, 0, 26},
    {&BR4M, &BR4s, 0, 0, 26},       {&BC1M, &BC1s, 0, 0, 26},       {&BC2M, &BC2s, 0, 0, 26},
    {&BC3M, &BC3s, 0, 0, 26},       {&BI1M, &BI1s, 0, 0, 26},       {&BI2M, &BI2s, 0, 0, 26},
    {&BI3M, &BI3s, 0, 0, 26},       {&ESM, &ES1, 0, 0, 26},         {&ESM, &ES2, 0, 0, 26},
    {&Tree1M, &Tree1sSS, 0, 0, 13}, {&Tree2M, &Tree2s, 0, 0, 13},   {&BusM, &BusS, 0, 0, 13},
    {&GC1[5], &GC1[0], 0, 0, 13},
};

}  // namespace

void DrawSelectors() {
    // Fall turf under every face: the palette does not follow the seasons.
    for (int i = 0; i < SelectorCount; ++i) {
        const int size = IsBigKind(i) ? 30 : 17;
        Selector[i] = MakeSurface(size, size, ButtonFace);
        BitBlt(Selector[i], 0, 0, 13, 13, TURFFall[1], 0, 0, SRCCOPY);
        BitBlt(Selector[i], 13, 0, 13, 13, TURFFall[2], 0, 0, SRCCOPY);
        BitBlt(Selector[i], 0, 13, 13, 13, TURFFall[3], 0, 0, SRCCOPY);
        BitBlt(Selector[i], 13, 13, 13, 13, TURFFall[4], 0, 0, SRCCOPY);
    }
    for (int i = 0; i < SelectorCount; ++i) {
        const Face& f = Faces[i];
        BitBlt(Selector[i], f.X, f.Y, f.Size, f.Size, *f.Mask, 0, 0, SRCAND);
        BitBlt(Selector[i], f.X, f.Y, f.Size, f.Size, *f.Colour, 0, 0, SRCPAINT);
    }
}

void SelectTool(int16_t i) {
    for (int16_t& border : SelectorBorder) border = 0;
    CurrentTool.Kind = i;
    if (i >= 0 && i < SelectorCount) SelectorBorder[i] = 1;
    CurrentTool.Price = ToolPrice(i);
}

namespace {

// What each button places, as a player would name it.
const char* const ToolNames[SelectorCount] = {
    "Small residential zone",
    "Small residential zone",
    "Small commercial zone",
    "Small commercial zone",
    "Small commercial zone",
    "Small commercial zone",
    "Small industrial zone",
    "Small industrial zone",
    "Small industrial zone",
    "Small industrial zone",
    "Road: T-junction",
    "Road: T-junction",
    "Road: curve",
    "Road: curve",
    "Road: straight",
    "Road: T-junction",
    "Road: T-junction",
    "Road: curve",
    "Road: curve",
    "Road: straight",
    "Road: crossing",
    "Big residential block",
    "Big residential block",
    "Big residential block",
    "Big residential block",
    "Big commercial block",
    "Big commercial block",
    "Big commercial block",
    "Big industrial block",
    "Big industrial block",
    "Big industrial block",
    "Police station",
    "Fire station",
    "Tree",
    "Bush tree",
    "Bus station",
    "Mini-golf",
};

// What tells each button's picture from the others of the same name: the
// look of the zone, the sides a road piece joins.
const char* const ToolLooks[SelectorCount] = {
    "grey house",
    "house with a pool",
    "shop with an awning",
    "store with coloured lights",
    "shop with a blue sign",
    "tower with an antenna",
    "shed",
    "warehouse",
    "works with a blue pipe",
    "small factory",
    "open to the bottom",
    "open to the left",
    "joining right and bottom",
    "joining left and bottom",
    "left to right",
    "open to the right",
    "open to the top",
    "joining top and right",
    "joining top and left",
    "top to bottom",
    nullptr,
    "two towers",
    "red-brick hall",
    "tower and car park",
    "courtyard",
    "two stores with trees",
    "mall",
    "market halls",
    "plant with tanks",
    "green yard",
    "depot by a bend",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

std::string PriceText(int16_t i) {
    const int32_t price = ToolPrice(i);
    return price == 0 ? "free" : Dollars(price);
}

}  // namespace

std::string ToolAccessibleName(int16_t i) {
    if (i < 0 || i >= SelectorCount) return {};
    std::string text = ToolNames[i];
    if (ToolLooks[i] != nullptr) text.append(", ").append(ToolLooks[i]);
    return text.append(", ").append(PriceText(i));
}

std::string ToolName(int16_t i) {
    if (i < 0 || i >= SelectorCount) return {};
    return ToolNames[i];
}

std::string ToolTip(int16_t i) {
    if (i < 0 || i >= SelectorCount) return {};
    std::string text = ToolNames[i];
    return text.append(", ").append(PriceText(i));
}

#include "ui/palette.h"

#include "core/state.h"

Surface Selector[SelectorCount];
int16_t SelectorBorder[SelectorCount];

void DrawSelectors() {
    for (int i = 0; i < SelectorCount; ++i) {
        const int size = (i >= 21 && i <= 32) ? 30 : 17;
        Selector[i] = MakeSurface(size, size, ButtonFace);
    }
}

void SelectTool(int16_t i) {
    for (auto& b : SelectorBorder) b = 0;
    CurrentTool.Kind = i;
    if (i >= 0 && i < SelectorCount) SelectorBorder[i] = 1;
    CurrentTool.Price = i <= 9 ? 90000 : i <= 20 ? 2000 : i <= 32 ? 300000 : 0;
}

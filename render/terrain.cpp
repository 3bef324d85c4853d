#include "render/terrain.h"

#include "core/numbers.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"

void GenerateTURF() {
    for (int s = 1; s <= 4; ++s) {
        Surface* swatches = TurfSwatches(s);
        for (int swatch = 0; swatch < 12; ++swatch) {
            // 14 x 14 positions on a 13 x 13 swatch: the last row and column
            // write nothing but still draw, so the sequence of draws (and with
            // it the land of every start) stays fixed.
            for (int x = 0; x <= 13; ++x) {
                for (int y = 0; y <= 13; ++y) {
                    const int16_t a = FloorI16(U() * 3 + 0.5);
                    if (a >= 1 && a <= 3) PSet(swatches[swatch], x, y, TurfColours[s - 1][a - 1]);
                }
            }
        }
    }
}

void ComposeTurf() {
    ++LayersVersion;
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const int t = Map(c, r).TurfIndex;
            if (t < 0 || t >= 12) continue;  // only a damaged map could hold one
            for (int s = 1; s <= 4; ++s) {
                BitBlt(GFX::Turf[s], CellPx * c, CellPx * r, CellPx, CellPx, TurfSwatches(s)[t], 0,
                       0, SRCCOPY);
            }
        }
    }
}

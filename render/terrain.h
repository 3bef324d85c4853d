#pragma once

// Paints the 48 random turf swatches (always 9408 draws).
void GenerateTURF();
// Tiles Turf(1..4) with the swatch of every cell's TurfIndex.
void ComposeTurf();

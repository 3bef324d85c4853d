#include "render/cursor.h"

#include "core/numbers.h"
#include "core/state.h"
#include "render/sprites.h"

namespace {

// Colour sprite by state (blocked, allowed) and phase (no press yet, released,
// pressed).
constexpr const Surface* SmallFrames[2][3] = {
    {&GFX::CA2, &GFX::c31, &GFX::c32},
    {&GFX::CA2, &GFX::c41, &GFX::c42},
};
constexpr const Surface* BigFrames[2][3] = {
    {&GFX::CA1, &GFX::C11, &GFX::C12},
    {&GFX::CA1, &GFX::C21, &GFX::C22},
};

}  // namespace

void DrawCursor(int16_t x, int16_t y, Surface& target, int16_t state, int16_t phase, int16_t size) {
    if (size != 1 && size != 2) return;
    // One pixel left of and above the cell holding (x, y); cells of negative
    // coordinates are negative too.
    const int ox = CellPx * FloorI32(x / static_cast<double>(CellPx)) - 1;
    const int oy = CellPx * FloorI32(y / static_cast<double>(CellPx)) - 1;
    const bool small = size == 1;
    BitBlt(target, ox, oy, 29, 29, small ? GFX::cur2M : GFX::curM, 0, 0, SRCAND);
    // A state or phase outside the table leaves the frame the mask cut: black.
    if (state < CursorBlocked || state > CursorAllowed || phase < CursorNoPressYet ||
        phase > CursorPressed) {
        return;
    }
    const int side = small ? 15 : 29;
    const Surface& colour = small ? *SmallFrames[state - CursorBlocked][phase - CursorNoPressYet]
                                  : *BigFrames[state - CursorBlocked][phase - CursorNoPressYet];
    BitBlt(target, ox, oy, side, side, colour, 0, 0, SRCPAINT);
}

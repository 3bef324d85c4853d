#include "ui/pointer.h"

#include "core/layout.h"
#include "ui/mouse.h"

bool MapHoldsPointer = false;

namespace {

// A map-view coordinate (either axis) in the map's own coordinates.
float MapCoord(double v) {
    return static_cast<float>(v - MapFrame);
}

void Move(int16_t held, double x, double y) {
    if (!MapHoldsPointer && !OnMap(x, y)) return;
    OnMapMouseMove(static_cast<int16_t>(held & (ButtonLeft | ButtonRight | ButtonMiddle)), 0,
                   MapCoord(x), MapCoord(y));
}

void Down(int16_t button, int16_t held, double x, double y) {
    // A button joining one pressed elsewhere belongs to that press: the map
    // sees only the pointer's move.
    if (!MapHoldsPointer && (held & ~button) != 0) return Move(held, x, y);
    // A press on the frame is not the map's, but it holds the pointer as one
    // on the map does: what the drag does on the map, and its release, are
    // the map's, so the drag ends when the button comes up.
    const bool wasHeld = MapHoldsPointer;
    MapHoldsPointer = true;
    if (!wasHeld && !OnMap(x, y)) return;
    OnMapMouseDown(button, 0, MapCoord(x), MapCoord(y));
}

void Up(int16_t button, int16_t held, double x, double y) {
    if (!MapHoldsPointer) {
        // Let go of one of the buttons of a press made elsewhere.
        if (held != 0) Move(held, x, y);
        return;
    }
    if (held == 0) MapHoldsPointer = false;
    OnMapMouseUp(button, 0, MapCoord(x), MapCoord(y));
}

}  // namespace

bool OnMap(double x, double y) {
    const double mx = x - MapFrame, my = y - MapFrame;
    return mx >= 0 && my >= 0 && mx < MapW && my < MapH;
}

void ReportPointer(PointerFact fact, int16_t button, int16_t held, double x, double y) {
    switch (fact) {
        case PointerFact::Move:
            Move(held, x, y);
            break;
        case PointerFact::ButtonDown:
            Down(button, held, x, y);
            break;
        case PointerFact::ButtonUp:
            Up(button, held, x, y);
            break;
        case PointerFact::Lost:
            MapHoldsPointer = false;
            EndStroke();
            break;
        case PointerFact::OverOtherControl:
            OnOtherControlMouseMove();
            break;
    }
}

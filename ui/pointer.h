// The map view's pointer rules. A shell reports raw facts only: which button
// went down or up, the buttons held after it, and the pointer's position in
// the map view's own coordinates, its frame included (the map's pixel (0, 0)
// lies at (MapFrame, MapFrame)). These rules decide what the map sees.
#pragma once

#include <cstdint>

// Buttons: the map's handlers know the first three; a press of any other
// button still holds the pointer. Held is the sum of those down.
constexpr int16_t ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4, ButtonOther = 8;

enum class PointerFact : int32_t {
    Move,              // the pointer moved over the map view (or held by it)
    ButtonDown,        // a button went down over the map view
    ButtonUp,          // a button came up, over the view or held by it
    Lost,              // the window system took the pointer away
    OverOtherControl,  // the pointer moved over a control that hides the cursor
};

// Whether a press of the map view holds the pointer: until every button is
// up, the pointer's moves and releases are the map's wherever they happen.
extern bool MapHoldsPointer;

// Whether a map-view position lies on the map rather than on its frame.
bool OnMap(double x, double y);

// Any fact, from any shell; an unknown fact changes nothing.
void ReportPointer(PointerFact fact, int16_t button, int16_t held, double x, double y);

#include "ui/mouse.h"

#include "core/state.h"

void OnMapMouseMove(int16_t, int16_t, float x, float y) {
    CursorHidden = 0;
    MouseX = x;
    MouseY = y;
}
void OnMapMouseDown(int16_t, int16_t, float, float) { CursorPhase = 3; }
void OnMapMouseUp(int16_t, int16_t, float, float) { CursorPhase = 2; }
void OnOtherControlMouseMove() { CursorHidden = -1; }
std::string ZoneText(int16_t) { return "Free"; }

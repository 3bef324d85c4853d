#pragma once

#include <cstdint>
#include <string>

// Buttons as the window reports them: 1 left, 2 right, 4 middle (added).
void OnMapMouseMove(int16_t button, int16_t shift, float x, float y);
void OnMapMouseDown(int16_t button, int16_t shift, float x, float y);
void OnMapMouseUp(int16_t button, int16_t shift, float x, float y);
// A pointer move over any other control that hides the cursor.
void OnOtherControlMouseMove();

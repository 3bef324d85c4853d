#pragma once

#include <cstdint>
#include <string>

// Buttons as the window reports them: 1 left, 2 right, 4 middle (added).
void OnMapMouseMove(int16_t button, int16_t shift, float x, float y);
void OnMapMouseDown(int16_t button, int16_t shift, float x, float y);
void OnMapMouseUp(int16_t button, int16_t shift, float x, float y);
// A pointer move over any other control that hides the cursor.
void OnOtherControlMouseMove();

// Why building the current tool with its top-left cell at (col, row) would
// be refused, as a sentence for the player; empty when it would be built.
std::string BuildRefusal(int col, int row);
// The refusal of the last build the player is still to be told, and the cell
// it was refused at; empty when none waits. A press says why it built
// nothing; a stroke of the left button says it only when the money runs out,
// and once.
extern std::string RefusalToTell;
// The pointer left the map's hold without a release: a stroke ends.
void EndStroke();

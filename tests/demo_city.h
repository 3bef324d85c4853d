// A small demo town, built through the game's own mouse handlers, for the
// snapshot tool and the picture tests.
#pragma once

// Builds the town over the current map (start-up must have run). Leaves the
// city with $254,300 in October 1904.
void BuildDemoCity();

// Places one tool at a cell exactly as a player would: choose it, point at
// the cell, press and release the left button.
void PlaceAt(int kind, int col, int row);

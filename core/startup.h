#pragma once

#include <string>

struct Tile;

// Makes a tile fresh land: kind 100 on a newly drawn turf swatch, land value
// 100, no people, no growth, "Open Space". AltStyle stays as it was.
void MakeFreeLand(Tile& t);
// Fresh land everywhere and the new-city values.
void NewCity();
// The start-up sequence up to (not including) showing the window.
void OnWindowLoad();
// Saves the city. Returns false with a reason when it could not be saved; the
// shell then tells the player before the program ends.
bool OnWindowClose(std::string* error);

// The first caption, written once by start-up.
std::string StartupCaption();

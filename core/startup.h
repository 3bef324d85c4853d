#pragma once

#include <string>

struct Tile;

// Makes a tile fresh land: kind 100 on a newly drawn turf swatch, land value
// 100, no people, no growth, "Open Space". AltStyle stays as it was.
void MakeFreeLand(Tile& t);
// Fresh land everywhere and the new-city values.
void NewCity();
// The start-up sequence up to (not including) showing the window: the two
// halves below, one after the other.
void OnWindowLoad();
// What start-up builds before it reads the save: the surfaces and pictures,
// the bird tables, the first fresh map with the land of the four seasons, the
// palette. None of it depends on the save.
void StartupBeforeLoad();
// The rest: read the save, a new city if it held none, the tile layers and
// the first caption.
void StartupFromLoad();
// Saves the city. Returns false with a reason when it could not be saved; the
// shell then tells the player before the program ends.
bool OnWindowClose(std::string* error);

// The first caption, written once by start-up.
std::string StartupCaption();

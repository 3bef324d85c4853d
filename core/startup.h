#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Fresh land everywhere and the new-city values.
void NewCity();
// The start-up sequence up to (not including) showing the window: the two
// halves below, one after the other, then the palette's faces.
void OnWindowLoad();
// What start-up builds before it reads the save: the surfaces and pictures,
// the bird tables, the first fresh map with the land of the four seasons, the
// first tool. None of it depends on the save.
void StartupBeforeLoad();
// The part that depends on the save: read it, a new city if it held none,
// the tile layers and the first caption.
void StartupFromLoad();
// Saves the city. Returns false with a reason when it could not be saved; the
// shell then tells the player before the program ends.
bool OnWindowClose(std::string* error);

// The first caption, written once by start-up.
std::string StartupCaption();

// The File menu's city commands, the same in every shell. Each leaves the city
// in play as start-up would leave it (every layer redrawn, the season's land,
// the labels, the caption) and saves it; false with a reason in *error when
// the save failed (the city is in play all the same).
//
// New city: fresh land and the new-city values.
bool OnNewCityCommand(std::string* error);
// Import: the bytes read exactly as start-up reads the save file (missing
// bytes are zero, extra bytes ignored, a season of 0 makes a new city).
bool OnImportCommand(std::span<const uint8_t> bytes, std::string* error);
// Export: the bytes of the save file for the city in play.
std::vector<uint8_t> ExportCity();

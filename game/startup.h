#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"  // the File commands a shell runs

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
// The rest of OnWindowLoad once StartupBeforeLoad has run, on any thread: a
// shell may make the pictures while its toolkit starts.
void FinishWindowLoad();
// Saves the city. Returns false with a reason when it could not be saved; the
// shell then tells the player before the program ends.
bool OnWindowClose(std::string* error);

// The first caption, written once by start-up.
std::string StartupCaption();

// The File menu's city commands, the same in every shell. Each leaves the city
// in play as start-up would leave it (every layer redrawn, the season's land,
// the labels, the caption) and saves it; false with a reason in *error when
// the save failed (the city is in play all the same).
// New city (OnNewCityCommand) and the import's flow (OfferImport,
// AnswerImport) are the shells': game/game.h declares them.
// Import: the bytes read exactly as start-up reads the save file (missing
// bytes are zero, extra bytes ignored, a season of 0 makes a new city). A
// shell brings in only bytes that CityFileFault accepts, after the player
// answered ImportQuestion with yes.
bool OnImportCommand(std::span<const uint8_t> bytes, std::string* error);

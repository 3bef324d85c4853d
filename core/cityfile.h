// City files the player moves by hand: the File menu's import and export.
// Start-up reads its save without these checks; a file brought in replaces a
// city the player can still keep, so it must be one the game could have
// written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/invariants.h"

// Why the bytes of the file named fileName are not a city the game could have
// written, as one sentence naming the file; empty when they are one. A city
// holds at least the whole save, a season of 1 to 4, a month of 1 to 12, only
// tile kinds the game makes, and buildings whole: every 2 x 2 building has its
// three structure parts and every structure part its building. Bytes past the
// save's size are not looked at.
std::string CityFileFault(std::string_view fileName, std::span<const uint8_t> bytes);
// The question asked before a city file replaces the city in play, naming
// both cities by their money and date.
std::string ImportQuestion(std::string_view fileName, std::span<const uint8_t> bytes);
// "column 10, row 10", counted from 1 as a player counts.
std::string CellName(int col, int row);
// A building that breaks the rules, in words without a full stop ("the
// building in column 3, row 4 reaches off the map"); empty for none.
std::string BuildingFaultText(const BuildingFault& f);

// Export: the bytes of the save file for the city in play.
std::vector<uint8_t> ExportCity();

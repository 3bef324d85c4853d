// A save that the game did not write whole and sound, made playable: what it
// holds is kept where it keeps the game's rules and mended where it breaks
// them, so that the city in play always passes the game's own check (and its
// Export passes its own Import).
#pragma once

#include <cstddef>
#include <string>

// Mends the city just read over the state from a save of fileSize bytes:
// tiles whose record the file did not hold whole become free land; a month
// outside 1..12 moves to the nearest one and the season follows the month;
// kinds the game never makes and buildings without all their parts become
// free land; growth is brought within -100..100. A save without a city
// (season 0) is left for start-up's new city.
//
// Returns what was wrong, in words that follow "The saved city was damaged: "
// (the first fault found), or empty when the save was whole and sound. An
// empty file is no save at all, and not damaged.
std::string MendLoadedCity(size_t fileSize);

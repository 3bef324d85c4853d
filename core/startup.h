#pragma once

#include <string>

// Fresh land everywhere and the new-city values.
void NewCity();
// The start-up sequence up to (not including) showing the window.
void OnWindowLoad();
// Saves the city. Returns false with a reason when it could not be saved; the
// shell then tells the player before the program ends.
bool OnWindowClose(std::string* error);

// The first caption, written once by start-up.
std::string StartupCaption();

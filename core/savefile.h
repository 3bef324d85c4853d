#pragma once

#include <string>

// Full path of "save.bin"; the shell sets it before start-up.
extern std::string SaveFilePath;

// Writes the city. Returns false (with a reason in *error when given) when the
// file could not be written; the previous save then stays whole.
bool SaveCity(std::string* error = nullptr);
// Reads the file over the map and the city values; missing bytes read as zero.
void LoadCity();

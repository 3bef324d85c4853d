// Platform hooks that need Qt or the operating system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the file through QSaveFile (a temporary file, flushed to disk, then
// renamed over the target) and syncs the folder so the rename itself lasts.
bool QtWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error);

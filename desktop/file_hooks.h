// Platform hooks that need Qt or the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes the file through QSaveFile (a temporary file, flushed to disk, then
// renamed over the target) and syncs the folder so the rename itself lasts.
bool QtWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error);

// What is at a path, looked at without opening it (a link is followed).
enum class PathKind {
    Unreachable,  // nothing, or a folder on the way cannot be searched
    PlainFile,
    Folder,
    NotAPlainFile,  // a FIFO, a device, a socket
};
PathKind WhatIsAt(const std::string& path);

// Reads the first maxBytes bytes of the plain file at path (fewer when it is
// shorter). Anything else is refused without being read: a FIFO would wait
// for a writer, a device may never end. That holds even when something else
// takes the file's place between the look and the open. The reasons are the
// game's (NoSuchFileReason, IsAFolderReason, NotAPlainFileReason) where one
// fits, else the system's.
bool ReadPlainFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error);

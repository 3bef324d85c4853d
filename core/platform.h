// What the logic needs from the platform, as small replaceable hooks. The Qt
// shell installs the real ones; tests script them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PlatformHooks {
    // Lets the window handle its pending events once. Returns false once the
    // program is ending, so a loop that yields can stop at once.
    std::function<bool()> PumpEvents;
    // 32-bit millisecond clock; it wraps, so compare differences only.
    std::function<uint32_t()> TimeGetTime;
    // Replaces the file at path with bytes so that a crash, a kill or a full
    // disk midway leaves the old file whole. Returns false with a reason in
    // *error (when given) if the file could not be written.
    std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes,
                       std::string* error)>
        WriteFileAtomically;
    // Reads the first maxBytes bytes of the plain file at path into *bytes
    // (fewer when it is shorter). Returns false with a reason in *error (when
    // given) and no bytes when it is missing, cannot be read or is no plain
    // file: a FIFO or a device must never hang or flood the game. The reason
    // is one of the three below where one fits, so the game can tell a save
    // that is not there from one it must not write over.
    std::function<bool(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                       std::string* error)>
        ReadFile;
};

// The reasons a reader gives: nothing there; a folder there; a FIFO, a
// device or a socket there.
inline constexpr const char* NoSuchFileReason = "there is no such file";
inline constexpr const char* IsAFolderReason = "it is a folder";
inline constexpr const char* NotAPlainFileReason = "it is not a plain file";

extern PlatformHooks Platform;

// Installs the defaults: a pump that does nothing, a steady clock, a file
// writer that renames a finished temporary file over the target and a plain
// file reader.
void ResetPlatformHooks();

// Small helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>

// A fresh, empty folder under the system's temporary directory, removed again
// when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Puts the whole program state back as it is when the program starts: every
// global zero, birds idle, the generator and the platform hooks as at launch.
void ResetProgramState();

// ResetProgramState, then points the save file into dir and runs start-up
// (without a window).
void FreshStart(const TempDir& dir);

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

// The long random runs (the soak, the random window) take this share of their
// length: all of it in the plain build, half under the sanitizers, which make
// each step many times slower. The plain run still goes the whole way.
#ifdef VERDLOW_SANITIZED
constexpr int LongRunShare = 2;
#else
constexpr int LongRunShare = 1;
#endif

// Puts the whole program state back as it is when the program starts: every
// global zero, birds idle, the generator and the platform hooks as at launch.
void ResetProgramState();

// The angle, in radians, that a bird's heading (one of 36 steps of ten
// degrees) turns its picture by.
inline float HeadingAngle(int heading) {
    return static_cast<float>(heading * 10 * 0.017453292519943278);
}

// A 2 x 2 building of the given kind with its anchor at (col, row), as the
// game places one; parts that would leave the map are left out.
void PlaceBuilding(int col, int row, int kind = 21);

// ResetProgramState, then points the save file into dir and runs start-up
// (without a window).
void FreshStart(const TempDir& dir);

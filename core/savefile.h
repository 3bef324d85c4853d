// The save file "save.bin": a 10-byte header and 725 tile records of 38
// bytes, little-endian, tiles column by column. No signature, no version.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/state.h"

constexpr int SaveHeaderSize = 10;
constexpr int SaveRecordSize = 38;
constexpr int SaveFileSize = SaveHeaderSize + MapCols * MapRows * SaveRecordSize;  // 27,560

// The four city values the file keeps beside the map (Year before Month).
struct CityHeader {
    int32_t Money = 0;
    int16_t Season = 0;
    int16_t Year = 0;
    int16_t Month = 0;
    bool operator==(const CityHeader&) const = default;
};

// Offset of the record of Map(col, row) in the file.
constexpr int SaveRecordOffset(int col, int row) {
    return SaveHeaderSize + SaveRecordSize * (MapRows * col + row);
}

// The exact bytes of the file for a city.
std::vector<uint8_t> EncodeCity(const CityHeader& header, const MapGrid& map);
// Reads a city from the bytes of a file. Bytes past the end read as zero;
// bytes past the full size are ignored. Every byte pattern is accepted.
void DecodeCity(std::span<const uint8_t> bytes, CityHeader& header, MapGrid& map);

// Full path of "save.bin"; the shell sets it before start-up.
extern std::string SaveFilePath;
// Where start-up reads the city when not from SaveFilePath (an old save
// beside a program whose folder can no longer be written); empty: from
// SaveFilePath.
extern std::string SaveReadPath;
// Why the city must not be saved, or empty. While it is set SaveCity writes
// nothing and fails with it: a shell sets it when it cannot keep a city
// safely (no lock, no folder), start-up when the save it found must not be
// written over.
extern std::string SaveBlockedReason;

// exeDir/save.bin when the program's own folder can be written, else
// userDataDir/save.bin (the folder is created). A game installed for all
// users thus keeps each player's city in their own data folder.
std::string ChooseSavePath(const std::string& exeDir, const std::string& userDataDir);
// Whether a file can be written in the folder dir: a small file is written
// through the platform's writer and taken away again.
bool CanWriteIn(const std::string& dir);

// Writes the city. Returns false (with a reason in *error when given) when the
// file could not be written, or must not be; the previous save then stays
// whole.
bool SaveCity(std::string* error = nullptr);
// Reads the save over the map and the city values for start-up. A missing
// file leaves Season 0, and start-up makes a new city. A save that is there
// but cannot be read is never written over: saving is blocked, and the
// player told. A damaged save (short, or breaking the game's rules) is
// mended (MendLoadedCity); its bytes as they were are first kept beside it
// as save.bin.damaged, and the player is told in one sentence. Should the
// copy fail, saving is blocked instead.
void LoadCity();
// Reads the bytes of a file over the map and the city values, as LoadCity.
void LoadCityFrom(std::span<const uint8_t> bytes);
// The city values of the file header as they stand.
CityHeader CurrentHeader();

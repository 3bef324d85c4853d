#include "core/savefile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/platform.h"

std::string SaveFilePath = "save.bin";

namespace {

namespace fs = std::filesystem;

// Little-endian two's complement, whatever the host does.
void Put16(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}

void Put32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>((u >> (8 * i)) & 0xFF);
}

int16_t Get16(const uint8_t* p) {
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

int32_t Get32(const uint8_t* p) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

void PutTile(uint8_t* p, const Tile& t) {
    Put16(p + 0, t.Kind);
    Put16(p + 2, t.TurfIndex);
    Put32(p + 4, t.LandValue);
    Put32(p + 8, t.Pop);
    Put16(p + 12, t.Growth);
    Put16(p + 14, t.Style);
    std::memcpy(p + 16, t.Title.Bytes.data(), t.Title.Bytes.size());
    Put16(p + 36, t.AltStyle);
}

void GetTile(const uint8_t* p, Tile& t) {
    t.Kind = Get16(p + 0);
    t.TurfIndex = Get16(p + 2);
    t.LandValue = Get32(p + 4);
    t.Pop = Get32(p + 8);
    t.Growth = Get16(p + 12);
    t.Style = Get16(p + 14);
    std::memcpy(t.Title.Bytes.data(), p + 16, t.Title.Bytes.size());
    t.AltStyle = Get16(p + 36);
}

}  // namespace

std::vector<uint8_t> EncodeCity(const CityHeader& header, const MapGrid& map) {
    std::vector<uint8_t> bytes(SaveFileSize);
    uint8_t* p = bytes.data();
    Put32(p + 0, header.Money);
    Put16(p + 4, header.Season);
    Put16(p + 6, header.Year);
    Put16(p + 8, header.Month);
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            PutTile(p + SaveRecordOffset(col, row), map(col, row));
        }
    }
    return bytes;
}

void DecodeCity(std::span<const uint8_t> bytes, CityHeader& header, MapGrid& map) {
    // A short file reads as if it went on with zeros.
    std::vector<uint8_t> full(SaveFileSize, 0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), full.size()), full.begin());
    const uint8_t* p = full.data();
    header.Money = Get32(p + 0);
    header.Season = Get16(p + 4);
    header.Year = Get16(p + 6);
    header.Month = Get16(p + 8);
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            GetTile(p + SaveRecordOffset(col, row), map(col, row));
        }
    }
}

std::string ChooseSavePath(const std::string& exeDir, const std::string& userDataDir) {
    const fs::path beside = fs::path(exeDir) / "save.bin";
    if (userDataDir.empty()) return beside.string();
    // Only writing tells for sure (ownership, ACLs, read-only mounts), so try
    // a small file the same way a save would be written.
    std::error_code ec;
    const fs::path probe = fs::path(exeDir.empty() ? "." : exeDir) / ".save.bin.probe";
    if (fs::is_directory(probe.parent_path(), ec) &&
        Platform.WriteFileAtomically(probe.string(), {}, nullptr)) {
        fs::remove(probe, ec);
        return beside.string();
    }
    fs::create_directories(userDataDir, ec);
    return (fs::path(userDataDir) / "save.bin").string();
}

bool SaveCity(std::string* error) {
    return Platform.WriteFileAtomically(SaveFilePath, EncodeCity(CurrentHeader(), Map), error);
}

void LoadCity() {
    // A missing file is not created here: the first save writes it whole.
    // Whatever could not be read reads as no city at all.
    std::vector<uint8_t> bytes;
    Platform.ReadFile(SaveFilePath, SaveFileSize, &bytes, nullptr);
    LoadCityFrom(bytes);
}

CityHeader CurrentHeader() {
    return CityHeader{Money, Season, Year, Month};
}

void LoadCityFrom(std::span<const uint8_t> bytes) {
    CityHeader header;
    DecodeCity(bytes, header, Map);
    Money = header.Money;
    Season = header.Season;
    Year = header.Year;
    Month = header.Month;
}

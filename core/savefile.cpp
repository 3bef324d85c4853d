#include "core/savefile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/history.h"
#include "core/mend.h"
#include "core/platform.h"
#include "core/state.h"

std::string SaveFilePath = "save.bin";
std::string SaveReadPath;
std::string SaveBlockedReason;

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

bool CanWriteIn(const std::string& dir) {
    // Only writing tells for sure (ownership, ACLs, read-only mounts), so try
    // a small file the same way a save would be written.
    std::error_code ec;
    const fs::path probe = fs::path(dir.empty() ? "." : dir) / ".save.bin.probe";
    if (!fs::is_directory(probe.parent_path(), ec) ||
        !Platform.WriteFileAtomically(probe.string(), {}, nullptr)) {
        return false;
    }
    fs::remove(probe, ec);
    return true;
}

std::string ChooseSavePath(const std::string& exeDir, const std::string& userDataDir) {
    const fs::path beside = fs::path(exeDir) / "save.bin";
    if (userDataDir.empty() || CanWriteIn(exeDir)) return beside.string();
    std::error_code ec;
    fs::create_directories(userDataDir, ec);
    return (fs::path(userDataDir) / "save.bin").string();
}

bool SaveCity(std::string* error) {
    if (!SaveBlockedReason.empty()) {
        if (error != nullptr) *error = SaveBlockedReason;
        return false;
    }
    if (!Platform.WriteFileAtomically(SaveFilePath, EncodeCity(CurrentHeader(), Map), error))
        return false;
    // After the city, so a history never runs ahead of the save it sits by.
    SaveHistory();
    return true;
}

namespace {

// A damaged save can be far longer than a city; all of it is kept.
constexpr size_t KeptDamagedBytes = size_t{64} << 20;

// Where the bytes of a damaged save go: beside the save, under a name no
// earlier damaged save holds.
std::string DamagedPath() {
    const std::string first = SaveFilePath + ".damaged";
    std::string path = first;
    for (int n = 2; n <= 9; path = first + "." + std::to_string(n++)) {
        std::vector<uint8_t> none;
        std::string why;
        if (!Platform.ReadFile(path, 0, &none, &why) && why == NoSuchFileReason) break;
    }
    return path;
}

void TellSavingIsBlocked() {
    TellPlayer("Your city cannot be saved: " + SaveBlockedReason +
               ". It plays on, but what you build is not kept when the game ends; File, "
               "Export city keeps a copy.");
}

}  // namespace

void LoadCity() {
    // A missing file is not created here: the first save writes it whole.
    const std::string& from = SaveReadPath.empty() ? SaveFilePath : SaveReadPath;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Platform.ReadFile(from, SaveFileSize, &bytes, &error) && error != NoSuchFileReason &&
        error != NotAPlainFileReason) {
        // A FIFO or a device holds no city; anything else may hold one that
        // this game cannot see, and a new city must not replace it.
        LoadCityFrom({});
        if (SaveBlockedReason.empty()) {
            SaveBlockedReason = "the saved city in " + from + " cannot be read (" + error +
                                "), and is not written over";
        }
        TellSavingIsBlocked();
        return;
    }
    LoadCityFrom(bytes);
    const std::string fault = MendLoadedCity(bytes.size());
    if (fault.empty()) {
        if (!SaveBlockedReason.empty()) TellSavingIsBlocked();
        return;
    }
    // A save without a city gives a new one (start-up sees Season 0).
    const std::string sentence = "The saved city was damaged: " + fault +
                                 (Season == 0 ? "; a new city begins" : "; it plays mended");
    if (!SaveBlockedReason.empty()) {
        // Nothing is written over it: it stays where it is, as it is.
        TellPlayer(sentence + ", and the file stays as it was.");
        TellSavingIsBlocked();
        return;
    }
    std::vector<uint8_t> whole;
    if (!Platform.ReadFile(from, KeptDamagedBytes, &whole, nullptr)) whole = bytes;
    const std::string aside = DamagedPath();
    if (Platform.WriteFileAtomically(aside, whole, &error)) {
        TellPlayer(sentence + ", and the file as it was is kept as " + aside + ".");
        return;
    }
    SaveBlockedReason = "a copy of the damaged save could not be kept (" + error + ")";
    TellPlayer(sentence + ".");
    TellSavingIsBlocked();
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

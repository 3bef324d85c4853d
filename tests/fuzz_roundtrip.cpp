// libFuzzer target: any bytes as "save.bin", loaded, saved and loaded again.
// The second city equals the first and reads as sound. A save start-up read
// whole and sound is written back as it was read (zero-padded to a full
// file); one it had to mend is first kept, untouched, in save.bin.damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/cityfile.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"

namespace {

std::map<std::string, std::vector<uint8_t>> Disk;

bool SameCity() {
    static MapGrid map;
    static CityHeader header;
    map = Map;
    header = CityHeader{Money, Season, Year, Month};
    PlayerNotice.clear();
    LoadCity();
    return header == CityHeader{Money, Season, Year, Month} && map.Cells == Map.Cells;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Platform.ReadFile = [](const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                           std::string* error) {
        bytes->clear();
        const auto file = Disk.find(path);
        if (file == Disk.end()) {
            if (error != nullptr) *error = NoSuchFileReason;
            return false;
        }
        bytes->assign(file->second.begin(),
                      file->second.begin() + std::min(file->second.size(), maxBytes));
        return true;
    };
    Platform.WriteFileAtomically = [](const std::string& path, const std::vector<uint8_t>& bytes,
                                      std::string*) {
        Disk[path] = bytes;
        return true;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Disk.clear();
    Disk[SaveFilePath].assign(data, data + size);
    PlayerNotice.clear();
    LoadCity();
    const bool mended = !PlayerNotice.empty();
    if (mended != (Disk.count(SaveFilePath + ".damaged") == 1)) std::abort();
    if (mended && Disk[SaveFilePath + ".damaged"] != std::vector<uint8_t>(data, data + size)) {
        std::abort();
    }
    if (!SaveCity()) std::abort();
    if (!mended) {
        std::vector<uint8_t> expected(SaveFileSize, 0);
        std::memcpy(expected.data(), data, std::min(size, expected.size()));
        if (Disk[SaveFilePath] != expected) std::abort();
    }
    if (!SameCity()) std::abort();
    // A city with a season reads back sound, and its Export passes Import.
    if (Season != 0 && !PlayerNotice.empty()) std::abort();
    if (Season != 0 && !CityFileFault("save.bin", ExportCity()).empty()) std::abort();
    return 0;
}

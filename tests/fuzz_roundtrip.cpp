// libFuzzer target: any bytes as "save.bin", loaded, saved and loaded again.
// The second city equals the first, and the save holds exactly the bytes
// start-up read: the first full file's worth, zero-padded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"

namespace {

std::vector<uint8_t> Disk;

bool SameCity() {
    static MapGrid map;
    static CityHeader header;
    map = Map;
    header = CityHeader{Money, Season, Year, Month};
    LoadCity();
    return header == CityHeader{Money, Season, Year, Month} && map.Cells == Map.Cells;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Platform.ReadFile = [](const std::string&, size_t maxBytes, std::vector<uint8_t>* bytes,
                           std::string*) {
        bytes->assign(Disk.begin(), Disk.begin() + std::min(Disk.size(), maxBytes));
        return true;
    };
    Platform.WriteFileAtomically = [](const std::string&, const std::vector<uint8_t>& bytes,
                                      std::string*) {
        Disk = bytes;
        return true;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Disk.assign(data, data + size);
    LoadCity();
    if (!SaveCity()) std::abort();
    std::vector<uint8_t> expected(SaveFileSize, 0);
    std::memcpy(expected.data(), data, std::min(size, expected.size()));
    if (Disk != expected) std::abort();
    if (!SameCity()) std::abort();
    return 0;
}

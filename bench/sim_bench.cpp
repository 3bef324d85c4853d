// The monthly update of a city built edge to edge, and the save file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/monthly.h"
#include "core/savefile.h"
#include "core/startup.h"
#include "core/state.h"

namespace {

namespace fs = std::filesystem;

// A folder for the save file, removed again at the end.
struct BenchDir {
    fs::path Path = fs::temp_directory_path() / ("verdlow-bench-" + std::to_string(::getpid()));
    BenchDir() { fs::create_directories(Path); }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

// Starts the game and covers the map: 2 x 2 buildings of every kind, and
// small zones and roads along the last row and column.
void StartBuiltCity(const BenchDir& dir) {
    SaveFilePath = (dir.Path / "save.bin").string();
    OnWindowLoad();
    int16_t big = 21;
    for (int col = 0; col + 1 < MapCols; col += 2) {
        for (int row = 0; row + 1 < MapRows; row += 2) {
            Map(col, row).Kind = big;
            Map(col, row).Growth = 2;
            Map(col, row).Title.Assign("Overlook Appartments");
            for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
                Map(col + dc, row + dr).Kind = KindStructure;
                Map(col + dc, row + dr).Title = Map(col, row).Title;
            }
            big = big == 32 ? 21 : static_cast<int16_t>(big + 1);
        }
    }
    int16_t small = 0;
    for (int i = 0; i < MapCols + MapRows - 1; ++i) {
        Tile& t = i < MapCols ? Map(i, MapRows - 1) : Map(MapCols - 1, i - MapCols);
        t.Kind = small;
        t.Growth = small < 10 ? 1 : 0;
        small = small == 20 ? 0 : static_cast<int16_t>(small + 1);
    }
}

void BM_MonthlyUpdateBuiltCity(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity(dir);
    for (auto _ : state) {
        Month = 5;  // no year turn: that one adds a save, measured below
        MonthlyUpdate();
    }
}
BENCHMARK(BM_MonthlyUpdateBuiltCity);

void BM_YearTurnBuiltCity(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity(dir);
    for (auto _ : state) {
        Month = 12;
        MonthlyUpdate();
    }
}
BENCHMARK(BM_YearTurnBuiltCity);

void BM_SaveAndLoad(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity(dir);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveCity());
        LoadCity();
    }
    state.SetBytesProcessed(state.iterations() * 2 * SaveFileSize);
}
BENCHMARK(BM_SaveAndLoad);

void BM_EncodeAndDecode(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity(dir);
    CityHeader header{Money, Season, Year, Month};
    for (auto _ : state) {
        const auto bytes = EncodeCity(header, Map);
        DecodeCity(bytes, header, Map);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 2 * SaveFileSize);
}
BENCHMARK(BM_EncodeAndDecode);

}  // namespace

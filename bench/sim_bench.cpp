// The monthly update of a city built edge to edge, and the save file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/cities.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/monthly.h"
#include "game/startup.h"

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

void BM_MonthlyUpdateBuiltCity(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity((dir.Path / "save.bin").string());
    for (auto _ : state) {
        Month = 5;  // no year turn: that one adds a save, measured below
        MonthlyUpdate();
    }
}
BENCHMARK(BM_MonthlyUpdateBuiltCity);

void BM_YearTurnBuiltCity(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity((dir.Path / "save.bin").string());
    for (auto _ : state) {
        Month = 12;
        MonthlyUpdate();
    }
}
BENCHMARK(BM_YearTurnBuiltCity);

void BM_SaveAndLoad(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity((dir.Path / "save.bin").string());
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveCity());
        LoadCity();
    }
    state.SetBytesProcessed(state.iterations() * 2 * SaveFileSize);
}
BENCHMARK(BM_SaveAndLoad);

void BM_EncodeAndDecode(benchmark::State& state) {
    BenchDir dir;
    StartBuiltCity((dir.Path / "save.bin").string());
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

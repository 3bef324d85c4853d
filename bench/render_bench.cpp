// The per-frame and per-redraw drawing work, each beside the cheapest thing
// that moves the same bytes: a plain memcpy of the four full surfaces a frame
// would pass over, or of the two layers a redraw rewrites. The counter x_copy
// is the ratio (below 1 where the work skips what did not change).
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "bench/cities.h"
#include "birds/birds.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/state.h"
#include "game/frame.h"
#include "game/startup.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/terrain.h"
#include "render/tiles.h"

namespace {

constexpr size_t SurfaceBytes = 377 * 325 * sizeof(uint32_t);

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// CPU time of this thread, so that other programs on a busy machine do not
// tilt the ratio.
template <class F>
double SecondsPerRun(F f, int runs) {
    const double t0 = ThreadSeconds();
    for (int i = 0; i < runs; ++i) {
        f();
        benchmark::ClobberMemory();
    }
    return (ThreadSeconds() - t0) / runs;
}

// Five surface-sized buffers, as many as a frame touches.
struct CopyFloor {
    std::vector<uint8_t> Buf[5];
    CopyFloor() {
        for (auto& b : Buf) b.assign(SurfaceBytes, 0x5A);
    }
    // The four full-surface passes of a frame as plain copies: land, mask
    // layer and colour layer into the back buffer, the back buffer to the view.
    void Frame() {
        for (int i = 0; i < 3; ++i) std::memcpy(Buf[3].data(), Buf[i].data(), SurfaceBytes);
        std::memcpy(Buf[4].data(), Buf[3].data(), SurfaceBytes);
    }
    // A redraw leaves both tile layers rewritten.
    void Layers() {
        std::memcpy(Buf[0].data(), Buf[2].data(), SurfaceBytes);
        std::memcpy(Buf[1].data(), Buf[3].data(), SurfaceBytes);
    }
};

// Six birds in the air all the time: a retired bird is replaced at once.
void KeepSixBirdsFlying() {
    static bool clockSet = false;
    if (!clockSet) {
        Platform.TimeGetTime = [] { return 0u; };
        clockSet = true;
    }
    for (int i = 0; i < 6; ++i) {
        if (Birds[i].Active == BirdActive::Idle) SpawnBird();
    }
}

// A frame right after the land or the tiles were redrawn: the full passes
// land AND mask layer OR colour layer, then the whole view.
void FrameAfterRedraw() {
    ++LayersVersion;
    KeepSixBirdsFlying();
    ComposeFrame();
}

// A frame at rest: six birds and the cursor move over unchanged tiles.
void FrameAtRest() {
    KeepSixBirdsFlying();
    ComposeFrame();
}

void BM_FrameAfterRedraw(benchmark::State& state) {
    BuildBusyCity();
    for (auto _ : state) {
        FrameAfterRedraw();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * SurfaceBytes);
    CopyFloor floor;
    state.counters["x_copy"] =
        SecondsPerRun(FrameAfterRedraw, 200) / SecondsPerRun([&] { floor.Frame(); }, 200);
}
BENCHMARK(BM_FrameAfterRedraw)->Unit(benchmark::kMicrosecond);

void BM_FrameAtRest(benchmark::State& state) {
    BuildBusyCity();
    for (auto _ : state) {
        FrameAtRest();
        benchmark::ClobberMemory();
    }
    CopyFloor floor;
    state.counters["x_copy"] =
        SecondsPerRun(FrameAtRest, 200) / SecondsPerRun([&] { floor.Frame(); }, 200);
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_FrameCopyFloor(benchmark::State& state) {
    CopyFloor floor;
    for (auto _ : state) {
        floor.Frame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4 * SurfaceBytes);
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMicrosecond);

void BM_RenderTiles(benchmark::State& state) {
    BuildBusyCity();
    for (auto _ : state) {
        RenderTiles();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * SurfaceBytes);
    CopyFloor floor;
    state.counters["x_copy"] =
        SecondsPerRun(RenderTiles, 100) / SecondsPerRun([&] { floor.Layers(); }, 100);
}
BENCHMARK(BM_RenderTiles)->Unit(benchmark::kMicrosecond);

void BM_RenderTilesCopyFloor(benchmark::State& state) {
    CopyFloor floor;
    for (auto _ : state) {
        floor.Layers();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * SurfaceBytes);
}
BENCHMARK(BM_RenderTilesCopyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

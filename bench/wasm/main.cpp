// The speed of the game's work in WebAssembly, beside the native benchmarks
// (bench/): the same cities and the same steps, timed in a loop. Run with
// node: it has the browser's engine.
#include <emscripten.h>

#include <cstdio>

#include "bench/cities.h"
#include "birds/birds.h"
#include "core/platform.h"
#include "core/state.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/monthly.h"
#include "render/surfaces.h"

namespace {

// Six birds in the air all the time: a retired bird is replaced at once.
void KeepSixBirdsFlying() {
    for (int i = 0; i < 6; ++i) {
        if (Birds[i].Active == BirdActive::Idle) SpawnBird();
    }
}

// CPU microseconds this process used, from node: on a busy machine the time
// the processor was lent to others does not count, as in the native
// benchmarks' CPU figures.
double CpuMicros() {
    return EM_ASM_DOUBLE({
        const u = process.cpuUsage();
        return u.user + u.system;
    });
}

// CPU microseconds per run, over half a second after a warm-up. The engine
// first runs a module from quick baseline code and swaps in optimised code
// once a function is hot, on a thread of its own that a busy machine may
// delay: a fifth of a second of warm-up measures the optimised code.
template <class F>
double MicrosPerRun(F f) {
    const double warm = emscripten_get_now();
    while (emscripten_get_now() - warm < 200) f();
    const double start = emscripten_get_now();
    const double cpu0 = CpuMicros();
    int runs = 0;
    while (emscripten_get_now() - start < 500) {
        for (int i = 0; i < 20; ++i) f();
        runs += 20;
    }
    return (CpuMicros() - cpu0) / runs;
}

}  // namespace

int main() {
    Platform.TimeGetTime = [] { return 0u; };
    BuildBusyCity();
    std::printf("frame after redraw, six birds and the cursor: %.1f us\n", MicrosPerRun([] {
                    ++LayersVersion;
                    KeepSixBirdsFlying();
                    ComposeFrame();
                }));
    std::printf("frame at rest, six birds and the cursor: %.1f us\n", MicrosPerRun([] {
                    KeepSixBirdsFlying();
                    ComposeFrame();
                }));
    StartBuiltCity("/tmp/save.bin");
    std::printf("monthly update of a fully built map: %.1f us\n", MicrosPerRun([] {
                    Month = 5;  // no year turn
                    MonthlyUpdate();
                }));
    return 0;
}

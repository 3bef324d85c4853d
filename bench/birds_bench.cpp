/*
 * Times one step of the whole flock and one turning of a wing sprite. Both benchmarks work on the
 * game's global state, so each builds the surfaces, sprites and trig tables before its timed loop.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>

#include "birds/birds.h"
#include "birds/rotate.h"
#include "core/platform.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"

namespace {

void PrepareBirds() {
    CreateSurfaces();
    LoadSprites();
    BuildTrig();
    ScreenW = 377;
    ScreenH = 325;
}

// Six birds on the map, two of them flocking, with fixed clock and targets.
void BM_StepBirds(benchmark::State& state) {
    PrepareBirds();
    Platform.TimeGetTime = [] { return uint32_t{1000}; };
    Bird flock[BirdCount];
    for (int i = 0; i < BirdCount; ++i) {
        Bird& b = flock[i];
        b.Active = BirdActive::Flying;
        b.X = b.StartX = static_cast<int16_t>(40 + 50 * i);
        b.Y = b.StartY = static_cast<int16_t>(30 + 40 * i);
        b.Heading = static_cast<int16_t>(6 * i);
        b.Speed = 2;
        b.Frame = static_cast<int16_t>(1 + i % 4);
        b.TargetX = static_cast<int16_t>(350 - 40 * i);
        b.TargetY = 377;
        b.Behaviour = i % 3 == 0 ? BirdBehaviour::Flocking : BirdBehaviour::Solitary;
        // With the clock held at 1000 the birds are 1000 ms old, under the 4000 ms after which
        // StepBirds retires one outside the view.
        b.SpawnTime = 0;
    }
    for (auto _ : state) {
        // StepBirds moves the birds in place, so each pass starts from the same flock; otherwise
        // later passes would time birds ever nearer their targets.
        std::copy(std::begin(flock), std::end(flock), std::begin(Birds));
        StepBirds();
        benchmark::ClobberMemory();
    }
    ResetPlatformHooks();
}
BENCHMARK(BM_StepBirds);

// One wing sprite into a bird mask, at every heading in turn.
void BM_RotateSprite(benchmark::State& state) {
    PrepareBirds();
    int heading = 0;
    for (auto _ : state) {
        RotateSprite(GFX::BirdM1, BirdMask[0],
                     static_cast<float>(heading * 10 * 0.017453292519943278));
        heading = heading == 35 ? 0 : heading + 1;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RotateSprite);

}  // namespace

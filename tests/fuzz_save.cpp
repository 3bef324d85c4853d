// libFuzzer target: any bytes as "save.bin". Runs start-up over them, then a
// stretch of play driven by the same bytes: mouse moves, presses and releases
// at cells anywhere (far outside the map too), palette clicks, frames with
// birds, bird ticks and two years of monthly updates with their year turns.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "birds/birds.h"
#include "core/monthly.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/startup.h"
#include "core/state.h"
#include "render/frame.h"
#include "render/tiles.h"
#include "tests/fixtures.h"
#include "ui/mouse.h"
#include "ui/palette.h"

namespace {

std::string SavePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("verdlow-fuzz-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(path);
    return path + "/save.bin";
}

uint32_t FakeClock = 0;

void ResetEverything() {
    ResetProgramState();
    FakeClock = 0;
    Platform.TimeGetTime = [] { return FakeClock; };
    // A frame runs inside every pass of a yielding loop, as in the game.
    Platform.PumpEvents = [] {
        FakeClock += 50;
        if (FakeClock % 400 == 0) OnMainDrawTimer();
        return true;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetEverything();
    SaveFilePath = SavePath();
    if (FILE* f = std::fopen(SaveFilePath.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    OnWindowLoad();

    // Play: each step takes three bytes from the input (wrapping around).
    auto byteAt = [&](size_t i) -> uint8_t { return size == 0 ? 0 : data[i % size]; };
    for (size_t step = 0; step < 24 * 4; ++step) {
        const uint8_t what = byteAt(step * 3);
        // Cells from -4 to 35 across and down: well outside the map on every side.
        const float x = static_cast<float>(byteAt(step * 3 + 1) % 40 - 4) * 13.0f + (what & 7);
        const float y = static_cast<float>(byteAt(step * 3 + 2) % 40 - 4) * 13.0f + (what >> 5);
        const int16_t button = static_cast<int16_t>(1 << (what % 3));
        switch (what % 8) {
            case 0:
                OnMapMouseMove(static_cast<int16_t>(what % 8), 0, x, y);
                break;
            case 1:
                OnMapMouseDown(button, 0, x, y);
                break;
            case 2:
                OnMapMouseUp(button, 0, x, y);
                break;
            case 3:
                SelectTool(static_cast<int16_t>(what % 37));
                break;
            case 4:
                OnOtherControlMouseMove();
                break;
            case 5:
                OnBirdTimer();
                break;
            default:
                OnMapMouseMove(1, 0, x, y);
                break;
        }
        FakeClock += 50;
        // Frames are whole-surface work: one every few steps keeps runs quick.
        if (step % 4 == 0) OnMainDrawTimer();
        // 24 monthly updates in all, so at least one year turn.
        if (step % 4 == 3) MonthlyUpdate();
    }
    RenderTiles();
    return 0;
}

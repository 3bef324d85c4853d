#include "core/platform.h"

#include <chrono>

PlatformHooks Platform;

void ResetPlatformHooks() {
    Platform.PumpEvents = [] { return true; };
    Platform.TimeGetTime = [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
}

namespace {
const bool Installed = (ResetPlatformHooks(), true);
}

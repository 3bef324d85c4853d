// What the logic needs from the platform, as small replaceable hooks. The Qt
// shell installs the real ones; tests script them.
#pragma once

#include <cstdint>
#include <functional>

struct PlatformHooks {
    // Lets the window handle its pending events once. Returns false once the
    // program is ending, so a loop that yields can stop at once.
    std::function<bool()> PumpEvents;
    // 32-bit millisecond clock; it wraps, so compare differences only.
    std::function<uint32_t()> TimeGetTime;
};

extern PlatformHooks Platform;

// Installs the defaults: a pump that does nothing and a steady clock.
void ResetPlatformHooks();

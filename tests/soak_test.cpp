// A long headless session of random play: tens of thousands of mouse events
// anywhere (far outside the map too), palette clicks, frames, bird ticks and a
// hundred game years of monthly updates (half of them under the sanitizers),
// with the city's invariants checked after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "birds/birds.h"
#include "core/invariants.h"
#include "core/platform.h"
#include "core/state.h"
#include "game/frame.h"
#include "game/monthly.h"
#include "tests/fixtures.h"
#include "ui/mouse.h"
#include "ui/palette.h"

namespace {

int Built = 0;
int Bulldozed = 0;

// Counts what a step placed and cleared, to show the session really played.
void CountChanges(const MapGrid& before) {
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const int16_t was = before(c, r).Kind, now = Map(c, r).Kind;
            if (was == KindFree && now != KindFree && now != KindStructure) ++Built;
            if (was != KindFree && was != KindStructure && now == KindFree) ++Bulldozed;
        }
    }
}

}  // namespace

TEST(Soak, HundredYearsOfRandomPlayKeepTheCityWhole) {
    TempDir dir;
    FreshStart(dir);
    uint32_t clock = 0;
    Platform.TimeGetTime = [&clock] { return clock; };
    Platform.PumpEvents = [&clock] {
        clock += 50;
        return true;
    };
    std::mt19937 dice(20261217);
    auto pick = [&dice](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(dice);
    };

    int16_t held = 0;  // buttons held down on the map
    const int months = 100 * 12 / LongRunShare;
    const int eventsPerMonth = 30;
    for (int month = 0; month < months; ++month) {
        for (int e = 0; e < eventsPerMonth; ++e) {
            // Mostly over the map, sometimes far outside it on any side.
            const bool far = pick(0, 9) == 0;
            const float x = far ? static_cast<float>(pick(-3000, 3000)) : pick(-20, 396) + 0.5f;
            const float y = far ? static_cast<float>(pick(-3000, 3000)) : pick(-20, 344) + 0.25f;
            const MapGrid before = Map;
            switch (pick(0, 9)) {
                case 0:
                    SelectTool(static_cast<int16_t>(pick(0, 36)));
                    break;
                case 1:
                    OnOtherControlMouseMove();
                    break;
                case 2: {
                    const int16_t b = static_cast<int16_t>(1 << pick(0, 2));
                    held = static_cast<int16_t>(held | b);
                    OnMapMouseDown(b, 0, x, y);
                    break;
                }
                case 3:
                    if (held != 0) {
                        const int16_t b = static_cast<int16_t>(held & -held);
                        held = static_cast<int16_t>(held & ~b);
                        OnMapMouseUp(b, 0, x, y);
                    }
                    break;
                case 4:
                    OnBirdTimer();
                    break;
                case 5:
                    OnMainDrawTimer();
                    break;
                default:
                    OnMapMouseMove(held, 0, x, y);
                    break;
            }
            clock += 50;
            CountChanges(before);
            ASSERT_EQ(BrokenCityRule(), "") << "month " << month << " event " << e;
        }
        // Keep money flowing so building goes on for the whole century.
        if (Money < 400000) {
            Money = 2000000;
            MarkCity();
        }
        MonthlyUpdate();
        ASSERT_EQ(BrokenCityRule(), "") << "after the update of month " << month;
    }
    EXPECT_EQ(Year, 1900 + 100 / LongRunShare);
    // The session really played: plenty was built and bulldozed.
    EXPECT_GT(Built, 300 / LongRunShare);
    EXPECT_GT(Bulldozed, 150 / LongRunShare);
}

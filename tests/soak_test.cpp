// A long headless session of random play: tens of thousands of mouse events
// anywhere (far outside the map too), palette clicks, frames, bird ticks and a
// hundred game years of monthly updates, with the city's invariants checked
// after every step.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "birds/birds.h"
#include "core/monthly.h"
#include "core/platform.h"
#include "core/state.h"
#include "render/frame.h"
#include "tests/fixtures.h"
#include "ui/mouse.h"
#include "ui/palette.h"

namespace {

int32_t PriceOf(int16_t kind) {
    return kind <= 9 ? 90000 : kind <= 20 ? 2000 : kind <= 32 ? 300000 : 0;
}

// Every 2 x 2 anchor owns its three structure parts with its title, and every
// structure part belongs to exactly one anchor.
::testing::AssertionResult BuildingsWhole() {
    int owned[MapCols][MapRows] = {};
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& t = Map(c, r);
            if (!IsBigKind(t.Kind)) continue;
            const int parts[3][2] = {{c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
            for (const auto& p : parts) {
                const Tile* part = CellAt(p[0], p[1]);
                if (part == nullptr || part->Kind != KindStructure || !(part->Title == t.Title)) {
                    return ::testing::AssertionFailure()
                           << "anchor (" << c << "," << r << ") lacks its part (" << p[0] << ","
                           << p[1] << ")";
                }
                ++owned[p[0]][p[1]];
            }
        }
    }
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            if ((Map(c, r).Kind == KindStructure) != (owned[c][r] == 1)) {
                return ::testing::AssertionFailure()
                       << "structure part (" << c << "," << r << ") owned " << owned[c][r];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GrowthInRange() {
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& t = Map(c, r);
            if (t.Kind != KindFree && (t.Growth < -100 || t.Growth > 100)) {
                return ::testing::AssertionFailure()
                       << "growth " << t.Growth << " at (" << c << "," << r << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

int Built = 0;
int Bulldozed = 0;

// What a press or a drag step may have cost or paid, judged from the map
// before and after it.
int64_t BookedByMouse(const MapGrid& before) {
    int64_t booked = 0;
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& was = before(c, r);
            const Tile& now = Map(c, r);
            if (was.Kind == KindFree && now.Kind != KindFree && now.Kind != KindStructure) {
                booked -= PriceOf(now.Kind);
                ++Built;
            } else if (was.Kind != KindFree && was.Kind != KindStructure && now.Kind == KindFree) {
                booked += was.LandValue;
                ++Bulldozed;
            }
        }
    }
    return booked;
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
    const int months = 100 * 12;
    const int eventsPerMonth = 30;
    for (int month = 0; month < months; ++month) {
        for (int e = 0; e < eventsPerMonth; ++e) {
            // Mostly over the map, sometimes far outside it on any side.
            const bool far = pick(0, 9) == 0;
            const float x = far ? static_cast<float>(pick(-3000, 3000)) : pick(-20, 396) + 0.5f;
            const float y = far ? static_cast<float>(pick(-3000, 3000)) : pick(-20, 344) + 0.25f;
            const MapGrid before = Map;
            const int32_t moneyBefore = Money;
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
            ASSERT_EQ(static_cast<int64_t>(Money) - moneyBefore, BookedByMouse(before))
                << "month " << month << " event " << e;
            ASSERT_TRUE(BuildingsWhole()) << "month " << month << " event " << e;
        }
        // Keep money flowing so building goes on for the whole century.
        if (Money < 400000) Money = 2000000;

        const int32_t moneyBefore = Money;
        const int16_t monthBefore = Month;
        MonthlyUpdate();
        if (monthBefore == 12) {
            ASSERT_EQ(static_cast<int64_t>(Money) - moneyBefore, std::stoll(Form1.lblINCOME))
                << "year turn of month " << month;
        } else {
            ASSERT_EQ(Money, moneyBefore) << "month " << month;
        }
        ASSERT_TRUE(BuildingsWhole()) << "after the update of month " << month;
        ASSERT_TRUE(GrowthInRange()) << "after the update of month " << month;
    }
    EXPECT_EQ(Year, 2000);
    // The session really played: plenty was built and bulldozed.
    EXPECT_GT(Built, 300);
    EXPECT_GT(Bulldozed, 150);
}

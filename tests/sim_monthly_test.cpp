#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/monthly.h"
#include "game/startup.h"
#include "tests/fixtures.h"

namespace {

constexpr int32_t I32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t I32Min = std::numeric_limits<int32_t>::min();

// A started game whose map is all free land; tests build on it tile by tile.
struct Monthly : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        FreshStart(dir);
        Month = 5;  // far from the year turn unless a test wants it
    }

    Tile& Put(int col, int row, int16_t kind, int32_t pop = 0, int16_t growth = 0,
              int32_t landValue = 100) {
        Tile& t = Map(col, row);
        t.Kind = kind;
        t.Pop = pop;
        t.Growth = growth;
        t.LandValue = landValue;
        return t;
    }
    void Clear() {
        for (auto& column : Map.Cells)
            for (Tile& t : column) t.Kind = KindFree;
    }
};

}  // namespace

TEST_F(Monthly, OneMonthOfOneTile) {
    const struct {
        int16_t Kind;
        int32_t Pop;
        int16_t Growth;
        int32_t LandValue;
        int32_t PopLo, PopHi, LandValueAfter;
        int16_t GrowthAfter;
    } cases[] = {
        // Small residential, freshly placed: 101.5 rounds to 102.
        {0, 0, 1, 100, 0, 1, 102, 31},
        {1, 0, 1, 101, 0, 1, 102, 31},   // 102.5 rounds to 102
        {2, 0, -3, 101, 0, 0, 100, -3},  // 100.5 rounds to 100; Pop never below 0
        {2, 3, 1, 100, 3, 4, 102, 1},    // commercial and industrial keep their growth
        {6, 19, 1, 100, 19, 20, 102, 1},
        {24, 399, 100, 100, 399, 499, 151, 100},
        {21, 0, 2, 100, 0, 2, 102, 52},
        // At the bound Pop stays; land value and growth go on.
        {0, 5, 10, 100, 5, 5, 106, 40},
        {5, 10, 1, 100, 10, 10, 102, 1},
        {9, 20, 1, 100, 20, 20, 102, 1},
        {22, 400, 2, 100, 400, 400, 102, 52},
        {25, 300, 2, 100, 300, 300, 102, 52},
        {30, 300, 2, 100, 300, 300, 102, 52},
        {1, 5, 100, 100, 5, 5, 151, 100},
        {2, 10, 100, 100, 10, 10, 151, 100},
        {6, 20, 100, 100, 20, 20, 151, 100},
        {21, 400, 100, 100, 400, 400, 151, 100},
        {28, 300, 100, 100, 300, 300, 151, 100},
        // One below the bound Pop still moves: 0.3270184 * 100 on top.
        {1, 4, 100, 100, 37, 37, 151, 100},
        {5, 9, 100, 100, 42, 42, 151, 100},
        {9, 19, 100, 100, 52, 52, 151, 100},
        {24, 399, 100, 100, 432, 432, 151, 100},
        {30, 299, 100, 100, 332, 332, 151, 100},
        // Roads, safety buildings and structure parts: only land value.
        {10, 7, 0, 100, 7, 7, 101, 0},
        {20, 0, 150, 100, 0, 0, 176, 100},
        {20, 3, 0, 100, 3, 3, 101, 0},
        {31, 9, 2, 100, 9, 9, 102, 2},
        {32, 9, 2, 100, 9, 9, 102, 2},
        {KindStructure, 5, 2, 100, 5, 5, 102, 2},
        // Free extras keep everything; only the growth range applies.
        {33, 7, 2, 100, 7, 7, 100, 2},
        {35, 7, -300, 90, 7, 7, 90, -100},
        {36, 0, 101, 100, 0, 0, 100, 100},
        // Land value sticks to its bounds.
        {22, 400, 100, I32Max, 400, 400, I32Max, 100},
        {3, 10, -100, I32Min, 10, 10, I32Min, -100},
    };
    for (const auto& c : cases) {
        Clear();
        Put(5, 5, c.Kind, c.Pop, c.Growth, c.LandValue);
        ResetRandom();  // a tile that moves draws U = 0.3270184, the generator's first
        MonthlyUpdate();
        const Tile& t = Map(5, 5);
        EXPECT_GE(t.Pop, c.PopLo) << c.Kind;
        EXPECT_LE(t.Pop, c.PopHi) << c.Kind;
        EXPECT_EQ(t.LandValue, c.LandValueAfter) << c.Kind;
        EXPECT_EQ(t.Growth, c.GrowthAfter) << c.Kind;
        EXPECT_EQ(Crime, c.Kind == 31 || c.Kind == 32 ? -2 : 0) << c.Kind;
    }
}

TEST_F(Monthly, PopulationCrossesItsBoundInOneJumpAndThenStays) {
    for (int row = 0; row < MapRows; ++row) Put(3, row, 0, 4, 100);
    MonthlyUpdate();
    std::vector<int32_t> after;
    for (int row = 0; row < MapRows; ++row) after.push_back(Map(3, row).Pop);
    EXPECT_GT(*std::max_element(after.begin(), after.end()), 50);
    for (int32_t p : after) {
        EXPECT_GE(p, 4);
        EXPECT_LE(p, 104);
    }
    for (int month = 0; month < 6; ++month) MonthlyUpdate();
    for (int row = 0; row < MapRows; ++row) {
        if (after[row] >= 5) {
            EXPECT_EQ(Map(3, row).Pop, after[row]) << row;
        }
    }
}

// Crime rises by one for every four developed zones (ties to even) and falls
// by two for every safety building.
TEST_F(Monthly, CrimeCountsZonesAndSafetyBuildings) {
    const struct {
        std::vector<int16_t> Kinds;
        int16_t Crime;
    } cases[] = {
        {{}, 0},
        {{0, 1, 2, 3}, 1},
        {{0, 5, 9, 21, 30, 27}, 2},           // 1.5
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},  // 2.5
        {{10, 15, 20, 33, 34, 35, 36, KindStructure, 37, 199}, 0},
        // 1.25: any one of the others counted would make it 1.5 or more.
        {{0, 0, 0, 0, 0, 10, 20, 31, 32, 33, KindStructure}, -3},
        {{0, 0, 0, 0, 0, 0, 0, 0, 31}, 0},
        {{31, 32, 31}, -6},
        {{31, 32, 31, 0, 21}, -6},  // -5.5
    };
    for (const auto& c : cases) {
        Clear();
        for (size_t i = 0; i < c.Kinds.size(); ++i) Put(static_cast<int>(i), 0, c.Kinds[i]);
        MonthlyUpdate();
        EXPECT_EQ(Crime, c.Crime) << ::testing::PrintToString(c.Kinds);
    }
    EXPECT_EQ(SafetyCount, 3);
}

TEST_F(Monthly, SafetyBuildingsSpeedUpGrowthUpToTheLimit) {
    Put(0, 0, 31);
    Put(2, 0, 32);
    Put(4, 0, 31);
    Tile& small = Put(6, 0, 0, 0, 1);
    Tile& big = Put(8, 0, 21, 0, 2);
    const int16_t expected[][2] = {{37, 58}, {73, 100}, {100, 100}};
    for (const auto& e : expected) {
        MonthlyUpdate();
        EXPECT_EQ(Crime, -6);
        EXPECT_EQ(small.Growth, e[0]);
        EXPECT_EQ(big.Growth, e[1]);
    }
}

TEST_F(Monthly, TotalPopCountsEveryBuiltTileBeforeItsChange) {
    Put(0, 0, KindStructure, 7);
    Put(0, 1, 12, 11);
    Put(0, 2, 33, 13);
    Put(0, 3, 0, 3, 100);
    Put(0, 4, KindFree, 1000);
    MonthlyUpdate();
    EXPECT_EQ(TotalPop, 34);
    EXPECT_EQ(Form1.lblPOP, "34");
}

TEST_F(Monthly, CalendarStepsAndSavesOnlyAtTheYearTurn) {
    Month = 1;
    Season = 1;
    for (int16_t m = 2; m <= 12; ++m) {
        MonthlyUpdate();
        EXPECT_EQ(Month, m);
        EXPECT_EQ(Season, m == 12 || m <= 3 ? 1 : m <= 5 ? 2 : m <= 9 ? 3 : 4) << m;
    }
    EXPECT_FALSE(std::filesystem::exists(SaveFilePath));
    MonthlyUpdate();
    EXPECT_EQ(Month, 1);
    EXPECT_EQ(Year, 1901);
    EXPECT_TRUE(std::filesystem::exists(SaveFilePath));
}

// The income of a city of 50 people, three road pieces and a police station,
// each turn with the generator moved on five draws more: a population of 50
// makes every odd draw a tie, so these figures tell whether each share is
// rounded (ties to even) as it is added, and whether the draws come after
// the tile pass in their order. Last year's income moves to the second label.
TEST_F(Monthly, YearTurnBooksTheIncomeShowsItAndSaves) {
    const int32_t incomes[24] = {270, 443,  588, -128, -297, -337, 393,  93,  327, 388,  -275, 355,
                                 85,  -233, 470, -311, -510, 170,  -165, 632, 79,  -374, 260,  125};
    Put(0, 1, KindStructure, 49);
    for (int row = 0; row < 3; ++row) Put(2, row, 14);
    Put(4, 0, 31);
    std::optional<int32_t> previous;
    for (int turn = 0; turn < 24; ++turn) {
        Put(0, 0, 0, 1, 0);  // draws once and keeps Pop 1
        ResetRandom();
        for (int i = 0; i < 5 * turn; ++i) U();
        Month = 12;
        Money = 500;
        MonthlyUpdate();

        EXPECT_EQ(TotalPop, 50);
        EXPECT_EQ(IncomeThisYear, incomes[turn]) << turn;
        EXPECT_EQ(IncomeLastYear, previous) << turn;
        EXPECT_EQ(IncomeText(IncomeThisYear), std::to_string(incomes[turn])) << turn;
        EXPECT_EQ(Money, 500 + incomes[turn]) << turn;
        EXPECT_EQ(Month, 1);
        previous = IncomeThisYear;
    }
    EXPECT_EQ(Year, 1924);

    Money = Year = Month = 0;
    LoadCity();
    EXPECT_EQ(IncomeText(IncomeThisYear), std::to_string(Money - 500));
    EXPECT_EQ(Year, 1924);
    EXPECT_EQ(Month, 1);
}

// One seed, every draw in its place: the tile pass takes U1..U3 column by
// column, then the year turn d, f and g. Worked out apart from the code from
// the first six draws of a fresh generator: 0.3270184, 0.3578284, 0.7687140,
// 0.7288621, 0.5163400, 0.1951180.
TEST_F(Monthly, OneSeedGivesExactlyThisYear) {
    Put(0, 1, 0, 0, 100);    // round(0 + 32.70) = 33
    Put(0, 2, 6, 3, 60);     // round(3 + 21.47) = 24
    Put(1, 0, 24, 50, 100);  // round(50 + 76.87) = 127
    Put(2, 0, 14);
    Put(3, 0, 31);
    Month = 12;
    Money = 1000;
    ResetRandom();
    MonthlyUpdate();
    EXPECT_EQ(Map(0, 1).Pop, 33);
    EXPECT_EQ(Map(0, 2).Pop, 24);
    EXPECT_EQ(Map(1, 0).Pop, 127);
    EXPECT_EQ(TotalPop, 53);
    EXPECT_EQ(Crime, -1);  // 3 / 4 - 2 = -1.25
    // d = 1615: 855.95 -> 856; f = 307: 856 + 162.71 -> 1019; g = 203;
    // less one road (60) and one safety building (1200).
    EXPECT_EQ(IncomeText(IncomeThisYear), "-38");
    EXPECT_EQ(Money, 962);
}

TEST_F(Monthly, YearTurnIncomeWithoutPopulation) {
    const struct {
        int Roads;
        int32_t Lo, Hi;
    } cases[] = {{0, 10, 1000}, {600, 10 - 36000, 1000 - 36000}};
    for (const auto& c : cases) {
        Clear();
        for (int i = 0; i < c.Roads; ++i) Put(i / MapRows, i % MapRows, 10);
        Month = 12;
        Money = 0;
        MonthlyUpdate();
        EXPECT_GE(Money, c.Lo) << c.Roads;
        EXPECT_LE(Money, c.Hi) << c.Roads;
        EXPECT_EQ(IncomeText(IncomeThisYear), std::to_string(Money));
    }
}

// Values a damaged file may bring: nothing overflows, every tile's growth
// ends up in range and the year stops at its bound.
TEST_F(Monthly, DamagedValuesRunForYearsWithoutOverflow) {
    const int16_t kinds[] = {-32768, -1, 0,  1,  5,  9,  10, 20,  21,  24,  25,
                             30,     31, 32, 33, 36, 37, 99, 101, 199, 200, 32767};
    const int32_t pops[] = {I32Min, -1, 0, 4, 399, I32Max};
    const int16_t growths[] = {-32768, -101, 0, 101, 32767};
    const int32_t values[] = {I32Min, -5, I32Max};
    int i = 0;
    for (auto& column : Map.Cells) {
        for (Tile& t : column) {
            t.Kind = kinds[i % std::size(kinds)];
            t.Pop = pops[i % std::size(pops)];
            t.Growth = growths[i % std::size(growths)];
            t.LandValue = values[i % std::size(values)];
            ++i;
        }
    }
    Money = I32Min + 5;
    Year = 32760;
    Month = -40;
    for (int m = 0; m < 53 + 12 * 10; ++m) MonthlyUpdate();
    EXPECT_EQ(Year, 32767);
    EXPECT_GE(Month, 1);
    EXPECT_LE(Month, 12);
    for (const auto& column : Map.Cells) {
        for (const Tile& t : column) {
            EXPECT_GE(t.Growth, -100);
            EXPECT_LE(t.Growth, 100);
        }
    }

    Month = 32767;  // never reaches 13 again
    MonthlyUpdate();
    EXPECT_EQ(Month, 32767);
}

TEST_F(Monthly, TheLargestIncomeKeepsMoneyAtItsUpperBound) {
    for (auto& column : Map.Cells)
        for (Tile& t : column) t = Tile{21, 0, 100, I32Max / 2, 100, 0, t.Title, 0};
    int saves = 0;
    Platform.WriteFileAtomically = [&](const std::string& path, const std::vector<uint8_t>&,
                                       std::string*) {
        saves += path == SaveFilePath;
        return true;
    };
    // Saturation sets in at the first year turn; the year bound comes later.
    Money = I32Max - 10;
    Month = 1;
    Year = 32760;
    const int years = 10;
    for (int m = 0; m < 12 * years; ++m) MonthlyUpdate();
    EXPECT_EQ(saves, years);
    EXPECT_EQ(Money, I32Max);
    EXPECT_EQ(Year, 32767);
    EXPECT_EQ(TotalPop, I32Max);
    EXPECT_EQ(Form1.lblPOP, std::to_string(I32Max));
}

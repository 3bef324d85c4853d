// The city's history: what a month books, how much is kept, the file beside
// the save, and a new start.
#include "core/history.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/cityfile.h"
#include "core/month.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/game.h"
#include "game/startup.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace {

struct History : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        FreshStart(dir);
        // A town that grows, so the figures move from month to month.
        for (int col = 0; col < 6; ++col) Map(col, 0).Kind = 0;
        Map(8, 8).Kind = 14;
    }
    void Restart() {
        ResetProgramState();
        SaveFilePath = dir.File("save.bin");
        OnWindowLoad();
    }
    void WriteHistory(const std::vector<uint8_t>& bytes) {
        std::ofstream(dir.File("history.bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(History, EachMonthBooksTheGamesOwnFiguresAndEachYearItsIncome) {
    for (int i = 0; i < 14; ++i) {
        CityMonth();
        const HistoryMonth& last = HistoryMonths.back();
        EXPECT_EQ(last, (HistoryMonth{Year, Month, Money, TotalPop, Crime})) << "month " << i;
    }
    ASSERT_EQ(HistoryMonths.size(), 14u);
    EXPECT_EQ(HistoryMonths.front().Year, 1900);
    EXPECT_EQ(HistoryMonths.front().Month, 2);
    ASSERT_EQ(HistoryYears.size(), 1u);
    EXPECT_EQ(HistoryYears[0].Year, 1900);
    EXPECT_EQ(HistoryYears[0].Income, *IncomeThisYear);
    // The year's save already holds the month that turned it.
    Restart();
    EXPECT_EQ(HistoryMonths.size(), 12u);
    EXPECT_EQ(HistoryYears.size(), 1u);
    EXPECT_EQ(PlayerNotice, "");
}

TEST_F(History, KeepsAHundredYearsAndTheCloseKeepsItAll) {
    for (int i = 0; i < 12 * 101 + 5; ++i) CityMonth();
    ASSERT_EQ(HistoryMonths.size(), static_cast<size_t>(HistoryMonthsKept));
    ASSERT_EQ(HistoryYears.size(), static_cast<size_t>(HistoryYearsKept));
    EXPECT_EQ(HistoryMonths.back(), (HistoryMonth{Year, Month, Money, TotalPop, Crime}));
    EXPECT_EQ(HistoryYears.front().Year, 1901);
    const auto months = HistoryMonths;
    const auto years = HistoryYears;
    ASSERT_TRUE(OnWindowClose(nullptr));
    Restart();
    EXPECT_EQ(HistoryMonths, months);
    EXPECT_EQ(HistoryYears, years);
}

TEST_F(History, ADamagedOrUnreadableFileStartsEmptyAndSaysSoOnce) {
    for (int i = 0; i < 3; ++i) CityMonth();
    ASSERT_TRUE(SaveCity());
    const std::vector<uint8_t> good = ReadAll(dir.File("history.bin"));
    ASSERT_EQ(good.size(), 8u + 3 * 14);
    auto with = [&](size_t at, uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    auto cut = good;
    cut.pop_back();
    auto longer = good;
    longer.push_back(0);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"empty", {}},
        {"another file", with(0, 'X')},
        {"cut short", cut},
        {"a byte too many", longer},
        {"more months than counted", with(4, 4)},
        {"a month of 13", with(8 + 2, 13)},
        {"negative people", with(8 + 11, 0x80)},
        {"more than a hundred years of months", with(5, 0x10)},
    };
    for (const auto& d : damaged) {
        WriteHistory(d.bytes);
        Restart();
        EXPECT_TRUE(HistoryMonths.empty()) << d.what;
        EXPECT_EQ(PlayerNotice, "The city's history was damaged, so it starts afresh.") << d.what;
        EXPECT_EQ(Month, 4) << d.what << ": the city plays all the same";
    }
    std::filesystem::remove(dir.File("history.bin"));
    std::filesystem::create_directory(dir.File("history.bin"));
    Restart();
    EXPECT_TRUE(HistoryMonths.empty());
    EXPECT_NE(PlayerNotice.find("history cannot be read"), std::string::npos) << PlayerNotice;
    std::filesystem::remove(dir.File("history.bin"));
    Restart();
    EXPECT_EQ(PlayerNotice, "") << "a missing history is no news";
}

TEST_F(History, MonthsPastTheSavedCityAreDropped) {
    for (int i = 0; i < 3; ++i) CityMonth();
    ASSERT_TRUE(SaveCity());
    const std::vector<uint8_t> city = ReadAll(dir.File("save.bin"));
    for (int i = 0; i < 14; ++i) CityMonth();
    ASSERT_TRUE(SaveCity());
    // The city goes back to April 1900 (a save that never went through);
    // the history written after it must not run ahead.
    std::ofstream(dir.File("save.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(city.data()),
               static_cast<std::streamsize>(city.size()));
    Restart();
    EXPECT_EQ(HistoryMonths.size(), 3u);
    EXPECT_TRUE(HistoryYears.empty());
}

TEST_F(History, ANewOrImportedCityStartsAfreshAndABlockedSaveWritesNone) {
    for (int i = 0; i < 3; ++i) CityMonth();
    const std::vector<uint8_t> city = ExportCity();
    ASSERT_TRUE(OnNewCityCommand(nullptr));
    EXPECT_TRUE(HistoryMonths.empty());
    EXPECT_EQ(ReadAll(dir.File("history.bin")).size(), 8u);
    for (int i = 0; i < 3; ++i) CityMonth();
    ASSERT_TRUE(OnImportCommand(city, nullptr));
    EXPECT_TRUE(HistoryMonths.empty());
    EXPECT_EQ(ReadAll(dir.File("history.bin")).size(), 8u);

    CityMonth();
    SaveBlockedReason = "no lock";
    EXPECT_FALSE(SaveCity());
    EXPECT_EQ(ReadAll(dir.File("history.bin")).size(), 8u);
}

TEST_F(History, TheSummarySaysWhereTheCityIsGoing) {
    EXPECT_EQ(HistorySummary(), "No month has passed yet in this city.");
    HistoryMonths = {{1900, 2, 1000000, 1020, 0}};
    EXPECT_EQ(HistorySummary(), "Population 1,020. Funds $1,000,000. Crime 0.");
    for (int m = 3; m <= 13; ++m)
        HistoryMonths.push_back({1900, int16_t(m > 12 ? 1 : m), 900000, 1100, 2});
    HistoryMonths.push_back({1901, 2, 1010000, 1204, 3});
    HistoryYears = {{1900, 21555}};
    EXPECT_EQ(HistorySummary(),
              "Population 1,204, up 18% in the last year. Funds $1,010,000, up $10,000 in the last "
              "year. Crime 3. Income in 1900: $21,555.");
    HistoryMonths.erase(HistoryMonths.begin());
    HistoryMonths.back().Pop = 1100;
    HistoryMonths.back().Money = -5;
    EXPECT_EQ(HistorySummary(),
              "Population 1,100, unchanged since March 1900. Funds -$5, down $900,005 since March "
              "1900. Crime 3. Income in 1900: $21,555.");
}

}  // namespace

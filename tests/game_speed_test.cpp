// The months' speed as every shell runs it: the month timer at the game's
// interval, on a fake clock; what a pause stops and what it leaves going.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/calendar.h"
#include "tests/all_floors.h"
#include "tests/fixtures.h"

namespace {

struct Speeds : ::testing::Test {
    TempDir dir;
    void SetUp() override { FreshStart(dir); }

    // What a shell's month timer does over a fake minute: it runs at the
    // game's interval, stopped while that is 0; months counted.
    static int MonthsInAMinute() {
        // The count restarts from zero at each month instead of carrying the remainder, so the
        // totals are exact when the draw interval divides the month's. With steps of 300 ms, a
        // 1000 ms month would come after 1200 ms and give 50 a minute, not 60.
        int months = 0;
        int sinceMonth = 0;
        for (int t = 0; t < 60000; t += Game::MainDrawInterval) {
            sinceMonth += Game::MainDrawInterval;
            const int interval = Game::MonthIntervalNow();
            if (interval == 0 || sinceMonth < interval) continue;
            sinceMonth = 0;
            const int16_t before = Month;
            Game::MonthTick();
            // Comparing for a difference rather than an increase also counts the turn from month
            // 12 to month 1.
            months += Month != before;
        }
        return months;
    }
};

}  // namespace

TEST_F(Speeds, MonthsPerMinuteAtEverySpeed) {
    const struct {
        Game::Speed Speed;
        int Months;
        const char* Said;
    } cases[] = {
        {Game::Speed::Paused, 0, "Paused."},
        {Game::Speed::Normal, 12, "Normal: a month every 5 seconds."},
        {Game::Speed::Fast, 24, "Fast: a month every 2.5 seconds."},
        {Game::Speed::Fastest, 60, "Fastest: a month every second."},
    };
    // The same city plays on through all four cases, 96 months in total, so the counts hold across
    // year turns too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        Game::SetSpeed(c.Speed);
        EXPECT_EQ(MonthsInAMinute(), c.Months);
        EXPECT_EQ(Game::SpeedSentence(), c.Said);
    }
    // Normal is the month it always was.
    Game::SetSpeed(Game::Speed::Normal);
    EXPECT_EQ(Game::MonthIntervalNow(), Game::MonthInterval);
    // A tick that comes while paused passes no month either.
    Game::SetSpeed(Game::Speed::Paused);
    const int16_t month = Month;
    Game::MonthTick();
    EXPECT_EQ(Month, month);
}

TEST_F(Speeds, TheKeysPauseResumeAndStepWithinTheSpeeds) {
    // The name must be one that maps to a command, because the optional result is dereferenced
    // directly. The three flags stand for modifier keys, none held.
    const auto key = [](const char* name) {
        Game::RunSpeedCommand(*Game::SpeedKeyNamed(name, false, false, false));
        return Game::CurrentSpeed();
    };
    using S = Game::Speed;
    EXPECT_EQ(key("+"), S::Fast);
    EXPECT_EQ(key("p"), S::Paused);
    EXPECT_EQ(key("Pause"), S::Fast) << "resumes at the speed it paused";
    EXPECT_EQ(key("="), S::Fastest);
    EXPECT_EQ(key("+"), S::Fastest);
    for (S s : {S::Fast, S::Normal, S::Paused, S::Paused}) EXPECT_EQ(key("-"), s);
    // The pause was reached by stepping down, so P resumes at Normal, the last running speed, and
    // not at the Fast that the earlier pause resumed.
    EXPECT_EQ(key("P"), S::Normal);
    EXPECT_FALSE(Game::SpeedKeyNamed("p", true, false, false)) << "Ctrl+P is the browser's";
    EXPECT_FALSE(Game::SpeedKeyNamed("Left", false, false, false));
}

TEST_F(Speeds, PausedTheFrameBirdsAndBuildingGoOnAndTheCaptionSaysSo) {
    // The comma runs a draw tick before the caption is copied, since drawing is what brings the
    // caption up to date.
    const std::string normal = (Game::DrawTick(), Form1.Caption);
    EXPECT_EQ(normal, CityTitle(TitleKind::Frame)) << "unchanged at normal speed";
    Game::SetSpeed(Game::Speed::Paused);
    Game::DrawTick();
    EXPECT_EQ(Form1.Caption, normal + "   [Paused]");
    Game::SetSpeed(Game::Speed::Fastest);
    Game::DrawTick();
    EXPECT_EQ(Form1.Caption, normal + "   [Fastest]");

    Game::SetSpeed(Game::Speed::Paused);
    Game::ChooseTool(14);
    // The middle of cell (4, 5): past the frame, 13 pixels a cell, plus 6.
    const double x = Game::MapFrame + 4 * 13 + 6, y = Game::MapFrame + 5 * 13 + 6;
    Game::PointerMoved(0, x, y);
    Game::PointerPressed(Game::ButtonLeft, Game::ButtonLeft, x, y);
    Game::PointerReleased(Game::ButtonLeft, 0, x, y);
    EXPECT_EQ(Map(4, 5).Kind, 14);
    // The right button clears the cell just built, so removal is shown to work during the pause as
    // well.
    Game::PointerPressed(Game::ButtonRight, Game::ButtonRight, x, y);
    Game::PointerReleased(Game::ButtonRight, 0, x, y);
    EXPECT_EQ(Map(4, 5).Kind, KindFree);
    // Forty ticks give the birds time to set off; the test asks for at least one in the air, not
    // for a number.
    for (int i = 0; i < 40; ++i) Game::BirdTick();
    int flying = 0;
    for (const Bird& b : Birds) flying += b.Active != BirdActive::Idle;
    EXPECT_GT(flying, 0);
}

TEST_F(Speeds, TheYearTurnsWithItsIncomeAndSaveAtFastSpeed) {
    // Starting in month 12 makes a single tick turn the year.
    Month = 12;
    Map(3, 3).Kind = 21;
    // Residents are written straight into the cell so that the year has an income to pay out.
    Map(3, 3).Pop = 300;
    Game::SetSpeed(Game::Speed::Fast);
    const int32_t money = Money;
    const int16_t year = Year;
    // No save exists yet, so the one found at the end was written by the year's turn.
    EXPECT_FALSE(std::filesystem::exists(SaveFilePath));
    Game::MonthTick();
    EXPECT_EQ(Year, year + 1);
    EXPECT_EQ(Month, 1);
    EXPECT_GT(Money, money);
    EXPECT_TRUE(std::filesystem::exists(SaveFilePath));
}

TEST_F(Speeds, EveryCityStartsAtNormalSpeed) {
    // Exported before any case runs, so the import gets a file the game itself made.
    const std::vector<uint8_t> city = Game::ExportCity();
    const struct {
        const char* What;
        void (*Bring)(const std::vector<uint8_t>&);
    } cases[] = {
        {"new", [](const std::vector<uint8_t>&) { ASSERT_TRUE(OnNewCityCommand(nullptr)); }},
        {"imported",
         [](const std::vector<uint8_t>& bytes) {
             // An import takes two steps: the offer must ask first, then the answer carries it
             // out. A failed ASSERT leaves only this lambda, and the speed checks below still run.
             ASSERT_TRUE(OfferImport("town.bin", bytes).Ask);
             ASSERT_TRUE(AnswerImport(true, nullptr));
         }},
        {"loaded", [](const std::vector<uint8_t>&) { StartupFromLoad(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Pausing before each case keeps a Normal left by the previous one from passing the check.
        Game::SetSpeed(Game::Speed::Paused);
        c.Bring(city);
        EXPECT_EQ(Game::CurrentSpeed(), Game::Speed::Normal);
        EXPECT_EQ(Game::MonthIntervalNow(), 5000);
    }
}

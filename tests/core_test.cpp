/*
 * Checks rounding, random numbers, titles, kind bands and the calendar by calling them directly,
 * then new cities and start-up through the program's global state. Map, Money, Season, Crime and
 * Form1 are shared by the tests, so a test plants the values it cares about or starts over with
 * FreshStart. The start-up tests encode a city, write it as save.bin in a temporary folder, start
 * again and compare globals, texts and pixels. That file has to be closed before the next start
 * reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "core/calendar.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/startup.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "tests/fixtures.h"
#include "ui/palette.h"

// Ties go to the even side: 0.5 and 2.5 drop to 0 and 2, 1.5 and 3.5 rise to 2 and 4. For -0.5 a
// negative zero passes too, since it compares equal to 0.
TEST(Numbers, RoundEvenTiesGoToTheEvenNeighbour) {
    const struct {
        double In, Out;
    } cases[] = {{0.5, 0},   {1.5, 2},     {2.5, 2},     {3.5, 4},     {-0.5, 0},   {-1.5, -2},
                 {-2.5, -2}, {101.5, 102}, {102.5, 102}, {100.5, 100}, {2.4999, 2}, {-2.51, -3}};
    for (const auto& c : cases) EXPECT_EQ(RoundEven(c.In), c.Out) << c.In;
}

TEST(Numbers, ConversionsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(RoundI16(1e9), std::numeric_limits<int16_t>::max());
    EXPECT_EQ(RoundI16(-1e9), std::numeric_limits<int16_t>::min());
    EXPECT_EQ(RoundI32(1e300), std::numeric_limits<int32_t>::max());
    // NaN compares false with both limits, so a clamp by comparison does not settle it; the rule
    // here is that it becomes 0.
    EXPECT_EQ(RoundI32(std::nan("")), 0);
    EXPECT_EQ(FloorI16(-0.5), -1);
    EXPECT_EQ(SatAdd32(std::numeric_limits<int32_t>::max(), 1),
              std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SatAdd32(std::numeric_limits<int32_t>::min(), -5),
              std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SatAdd16(32767, 1), 32767);
}

TEST(Numbers, GeneratorRepeatsFromItsStartAndStaysBelowOne) {
    ResetRandom();
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) first.push_back(U());
    ResetRandom();
    for (int i = 0; i < 100; ++i) EXPECT_EQ(U(), first[i]);

    // The two Reseed calls meet the generator in different states, so equal results show that the
    // seed alone decides the next number.
    Reseed(12.5f);
    const double a = U();
    Reseed(12.5f);
    EXPECT_EQ(U(), a);

    for (int i = 0; i < 200000; ++i) {
        const double u = U();
        ASSERT_GE(u, 0.0);
        // Checked after narrowing, because a double just below one, such as 0.99999999, becomes
        // 1.0f as a float. ASSERT stops at the first bad draw.
        ASSERT_LT(static_cast<float>(u), 1.0f);
    }
}

TEST(Numbers, RandomRangeCoversItsBoundsAndNothingElse) {
    ResetRandom();
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 20000; ++i) {
        const int16_t v = RandomRange(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        sawLo |= v == 1;
        sawHi |= v == 6;
    }
    EXPECT_TRUE(sawLo && sawHi);
    EXPECT_EQ(RandomRange(7, 7), 7);
}

// The first title gets 17 blanks after its 3 letters, the second loses the last 5 of its 25, and
// the third fills the 20 bytes exactly. Trimmed drops the blanks in front as well as the padding
// behind.
TEST(Title, PadsOrCutsToTwentyBytes) {
    EXPECT_EQ(MakeTitle("abc").Text(), "abc" + std::string(17, ' '));
    EXPECT_EQ(MakeTitle("abcdefghijklmnopqrstuvwxy").Text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(MakeTitle("Overlook Appartments").Text(), "Overlook Appartments");
    EXPECT_EQ(MakeTitle("  Smith Residence").Trimmed(), "Smith Residence");
}

// Each band's edges and its neighbours, from the kind table: small zones
// 0..9, road pieces 10..19, the crossing 20, 2 x 2 buildings 21..32 of which
// 31 and 32 are safety, decorations 33..36, free land 100, structure part 200.
TEST(KindBands, EdgesFollowTheKindTable) {
    struct Band {
        int Kind;
        bool Tool, Small, Piece, Road, Big, Safety, Decoration;
        int32_t Price;
    };
    // The row for -1 shows that a price does not prove a tool: ToolPrice gives 90000 there
    // although IsToolKind says no. Kinds past 36 cost 0, just like decorations.
    const Band bands[] = {
        // kind tool   small  piece  road   big    safety decor  price
        {-1, false, false, false, false, false, false, false, 90000},  // below the table
        {0, true, true, false, false, false, false, false, 90000},
        {9, true, true, false, false, false, false, false, 90000},
        {10, true, false, true, true, false, false, false, 2000},
        {19, true, false, true, true, false, false, false, 2000},
        {20, true, false, false, true, false, false, false, 2000},
        {21, true, false, false, false, true, false, false, 300000},
        {30, true, false, false, false, true, false, false, 300000},
        {31, true, false, false, false, true, true, false, 300000},
        {32, true, false, false, false, true, true, false, 300000},
        {33, true, false, false, false, false, false, true, 0},
        {36, true, false, false, false, false, false, true, 0},
        {37, false, false, false, false, false, false, false, 0},
        {KindFree, false, false, false, false, false, false, false, 0},
        {KindStructure, false, false, false, false, false, false, false, 0},
    };
    for (const Band& b : bands) {
        SCOPED_TRACE(b.Kind);
        EXPECT_EQ(IsToolKind(b.Kind), b.Tool);
        EXPECT_EQ(IsSmallZoneKind(b.Kind), b.Small);
        EXPECT_EQ(IsRoadPieceKind(b.Kind), b.Piece);
        EXPECT_EQ(IsRoadKind(b.Kind), b.Road);
        EXPECT_EQ(IsBigKind(b.Kind), b.Big);
        EXPECT_EQ(IsSafetyKind(b.Kind), b.Safety);
        EXPECT_EQ(IsDecorationKind(b.Kind), b.Decoration);
        EXPECT_EQ(ToolPrice(static_cast<int16_t>(b.Kind)), b.Price);
    }
}

// The name and the season of each month; a number that is no month has
// neither, and asking changes no season of the city in play.
TEST(Calendar, MonthNameAndSeasonOfEachMonth) {
    // Season 1 runs over the turn of the year, December to March, and the seasons last four, two,
    // four and two months, so no even division of the month gives them.
    const struct {
        int16_t Month;
        const char* Text;
        int16_t Season;
    } cases[] = {{0, "", 0},     {1, "JAN", 1},  {2, "FEB", 1},  {3, "MAR", 1}, {4, "APR", 2},
                 {5, "MAY", 2},  {6, "JUNE", 3}, {7, "JULY", 3}, {8, "AUG", 3}, {9, "SEP", 3},
                 {10, "OCT", 4}, {11, "NOV", 4}, {12, "DEC", 1}, {13, "", 0},   {-32768, "", 0}};
    for (const auto& c : cases) {
        // 9 is no season, so the last check in the loop notices if either function writes the
        // global.
        Season = 9;
        EXPECT_EQ(MonthName(c.Month), c.Text) << c.Month;
        EXPECT_EQ(SeasonOf(c.Month), c.Season) << c.Month;
        EXPECT_EQ(Season, 9) << c.Month;
    }
}

// NewCity resets less than a full start: the Crime and AltStyle planted here have to survive it,
// whereas FreshStart in a later test brings Crime back to 0.
TEST(NewCity, MakesFreshLandAndTheNewCityValues) {
    Crime = 7;
    Map(3, 4).AltStyle = 2;
    ResetRandom();
    NewCity();
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& t = Map(c, r);
            ASSERT_EQ(t.Kind, 100);
            ASSERT_EQ(t.LandValue, 100);
            ASSERT_EQ(t.Pop, 0);
            ASSERT_EQ(t.Growth, 0);
            ASSERT_EQ(t.Style, 0);
            ASSERT_EQ(t.Title.Text(), "Open Space          ");
            ASSERT_GE(t.TurfIndex, 0);
            // 8 can occur although U stays below one: a draw of 0.9375 gives 7.5, which rounds to
            // 8.
            ASSERT_LE(t.TurfIndex, 8);
        }
    }
    // One draw per tile, column by column: round(U * 8) of the generator's
    // 1st, 2nd, 3rd, 26th, 51st and 725th numbers.
    const struct {
        // With 25 rows to a column, a cell takes draw col * 25 + row + 1: (1, 0) is the 26th, and
        // (28, 24) is 700 + 24 + 1 = 725.
        int Col, Row;
        int16_t Turf;
    } turfs[] = {{0, 0, 3}, {0, 1, 3}, {0, 2, 6}, {1, 0, 4}, {2, 0, 3}, {28, 24, 0}};
    for (const auto& t : turfs)
        EXPECT_EQ(Map(t.Col, t.Row).TurfIndex, t.Turf) << t.Col << "," << t.Row;
    EXPECT_EQ(Map(3, 4).AltStyle, 2);  // left as it was
    EXPECT_EQ(Crime, 7);               // untouched
    EXPECT_EQ(Money, 1000000);
    EXPECT_EQ(Season, 1);
    EXPECT_EQ(Month, 1);
    EXPECT_EQ(Year, 1900);
}

TEST(Startup, NewCityWithoutSaveFile) {
    TempDir dir;
    FreshStart(dir);
    EXPECT_EQ(Form1.Caption, "Verdlow - $1000000  JAN  1900");
    EXPECT_EQ(Season, 1);
    EXPECT_EQ(CurrentTool.Kind, 0);
    EXPECT_EQ(CurrentTool.Price, 90000);
    EXPECT_EQ(CursorPhase, 1);
    EXPECT_EQ(CursorState, 2);
    EXPECT_EQ(CursorSize, 0);
    EXPECT_EQ(ScreenW, 377);
    EXPECT_EQ(ScreenH, 325);
}

TEST(Startup, EveryStartMakesTheSameLand) {
    TempDir dir;
    FreshStart(dir);
    const MapGrid first = Map;
    FreshStart(dir);
    EXPECT_TRUE(first.Cells == Map.Cells);
}

TEST(Startup, ALoadedCityTakesItsSeasonFromItsMonth) {
    TempDir dir;
    FreshStart(dir);
    Map(3, 4).Kind = 14;
    Map(3, 4).LandValue = 321;
    const MapGrid saved = Map;
    {
        // The header holds money, season, year and month. Season 1 does not fit month 6, so the 3
        // expected below can only come from June.
        const std::vector<uint8_t> bytes = EncodeCity(CityHeader{4321, 1, 1907, 6}, Map);
        // The inner block ends the stream's life, which flushes and closes the file before
        // FreshStart reads it.
        std::ofstream out(dir.File("save.bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    Crime = 9;
    FreshStart(dir);
    EXPECT_EQ(Form1.Caption, "Verdlow - $4321  JUNE  1907");
    EXPECT_EQ(Season, 3);
    EXPECT_TRUE(saved.Cells == Map.Cells);
    EXPECT_EQ(Crime, 0);  // not part of the file
    EXPECT_EQ(Form1.lblPOP, "-");
}

// The desktop makes the pictures on a second thread while its toolkit starts
// and sets the save's path meanwhile: the first half must not read the save,
// and the two halves must start the city exactly as one call does.
TEST(Startup, PicturesMadeApartFromTheSaveStartTheSameCity) {
    TempDir dir;
    FreshStart(dir);
    Map(5, 6).Kind = 21;
    Map(7, 2).Kind = 14;
    {
        const std::vector<uint8_t> bytes = EncodeCity(CityHeader{4321, 3, 1907, 8}, Map);
        std::ofstream(dir.File("save.bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    FreshStart(dir);
    const MapGrid map = Map;
    const FormTexts texts = Form1;
    const std::vector<uint32_t> screen = pbSCREEN.Px, tiles = BGPB.Px, icon = GFX::AppIcon.Px;
    const std::vector<uint32_t> firstTool = Selector[0].Px,
                                lastTool = Selector[SelectorCount - 1].Px;

    // The one-call start's results are kept in copies above; the reset keeps its leftovers from
    // passing for the work of the two halves.
    ResetProgramState();
    SaveFilePath = dir.File("nothing-here.bin");
    // The join lets the main thread touch the shared globals only after the first half is done
    // with them. The path set above names no file, so a first half that read the save would miss
    // the city.
    std::thread(StartupBeforeLoad).join();
    SaveFilePath = dir.File("save.bin");
    FinishWindowLoad();
    EXPECT_TRUE(map.Cells == Map.Cells);
    EXPECT_EQ(Money, 4321);
    EXPECT_EQ(texts.Caption, Form1.Caption);
    EXPECT_TRUE(screen == pbSCREEN.Px);
    EXPECT_TRUE(tiles == BGPB.Px);
    EXPECT_TRUE(icon == GFX::AppIcon.Px);
    EXPECT_TRUE(firstTool == Selector[0].Px);
    EXPECT_TRUE(lastTool == Selector[SelectorCount - 1].Px);
}

// Only season 0 in the file means no city; any other value, however damaged,
// is a city to play, at start-up as on import.
TEST(Startup, OnlySeasonZeroMakesANewCity) {
    const struct {
        int16_t Season;
        int32_t Money;
    } cases[] = {{0, 1000000}, {1, 4321}, {-1, 4321}, {5, 4321}, {-32768, 4321}};
    TempDir dir;
    for (const auto& c : cases) {
        const MapGrid fresh = MapGrid{};
        const std::vector<uint8_t> bytes = EncodeCity(CityHeader{4321, c.Season, 1907, 6}, fresh);
        std::ofstream(dir.File("save.bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        FreshStart(dir);
        EXPECT_EQ(Money, c.Money) << c.Season;
        // The same bytes brought in by the File menu.
        Money = 0;
        // Money was set to 0 just before, so the amount checked next has to come from the import
        // and not from the start above. With season 0 the command still returns true, and leaves a
        // new city's 1000000.
        ASSERT_TRUE(OnImportCommand(bytes, nullptr));
        EXPECT_EQ(Money, c.Money) << c.Season;
    }
}

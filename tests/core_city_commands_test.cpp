// The File menu's New city, Import and Export, as every shell runs them.
#include <gtest/gtest.h>

#include <vector>

#include "core/platform.h"
#include "core/savefile.h"
#include "core/startup.h"
#include "core/state.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace {

struct CityCommands : ::testing::Test {
    TempDir dir;
    void SetUp() override { FreshStart(dir); }
};

// A played city: a zone, a road, money spent, figures of a monthly update.
void PlayABit() {
    Map(3, 4).Kind = 0;
    Map(3, 4).Pop = 5;
    Map(5, 5).Kind = 14;
    Money = 123456;
    Crime = 7;
    TotalPop = 5;
    Form1.lblPOP = "5";
    Form1.lblINCOME = "99";
    Form1.lblZNum = "Old Town Hall";
}

}  // namespace

TEST_F(CityCommands, ExportGivesTheBytesASaveWrites) {
    PlayABit();
    ASSERT_TRUE(SaveCity());
    EXPECT_EQ(ExportCity(), ReadAll(SaveFilePath));
    EXPECT_EQ(ExportCity().size(), static_cast<size_t>(SaveFileSize));
}

TEST_F(CityCommands, ImportMakesTheBytesTheCityInPlayAndSavesThem) {
    PlayABit();
    Month = 6;
    Season = 3;
    Year = 1907;
    const std::vector<uint8_t> file = ExportCity();
    const MapGrid played = Map;

    FreshStart(dir);
    ASSERT_TRUE(OnImportCommand(file, nullptr));
    EXPECT_TRUE(Map.Cells == played.Cells);
    EXPECT_EQ(Money, 123456);
    EXPECT_EQ(Season, 3);
    EXPECT_EQ(Form1.Caption, "Verdlow - $123456  JUNE  1907");
    // The monthly figures start afresh, as after a restart.
    EXPECT_EQ(Crime, 0);
    EXPECT_EQ(TotalPop, 0);
    EXPECT_EQ(Form1.lblPOP, "-");
    EXPECT_EQ(Form1.lblINCOME, "-");
    EXPECT_EQ(Form1.lblZNum, FormTexts{}.lblZNum);
    EXPECT_EQ(ReadAll(SaveFilePath), file);
}

TEST_F(CityCommands, ImportOfBytesWithSeasonZeroMakesANewCity) {
    const std::vector<std::vector<uint8_t>> files = {
        {}, {1, 2, 3, 4, 0, 0, 7}, std::vector<uint8_t>(100000, 0)};
    for (const auto& file : files) {
        PlayABit();
        ASSERT_TRUE(OnImportCommand(file, nullptr));
        EXPECT_EQ(Money, 1000000);
        EXPECT_EQ(Season, 1);
        EXPECT_EQ(Map(3, 4).Kind, KindFree);
        EXPECT_EQ(Form1.Caption, "Verdlow - $1000000  JAN  1900");
    }
}

TEST_F(CityCommands, NewCityReplacesTheCityInPlayAndSavesIt) {
    PlayABit();
    ASSERT_TRUE(OnNewCityCommand(nullptr));
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) ASSERT_EQ(Map(col, row).Kind, KindFree);
    }
    EXPECT_EQ(Money, 1000000);
    EXPECT_EQ(Form1.Caption, "Verdlow - $1000000  JAN  1900");
    EXPECT_EQ(Form1.lblINCOME, "-");
    EXPECT_EQ(ReadAll(SaveFilePath), ExportCity());
}

TEST_F(CityCommands, AFailedSaveIsReportedAndTheCityStaysInPlay) {
    Platform.WriteFileAtomically = [](const std::string&, const std::vector<uint8_t>&,
                                      std::string* error) {
        *error = "disk full";
        return false;
    };
    std::string error;
    EXPECT_FALSE(OnNewCityCommand(&error));
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(Money, 1000000);
}

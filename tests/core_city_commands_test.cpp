// The File menu's New city, Import and Export, as every shell runs them.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/cityfile.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/startup.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace {

// Every test starts from a fresh city in its own directory. Tests that need the state of a restart
// halfway through call FreshStart(dir) again.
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
    // From here on the values, apart from the map and the money, are figures and labels that a
    // saved city does not bring back. The import test relies on them differing from their starting
    // values.
    Crime = 7;
    TotalPop = 5;
    Form1.lblPOP = "5";
    IncomeThisYear = 99;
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

    // The played city is wiped first, so whatever matches it below can only have come out of the
    // file.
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
    EXPECT_EQ(IncomeThisYear, std::nullopt);
    EXPECT_EQ(Form1.lblZNum, FormTexts{}.lblZNum);
    EXPECT_EQ(ReadAll(SaveFilePath), file);
}

TEST_F(CityCommands, ImportOfBytesWithSeasonZeroMakesANewCity) {
    // OnImportCommand refuses nothing itself: empty, very short and all-zero input each end in a
    // new city and a return of true. Judging a file beforehand is the work of CityFileFault, which
    // OfferImport reports from.
    const std::vector<std::vector<uint8_t>> files = {
        {}, {1, 2, 3, 4, 0, 0, 7}, std::vector<uint8_t>(100000, 0)};
    for (const auto& file : files) {
        // Playing again before each file makes sure the new city comes from this import and not
        // from the pass before.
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
    EXPECT_EQ(IncomeThisYear, std::nullopt);
    EXPECT_EQ(ReadAll(SaveFilePath), ExportCity());
}

TEST_F(CityCommands, AFailedSaveIsReportedAndTheCityStaysInPlay) {
    // The hook takes the place of the disk: it writes nothing and returns false, and its text has
    // to come out of OnNewCityCommand unchanged.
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

namespace {

// A city as the game writes it, then changed at one place.
std::vector<uint8_t> CityFile(int season = 3, int month = 7, int kindAtCol2Row3 = 0) {
    // This works on the global state, so each call replaces the city in play with the one it
    // exports. A test that needs its own city in play afterwards must set it up after the call.
    NewCity();
    Money = 500000;
    Season = static_cast<int16_t>(season);
    Month = static_cast<int16_t>(month);
    Year = 1950;
    // Indexes count from 0 and the messages from 1, so a fault planted at (2, 3) is reported in
    // column 3, row 4. The default kind 0 is valid there.
    Map(2, 3).Kind = static_cast<int16_t>(kindAtCol2Row3);
    return ExportCity();
}

std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

TEST_F(CityCommands, OnlyCitiesTheGameCouldHaveWrittenAreAccepted) {
    std::vector<uint8_t> cut = CityFile();
    cut.resize(20000);
    std::vector<uint8_t> oneShort = CityFile();
    oneShort.pop_back();
    std::vector<uint8_t> longer = CityFile();
    longer.resize(40000, 0xFF);  // what follows a save is not read
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // The length is judged before the contents: seven.bin is refused for its 7 bytes, though the
    // same bytes pass through OnImportCommand as a new city. Season and month are tried at both
    // ends of their ranges and one step outside. A lone KindStructure is a kind the game uses, so
    // it is refused for its missing building and not for its number.
    const struct {
        std::string_view name;
        std::vector<uint8_t> bytes;
        std::string fault;  // empty: a city
    } cases[] = {
        {"save.bin", CityFile(), ""},
        {"big.bin", longer, ""},
        {"notes.txt", Bytes("Remember to buy milk and bread.\n\n"),
         "notes.txt is not a Verdlow city: it is 33 bytes long, and a city is 27,560."},
        {"empty.bin",
         {},
         "empty.bin is not a Verdlow city: it is empty, and a city is 27,560 bytes."},
        {"one", {7}, "one is not a Verdlow city: it is 1 byte long, and a city is 27,560."},
        {"seven.bin",
         {1, 2, 3, 4, 0, 0, 7},
         "seven.bin is not a Verdlow city: it is 7 bytes long, and a city is 27,560."},
        {"town.png", png,
         "town.png is not a Verdlow city: it is 16 bytes long, and a city is 27,560."},
        {"cut.bin", cut,
         "cut.bin is not a Verdlow city: it is 20,000 bytes long, and a city is 27,560."},
        {"short.bin", oneShort,
         "short.bin is not a Verdlow city: it is 27,559 bytes long, and a city is 27,560."},
        {"s0.bin", CityFile(0),
         "s0.bin is not a Verdlow city: its season is 0, and a season is 1 to 4."},
        {"s1.bin", CityFile(1, 1), ""},
        {"s4.bin", CityFile(4, 12), ""},
        {"s5.bin", CityFile(5),
         "s5.bin is not a Verdlow city: its season is 5, and a season is 1 to 4."},
        {"m0.bin", CityFile(3, 0),
         "m0.bin is not a Verdlow city: its month is 0, and a month is 1 to 12."},
        {"m13.bin", CityFile(3, 13),
         "m13.bin is not a Verdlow city: its month is 13, and a month is 1 to 12."},
        {"k36.bin", CityFile(3, 7, 36), ""},
        {"k100.bin", CityFile(3, 7, KindFree), ""},
        {"k200.bin", CityFile(3, 7, KindStructure),
         "k200.bin is not a Verdlow city: the cell in column 3, row 4 is part of a building "
         "that is not there."},
        {"k777.bin", CityFile(3, 7, 777),
         "k777.bin is not a Verdlow city: the tile in column 3, row 4 is of kind 777, which the "
         "game never makes."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CityFileFault(c.name, c.bytes), c.fault) << c.name;
    }
    // Every kind the game does not make, at the edges of those it does.
    for (int kind : {-1, 37, 99, 101, 199, 201, -32768}) {
        // 0 and 36 are accepted above, so -1 and 37 lie just outside that run, and the next four
        // lie on either side of KindFree and KindStructure. Only the presence of a fault matters
        // here, not its wording.
        EXPECT_NE(CityFileFault("k.bin", CityFile(3, 7, kind)), "") << kind;
    }
}

namespace {}  // namespace

// Cities whose kinds are all the game's and whose buildings are not whole:
// the import refuses each, naming the first cell that breaks.
TEST_F(CityCommands, ImportRefusesBuildingsThatAreNotWhole) {
    // CityFile is called for its effect on the global city, and its bytes are dropped. Since it
    // begins with NewCity, no change leaks from one case into the next.
    const auto city = [](auto change) {
        CityFile();
        change();
        return ExportCity();
    };
    // A building covers its anchor and the cells to the right, below and diagonally below. With 29
    // columns and 25 rows, an anchor at (27, 23) just fits, while one in column 28 or row 24
    // reaches off the map. A part must also carry its anchor's title, so one changed byte makes it
    // count as lacking. In shared.bin the second anchor overwrites the first building's right part
    // at (5, 5). In twice.bin that same cell is a part of both buildings, and neither anchor is
    // harmed.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string fault;
    } cases[] = {
        {"whole.bin", city([] { PlaceBuilding(4, 5); }), ""},
        {"corner.bin", city([] { PlaceBuilding(MapCols - 2, MapRows - 2, 31); }), ""},
        {"lone.bin", city([] { Map(9, 9).Kind = KindStructure; }),
         "the cell in column 10, row 10 is part of a building that is not there."},
        {"noparts.bin", city([] { Map(4, 5).Kind = 25; }),
         "the building in column 5, row 6 lacks its part in column 6, row 6."},
        {"road.bin", city([] { PlaceBuilding(4, 5), Map(5, 6).Kind = 14; }),
         "the building in column 5, row 6 lacks its part in column 6, row 7."},
        {"title.bin", city([] { PlaceBuilding(4, 5), Map(4, 6).Title.Bytes[0] = 'X'; }),
         "the building in column 5, row 6 lacks its part in column 5, row 7."},
        {"edge.bin", city([] { PlaceBuilding(MapCols - 1, 3); }),
         "the building in column 29, row 4 reaches off the map."},
        {"bottom.bin", city([] { PlaceBuilding(3, MapRows - 1); }),
         "the building in column 4, row 25 reaches off the map."},
        {"shared.bin", city([] { PlaceBuilding(4, 5), PlaceBuilding(5, 5); }),
         "the building in column 5, row 6 lacks its part in column 6, row 6."},
        {"twice.bin", city([] { PlaceBuilding(4, 5), PlaceBuilding(5, 4); }),
         "the cell in column 6, row 6 is part of 2 buildings at once."},
    };
    for (const auto& c : cases) {
        const std::string want =
            c.fault.empty() ? "" : std::string(c.name) + " is not a Verdlow city: " + c.fault;
        EXPECT_EQ(CityFileFault(c.name, c.bytes), want) << c.name;
    }
}

TEST_F(CityCommands, TheImportQuestionNamesBothCitiesAndChangesNothing) {
    const std::vector<uint8_t> file = CityFile();
    // CityFile left its own city in play, so a fresh one is needed before the question can tell
    // the two apart.
    FreshStart(dir);
    Money = 910000;
    Month = 11;
    Season = 2;  // no month of the question gives this season
    EXPECT_EQ(ImportQuestion("save.bin", file),
              "Replace the city in play ($910,000, NOV 1900) with save.bin ($500,000, JULY 1950)?");
    EXPECT_EQ(Season, 2);
    // A debt puts the minus sign before the dollar sign, and the digits are still grouped in
    // threes.
    Money = -1234567;
    EXPECT_EQ(ImportQuestion("x", file),
              "Replace the city in play (-$1,234,567, NOV 1900) with x ($500,000, JULY 1950)?");
}

// The import as the shells run it: a refusal, or a question whose answer
// alone brings the city in.
TEST_F(CityCommands, AnOfferedFileIsRefusedOrAskedAboutAndOnlyYesBringsItIn) {
    // One building part without an anchor is enough for a refusal. It has to be exported before
    // CityFile runs, because that starts a new city and clears the cell.
    Map(1, 1).Kind = KindStructure;
    const std::vector<uint8_t> lone = ExportCity();
    std::vector<uint8_t> good = CityFile();
    good.resize(30000, 0xAB);  // the tail is not the city's
    FreshStart(dir);
    // 777 marks the city in play: as long as Money keeps this value, neither the offers nor the
    // answers have brought anything in.
    Money = 777;
    const MapGrid before = Map;

    ImportOffer offer = OfferImport("lone.bin", lone);
    EXPECT_FALSE(offer.Ask);
    EXPECT_EQ(offer.Sentence, CityFileFault("lone.bin", lone));
    EXPECT_TRUE(AnswerImport(true, nullptr));  // nothing was asked: nothing comes in
    EXPECT_EQ(Money, 777);

    offer = OfferImport("good.bin", good);
    EXPECT_TRUE(offer.Ask);
    EXPECT_EQ(offer.Sentence, ImportQuestion("good.bin", good));
    EXPECT_TRUE(AnswerImport(false, nullptr));
    EXPECT_EQ(Money, 777);
    EXPECT_TRUE(AnswerImport(true, nullptr));  // the question was answered already
    EXPECT_EQ(Money, 777);
    EXPECT_TRUE(Map.Cells == before.Cells);

    // The same file is offered a second time because the earlier no ended the first offer. Only
    // this yes follows an open question.
    ASSERT_TRUE(OfferImport("good.bin", good).Ask);
    EXPECT_TRUE(AnswerImport(true, nullptr));
    EXPECT_EQ(Money, 500000);
    EXPECT_EQ(ExportCity(), ReadAll(SaveFilePath));
    // Cut back to SaveFileSize, the file must equal the export byte for byte, so the 0xAB tail
    // reached neither the city nor the save.
    good.resize(SaveFileSize);
    EXPECT_EQ(ExportCity(), good);
}

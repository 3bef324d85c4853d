#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Bytes of any value, the same in every run.
Bytes NoiseBytes(size_t n) {
    std::mt19937 gen(1234);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(gen());
    return b;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
}

struct SaveFileTest : ::testing::Test {
    TempDir dir;
    void SetUp() override { FreshStart(dir); }
};

}  // namespace

TEST_F(SaveFileTest, NewCityGivesTheExactBytes) {
    Map(0, 0).AltStyle = 0x0102;
    ASSERT_TRUE(SaveCity());
    const Bytes b = ReadAll(SaveFilePath);
    ASSERT_EQ(b.size(), 27560u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 10),
              (Bytes{0x40, 0x42, 0x0F, 0x00, 0x01, 0x00, 0x6C, 0x07, 0x01, 0x00}));

    Bytes record = {0x64, 0x00, static_cast<uint8_t>(Map(0, 0).TurfIndex), 0x00, 0x64, 0x00,
                    0x00, 0x00};
    record.insert(record.end(), 8, 0x00);
    for (char c : std::string("Open Space")) record.push_back(static_cast<uint8_t>(c));
    record.insert(record.end(), 10, 0x20);
    record.insert(record.end(), {0x02, 0x01});
    EXPECT_EQ(Bytes(b.begin() + 10, b.begin() + 48), record);
}

TEST(SaveFileLayout, RecordsGoColumnByColumnWithTheirFieldsPacked) {
    CityHeader header{-2, 3, 1901, 12};
    MapGrid map;
    Tile& t = map(1, 0);
    t.Kind = 0x0102;
    t.TurfIndex = -2;
    t.LandValue = 0x03040506;
    t.Pop = -0x0708090A;
    t.Growth = 0x0B0C;
    t.Style = 0x0D0E;
    t.Title = MakeTitle("ABCDEFGHIJKLMNOPQRST");
    t.AltStyle = 0x0F10;
    map(28, 24).Kind = 0x2233;
    map(28, 24).AltStyle = 0x4455;

    const Bytes b = EncodeCity(header, map);
    ASSERT_EQ(b.size(), 27560u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 10),
              (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x6D, 0x07, 0x0C, 0x00}));
    Bytes expected = {0x02, 0x01, 0xFE, 0xFF, 0x06, 0x05, 0x04, 0x03,
                      0xF6, 0xF6, 0xF7, 0xF8, 0x0C, 0x0B, 0x0E, 0x0D};
    for (char c = 'A'; c <= 'T'; ++c) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0x10, 0x0F});
    EXPECT_EQ(Bytes(b.begin() + 960, b.begin() + 998), expected);
    EXPECT_EQ(Bytes(b.begin() + 27522, b.begin() + 27524), (Bytes{0x33, 0x22}));
    EXPECT_EQ(Bytes(b.begin() + 27558, b.end()), (Bytes{0x55, 0x44}));
}

// Every byte value in every field, titles included, comes back unchanged,
// through memory and through the file.
TEST_F(SaveFileTest, EveryByteAndEveryFieldSurviveALoadAndASave) {
    const Bytes noise = NoiseBytes(27560);
    CityHeader header;
    MapGrid map;
    DecodeCity(noise, header, map);
    EXPECT_EQ(EncodeCity(header, map), noise);

    WriteAll(SaveFilePath, noise);
    LoadCityFrom(ReadAll(SaveFilePath));
    EXPECT_EQ((CityHeader{Money, Season, Year, Month}), header);
    EXPECT_TRUE(Map.Cells == map.Cells);

    ASSERT_TRUE(SaveCity());
    EXPECT_EQ(ReadAll(SaveFilePath), noise);
}

// The file's own reading; start-up mends what a short file leaves out (see
// the damaged saves' tests).
TEST_F(SaveFileTest, ShortFilesReadTheMissingBytesAsZero) {
    const Bytes full = NoiseBytes(27560);
    for (size_t length : {0, 3, 4, 5, 9, 10, 11, 47, 48, 49, 960, 27559}) {
        WriteAll(SaveFilePath, Bytes(full.begin(), full.begin() + length));
        LoadCityFrom(ReadAll(SaveFilePath));
        Bytes expected(full.begin(), full.begin() + length);
        expected.resize(27560, 0);
        EXPECT_EQ(EncodeCity({Money, Season, Year, Month}, Map), expected) << length;
    }
    // Cut right after the header: every tile is kind 0 with a title of zero bytes.
    WriteAll(SaveFilePath, Bytes(full.begin(), full.begin() + 10));
    LoadCityFrom(ReadAll(SaveFilePath));
    EXPECT_EQ(Map(14, 12), Tile{});
    EXPECT_EQ(Map(14, 12).Title.Text(), std::string(20, '\0'));

    // A longer file: the rest is not read, and the next save drops it.
    Bytes longer = full;
    longer.insert(longer.end(), 100, 0xAB);
    WriteAll(SaveFilePath, longer);
    LoadCityFrom(ReadAll(SaveFilePath));
    ASSERT_TRUE(SaveCity());
    EXPECT_EQ(ReadAll(SaveFilePath), full);
}

TEST(SaveFileStartup, SeasonZeroOrNoFileMakesANewCity) {
    TempDir dir;
    CityHeader header{5, 0, 1950, 7};
    MapGrid map;
    map(3, 3).Kind = 21;
    WriteAll(dir.File("save.bin"), EncodeCity(header, map));
    FreshStart(dir);
    EXPECT_EQ(Money, 1000000);
    EXPECT_EQ(Year, 1900);
    EXPECT_EQ(Map(3, 3).Kind, KindFree);

    // With no file at all start-up makes a new city and leaves no empty file.
    TempDir empty;
    FreshStart(empty);
    EXPECT_EQ(Season, 1);
    EXPECT_TRUE(FilesIn(empty.Path()).empty());
}

TEST_F(SaveFileTest, AFullDiskLeavesThePreviousSaveWhole) {
    ASSERT_TRUE(SaveCity());
    const Bytes before = ReadAll(SaveFilePath);
    Money = 12345;
    std::string error;
    {
        FileSizeLimit limit(1000);
        EXPECT_FALSE(SaveCity(&error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(SaveFilePath), before);
    // No leftovers: only the first save and the history written after it.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<fs::path>{"history.bin", "save.bin"}));

    SaveFilePath = dir.File("no-such-folder/save.bin");
    error.clear();
    EXPECT_FALSE(SaveCity(&error));
    EXPECT_FALSE(error.empty());
}

using SaveFileDeathTest = SaveFileTest;

// The kernel kills the process when its write crosses the size limit.
void SaveUnderASizeLimitAndDie() {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit small{1000, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &small);
    std::signal(SIGXFSZ, SIG_DFL);
    SaveCity();
    std::_Exit(0);
}

TEST_F(SaveFileDeathTest, AProcessKilledWhileSavingLeavesThePreviousSaveWhole) {
    ASSERT_TRUE(SaveCity());
    const Bytes before = ReadAll(SaveFilePath);
    Money = 12345;
    // The kernel kills the child when its write crosses the size limit.
    EXPECT_EXIT(SaveUnderASizeLimitAndDie(), ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(ReadAll(SaveFilePath), before);
}

TEST(SavePath, BesideTheProgramWhenItsFolderIsWritableElseInTheUserFolder) {
    TempDir dir;
    const std::string exe = dir.File("bin");
    const std::string user = dir.File("home/data/verdlow");
    fs::create_directories(exe);
    EXPECT_EQ(ChooseSavePath(exe, user), exe + "/save.bin");
    EXPECT_TRUE(FilesIn(exe).empty());  // the write test leaves nothing behind
    EXPECT_FALSE(fs::exists(user));

    const std::string notAFolder = dir.File("file");
    std::ofstream(notAFolder) << "x";
    for (const std::string& unwritable : {dir.File("missing"), notAFolder}) {
        EXPECT_EQ(ChooseSavePath(unwritable, user), user + "/save.bin") << unwritable;
        EXPECT_TRUE(fs::is_directory(user));
    }
    if (::geteuid() != 0) {  // permissions do not stop root
        fs::permissions(exe, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(ChooseSavePath(exe, user), user + "/save.bin");
        fs::permissions(exe, fs::perms::owner_write, fs::perm_options::add);
    }
    // Without a user folder there is nowhere better than beside the program.
    EXPECT_EQ(ChooseSavePath(notAFolder, ""), notAFolder + "/save.bin");
}

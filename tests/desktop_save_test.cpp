#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/savefile.h"
#include "desktop/file_hooks.h"
#include "desktop/save_location.h"
#include "tests/fifo_fixture.h"
#include "tests/fixtures.h"
#include "tests/mount_fixture.h"
#include "tests/save_fixtures.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

TEST(QtSaveFile, ReplacesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const std::string path = dir.File("save.bin");
    const Bytes first(27560, 0x11);
    const Bytes second(27560, 0x22);
    std::string error;
    ASSERT_TRUE(QtWriteFileAtomically(path, first, &error)) << error;
    EXPECT_EQ(ReadAll(path), first);

    {
        FileSizeLimit limit(1000);  // the disk fills up midway
        EXPECT_FALSE(QtWriteFileAtomically(path, second, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(path), first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    ASSERT_TRUE(QtWriteFileAtomically(path, second, &error)) << error;
    EXPECT_EQ(ReadAll(path), second);

    error.clear();
    EXPECT_FALSE(QtWriteFileAtomically(dir.File("missing/save.bin"), first, &error));
    EXPECT_FALSE(error.empty());
}

// Start-up and the File menu read through this: the first bytes of a plain
// file, never more, and nothing at all from anything else.
TEST(DesktopReadFile, ReadsOnlyThePlainFilesFirstBytes) {
    TempDir dir;
    Bytes longer(30000);
    for (size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<uint8_t>(i * 7);
    WriteAll(dir.File("longer.bin"), longer);
    WriteAll(dir.File("short.bin"), {1, 2, 3});
    const UnwrittenFifo fifo(dir.File("pipe"));
    fs::create_directory(dir.File("folder"));
    const struct {
        std::string path;
        bool read;
        Bytes bytes;
        const char* error;
    } files[] = {
        {dir.File("longer.bin"), true, Bytes(longer.begin(), longer.begin() + 27560), ""},
        {dir.File("short.bin"), true, {1, 2, 3}, ""},
        {dir.File("missing.bin"), false, {}, "there is no such file"},
        {dir.File("pipe"), false, {}, "it is not a plain file"},
        {"/dev/zero", false, {}, "it is not a plain file"},
        {dir.File("folder"), false, {}, "it is a folder"},
    };
    for (const auto& f : files) {
        Bytes bytes(5, 0xEE);  // whatever was there goes
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadPlainFile(f.path, 27560, &bytes, &error), f.read) << f.path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << f.path;
        EXPECT_EQ(bytes, f.bytes) << f.path;
        EXPECT_EQ(error, f.error) << f.path;
    }
}

TEST(SaveLocation, APackagedGameKeepsTheCityInThePlayersFolderEvenWhenItsOwnIsWritable) {
    TempDir dir;
    const std::string exe = dir.File("games");
    const std::string user = dir.File("home/.local/share/verdlow");
    fs::create_directories(exe);
    const SavePlace packaged = DesktopSavePlace(exe, {user, {}}, true);
    EXPECT_EQ(packaged.Path, user + "/save.bin");
    EXPECT_EQ(packaged.Blocked, "");
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(fs::is_empty(exe));  // not even a write test
    // Built from source, the same folders keep the city beside the program.
    EXPECT_EQ(DesktopSavePlace(exe, {user, {}}, false).Path, exe + "/save.bin");
}

// The player's data folder comes from XDG_DATA_HOME or an existing HOME, and
// nothing else: no home folder is ever made.
TEST(SaveLocation, ThePlayersDataFolder) {
    TempDir dir;
    const std::string home = dir.File("home");
    fs::create_directories(home);
    const struct {
        const char *xdg, *home;
        std::string path, missing;
    } cases[] = {
        {"/data", home.c_str(), "/data/verdlow", ""},
        {nullptr, home.c_str(), home + "/.local/share/verdlow", ""},
        {"relative", home.c_str(), home + "/.local/share/verdlow", ""},
        {nullptr, nullptr, "", "HOME is not set"},
        {nullptr, "", "", "HOME is not set"},
        {"", "/no/such/home", "", "HOME names no folder (/no/such/home)"},
    };
    for (const auto& c : cases) {
        const DataFolder data = PlayerDataFolder(c.xdg, c.home);
        EXPECT_EQ(data.Path, c.path) << (c.home ? c.home : "(unset)");
        EXPECT_EQ(data.Missing, c.missing) << (c.home ? c.home : "(unset)");
    }
    EXPECT_FALSE(fs::exists("/no/such/home"));
}

// A game folder that can no longer be written: the city saved beside the
// program is read and plays on, saved in the data folder from then on, and
// the player hears where. Without a data folder it plays unsaved, and says so.
TEST(SaveLocation, AReadOnlyGameFolderBringsItsCityAlong) {
    TempDir dir;
    ReadOnlyFolder exe(dir.File("games"));
    WriteAll(exe.File("save.bin"), Bytes(27560, 1));
    ASSERT_TRUE(exe.Seal());
    if (CanWriteIn(exe.Path())) GTEST_SKIP() << "this user writes anywhere";
    const std::string user = dir.File("data/verdlow");

    SavePlace place = DesktopSavePlace(exe.Path(), {user, {}}, false);
    EXPECT_EQ(place.Path, user + "/save.bin");
    EXPECT_EQ(place.ReadFrom, exe.File("save.bin"));
    EXPECT_EQ(place.Blocked, "");
    EXPECT_NE(place.Notice.find("from now on it is saved in " + user + "/save.bin"),
              std::string::npos)
        << place.Notice;
    // Once the data folder holds a save, that one is the newer city.
    WriteAll(user + "/save.bin", Bytes(27560, 2));
    place = DesktopSavePlace(exe.Path(), {user, {}}, false);
    EXPECT_EQ(place.ReadFrom, "");
    EXPECT_EQ(place.Notice, "");

    for (const bool packaged : {false, true}) {
        place = DesktopSavePlace(exe.Path(), {{}, "HOME is not set"}, packaged);
        EXPECT_NE(place.Blocked.find("HOME is not set"), std::string::npos) << place.Blocked;
        EXPECT_EQ(place.Path, packaged ? "save.bin" : exe.File("save.bin"));
    }
}

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include "desktop/atomic_file.h"
#include "desktop/save_location.h"
#include "tests/fixtures.h"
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

TEST(SaveLocation, APackagedGameKeepsTheCityInThePlayersFolderEvenWhenItsOwnIsWritable) {
    TempDir dir;
    const std::string exe = dir.File("games");
    const std::string user = dir.File("home/.local/share/verdlow");
    fs::create_directories(exe);
    EXPECT_EQ(DesktopSavePath(exe, user, true), user + "/save.bin");
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(fs::is_empty(exe));  // not even a write test
    // Built from source, the same folders keep the city beside the program.
    EXPECT_EQ(DesktopSavePath(exe, user, false), exe + "/save.bin");
}

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "desktop/file_hooks.h"
#include "desktop/save_location.h"
#include "tests/fifo_fixture.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

}  // namespace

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
    EXPECT_EQ(DesktopSavePath(exe, user, true), user + "/save.bin");
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(fs::is_empty(exe));  // not even a write test
    // Built from source, the same folders keep the city beside the program.
    EXPECT_EQ(DesktopSavePath(exe, user, false), exe + "/save.bin");
}

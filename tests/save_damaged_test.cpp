// Start-up over saves the game did not write whole and sound, and saves it
// could not make: the player is told, nothing is written over a city the game
// cannot see, a damaged file is kept as it was, and the city in play always
// keeps the game's own rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/cityfile.h"
#include "core/invariants.h"
#include "core/month.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/startup.h"
#include "game/texts.h"
#include "tests/demo_city.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// The demo town as its save holds it: buildings of every size, in October.
Bytes TownSave() {
    TempDir dir;
    FreshStart(dir);
    BuildDemoCity();
    return EncodeCity(CurrentHeader(), Map);
}

void PutKind(Bytes& save, int col, int row, int16_t kind) {
    const int at = SaveRecordOffset(col, row);
    save[at] = static_cast<uint8_t>(kind & 0xFF);
    save[at + 1] = static_cast<uint8_t>((kind >> 8) & 0xFF);
}

int CountKind(int16_t kind) {
    int n = 0;
    for (const auto& column : Map.Cells) {
        for (const Tile& t : column) n += t.Kind == kind;
    }
    return n;
}

}  // namespace

// Each damage is named in the one sentence, the file is kept as it was, and
// the city in play passes the game's own check, its Export its own Import.
TEST(DamagedSave, IsNamedKeptAndMended) {
    const Bytes town = TownSave();
    ASSERT_EQ(Tile{}.Kind, 0);  // a zero-filled cell would be a house
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* fault;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"half a file", [](Bytes& b) { b.resize(b.size() / 2); },
         "it held only 13,780 of its 27,560 bytes",
         [] {
             // Kind 0 is a house: the cut-off cells must not read as houses.
             for (int i = 362; i < MapCols * MapRows; ++i) {
                 ASSERT_EQ(Map(i / MapRows, i % MapRows).Kind, KindFree) << i;
             }
             EXPECT_EQ(Map(8, 12).Kind, KindCrossing) << "what the file held stays";
         }},
        {"month 13", [](Bytes& b) { b[8] = 13; }, "its month was 13",
         [] {
             EXPECT_EQ(Month, 12);
             EXPECT_NE(Form1.Caption.find("DEC"), std::string::npos) << Form1.Caption;
         }},
        {"month 0", [](Bytes& b) { b[8] = 0; }, "its month was 0", [] { EXPECT_EQ(Month, 1); }},
        {"season 7", [](Bytes& b) { b[4] = 7; }, "its season was 7",
         [] { EXPECT_EQ(Season, 4) << "October's"; }},
        {"unknown kind", [](Bytes& b) { PutKind(b, 3, 4, 999); },
         "the tile in column 4, row 5 was of kind 999, which the game never makes",
         [] { EXPECT_EQ(Map(3, 4).Kind, KindFree); }},
        {"a lone structure cell", [](Bytes& b) { PutKind(b, 0, 0, KindStructure); },
         "the cell in column 1, row 1 is part of a building that is not there",
         [] { EXPECT_EQ(Map(0, 0).Kind, KindFree); }},
        {"a building without a part",
         [](Bytes& b) {
             // The demo town's first big building: find it and take a part away.
             CityHeader h;
             MapGrid map;
             DecodeCity(b, h, map);
             for (int c = 0; c < MapCols; ++c) {
                 for (int r = 0; r < MapRows; ++r) {
                     if (IsBigKind(map(c, r).Kind)) return PutKind(b, c + 1, r + 1, KindFree);
                 }
             }
         },
         "lacks its part in",
         [] {
             EXPECT_EQ(FirstBrokenBuilding(Map).What, BuildingFault::Kind::None);
             EXPECT_GT(CountKind(KindStructure), 0) << "the whole buildings stay";
         }},
        {"growth 500",
         [](Bytes& b) {
             const int at = SaveRecordOffset(8, 12) + 12;
             b[at] = 0xF4;
             b[at + 1] = 0x01;
         },
         "the growth of the tile in column 9, row 13 was 500",
         [] { EXPECT_EQ(Map(8, 12).Growth, 100); }},
        {"no city in a whole file", [](Bytes& b) { b[4] = b[5] = 0; },
         "it held no city (its season was 0)", [] { EXPECT_EQ(Money, 1000000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Bytes damaged = town;
        c.damage(damaged);
        WriteAll(dir.File("save.bin"), damaged);
        FreshStart(dir);

        const std::string notice = TakeNotice();
        EXPECT_EQ(notice.rfind("The saved city was damaged: ", 0), 0u) << notice;
        EXPECT_NE(notice.find(c.fault), std::string::npos) << notice;
        EXPECT_NE(notice.find(dir.File("save.bin.damaged")), std::string::npos) << notice;
        EXPECT_EQ(ReadAll(dir.File("save.bin.damaged")), damaged);
        EXPECT_EQ(ReadAll(dir.File("save.bin")), damaged) << "start-up writes no save";
        c.check();
        EXPECT_EQ(BrokenCityRule(), "");
        EXPECT_EQ(CityFileFault("city.bin", ExportCity()), "");
        ASSERT_TRUE(SaveCity());
        FreshStart(dir);
        EXPECT_EQ(TakeNotice(), "") << "the mended city reads as sound";
    }
}

// A sound save says nothing and leaves nothing beside it; a second damaged
// save keeps the first one's copy.
TEST(DamagedSave, ASoundSaveIsLeftAloneAndNoCopyIsWrittenOver) {
    TempDir dir;
    const Bytes town = TownSave();
    WriteAll(dir.File("save.bin"), town);
    FreshStart(dir);
    EXPECT_EQ(TakeNotice(), "");
    EXPECT_FALSE(fs::exists(dir.File("save.bin.damaged")));

    Bytes first = town;
    first[8] = 13;
    WriteAll(dir.File("save.bin"), first);
    FreshStart(dir);
    Bytes second = town;
    second.resize(100);
    WriteAll(dir.File("save.bin"), second);
    FreshStart(dir);
    EXPECT_NE(TakeNotice().find("save.bin.damaged.2"), std::string::npos);
    EXPECT_EQ(ReadAll(dir.File("save.bin.damaged")), first);
    EXPECT_EQ(ReadAll(dir.File("save.bin.damaged.2")), second);
}

// Where the copy cannot be kept, the damaged save is never written over.
TEST(DamagedSave, WithoutACopyNothingIsWrittenOverIt) {
    TempDir dir;
    Bytes damaged = TownSave();
    damaged[8] = 13;
    WriteAll(dir.File("save.bin"), damaged);
    ResetProgramState();
    SaveFilePath = dir.File("save.bin");
    Platform.WriteFileAtomically = [](const std::string&, const Bytes&, std::string* error) {
        *error = "No space left on device";
        return false;
    };
    OnWindowLoad();
    const std::string notice = TakeNotice();
    EXPECT_NE(notice.find("its month was 13"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Your city cannot be saved: a copy of the damaged save could not be "
                          "kept (No space left on device)"),
              std::string::npos)
        << notice;
    ResetPlatformHooks();
    std::string error;
    EXPECT_FALSE(SaveCity(&error));
    EXPECT_NE(error.find("could not be kept"), std::string::npos);
    EXPECT_EQ(ReadAll(dir.File("save.bin")), damaged);
}

// A save that is there but cannot be read is no missing save: a new city
// plays, is never saved over it, and the player hears why. A FIFO holds no
// city and is no reason to stop saving.
TEST(UnreadableSave, IsNeverWrittenOver) {
    struct Case {
        const char* what;
        const char* reason;  // what the reader says
        bool blocked;
    } cases[] = {
        {"no read permission", "Permission denied", true},
        {"a folder in its place", IsAFolderReason, true},
        {"a FIFO in its place", NotAPlainFileReason, false},
        {"no file", NoSuchFileReason, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ResetProgramState();
        SaveFilePath = dir.File("save.bin");
        static std::string reason;
        reason = c.reason;
        Platform.ReadFile = [](const std::string&, size_t, Bytes* bytes, std::string* error) {
            bytes->clear();
            *error = reason;
            return false;
        };
        OnWindowLoad();
        EXPECT_EQ(Money, 1000000);
        const std::string notice = TakeNotice();
        std::string error;
        EXPECT_EQ(SaveCity(&error), !c.blocked) << error;
        if (c.blocked) {
            EXPECT_NE(notice.find("Your city cannot be saved: the saved city in " + SaveFilePath +
                                  " cannot be read (" + c.reason + ")"),
                      std::string::npos)
                << notice;
            EXPECT_FALSE(fs::exists(SaveFilePath));
            EXPECT_FALSE(fs::exists(SaveFilePath + ".damaged"));
        } else {
            EXPECT_EQ(notice, "");
        }
    }
}

// A real folder in the save's place, through the real reader.
TEST(UnreadableSave, AFolderInItsPlaceStaysAndSavingStops) {
    TempDir dir;
    fs::create_directory(dir.File("save.bin"));
    WriteAll(dir.File("save.bin/inside"), {1, 2, 3});
    FreshStart(dir);
    EXPECT_NE(TakeNotice().find("(it is a folder)"), std::string::npos);
    EXPECT_FALSE(SaveCity());
    EXPECT_TRUE(fs::is_directory(dir.File("save.bin")));
}

// A failed year-turn save is told once with its reason, tried again at every
// year turn, and told again only after one went through.
TEST(YearTurnSave, AFailureIsToldOnceAndTriedAgain) {
    TempDir dir;
    FreshStart(dir);
    static bool full = true;
    static int tries = 0;
    full = true;
    tries = 0;
    Platform.WriteFileAtomically = [](const std::string& path, const Bytes& bytes,
                                      std::string* error) {
        ++tries;
        if (!full) return ResetPlatformHooks(), Platform.WriteFileAtomically(path, bytes, error);
        *error = "No space left on device";
        return false;
    };
    const auto year = [] {
        const auto hook = Platform.WriteFileAtomically;
        for (int m = 0; m < 12; ++m) CityMonth();
        Platform.WriteFileAtomically = hook;
    };
    year();
    EXPECT_EQ(TakeNotice(),
              "The city could not be saved at the new year (No space left on device); it is tried "
              "again at the next save.");
    EXPECT_EQ(tries, 1);
    year();
    EXPECT_EQ(TakeNotice(), "") << "said once";
    EXPECT_EQ(tries, 2) << "tried again";
    full = false;
    year();
    EXPECT_EQ(TakeNotice(), "");
    EXPECT_EQ(ReadAll(SaveFilePath).size(), static_cast<size_t>(SaveFileSize));
    full = true;
    year();
    EXPECT_NE(TakeNotice(), "") << "a new failure is said again";
}

// A save of month 13 shows a month, and its year turns again.
TEST(DamagedSave, Month13TurnsTheYear) {
    TempDir dir;
    Bytes save = TownSave();
    save[8] = 13;
    WriteAll(dir.File("save.bin"), save);
    FreshStart(dir);
    const int16_t year = Year;
    CityMonth();
    EXPECT_EQ(Month, 1);
    EXPECT_EQ(Year, year + 1);
    CityHeader header;
    MapGrid map;
    DecodeCity(ReadAll(dir.File("save.bin")), header, map);
    EXPECT_EQ(header.Year, year + 1) << "the year turn saved";
}

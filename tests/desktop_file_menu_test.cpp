// The File menu's city commands through the window: the dialogs are answered
// in place, the routing and what the player sees afterwards are real.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "desktop/form1.h"
#include "desktop/image.h"
#include "render/tiles.h"
#include "tests/all_floors.h"
#include "tests/desktop_window_fixture.h"
#include "tests/fifo_fixture.h"
#include "tests/save_fixtures.h"

namespace {

// The tile kind of Map(col, row) in a city file.
void SetKind(std::vector<uint8_t>& file, int col, int row, int16_t kind) {
    // The kind is stored low byte first: 777 is 0x0309, so the record begins with 0x09, then 0x03.
    file[SaveRecordOffset(col, row)] = static_cast<uint8_t>(kind & 0xFF);
    file[SaveRecordOffset(col, row) + 1] = static_cast<uint8_t>(kind >> 8);
}

// A socket's entry in the folder, with no one listening any more.
void MakeSocket(const std::string& path) {
    // The bind makes the entry in the folder, and closing the descriptor does not remove it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The array has a fixed size, and the copy below needs room for the terminating zero too. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

// Starts the window with its dialogs replaced by callbacks on these fields. A test sets the answer
// and the paths, triggers an item, then reads asked, questions and told to learn what the player
// would have seen. An empty path stands for a cancelled file dialog.
struct FileMenu : StartedWindow {
    int asked = 0;
    bool answer = false;
    QString importPath, exportPath;
    QStringList told;
    QStringList questions;  // asked before an import

    void SetUp() override {
        StartedWindow::SetUp();
        // Only the menu changes the city here, and the window shows it only
        // when the command ran: no tick may do either.
        StopTimers();
        // The callbacks read the fields when they are called, so a test can change the answer or a
        // path between two triggers.
        FileMenuDialogs& d = form->Dialogs();
        d.ConfirmNewCity = [this] {
            ++asked;
            return answer;
        };
        d.ChooseImportPath = [this] { return importPath; };
        d.ConfirmImport = [this](const QString& question) {
            questions << question;
            return answer;
        };
        d.ChooseExportPath = [this] { return exportPath; };
        d.TellFailure = [this](const QString& text) { told << text; };
    }

    // Fires the action by its object name, without opening the menu. The tests check the results
    // on the very next line, so the command has to be finished when this returns.
    void Trigger(const char* name) const {
        auto* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // A city unlike a new one: a big block, funds, a date, last year's income.
    void BuildCity() const {
        // A 2 x 2 building is its own kind in the upper left cell and KindStructure in the other
        // three. Set all four together: the import refuses a building that lacks a part.
        Map(4, 5).Kind = 22;
        Map(5, 5).Kind = Map(4, 6).Kind = Map(5, 6).Kind = KindStructure;
        Map(4, 5).Title.Assign("Pent's House");
        // The parts carry their building's title, as the game places them.
        Map(5, 5).Title = Map(4, 6).Title = Map(5, 6).Title = Map(4, 5).Title;
        Money = 123456;
        Month = 8;
        Season = 3;
        Year = 1907;
        IncomeThisYear = 777;
        // With the timers stopped nothing redraws by itself, so these calls carry the values
        // assigned above to the picture and then to the window.
        RenderTiles();
        OnMainDrawTimer();
        form->SyncFromLogic();
    }
    // The map view as the window shows it, the labels and the caption.
    QImage Shown() const { return form->MapViewWidget()->Image(); }
    QString Text(const char* label) const { return form->LabelNamed(label)->text(); }
};

}  // namespace

TEST_F(FileMenu, ItemsStandAboveExitAndTheKeysStillReachExit) {
    QMenu* file = form->menuBar()->actions()[0]->menu();
    QStringList items;
    for (QAction* a : file->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({QString::fromUtf8("&New city\u2026"),
                                  QString::fromUtf8("&Import city\u2026"),
                                  QString::fromUtf8("Ex&port city\u2026"), "-",
                                  QString::fromUtf8("City &history\u2026"), "&Share city",
                                  QString::fromUtf8("&Open shared city\u2026"), "-", "&Exit"}));
    for (const char* name : {"mnuNew", "mnuImport", "mnuExport", "mnuExit"})
        EXPECT_NE(form->findChild<QAction*>(name), nullptr) << name;

    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
    // E has to belong to Exit alone, and Export uses P: if two items shared the letter, Qt would
    // only move the highlight between them.
    QTest::keyClick(file, Qt::Key_E);
    EXPECT_TRUE(form->Ending());
}

TEST_F(FileMenu, NewCityAsksOnceThenShowsAndSavesFreshLand) {
    BuildCity();
    const QImage city = Shown();
    const MapGrid map = Map;

    answer = false;
    Trigger("mnuNew");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Map.Cells == map.Cells);
    EXPECT_EQ(Money, 123456);
    EXPECT_EQ(Shown(), city);

    answer = true;
    Trigger("mnuNew");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Map(4, 5).Kind, KindFree);
    EXPECT_EQ(Money, 1000000);
    // Shown at once, without a tick: caption, labels and the map.
    EXPECT_EQ(form->windowTitle(), "Verdlow - $1000000  JAN  1900");
    EXPECT_EQ(Text("lblINCOME"), "-");
    EXPECT_EQ(Shown(), ToQImage(AsPicture(pbSCREEN)));
    // Cells are 13 pixels wide and the offset is 2, so the block at (4, 5) covers 26 x 26 pixels
    // from (54, 67). That patch has to differ from the old picture, which a view that was never
    // redrawn would fail.
    EXPECT_NE(Shown().copy(4 * 13 + 2, 5 * 13 + 2, 26, 26),
              city.copy(4 * 13 + 2, 5 * 13 + 2, 26, 26));
    EXPECT_EQ(ReadAll(SaveFilePath), ExportCity());
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(FileMenu, ExportThenImportBringsTheCityBack) {
    BuildCity();
    const std::vector<uint8_t> city = ExportCity();
    const QImage shown = Shown();

    exportPath = QString::fromStdString(dir.File("mine.bin"));
    Trigger("mnuExport");
    EXPECT_EQ(ReadAll(dir.File("mine.bin")), city);
    EXPECT_EQ(city.size(), size_t{SaveFileSize});

    answer = true;
    Trigger("mnuNew");
    ASSERT_EQ(Money, 1000000);

    // Extra bytes after the city are not read.
    std::vector<uint8_t> longer = city;
    // The city takes 27,560 bytes, so this file has 32,560. It has to import exactly like the
    // plain one, which makes the length a minimum and not an exact size.
    longer.resize(city.size() + 5000, 0xFF);
    WriteAll(dir.File("longer.bin"), longer);
    // The second import replaces the city the first brought in.
    const char* inPlay = "$1,000,000, JAN 1900";
    for (const char* name : {"mine.bin", "longer.bin"}) {
        importPath = QString::fromStdString(dir.File(name));
        questions.clear();
        Trigger("mnuImport");
        ASSERT_EQ(questions.size(), 1);
        // The question gives the file's bare name and groups the money's digits, $123,456, while
        // the window title shows $123456.
        EXPECT_EQ(questions[0].toStdString(),
                  QString("Replace the city in play (%1) with %2 ($123,456, AUG 1907)?")
                      .arg(inPlay, name)
                      .toStdString());
        inPlay = "$123,456, AUG 1907";
        EXPECT_EQ(ExportCity(), city) << name;
        EXPECT_EQ(Money, 123456) << name;
        EXPECT_EQ(form->windowTitle(), "Verdlow - $123456  AUG  1907") << name;
        EXPECT_EQ(Text("lblINCOME"), "-") << name;
        EXPECT_EQ(Shown(), ToQImage(AsPicture(pbSCREEN))) << name;
        EXPECT_EQ(Shown(), shown) << name;
        EXPECT_EQ(ReadAll(SaveFilePath), city) << name;
    }
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(FileMenu, AFileThatCannotBeReadChangesNothingAndSaysWhy) {
    BuildCity();
    const std::vector<uint8_t> city = ExportCity();
    const QImage shown = Shown();
    importPath = QString::fromStdString(dir.File("missing.bin"));
    Trigger("mnuImport");
    EXPECT_EQ(ExportCity(), city);
    EXPECT_EQ(Shown(), shown);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(importPath)) << told[0].toStdString();
    // BuildCity does not save, so a file at this path could only have been written by the failed
    // import.
    EXPECT_FALSE(std::filesystem::exists(SaveFilePath));
}

// Only a plain file is opened: whatever else the path names is refused at
// once, and the window never waits on it.
TEST_F(FileMenu, WhatIsNoPlainFileIsRefusedAtOnceAndChangesNothing) {
    BuildCity();
    // Puts a save in place first, so the loop can show that a refused import leaves the file alone
    // as well as the city in play.
    ASSERT_TRUE(SaveCity());
    const std::vector<uint8_t> city = ExportCity();
    const QImage shown = Shown();
    // Opening a pipe to read normally blocks until a writer comes, and /dev/zero never ends, so
    // the path's type has to be judged before any reading.
    const UnwrittenFifo fifo(dir.File("pipe"));
    std::filesystem::create_directory(dir.File("folder"));
    MakeSocket(dir.File("socket"));
    const struct {
        std::string path;
        const char* name;
    } paths[] = {
        {dir.File("pipe"), "pipe"},
        {"/dev/zero", "zero"},
        {dir.File("socket"), "socket"},
        {dir.File("folder"), "folder"},
    };
    // A Yes stands ready, so only the refusal itself keeps these paths out; the question must not
    // even come up.
    answer = true;
    for (const auto& p : paths) {
        told.clear();
        importPath = QString::fromStdString(p.path);
        const auto start = std::chrono::steady_clock::now();
        Trigger("mnuImport");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << p.name;
        ASSERT_EQ(told.size(), 1) << p.name;
        EXPECT_EQ(told[0].toStdString(),
                  std::string(p.name) + " is not a Verdlow city: it is not a plain file.");
        EXPECT_TRUE(questions.isEmpty()) << p.name;
        EXPECT_EQ(ExportCity(), city) << p.name;
        EXPECT_EQ(ReadAll(SaveFilePath), city) << p.name;
        EXPECT_EQ(Shown(), shown) << p.name;
    }
}

TEST_F(FileMenu, ExportFailureSaysWhyAndACancelDoesNothing) {
    exportPath = QString::fromStdString(dir.File("gone/mine.bin"));
    Trigger("mnuExport");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(exportPath)) << told[0].toStdString();

    told.clear();
    // Empty paths play the part of cancelled dialogs, for the export and for the import.
    exportPath.clear();
    importPath.clear();
    const std::vector<uint8_t> city = ExportCity();
    Trigger("mnuExport");
    Trigger("mnuImport");
    EXPECT_EQ(ExportCity(), city);
    EXPECT_TRUE(told.isEmpty());
    // Covers the failed export too: it may leave no partial file, and none of the three commands
    // may write a save.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(FileMenu, AFileThatIsNotACityIsRefusedWithASentenceAndChangesNothing) {
    BuildCity();
    ASSERT_TRUE(SaveCity());
    const std::vector<uint8_t> city = ExportCity();
    const QImage shown = Shown();
    // Each copy is the valid city with one thing spoiled, so the sentence expected for it has a
    // single cause.
    std::vector<uint8_t> cut = city, kind777 = city, season0 = city, month13 = city;
    std::vector<uint8_t> lone = city, bare = city;
    cut.resize(20000);
    SetKind(kind777, 0, 1, 777);
    // A structure part that belongs to no building, and a building without its parts.
    SetKind(lone, 9, 9, KindStructure);
    // Cells count from 0 here and from 1 in the messages: (12, 14) is reported as column 13, row
    // 15. Of the three parts it lacks, the message names the one to its right.
    SetKind(bare, 12, 14, 21);
    // The season lies in bytes 4 and 5 and the month in bytes 8 and 9, each low byte first.
    season0[4] = season0[5] = 0;
    month13[8] = 13;
    month13[9] = 0;
    const std::string text = "Remember to buy milk and bread.\n\n";
    // Length is judged before content: seven.bin has zeros where the season lies, yet its sentence
    // is about its 7 bytes. The text file's 33 bytes are 31 characters and two line ends.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    } files[] = {
        {"notes.txt", {text.begin(), text.end()}, "it is 33 bytes long, and a city is 27,560."},
        {"empty.bin", {}, "it is empty, and a city is 27,560 bytes."},
        {"seven.bin", {1, 2, 3, 4, 0, 0, 7}, "it is 7 bytes long, and a city is 27,560."},
        {"town.png",
         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
         "it is 8 bytes long, and a city is 27,560."},
        {"cut.bin", cut, "it is 20,000 bytes long, and a city is 27,560."},
        {"k777.bin", kind777,
         "the tile in column 1, row 2 is of kind 777, which the game never makes."},
        {"s0.bin", season0, "its season is 0, and a season is 1 to 4."},
        {"m13.bin", month13, "its month is 13, and a month is 1 to 12."},
        {"lone.bin", lone,
         "the cell in column 10, row 10 is part of a building that is not there."},
        {"bare.bin", bare,
         "the building in column 13, row 15 lacks its part in column 14, row 15."},
    };
    answer = true;
    for (const auto& f : files) {
        told.clear();
        WriteAll(dir.File(f.name), f.bytes);
        importPath = QString::fromStdString(dir.File(f.name));
        Trigger("mnuImport");
        ASSERT_EQ(told.size(), 1) << f.name;
        EXPECT_EQ(told[0].toStdString(), std::string(f.name) + " is not a Verdlow city: " + f.why);
        EXPECT_TRUE(questions.isEmpty()) << f.name;
        EXPECT_EQ(ExportCity(), city) << f.name;
        EXPECT_EQ(ReadAll(SaveFilePath), city) << f.name;
        EXPECT_EQ(Shown(), shown) << f.name;
    }
}

TEST_F(FileMenu, ACityComesInOnlyAfterAYes) {
    BuildCity();
    ASSERT_TRUE(SaveCity());
    const std::vector<uint8_t> city = ExportCity();
    // Makes a second city by changing two values, exporting it and putting both back, so that the
    // city in play matches the save again before the first question.
    Money = 500000;
    Map(0, 0).Kind = 3;
    const std::vector<uint8_t> other = ExportCity();
    Money = 123456;
    Map(0, 0).Kind = KindFree;
    WriteAll(dir.File("other.bin"), other);
    importPath = QString::fromStdString(dir.File("other.bin"));

    answer = false;
    Trigger("mnuImport");
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(ExportCity(), city);
    EXPECT_EQ(ReadAll(SaveFilePath), city);

    answer = true;
    Trigger("mnuImport");
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(ExportCity(), other);
    EXPECT_EQ(ReadAll(SaveFilePath), other);
    EXPECT_TRUE(told.isEmpty());
}

// A logout while the question is up closes the window, which saves the city
// in play; the answer that follows brings nothing in and saves nothing over it.
TEST_F(FileMenu, AnAnswerThatComesAfterTheWindowClosedBringsNothingIn) {
    BuildCity();
    const std::vector<uint8_t> city = ExportCity();
    Money = 500000;
    WriteAll(dir.File("other.bin"), ExportCity());
    // Back to the first city without saving it, so the file compared at the end can only come from
    // the window's closing.
    Money = 123456;
    importPath = QString::fromStdString(dir.File("other.bin"));
    // Replaces the fixture's callback so that the window closes while the question is still open,
    // and only then the Yes arrives. Acting on that Yes would put the other city in play and write
    // it over the save just made.
    form->Dialogs().ConfirmImport = [this](const QString&) {
        form->close();  // what the quit signals do
        return true;
    };
    Trigger("mnuImport");
    EXPECT_TRUE(form->Ending());
    EXPECT_EQ(ExportCity(), city);
    EXPECT_EQ(ReadAll(SaveFilePath), city);
}

// The File menu's city commands through the window: the dialogs are answered
// in place, the routing and what the player sees afterwards are real.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/game.h"
#include "desktop/form1.h"
#include "desktop/image.h"
#include "render/tiles.h"
#include "tests/desktop_window_fixture.h"

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

struct FileMenu : StartedWindow {
    int asked = 0;
    bool answer = false;
    QString importPath, exportPath;
    QStringList told;

    void SetUp() override {
        StartedWindow::SetUp();
        // Only the menu changes the city here, and the window shows it only
        // when the command ran: no tick may do either.
        form->MainDrawTimer()->stop();
        form->TILEDATAUPDATE()->stop();
        form->BirdTimer()->stop();
        FileMenuDialogs& d = form->Dialogs();
        d.ConfirmNewCity = [this] {
            ++asked;
            return answer;
        };
        d.ChooseImportPath = [this] { return importPath; };
        d.ChooseExportPath = [this] { return exportPath; };
        d.TellFailure = [this](const QString& text) { told << text; };
    }

    void Trigger(const char* name) const {
        auto* action = form->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // A city unlike a new one: a big block, funds, a date, last year's income.
    void BuildCity() const {
        Map(4, 5).Kind = 22;
        Map(5, 5).Kind = Map(4, 6).Kind = Map(5, 6).Kind = KindStructure;
        Map(4, 5).Title.Assign("Pent's House");
        Money = 123456;
        Month = 8;
        Season = 3;
        Year = 1907;
        Form1.lblINCOME = "777";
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
                                  QString::fromUtf8("Ex&port city\u2026"), "-", "&Exit"}));
    for (const char* name : {"mnuNew", "mnuImport", "mnuExport", "mnuExit"})
        EXPECT_NE(form->findChild<QAction*>(name), nullptr) << name;

    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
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
    EXPECT_EQ(Shown(), ToQImage(pbSCREEN));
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
    longer.resize(city.size() + 5000, 0xFF);
    WriteAll(dir.File("longer.bin"), longer);
    for (const char* name : {"mine.bin", "longer.bin"}) {
        importPath = QString::fromStdString(dir.File(name));
        Trigger("mnuImport");
        EXPECT_EQ(ExportCity(), city) << name;
        EXPECT_EQ(Money, 123456) << name;
        EXPECT_EQ(form->windowTitle(), "Verdlow - $123456  AUG  1907") << name;
        EXPECT_EQ(Text("lblINCOME"), "-") << name;
        EXPECT_EQ(Shown(), ToQImage(pbSCREEN)) << name;
        EXPECT_EQ(Shown(), shown) << name;
        EXPECT_EQ(ReadAll(SaveFilePath), city) << name;
    }
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(FileMenu, AFileThatCannotBeReadChangesNothingAndSaysWhy) {
    BuildCity();
    const std::vector<uint8_t> city = ExportCity();
    const QImage shown = Shown();
    std::filesystem::create_directory(dir.File("folder"));
    for (const char* name : {"missing.bin", "folder"}) {
        told.clear();
        importPath = QString::fromStdString(dir.File(name));
        Trigger("mnuImport");
        EXPECT_EQ(ExportCity(), city) << name;
        EXPECT_EQ(Shown(), shown) << name;
        {
            QImage a = Shown(), b = shown;
            int n = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x)
                    if (a.pixel(x, y) != b.pixel(x, y) && n++ < 5)
                        printf("diff %d %d %08x %08x\n", x, y, a.pixel(x, y), b.pixel(x, y));
            printf("total %d\n", n);
        }
        ASSERT_EQ(told.size(), 1) << name;
        EXPECT_TRUE(told[0].contains(importPath)) << told[0].toStdString();
    }
    EXPECT_FALSE(std::filesystem::exists(SaveFilePath));
}

TEST_F(FileMenu, ExportFailureSaysWhyAndACancelDoesNothing) {
    exportPath = QString::fromStdString(dir.File("gone/mine.bin"));
    Trigger("mnuExport");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(exportPath)) << told[0].toStdString();

    told.clear();
    exportPath.clear();
    importPath.clear();
    const std::vector<uint8_t> city = ExportCity();
    Trigger("mnuExport");
    Trigger("mnuImport");
    EXPECT_EQ(ExportCity(), city);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

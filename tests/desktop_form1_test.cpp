/*
 * Checks the desktop window from outside: where its controls sit, what they say, and how starting,
 * saving and ending behave. Tests work on the fixture's started form and on globals shared with
 * the game, such as SaveFilePath, Month, Year and Form1. Game state reaches the widgets through
 * SyncFromLogic or a ticked timer. To go through start-up again, a test puts a new window in form
 * and calls Start(), with whatever it should find at SaveFilePath already in place.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "core/numbers.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "desktop/form1.h"
#include "tests/desktop_window_fixture.h"
#include "tests/fifo_fixture.h"

namespace {

struct WindowFixture : StartedWindow {
    // Maps the control's top left corner into the central widget's coordinates, so controls nested
    // in a frame and frames themselves compare in one system. A missing name records a failure and
    // gives an empty rectangle, so the caller's loop goes on to the other controls.
    QRect PlaceInContent(const char* name) const {
        QWidget* w = form->findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name;
        if (w == nullptr) return {};
        return QRect(w->mapTo(form->centralWidget(), QPoint(0, 0)), w->size());
    }
};

}  // namespace

TEST_F(WindowFixture, ContentAreaAndControlsSitAtTheirPlaces) {
    EXPECT_EQ(form->centralWidget()->size(), QSize(545, 431));
    EXPECT_EQ(form->windowTitle(), "Verdlow - $1000000  JAN  1900");
    // Places of nested controls are written as the frame's corner plus the offset inside it:
    // lblZone is at 392 + 64 = 456 across and 2 + 16 = 18 down, within Frame4 at (392, 2).
    const struct {
        const char* Name;
        QRect Place;
    } places[] = {
        {"pbSCREEN", {8, 8, 381, 329}},
        {"Frame4", {392, 2, 145, 161}},
        {"LBLPPOP", {392, 168, 143, 16}},
        {"lblPOP", {392, 184, 143, 17}},
        {"LBLLYI", {392, 208, 143, 32}},
        {"lblINCOME", {392, 240, 143, 17}},
        {"lblINCOME2", {392, 256, 143, 17}},
        {"Frame5", {392, 273, 145, 64}},
        {"Frame3", {8, 337, 73, 89}},
        {"Frame1", {84, 337, 105, 89}},
        {"Frame2", {192, 337, 345, 89}},
        {"lblZone", {392 + 64, 2 + 16, 73, 17}},
        {"lblZNum", {392 + 8, 2 + 56, 129, 17}},
        {"Selector0", {84 + 32, 337 + 16, 17, 17}},
        {"Selector20", {8 + 48, 337 + 16, 17, 17}},
        {"Selector32", {192 + 272, 337 + 52, 30, 30}},
        {"Selector36", {392 + 56, 273 + 16, 17, 17}},
    };
    for (const auto& p : places) EXPECT_EQ(PlaceInContent(p.Name), p.Place) << p.Name;
    // Tool buttons are numbered 0 to 36, so 37 must exist.
    for (int i = 0; i < 37; ++i) EXPECT_NE(form->ToolButton(i), nullptr) << i;
}

TEST_F(WindowFixture, LabelsAndFramesStartWithTheirTexts) {
    const struct {
        const char* Name;
        const char* Text;
    } texts[] = {{"lblZone", "Residential"},
                 {"lblZNum", "Overlook Appartments"},
                 {"lblLV", "$100"},
                 {"lblSPOP", "0"},
                 {"lblGrowth", "0"},
                 {"lblPOP", "-"},
                 {"lblINCOME", "-"},
                 {"lblINCOME2", "-"},
                 {"Label2_0", "Zone"},
                 {"Label2_4", "Zone Title"},
                 {"Label2_3", "$ Land Value $"},
                 {"Label2_2", "Pop."},
                 {"Label2_1", "Growth"},
                 {"Label1_0", "Res."},
                 {"Label1_8", "Safety"}};
    for (const auto& t : texts) {
        QLabel* l = form->LabelNamed(t.Name);
        // ASSERT, not EXPECT: the test has to stop here on a missing label, since the next line
        // dereferences it.
        ASSERT_NE(l, nullptr) << t.Name;
        EXPECT_EQ(l->text(), t.Text) << t.Name;
    }
    const struct {
        const char* Name;
        const char* Caption;
    } frames[] = {{"Frame1", "Buy Small $90,000"},
                  {"Frame2", "Buy BIG $300,000"},
                  {"Frame3", "Road $2000"},
                  {"Frame4", "Status"},
                  {"Frame5", "FreeBes"}};
    for (const auto& f : frames) {
        auto* g = form->findChild<QGroupBox*>(f.Name);
        ASSERT_NE(g, nullptr) << f.Name;
        EXPECT_EQ(g->title(), f.Caption);
    }
    EXPECT_EQ(form->LabelNamed("lblINCOME2")->palette().color(QPalette::WindowText),
              QColor(128, 128, 128));
}

TEST_F(WindowFixture, WindowIsFixedWithMenuAndTimers) {
    // Equal minimum and maximum sizes are what keep the player from resizing the window.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    QMenuBar* bar = form->menuBar();
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    EXPECT_EQ(bar->actions()[1]->text(), "&Speed");
    EXPECT_EQ(bar->actions()[0]->menu()->actions().back()->text(), "&Exit");
    // Intervals are in milliseconds, so 50 means 20 drawing ticks a second. A TILEDATAUPDATE tick
    // with Month at 12 turns the year, which the notices test below brings about by hand.
    EXPECT_EQ(form->MainDrawTimer()->interval(), 50);
    EXPECT_EQ(form->TILEDATAUPDATE()->interval(), 5000);
    EXPECT_EQ(form->BirdTimer()->interval(), 500);
    EXPECT_TRUE(form->MainDrawTimer()->isActive());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WindowFixture, ExitEndsWithoutSavingAndCloseSaves) {
    form->OnExitCommand();
    EXPECT_TRUE(form->Ending());
    EXPECT_FALSE(form->MainDrawTimer()->isActive());
    // The order matters: file_size throws for a missing file, so exists() has to guard it. An
    // empty file counts as not saved.
    EXPECT_FALSE(std::filesystem::exists(SaveFilePath) &&
                 std::filesystem::file_size(SaveFilePath) > 0);

    // An ended window is not started again; a fresh one stands in for it. The new window is
    // constructed before the assignment destroys the old one.
    form = std::make_unique<Form1Window>();
    form->Start();
    form->close();
    EXPECT_TRUE(form->Ending());
    ASSERT_TRUE(std::filesystem::exists(SaveFilePath));
    EXPECT_EQ(std::filesystem::file_size(SaveFilePath), 27560u);
}

TEST_F(WindowFixture, ACloseThatCannotSaveTellsThePlayerWhereAndWhy) {
    // A save path inside a folder that does not exist cannot be written.
    SaveFilePath = dir.File("gone/save.bin");
    QString shown;
    // Answers the message once it is up (polling: it opens inside close()).
    QTimer answer;
    // The message runs its own event loop inside close(), and that loop is what lets this timer
    // fire. Accepting the box is what allows close() to return. If no box ever came up, shown
    // would stay empty and the last check would fail.
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box != nullptr && box->isVisible()) {
                shown = box->text();
                box->accept();
            }
        }
    });
    answer.start();
    form->close();
    // A failed save does not keep the window open: once the message is answered, the game has
    // ended and drawing has stopped.
    EXPECT_TRUE(form->Ending());
    EXPECT_FALSE(form->MainDrawTimer()->isActive());
    EXPECT_TRUE(shown.contains(QString::fromStdString(SaveFilePath))) << shown.toStdString();
}

// The boxes were laid out for a narrower font: a text too wide for its label
// shrinks the label's font, and a short one brings it back.
TEST_F(WindowFixture, ALabelsFontFollowsTheWidthOfItsText) {
    QLabel* label = form->LabelNamed("lblZNum");
    // pixelSize() gives -1 for a font set in points, so these comparisons hold only while the
    // label's font is set in pixels.
    const int base = label->font().pixelSize();
    Form1.lblZNum = "Overlook Appartments, Overlook Appartments";
    form->SyncFromLogic();
    EXPECT_EQ(label->text(), "Overlook Appartments, Overlook Appartments");
    EXPECT_LT(label->font().pixelSize(), base);
    Form1.lblZNum = "Pent's House";
    form->SyncFromLogic();
    EXPECT_EQ(label->text(), "Pent's House");
    EXPECT_EQ(label->font().pixelSize(), base);
}

// Something in the save's place that is no plain file: start-up neither waits
// on it nor reads it, plays a new city, and leaves it where it is.
TEST_F(WindowFixture, AFifoOrAFolderInPlaceOfTheSaveStartsANewCity) {
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "FIFO" : "folder");
        // The old window goes before the path changes, so only the window made below meets the
        // FIFO or folder.
        form.reset();
        TempDir other;
        SaveFilePath = other.File("save.bin");
        // Optional, because only the first round needs a pipe. Declared after the folder that
        // holds it, so it is destroyed first.
        std::optional<UnwrittenFifo> pipe;
        if (fifo) {
            pipe.emplace(SaveFilePath);
        } else {
            std::filesystem::create_directory(SaveFilePath);
        }
        const auto start = std::chrono::steady_clock::now();
        form = std::make_unique<Form1Window>();
        form->Start();
        // Opening a FIFO for reading normally blocks until someone opens it for writing, so a
        // start-up that simply opened the path would not get through in time.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(form->windowTitle(), "Verdlow - $1000000  JAN  1900");
        const auto type = std::filesystem::status(SaveFilePath).type();
        // The type must be unchanged, which shows that start-up did not replace the entry with a
        // regular file.
        EXPECT_EQ(type,
                  fifo ? std::filesystem::file_type::fifo : std::filesystem::file_type::directory);
    }
}

// What the game has to say reaches the player in a box beside the window
// that does not stop the game: a damaged save at start-up, and a year-turn
// save that failed, said once.
TEST_F(WindowFixture, TheGamesNoticesShowWithoutStoppingIt) {
    form.reset();
    // Month 13 is out of range on purpose. The game mends it to 12, so the title further down
    // reads DEC 1950, while the funds of 5000 and the year are kept.
    std::vector<uint8_t> save = EncodeCity(CityHeader{5000, 1, 1950, 13}, Map);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the new window reads it.
    std::ofstream(SaveFilePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(save.data()), static_cast<long>(save.size()));
    form = std::make_unique<Form1Window>();
    form->Start();
    auto* box = form->findChild<QMessageBox*>("noticeBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_TRUE(box->text().startsWith("The saved city was damaged: its month was 13"))
        << box->text().toStdString();
    EXPECT_TRUE(form->MainDrawTimer()->isActive());
    EXPECT_EQ(form->windowTitle(), "Verdlow - $5000  DEC  1950");
    box->close();

    QStringList told;
    // From here on notices go to this list instead of a box, so they can be counted.
    form->TellNotice = [&](const QString& text) { told << text; };
    Platform.WriteFileAtomically = [](const std::string&, const std::vector<uint8_t>&,
                                      std::string* error) {
        *error = "No space left on device";
        return false;
    };
    // Two year turns, both with a failing save: the year must still advance each time, yet only
    // one notice may come of it.
    for (int year = 0; year < 2; ++year) {
        Month = 12;
        const int16_t was = Year;
        Tick(form->TILEDATAUPDATE());
        EXPECT_NE(Year, was);
    }
    ASSERT_EQ(told.size(), 1) << told.join("|").toStdString();
    EXPECT_TRUE(told[0].contains("No space left on device"));
    // The hook is global and would make saves fail in later tests too.
    ResetPlatformHooks();
}

// The end a logout asks for never waits on a click: it saves and ends, and
// ends a window whose close box left a message waiting, too.
TEST_F(WindowFixture, TheEndASignalAsksForWaitsForNobody) {
    form->EndBySignal();
    EXPECT_TRUE(form->Ending());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(std::filesystem::file_size(SaveFilePath), 27560u);

    form = std::make_unique<Form1Window>();
    form->Start();
    // Changed only after Start(), so start-up used the good path and just the save on closing
    // fails.
    SaveFilePath = dir.File("gone/save.bin");
    bool boxSeen = false;
    QTimer signal;
    signal.setInterval(5);
    QObject::connect(&signal, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box != nullptr && box->isVisible()) boxSeen = true;
        }
        // Nothing here accepts the box, so only EndBySignal can release close(). boxSeen stays
        // true, so a further tick would call it again.
        if (boxSeen) form->EndBySignal();
    });
    signal.start();
    // The close box's message opens inside close(); the signal's end lets it go.
    QEventLoop loop;
    // close() has to run from inside the loop, because a quit() made before exec() would have no
    // effect. quit() is reached only when close() returns, so a message that kept waiting would
    // hang the test here.
    QTimer::singleShot(0, [&] {
        form->close();
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(boxSeen);
    EXPECT_TRUE(form->Ending());
}

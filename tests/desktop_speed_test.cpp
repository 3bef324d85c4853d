// The Speed menu, its keys, a refused build's reason and a fast drag, through
// the real window: the months' timer follows the game's speed, and what the
// player is told reaches the tooltip and assistive technology.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include "desktop/form1.h"
#include "tests/all_floors.h"
#include "tests/desktop_window_fixture.h"

namespace {

// Each test begins with a reset program and a started window whose timers really run. Mouse events
// go to the top-level window in window coordinates, so the helpers convert cells and buttons to
// those first.
struct SpeedWindow : StartedWindow {
    void SetUp() override {
        StartedWindow::SetUp();
        // Shortcuts reach the active window only.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QWindow* Win() const { return form->windowHandle(); }
    QTimer* Months() const { return form->TILEDATAUPDATE(); }
    // Months a minute, as the timer runs now.
    int MonthsAMinute() const { return Months()->isActive() ? 60000 / Months()->interval() : 0; }
    std::string Told() const {
        return form->MapViewWidget()->accessibleDescription().toStdString();
    }
    // Cells are 13 pixels a side, so adding 6 hits the middle pixel: column 5 lies at the border
    // plus 71.
    QPoint CellPoint(int col, int row) const {
        MapView* map = form->MapViewWidget();
        return map->mapTo(form.get(),
                          QPoint(map->Border() + col * 13 + 6, map->Border() + row * 13 + 6));
    }
    void ChooseTool(int i) const {
        PaletteButton* b = form->ToolButton(i);
        QTest::mouseClick(Win(), Qt::LeftButton, {}, b->mapTo(form.get(), b->rect().center()));
    }
};

}  // namespace

TEST_F(SpeedWindow, TheMenuSetsTheMonthsPaceAndSaysIt) {
    QMenu* menu = form->menuBar()->findChild<QMenu*>("mnuSpeed");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(form->menuBar()->actions().indexOf(menu->menuAction()), 1) << "beside File";
    EXPECT_TRUE(form->SpeedItem(1)->isChecked());
    EXPECT_EQ(MonthsAMinute(), 12);
    const struct {
        int Speed, Months;
        const char* Said;
    } cases[] = {
        {2, 24, "Fast: a month every 2.5 seconds."},
        {3, 60, "Fastest: a month every second."},
        {0, 0, "Paused."},
        {1, 12, "Normal: a month every 5 seconds."},
    };
    // Normal comes last because the window starts there; in this order each trigger is a real
    // change of speed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        form->SpeedItem(c.Speed)->trigger();
        // A running timer at 2500 ms gives 60000 / 2500 = 24; a stopped one counts as 0 whatever
        // interval it still holds.
        EXPECT_EQ(MonthsAMinute(), c.Months);
        EXPECT_TRUE(form->SpeedItem(c.Speed)->isChecked());
        EXPECT_EQ(Told(), c.Said);
    }
}

TEST_F(SpeedWindow, PTogglesThePauseAndPlusAndMinusStepTheSpeed) {
    const struct {
        Qt::Key Key;
        int Months;
    } keys[] = {{Qt::Key_P, 0},      {Qt::Key_Pause, 12}, {Qt::Key_Plus, 24},
                {Qt::Key_Plus, 60},  {Qt::Key_Plus, 60},  {Qt::Key_Minus, 24},
                {Qt::Key_Minus, 12}, {Qt::Key_Minus, 0},  {Qt::Key_Equal, 12}};
    // The keys build on one another: the second Plus reaches 60 and the third must stay there,
    // while Equal leaves the pause that the last Minus stepped into.
    for (const auto& k : keys) {
        QTest::keyClick(Win(), k.Key);
        EXPECT_EQ(MonthsAMinute(), k.Months) << QKeySequence(k.Key).toString().toStdString();
    }
    // A new city starts at normal speed, paused before or not.
    QTest::keyClick(Win(), Qt::Key_P);
    // The hook answers yes in the player's place, and has to be set before the menu action asks.
    form->Dialogs().ConfirmNewCity = [] { return true; };
    form->menuBar()->findChild<QAction*>("mnuNew")->trigger();
    EXPECT_EQ(MonthsAMinute(), 12);
    EXPECT_TRUE(form->SpeedItem(1)->isChecked());
}

TEST_F(SpeedWindow, ARefusedBuildSaysWhyBesideTheCellAndToAssistiveTechnology) {
    ChooseTool(21);
    Money = 224000;
    QTest::mouseMove(Win(), CellPoint(5, 5));
    QTest::mouseClick(Win(), Qt::LeftButton, {}, CellPoint(5, 5));
    const std::string money =
        "Not enough money: the tool costs $300,000 and the funds are $224,000.";
    EXPECT_EQ(Told(), money);
    EXPECT_EQ(QToolTip::text().toStdString(), money);
    EXPECT_EQ(Map(5, 5).Kind, KindFree);

    // With the funds now ample, only the place can be refused: a 2 x 2 building at column 28 also
    // needs column 29.
    Money = 1000000;
    QTest::mouseMove(Win(), CellPoint(28, 5));
    QTest::mouseClick(Win(), Qt::LeftButton, {}, CellPoint(28, 5));
    EXPECT_EQ(Told(), "This building needs 2 x 2 free cells inside the map.");

    // By keyboard the key's own sentence carries the reason.
    ChooseTool(14);
    Map(KeyStartCol, KeyStartRow).Kind = 2;
    // The Return key goes to the widget with the focus, so the map must have it before the key is
    // sent.
    form->MapViewWidget()->setFocus();
    QTest::keyClick(Win(), Qt::Key_Return);
    EXPECT_EQ(Told(), "Nothing built at column 15, row 13. The cell is taken. Funds $1,000,000.");
}

TEST_F(SpeedWindow, AFastDragBuildsEveryCellItPassesChargedOnceEach) {
    // With the month timer stopped, no monthly update can touch the funds before the exact sum is
    // checked.
    form->TILEDATAUPDATE()->stop();
    ChooseTool(14);
    QTest::mouseMove(Win(), CellPoint(4, 8));
    QTest::mousePress(Win(), Qt::LeftButton, {}, CellPoint(4, 8));
    // These moves skip three or four columns at a time, so the cells between must be filled in by
    // the game.
    for (int col : {8, 12, 17, 21, 24}) QTest::mouseMove(Win(), CellPoint(col, 8));
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, CellPoint(24, 8));
    for (int col = 0; col < MapCols; ++col)
        EXPECT_EQ(Map(col, 8).Kind, col >= 4 && col <= 24 ? 14 : KindFree) << col;
    // Columns 4 to 24 are 21 cells, and 21 x 2,000 = 42,000; a cell charged twice, where two
    // stretches of the drag meet, would show here.
    EXPECT_EQ(Money, 1000000 - 42000);
}

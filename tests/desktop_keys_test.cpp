// Keyboard play through the real window: the keys go in through the window
// system to whichever control has the focus, and assistive technology reads
// the controls' names and what each key did.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "desktop/form1.h"
#include "tests/all_floors.h"
#include "tests/desktop_window_fixture.h"

namespace {

struct KeyWindow : StartedWindow {
    void SetUp() override {
        StartedWindow::SetUp();
        // No month may pass while a test plays.
        form->TILEDATAUPDATE()->stop();
        // Focus moves, and its events come, in the active window only.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QWindow* Win() const { return form->windowHandle(); }
    void Key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::keyClick(Win(), k, mods);
    }
    void Keys(std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers mods = {}) const {
        for (Qt::Key k : keys) Key(k, mods);
    }
    // A key with Shift held before and after it (a key click with Shift
    // would let Shift up after each key).
    void KeyWithShiftHeld(Qt::Key k) const {
        QTest::simulateEvent(Win(), true, k, Qt::ShiftModifier, QString(), false, -1);
        QTest::simulateEvent(Win(), false, k, Qt::ShiftModifier, QString(), false, -1);
    }
    static void Shift(bool down, QWindow* w) {
        QTest::simulateEvent(w, down, Qt::Key_Shift, Qt::NoModifier, QString(), false, -1);
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // The inside of a cell of the map as the window shows it.
    QImage CellShown(int col, int row) const {
        return form->MapViewWidget()->Image().copy(col * 13 + 2, row * 13 + 2, 9, 9);
    }
    // A mouse click on a palette button, as a player chooses a tool.
    void ClickTool(int i) const {
        PaletteButton* b = form->ToolButton(i);
        QTest::mouseClick(Win(), Qt::LeftButton, {}, b->mapTo(form.get(), b->rect().center()));
    }
    QString Text(const char* label) const { return form->LabelNamed(label)->text(); }
    static QString Said() { return QString::fromStdString(KeyAnnouncement); }
};

}  // namespace

TEST_F(KeyWindow, ArrowsThenReturnBuildTheChosenToolOnANewCity) {
    ASSERT_EQ(Focused(), form->MapViewWidget()) << "the map has the focus from the start";
    const int16_t tool = CurrentTool.Kind;
    const int32_t price = CurrentTool.Price;
    Keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Down});
    // The cell shows as a hovering mouse shows it, in the Status panel too.
    EXPECT_EQ(HoverCol, 16);
    EXPECT_EQ(HoverRow, 13);
    EXPECT_EQ(Text("lblZone"), "Free");
    EXPECT_TRUE(Said().startsWith("Column 17, row 14: Free")) << Said().toStdString();
    Tick(form->MainDrawTimer());
    const QImage free = CellShown(16, 13);
    Key(Qt::Key_Return);
    EXPECT_EQ(Map(16, 13).Kind, tool);
    EXPECT_EQ(Money, 1000000 - price);
    EXPECT_TRUE(Said().startsWith("Built ")) << Said().toStdString();
    // Shown as after a click: the map at the next frame, the funds in the title.
    Tick(form->MainDrawTimer());
    EXPECT_NE(CellShown(16, 13), free);
    EXPECT_TRUE(form->windowTitle().contains(QString("$%1 ").arg(Money)))
        << form->windowTitle().toStdString();
}

// The palette is one Tab stop each way; inside it the arrows, Home and End
// go by the game's palette order, and Escape gives the keys back to the map.
TEST_F(KeyWindow, ThePaletteIsOneTabStopWalkedByArrowsAndLeftByEscape) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
        const Qt::KeyboardModifiers mods = back ? Qt::ShiftModifier : Qt::NoModifier;
        ASSERT_EQ(Focused(), form->MapViewWidget());
        Key(Qt::Key_Tab, mods);
        ASSERT_EQ(Focused(), form->ToolButton(0));
        Key(Qt::Key_Tab, mods);
        ASSERT_EQ(Focused(), form->MapViewWidget());
    }
    Key(Qt::Key_Tab);
    const struct {
        Qt::Key Key;
        int Tool;
    } walk[] = {
        {Qt::Key_Left, 0},  {Qt::Key_Right, 1}, {Qt::Key_Down, 11}, {Qt::Key_Down, 22},
        {Qt::Key_Down, 32}, {Qt::Key_Up, 22},   {Qt::Key_End, 36},  {Qt::Key_Right, 36},
        {Qt::Key_Home, 0},  {Qt::Key_Up, 0},
    };
    for (const auto& w : walk) {
        Key(w.Key);
        EXPECT_EQ(Focused(), form->ToolButton(w.Tool)) << QTest::toString(w.Key);
    }
    Key(Qt::Key_Down);
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focused(), form->MapViewWidget());
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), form->ToolButton(10)) << "the stop stays where the keys left it";
    EXPECT_EQ(CurrentTool.Kind, 0) << "moving chooses nothing";
}

TEST_F(KeyWindow, EnterOrSpaceOnAPaletteButtonChoosesItsTool) {
    for (const auto& [key, button] : {std::pair{Qt::Key_Space, 14},
                                      {Qt::Key_Return, 2},
                                      {Qt::Key_Enter, 30},
                                      {Qt::Key_Space, 36}}) {
        form->ToolButton(button)->setFocus(Qt::TabFocusReason);
        Key(key);
        EXPECT_EQ(CurrentTool.Kind, button);
        for (int i = 0; i < SelectorCount; ++i) EXPECT_EQ(SelectorBorder[i], i == button) << i;
    }
    // Back on the map, the keys build the tool chosen there.
    form->MapViewWidget()->setFocus(Qt::BacktabFocusReason);
    Keys({Qt::Key_Left, Qt::Key_Space});
    EXPECT_EQ(Map(13, 12).Kind, 36);
}

TEST_F(KeyWindow, AClickOnThePaletteLeavesTheKeysOnTheMap) {
    ClickTool(33);
    EXPECT_EQ(CurrentTool.Kind, 33);
    EXPECT_EQ(Focused(), form->MapViewWidget());
    Key(Qt::Key_Return);
    EXPECT_EQ(Map(14, 12).Kind, 33);
}

TEST_F(KeyWindow, DeleteAndBackspaceBulldoze) {
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(QTest::toString(key));
        ClickTool(14);
        Key(Qt::Key_Return);
        ASSERT_EQ(Map(14, 12).Kind, 14);
        Map(14, 12).LandValue = 4321;
        const int32_t money = Money;
        Key(key);
        EXPECT_EQ(Map(14, 12).Kind, KindFree);
        EXPECT_EQ(Money, money + 4321);
        EXPECT_TRUE(Said().startsWith("Cleared column 15, row 13")) << Said().toStdString();
    }
}

TEST_F(KeyWindow, ShiftWithArrowsPaintsUntilShiftComesUp) {
    ClickTool(14);
    Shift(true, Win());
    for (int i = 0; i < 3; ++i) KeyWithShiftHeld(Qt::Key_Right);
    EXPECT_TRUE(KeyPainting);
    Shift(false, Win());
    EXPECT_FALSE(KeyPainting);
    Key(Qt::Key_Right);  // without Shift: moves only
    for (int col = 13; col <= 18; ++col) {
        EXPECT_EQ(Map(col, 12).Kind, col >= 14 && col <= 17 ? 14 : KindFree) << col;
    }
    EXPECT_EQ(Money, 1000000 - 4 * 2000);
    EXPECT_FALSE(MapHoldsPointer);

    // Shift+Tab takes the focus away with Shift still down: the stroke ends
    // there, and the map paints nothing more when the focus comes back.
    Shift(true, Win());
    KeyWithShiftHeld(Qt::Key_Down);
    EXPECT_EQ(Map(18, 13).Kind, 14);
    KeyWithShiftHeld(Qt::Key_Tab);
    EXPECT_EQ(Focused(), form->ToolButton(14)) << "the tool the mouse chose holds the stop";
    EXPECT_FALSE(KeyPainting);
    EXPECT_FALSE(MapHoldsPointer);
    Shift(false, Win());
    form->MapViewWidget()->setFocus(Qt::TabFocusReason);
    KeyWithShiftHeld(Qt::Key_Down);  // Shift is up, though the key says otherwise
    Key(Qt::Key_Down);
    EXPECT_EQ(Map(18, 14).Kind, 14) << "a new stroke starts at the cell";
    EXPECT_EQ(Map(18, 15).Kind, KindFree);
}

// Keys with Ctrl or Alt are the window's: Alt+F still opens the File menu.
TEST_F(KeyWindow, AltFOpensTheFileMenuFromTheMap) {
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(KeyCol, KeyStartCol);
    EXPECT_EQ(Map(KeyStartCol, KeyStartRow).Kind, KindFree);
    QMenu* file = form->menuBar()->findChild<QMenu*>("mnuFile");
    Key(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 2000));
    QTest::keyClick(file, Qt::Key_Escape);
}

TEST_F(KeyWindow, ThePaletteButtonWithTheFocusWearsADottedRing) {
    PaletteButton* b = form->ToolButton(30);
    const QImage before = b->grab().toImage();
    b->setFocus(Qt::TabFocusReason);
    const QImage ring = b->grab().toImage();
    // Black and white in turn one pixel inside the edge (where the chosen
    // tool's border runs), the picture untouched inside the ring.
    const int w = b->width(), h = b->height();
    for (int x = 1; x < w - 1; ++x) {
        for (int y = 1; y < h - 1; ++y) {
            const bool onRing = x == 1 || y == 1 || x == w - 2 || y == h - 2;
            if (onRing) {
                EXPECT_EQ(ring.pixel(x, y), (x + y) % 2 == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                    << x << "," << y;
            } else {
                EXPECT_EQ(ring.pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }
    form->MapViewWidget()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(b->grab().toImage() == before) << "the ring goes with the focus";
}

namespace {

double Luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Played by keys, the map rings its cell over the game's picture: every land
// pixel under the ring has one of its lines at 3:1 or more against it, in
// every season; a press of the mouse takes the ring away.
TEST_F(KeyWindow, TheKeyboardCellWearsARingSeenInEverySeason) {
    MapView* map = form->MapViewWidget();
    Key(Qt::Key_Right);
    for (int16_t season = 1; season <= 4; ++season) {
        SCOPED_TRACE(season);
        Season = season;
        Game::DrawNow();
        form->SyncFromLogic();
        const QImage game = map->Image();
        const QImage shown = map->grab().toImage();
        const Game::Ring ring = Game::KeyboardRing();
        ASSERT_EQ(ring.X, Game::MapFrame + 15 * Game::CellPx);
        // The dark line along the cell's edge, the light one just inside.
        const QRgb dark = shown.pixel(ring.X, ring.Y), light = shown.pixel(ring.X + 1, ring.Y + 1);
        EXPECT_GE(Contrast(dark, light), 3.0);
        for (int i = 0; i < ring.W; ++i) {
            for (const auto& [x, y] : {std::pair{ring.X + i, ring.Y},
                                       {ring.X, ring.Y + i},
                                       {ring.X + i, ring.Y + ring.H - 1},
                                       {ring.X + ring.W - 1, ring.Y + i}}) {
                EXPECT_EQ(shown.pixel(x, y), dark) << x << "," << y;
                const QRgb land = game.pixel(x - Game::MapFrame, y - Game::MapFrame);
                EXPECT_GE(std::max(Contrast(dark, land), Contrast(light, land)), 3.0)
                    << x << "," << y;
            }
        }
        for (int i = 1; i < ring.W - 1; ++i) EXPECT_EQ(shown.pixel(ring.X + i, ring.Y + 1), light);
    }
    const QPoint elsewhere(Game::MapFrame + 3, Game::MapFrame + 3);
    QTest::mouseClick(map, Qt::RightButton, {}, elsewhere);
    const QImage after = map->grab().toImage();
    const Game::Ring ring = Game::KeyboardRing();
    EXPECT_EQ(after.pixel(ring.X + 4, ring.Y),
              map->Image().pixel(ring.X + 4 - Game::MapFrame, ring.Y - Game::MapFrame));
}

// The figures the game writes are named with their captions.
TEST_F(KeyWindow, EachFigureIsNamedWithItsCaption) {
    for (const char* name : {"lblPOP", "lblSPOP", "lblINCOME"}) {
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(form->LabelNamed(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(QAccessible::Name).toStdString(),
                  Game::SpokenLabel(name, form->LabelNamed(name)->text().toStdString()));
        EXPECT_NE(label->text(QAccessible::Name), form->LabelNamed(name)->text());
    }
}

TEST_F(KeyWindow, AssistiveTechnologyReadsEveryControlsName) {
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(form->MapViewWidget());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->text(QAccessible::Name), "City map");
    EXPECT_EQ(map->text(QAccessible::Description),
              "Arrows move, Enter builds, Delete bulldozes, Shift with arrows paints");
    std::set<QString> names;
    for (int i = 0; i < SelectorCount; ++i) {
        QAccessibleInterface* b = QAccessible::queryAccessibleInterface(form->ToolButton(i));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(QAccessible::Name).toStdString(), ToolAccessibleName(i)) << i;
        // The name says all the tooltip says: nothing is said twice.
        EXPECT_EQ(b->text(QAccessible::Description), "") << i;
        EXPECT_EQ(b->role(), QAccessible::Button) << i;
        EXPECT_EQ(b->state().checked, SelectorBorder[i] == 1) << i;
        names.insert(b->text(QAccessible::Name));
    }
    EXPECT_EQ(names.size(), size_t{SelectorCount}) << "every name tells its button apart";

    // Press, as assistive technology does it, chooses the tool.
    QAccessibleInterface* road = QAccessible::queryAccessibleInterface(form->ToolButton(14));
    road->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(CurrentTool.Kind, 14);
    EXPECT_TRUE(road->state().checked);
}

// After each key the map's description is what the key did (a screen reader
// reads a changed description of the focused control); back on the map after
// a Tab round, it is the keys again.
TEST_F(KeyWindow, EachKeyIsToldAsTheMapsNewDescription) {
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(form->MapViewWidget());
    const auto told = [&] { return map->text(QAccessible::Description).toStdString(); };
    const struct {
        Qt::Key Key;
        const char* Starts;
    } keys[] = {
        {Qt::Key_Up, "Column 15, row 12: Free"},
        {Qt::Key_Return, "Built "},
        {Qt::Key_Return, "Nothing built at column 15, row 12."},
        {Qt::Key_Delete, "Cleared column 15, row 12"},
    };
    for (const auto& k : keys) {
        Key(k.Key);
        EXPECT_EQ(told(), KeyAnnouncement);
        EXPECT_EQ(told().rfind(k.Starts, 0), 0u) << told();
    }
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(told(), Game::MapKeysHelp);
}

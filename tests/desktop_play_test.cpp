// Playing through the real window: the mouse goes in through the window
// system, so routing, capture and the logic are tested together.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <memory>

#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"
#include "desktop/form1.h"
#include "tests/desktop_window_fixture.h"
#include "ui/palette.h"
#include "ui/pointer.h"

namespace {

struct PlayWindow : StartedWindow {
    void SetUp() override {
        StartedWindow::SetUp();
        // No month may pass while a test plays.
        form->TILEDATAUPDATE()->stop();
    }

    QWindow* Win() const { return form->windowHandle(); }
    // Window position of a pixel of the map's drawing area (inside its frame).
    QPoint MapPoint(int x, int y) const {
        MapView* map = form->MapViewWidget();
        return map->mapTo(form.get(), QPoint(map->Border() + x, map->Border() + y));
    }
    QPoint CellPoint(int col, int row) const { return MapPoint(col * 13 + 6, row * 13 + 6); }
    QPoint Centre(QWidget* w) const { return w->mapTo(form.get(), w->rect().center()); }

    void MoveTo(QPoint p) const { QTest::mouseMove(Win(), p); }
    void Hover(int col, int row) const { MoveTo(CellPoint(col, row)); }
    void Click(int col, int row, Qt::MouseButton b = Qt::LeftButton) const {
        Hover(col, row);
        QTest::mouseClick(Win(), b, {}, CellPoint(col, row));
    }
    void ChooseTool(int i) const {
        QTest::mouseClick(Win(), Qt::LeftButton, {}, Centre(form->ToolButton(i)));
    }
    QString Text(const char* label) const { return form->LabelNamed(label)->text(); }
    QStringList Panel() const {
        return {Text("lblZone"), Text("lblZNum"), Text("lblLV"), Text("lblSPOP"),
                Text("lblGrowth")};
    }
};

int BorderCount() {
    int n = 0;
    for (int16_t b : SelectorBorder) n += b == 1;
    return n;
}

}  // namespace

TEST_F(PlayWindow, EveryPaletteButtonChoosesItsTool) {
    for (int i = 0; i < SelectorCount; ++i) {
        ChooseTool(i);
        EXPECT_EQ(CurrentTool.Kind, i);
        EXPECT_EQ(CurrentTool.Price, Tools[static_cast<size_t>(i)].Price) << i;
        EXPECT_EQ(SelectorBorder[i], 1) << i;
        EXPECT_EQ(BorderCount(), 1) << i;
    }
}

TEST_F(PlayWindow, HoverFillsTheStatusPanel) {
    Tile& t = Map(4, 7);
    t.Kind = 22;
    t.Title.Assign("Pent's House");
    t.LandValue = 1234;
    t.Pop = 56;
    t.Growth = -5;
    Hover(4, 7);
    EXPECT_EQ(Panel(), QStringList({"Residential", "Pent's House", "$1234", "56", "-5"}));
    EXPECT_EQ(HoverCol, 4);
    EXPECT_EQ(HoverRow, 7);
    EXPECT_EQ(CursorHidden, 0);
    EXPECT_EQ(CursorSize, 1);
    EXPECT_EQ(CursorState, 1);  // the small residence cannot go on a building

    Hover(5, 7);
    EXPECT_EQ(Panel(), QStringList({"Free", "Open Space", "$100", "0", "0"}));
    EXPECT_EQ(CursorState, 2);
}

TEST_F(PlayWindow, LeavingTheMapForAnotherControlHidesTheCursor) {
    auto frameCorner = [&](const char* name) {
        auto* f = form->findChild<QGroupBox*>(name);
        return f->mapTo(form.get(), QPoint(3, f->height() - 3));
    };
    auto centreOf = [&](const char* name) { return Centre(form->findChild<QWidget*>(name)); };
    const struct {
        const char* What;
        QPoint Where;
        int16_t Hidden;
    } places[] = {
        {"window background", form->centralWidget()->mapTo(form.get(), QPoint(390, 200)), -1},
        {"Frame1", frameCorner("Frame1"), -1},
        {"Frame2", frameCorner("Frame2"), -1},
        {"Frame3", frameCorner("Frame3"), -1},
        {"Frame4", frameCorner("Frame4"), -1},
        {"Frame5", frameCorner("Frame5"), -1},
        {"a road button", Centre(form->ToolButton(14)), -1},
        {"a big button", Centre(form->ToolButton(30)), -1},
        {"Label2_0", centreOf("Label2_0"), -1},
        {"lblZNum", centreOf("lblZNum"), -1},
        {"lblPOP", centreOf("lblPOP"), -1},
        {"lblINCOME2", centreOf("lblINCOME2"), -1},
        {"Label1_0", centreOf("Label1_0"), 0},
        {"Label1_8", centreOf("Label1_8"), 0},
        {"LBLPPOP", centreOf("LBLPPOP"), 0},
        {"LBLLYI", centreOf("LBLLYI"), 0},
    };
    for (const auto& p : places) {
        Hover(3, 3);
        ASSERT_EQ(CursorHidden, 0);
        MoveTo(p.Where);
        EXPECT_EQ(CursorHidden, p.Hidden) << p.What;
    }
}

TEST_F(PlayWindow, BuildingChargesThePriceAndThePanelNamesIt) {
    const struct {
        int Tool, Col, Row;
        int32_t Price;
        const char* Zone;
    } builds[] = {
        {1, 3, 3, 90000, "Residential"}, {7, 4, 3, 90000, "Industrial"},
        {14, 5, 3, 2000, "Major Road"},  {26, 7, 3, 300000, "Commercial"},
        {35, 10, 3, 0, "FreeBe"},
    };
    for (const auto& b : builds) {
        ChooseTool(b.Tool);
        const int32_t before = Money;
        Click(b.Col, b.Row);
        EXPECT_EQ(Map(b.Col, b.Row).Kind, b.Tool);
        EXPECT_EQ(Money, before - b.Price) << b.Tool;
        EXPECT_EQ(CursorPhase, 2);
        Hover(b.Col, b.Row + 5);  // away and back: the panel shows a cell on a move
        Hover(b.Col, b.Row);
        EXPECT_EQ(Text("lblZone"), b.Zone);
        EXPECT_EQ(Text("lblZNum"), QString::fromLatin1(Map(b.Col, b.Row).Title.Trimmed()));
    }
    for (auto [c, r] : {std::pair{8, 3}, {8, 4}, {7, 4}}) EXPECT_EQ(Map(c, r).Kind, KindStructure);
    EXPECT_EQ(Text("lblZNum"), "Bus Station");
    // The title bar shows the funds left.
    Tick(form->MainDrawTimer());
    EXPECT_TRUE(form->windowTitle().contains(QString("$%1 ").arg(Money)))
        << form->windowTitle().toStdString();
}

TEST_F(PlayWindow, DraggingPaintsARoadAndStopsAtTheEdge) {
    ChooseTool(14);
    Hover(2, 6);
    QTest::mousePress(Win(), Qt::LeftButton, {}, CellPoint(2, 6));
    for (int x = 2 * 13 + 6; x <= 9 * 13 + 6; x += 3) MoveTo(MapPoint(x, 6 * 13 + 6));
    for (int col = 1; col <= 10; ++col)
        EXPECT_EQ(Map(col, 6).Kind, col >= 2 && col <= 9 ? 14 : KindFree) << col;
    EXPECT_EQ(Money, 1000000 - 8 * 2000);

    // The map keeps the pointer while the button is held, wherever it goes:
    // beyond the left edge (building the cells it passes on the way), then
    // down and over the palette below the map.
    MoveTo(MapPoint(-20, 6 * 13 + 6));
    EXPECT_EQ(Map(0, 6).Kind, 14);
    EXPECT_EQ(Money, 1000000 - 10 * 2000);
    const QStringList shown = Panel();
    const MapGrid before = Map;
    EXPECT_EQ(HoverCol, -2);
    EXPECT_EQ(CursorState, 1);
    MoveTo(MapPoint(-20, 360));
    MoveTo(MapPoint(100, 360));
    EXPECT_EQ(HoverRow, 27);
    EXPECT_EQ(CursorHidden, 0);
    EXPECT_EQ(CursorState, 1);
    EXPECT_EQ(Panel(), shown);
    EXPECT_TRUE(Map.Cells == before.Cells);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, MapPoint(100, 360));
    EXPECT_EQ(CursorPhase, 2);

    // A drag with the right button builds nothing.
    QTest::mousePress(Win(), Qt::RightButton, {}, CellPoint(2, 10));
    for (int x = 2 * 13 + 6; x <= 9 * 13 + 6; x += 3) MoveTo(MapPoint(x, 10 * 13 + 6));
    QTest::mouseRelease(Win(), Qt::RightButton, {}, CellPoint(9, 10));
    EXPECT_TRUE(Map.Cells == before.Cells);
    EXPECT_EQ(Money, 1000000 - 10 * 2000);
}

TEST_F(PlayWindow, BulldozingTheAnchorRefundsItsLandValue) {
    ChooseTool(31);
    Click(12, 12);
    Map(12, 12).LandValue = 4321;
    const int32_t money = Money;

    Click(13, 13, Qt::RightButton);  // a structure part: only goes with its anchor
    EXPECT_EQ(Map(13, 13).Kind, KindStructure);
    EXPECT_EQ(Money, money);

    Click(12, 12, Qt::RightButton);
    EXPECT_EQ(Money, money + 4321);
    for (auto [c, r] : {std::pair{12, 12}, {13, 12}, {12, 13}, {13, 13}})
        EXPECT_EQ(Map(c, r).Kind, KindFree) << c << "," << r;
    Hover(13, 13);
    EXPECT_EQ(Text("lblZone"), "Free");
    EXPECT_EQ(Text("lblZNum"), "Open Space");
}

TEST_F(PlayWindow, RefusedClicksChangeNothing) {
    const struct {
        const char* Why;
        int Tool;
        int32_t Money;
        int Col, Row;
        Qt::MouseButton Button;
    } refusals[] = {
        {"one dollar short", 0, 89999, 3, 3, Qt::LeftButton},
        {"in debt, even for a free item", 33, -1, 3, 3, Qt::LeftButton},
        {"big building over the last column", 21, 1000000, 28, 3, Qt::LeftButton},
        {"big building over the last row", 28, 1000000, 3, 24, Qt::LeftButton},
        {"bulldozing free land", 0, 1000000, 3, 3, Qt::RightButton},
    };
    for (const auto& r : refusals) {
        ChooseTool(r.Tool);
        Money = r.Money;
        const MapGrid before = Map;
        Click(r.Col, r.Row, r.Button);
        if (r.Button == Qt::LeftButton) {
            EXPECT_EQ(CursorState, 1) << r.Why;
        }
        EXPECT_TRUE(Map.Cells == before.Cells) << r.Why;
        EXPECT_EQ(Money, r.Money) << r.Why;
    }
}

TEST_F(PlayWindow, TheCursorTurnsGreenOrRed) {
    // A pixel of the map view as the window shows it.
    auto shown = [&](int x, int y) { return form->MapViewWidget()->Image().pixel(x, y); };
    const QRgb darkGreen = qRgb(0, 128, 0), darkRed = qRgb(128, 0, 0);
    ChooseTool(34);
    Click(3, 3);  // after the first release the frame takes its colours
    Hover(8, 8);
    // The frame runs one pixel outside the cell: its right side is x = 13 * 9.
    Tick(form->MainDrawTimer());
    EXPECT_EQ(shown(13 * 9, 8 * 13 + 6), darkGreen);
    Hover(3, 3);
    Tick(form->MainDrawTimer());
    EXPECT_EQ(shown(13 * 4, 3 * 13 + 6), darkRed);
}

TEST_F(PlayWindow, TheMapsFrameIsNotPartOfTheMap) {
    Hover(0, 0);
    const float x = MouseX, y = MouseY;
    // Over the 2-pixel frame, left of and above the drawing area.
    MoveTo(MapPoint(-1, 40));
    MoveTo(MapPoint(40, -2));
    EXPECT_EQ(MouseX, x);
    EXPECT_EQ(MouseY, y);
    EXPECT_EQ(CursorState, 2);
    const int32_t money = Money;
    QTest::mousePress(Win(), Qt::LeftButton, {}, MapPoint(-1, 40));
    EXPECT_EQ(Money, money);
    EXPECT_EQ(CursorPhase, 1);  // no press reached the map
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, MapPoint(-1, 40));

    // A press on the map holds the pointer: a drag over the frame and beyond
    // is still the map's.
    QTest::mousePress(Win(), Qt::LeftButton, {}, CellPoint(0, 0));
    MoveTo(MapPoint(-1, 40));
    EXPECT_EQ(MouseX, -1.0f);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, MapPoint(-1, 40));
    EXPECT_EQ(CursorPhase, 2);
}

TEST_F(PlayWindow, NoSideOfTheMapsFrameIsTheMaps) {
    ChooseTool(33);
    const struct {
        const char* Side;
        int X, Y;
    } frame[] = {
        {"left, outer", -2, 40},     {"left, inner", -1, 40},
        {"top, outer", 40, -2},      {"top, inner", 40, -1},
        {"right, inner", 377, 40},   {"right, outer", 378, 40},
        {"bottom, inner", 40, 325},  {"bottom, outer", 40, 326},
        {"top-left corner", -1, -1}, {"bottom-right corner", 377, 325},
    };
    for (const auto& f : frame) {
        Hover(3, 3);
        MoveTo(MapPoint(f.X, f.Y));
        EXPECT_EQ(MouseX, 3 * 13 + 6) << f.Side;
        EXPECT_EQ(MouseY, 3 * 13 + 6) << f.Side;
        const int32_t money = Money;
        const MapGrid before = Map;
        QTest::mousePress(Win(), Qt::LeftButton, {}, MapPoint(f.X, f.Y));
        EXPECT_NE(CursorPhase, 3) << f.Side;
        QTest::mouseRelease(Win(), Qt::LeftButton, {}, MapPoint(f.X, f.Y));
        EXPECT_EQ(Money, money) << f.Side;
        EXPECT_TRUE(Map.Cells == before.Cells) << f.Side;
    }
    // The drawing area's own corner pixels are the map's.
    for (auto [x, y] : {std::pair{0, 0}, {376, 0}, {0, 324}, {376, 324}}) {
        MoveTo(MapPoint(x, y));
        EXPECT_EQ(MouseX, x);
        EXPECT_EQ(MouseY, y);
    }
}

// Pressed on the frame, dragged onto the map, released there: the drag builds
// on the map, and its release ends it there.
TEST_F(PlayWindow, ADragFromTheFrameEndsWhereItIsReleased) {
    ChooseTool(14);
    MoveTo(MapPoint(-1, 6 * 13 + 6));
    QTest::mousePress(Win(), Qt::LeftButton, {}, MapPoint(-1, 6 * 13 + 6));
    for (int x = 0; x <= 3 * 13 + 6; x += 3) MoveTo(MapPoint(x, 6 * 13 + 6));
    EXPECT_EQ(Map(0, 6).Kind, 14);
    EXPECT_EQ(Map(3, 6).Kind, 14);
    EXPECT_EQ(CursorPhase, 3);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, CellPoint(3, 6));
    EXPECT_EQ(CursorPhase, 2);  // the cursor dims once the button is up
}

// With two buttons down the map keeps the pointer until the last one is up,
// in either order.
TEST_F(PlayWindow, CaptureEndsWithTheLastButton) {
    ChooseTool(33);
    const QPoint frame = MapPoint(378, 40);
    for (auto [first, second] :
         {std::pair{Qt::LeftButton, Qt::RightButton}, std::pair{Qt::RightButton, Qt::LeftButton}}) {
        Hover(5, 5);
        QTest::mousePress(Win(), first, {}, CellPoint(5, 5));
        QTest::mousePress(Win(), second, {}, CellPoint(5, 5));
        QTest::mouseRelease(Win(), first, {}, CellPoint(5, 5));
        MoveTo(frame);
        EXPECT_EQ(MouseX, 378.0f) << "still held after the first release";
        QTest::mouseRelease(Win(), second, {}, frame);
        EXPECT_EQ(CursorPhase, 2);
        Hover(6, 6);
        MoveTo(frame);
        EXPECT_EQ(MouseX, 6 * 13 + 6) << "let go after the last release";
    }
}

// A press belongs to the control it began on until its release, wherever
// that happens: one on the map builds or bulldozes there and chooses no tool;
// one elsewhere builds nothing on its way over the map, chooses no tool unless
// released over its own button, and runs no menu command.
TEST_F(PlayWindow, APressEndsWithTheControlItBeganOn) {
    QMenu* fileMenu = form->menuBar()->findChild<QMenu*>("mnuFile");
    enum Place { OnCell, OnButton14, OnButton20, OnLabel, OnFileTitle, OnExit, OffRight, OffLeft };
    const auto at = [&](Place p) {
        switch (p) {
            case OnCell:
                return CellPoint(3, 12);
            case OnButton14:
                return Centre(form->ToolButton(14));
            case OnButton20:
                return Centre(form->ToolButton(20));
            case OnLabel:
                return Centre(form->LabelNamed("lblLV"));
            case OnFileTitle:
                return form->menuBar()->mapTo(
                    form.get(), form->menuBar()->actionGeometry(fileMenu->menuAction()).center());
            case OnExit: {
                QAction* exit = fileMenu->findChild<QAction*>("mnuExit");
                return form->mapFromGlobal(
                    fileMenu->mapToGlobal(fileMenu->actionGeometry(exit).center()));
            }
            case OffRight:
                return QPoint(form->width() + 30, 40);
            case OffLeft:
                return QPoint(-30, 200);
        }
        return QPoint();
    };
    const struct {
        const char* What;
        Qt::MouseButton Button;
        Place From, To;
        int16_t Kind;  // of cell (3, 12) afterwards
        int32_t Paid;
    } presses[] = {
        {"map, released over a palette button", Qt::LeftButton, OnCell, OnButton14, 0, 90000},
        {"map, released over the File title", Qt::LeftButton, OnCell, OnFileTitle, 0, 90000},
        {"map, released off the window", Qt::LeftButton, OnCell, OffRight, 0, 90000},
        {"map, right, released over a palette button", Qt::RightButton, OnCell, OnButton14,
         KindFree, -4321},
        {"map, right, released off the window", Qt::RightButton, OnCell, OffLeft, KindFree, -4321},
        {"palette button, released over the map", Qt::LeftButton, OnButton14, OnCell, KindFree, 0},
        {"palette button, released over another", Qt::LeftButton, OnButton14, OnButton20, KindFree,
         0},
        {"palette button, released off the window", Qt::LeftButton, OnButton14, OffRight, KindFree,
         0},
        {"palette button, right, released over the map", Qt::RightButton, OnButton14, OnCell, 14,
         0},
        {"label, released over the map", Qt::LeftButton, OnLabel, OnCell, KindFree, 0},
        {"File title, released over the map", Qt::LeftButton, OnFileTitle, OnCell, KindFree, 0},
        {"Exit in the open menu, released over the map", Qt::LeftButton, OnExit, OnCell, KindFree,
         0},
    };
    // A menu command run by mistake must fail here, not wait for an answer.
    FileMenuDialogs& asked = form->Dialogs();
    asked.ConfirmNewCity = [] {
        ADD_FAILURE() << "New city ran";
        return false;
    };
    asked.ChooseImportPath = [] {
        ADD_FAILURE() << "Import ran";
        return QString();
    };
    asked.ChooseExportPath = [] {
        ADD_FAILURE() << "Export ran";
        return QString();
    };
    const MapGrid empty = Map;
    for (const auto& p : presses) {
        SCOPED_TRACE(p.What);
        ChooseTool(0);
        Map = empty;
        // A drag from the map builds every cell it passes on its way out:
        // money for one small zone keeps it to the pressed cell.
        const bool builds = p.From == OnCell && p.Button == Qt::LeftButton;
        const int32_t funds = builds ? 179999 : 1000000;
        Money = funds;
        if (p.Button == Qt::RightButton) {
            Map(3, 12).Kind = 14;
            Map(3, 12).LandValue = 4321;
        }
        if (p.From == OnExit) {
            QTest::mouseClick(Win(), Qt::LeftButton, {}, at(OnFileTitle));
            ASSERT_TRUE(fileMenu->isVisible());
        }
        const bool onMap = p.From == OnCell;
        Hover(20, 18);
        const int16_t phase = CursorPhase;
        MoveTo(at(p.From));
        QTest::mousePress(Win(), p.Button, {}, at(p.From));
        // A press from elsewhere crosses cells (4, 12) and (5, 12) on its way.
        if (!onMap) {
            for (int col : {4, 5, 3}) MoveTo(CellPoint(col, 12));
        }
        MoveTo(at(p.To));
        QTest::mouseRelease(Win(), p.Button, {}, at(p.To));

        EXPECT_EQ(Map(3, 12).Kind, p.Kind);
        EXPECT_EQ(Map(4, 12).Kind, KindFree);
        EXPECT_EQ(Map(5, 12).Kind, KindFree);
        EXPECT_EQ(Money, funds - p.Paid);
        EXPECT_EQ(CurrentTool.Kind, 0);
        EXPECT_EQ(SelectorBorder[0], 1);
        EXPECT_EQ(BorderCount(), 1);
        EXPECT_FALSE(form->Ending());
        EXPECT_FALSE(MapHoldsPointer);
        if (onMap) {
            EXPECT_EQ(CursorPhase, CursorReleased);
            EXPECT_FALSE(fileMenu->isVisible());
        } else {
            EXPECT_EQ(CursorPhase, phase) << "no press reached the map";
            EXPECT_EQ(HoverCol, 20) << "the map saw none of its moves";
        }
        if (fileMenu->isVisible()) QTest::keyClick(fileMenu, Qt::Key_Escape);
    }
}

TEST_F(PlayWindow, OnlyALeftClickOnAPaletteButtonChoosesItsTool) {
    ChooseTool(3);
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(Win(), b, {}, Centre(form->ToolButton(30)));
        EXPECT_EQ(CurrentTool.Kind, 3);
        EXPECT_EQ(SelectorBorder[3], 1);
        EXPECT_EQ(SelectorBorder[30], 0);
    }
}

TEST_F(PlayWindow, PaletteButtonsNameTheirToolAndPrice) {
    for (int i = 0; i < SelectorCount; ++i)
        EXPECT_EQ(form->ToolButton(i)->toolTip().toStdString(), ToolTip(i)) << i;
    EXPECT_EQ(form->ToolButton(0)->toolTip(), "Small residential zone, $90,000");
    EXPECT_EQ(form->ToolButton(12)->toolTip(), "Road: curve, $2,000");
    EXPECT_EQ(form->ToolButton(33)->toolTip(), "Tree, free");
}

// The month timer turns the year: this year's income in black, the year
// before's in grey below it.
TEST_F(PlayWindow, IncomeLabelsAfterEachYearTurn) {
    QLabel* now = form->LabelNamed("lblINCOME");
    QLabel* before = form->LabelNamed("lblINCOME2");
    const auto turnYear = [&] {
        Month = 12;
        const int16_t year = Year;
        Tick(form->TILEDATAUPDATE());
        EXPECT_NE(Year, year);
    };
    Map(3, 3).Kind = 14;  // a road piece costs $60 a year
    turnYear();
    const QString first = QString::fromStdString(IncomeText(IncomeThisYear));
    EXPECT_NE(first, "-");
    EXPECT_EQ(now->text(), first);
    EXPECT_EQ(before->text(), "-");
    turnYear();
    EXPECT_EQ(now->text(), QString::fromStdString(IncomeText(IncomeThisYear)));
    EXPECT_EQ(before->text(), first);
    // In those colours whatever text colour the desktop gives the window.
    QPalette blue = form->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    form->setPalette(blue);
    EXPECT_EQ(now->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(before->palette().color(QPalette::WindowText), QColor(128, 128, 128));
}

TEST(CentredFramePos, CentresTheWholeFrameOnTheFreeArea) {
    const struct {
        QRect Available;
        QSize Frame;
        QPoint Want;
    } cases[] = {
        {{0, 0, 1920, 1080}, {545, 451}, {687, 314}},
        {{0, 0, 1920, 1080}, {547, 473}, {686, 303}},      // 20-pixel title bar
        {{1920, 30, 1280, 994}, {545, 451}, {2287, 301}},  // second screen, panel on top
        {{0, 0, 500, 400}, {545, 451}, {0, 0}},            // too big: keeps its title bar in view
    };
    for (const auto& c : cases) EXPECT_EQ(CentredFramePos(c.Available, c.Frame), c.Want);
}

TEST_F(PlayWindow, TheWindowsFrameSitsCentredOnTheScreen) {
    const QRect avail = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    EXPECT_EQ(frame.topLeft(), CentredFramePos(avail, frame.size()));
    EXPECT_LE((frame.center() - avail.center()).manhattanLength(), 2);
}

// Playing through the real window: the mouse goes in through the window
// system, so routing, capture and the logic are tested together.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QWindow>
#include <memory>

#include "core/numbers.h"
#include "desktop/form1.h"
#include "core/savefile.h"
#include "core/state.h"
#include "tests/desktop_window_fixture.h"
#include "ui/palette.h"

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
        QTest::mouseClick(Win(), Qt::LeftButton, {}, Centre(form->SelectorButton(i)));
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
        EXPECT_EQ(CurrentTool.Price, i <= 9 ? 90000 : i <= 20 ? 2000 : i <= 32 ? 300000 : 0) << i;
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
        {"a road button", Centre(form->SelectorButton(14)), -1},
        {"a big button", Centre(form->SelectorButton(30)), -1},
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
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return form->windowTitle().contains(QString("$%1 ").arg(Money)); }, 2000))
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
    // beyond the left edge, then over the palette below the map.
    const QStringList shown = Panel();
    const MapGrid before = Map;
    MoveTo(MapPoint(-20, 6 * 13 + 6));
    EXPECT_EQ(HoverCol, -2);
    EXPECT_EQ(CursorState, 1);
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
    EXPECT_EQ(Money, 1000000 - 8 * 2000);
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(13 * 9, 8 * 13 + 6) == darkGreen; }, 2000));
    Hover(3, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(13 * 4, 3 * 13 + 6) == darkRed; }, 2000));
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

// The real window under a long run of random pointer events over every
// control, with the timers' ticks in between: after each event the game's
// invariants hold. The run is seeded, so a failure names its seed and step
// and replays exactly.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/invariants.h"
#include "desktop/image.h"
#include "tests/all_floors.h"
#include "tests/desktop_window_fixture.h"
#include "tests/fixtures.h"

namespace {

// Steps of one run; each is one pointer event or one timer tick.
constexpr int Steps = 25000 / LongRunShare;
constexpr uint32_t Seed = 20261217;

bool ScreenShowsPbScreen(const QImage& shown) {
    if (shown.width() != pbSCREEN.W || shown.height() != pbSCREEN.H) return false;
    for (int y = 0; y < pbSCREEN.H; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < pbSCREEN.W; ++x) {
            if (line[x] != ToQRgb(pbSCREEN.At(x, y))) return false;
        }
    }
    return true;
}

// Checks the money and the buildings between any two mouse events the
// window delivers: Qt may send a move of its own before a press at a new
// place, and that move may build (a drag) before the press bulldozes.
class Checkpoints : public QObject {
public:
    std::string failure;    // the first broken invariant, empty while all hold
    int pointerEvents = 0;  // as the window received them, Qt's own moves included

    Checkpoints() { MarkCity(); }
    // Judges the events since the last check; keeps the first fault found.
    void Check(const std::string& when) {
        const std::string broken = BrokenCityRule();
        if (failure.empty() && !broken.empty()) failure = when + ": " + broken;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseMove || t == QEvent::MouseButtonPress ||
            t == QEvent::MouseButtonRelease) {
            pointerEvents += receiver->isWindowType();
            Check("before a mouse event");
        }
        return false;
    }
};

struct RandomWindow : StartedWindow {
    std::mt19937 dice{Seed};
    uint32_t clock = 0;
    std::set<Qt::MouseButton> held;
    QMenu* fileMenu = nullptr;
    std::vector<QWidget*> controls;  // every control a pointer may land on

    void SetUp() override {
        StartedWindow::SetUp();
        // The test gives the ticks, in an order of its own dice.
        StopTimers();
        Platform.TimeGetTime = [this] { return clock; };
        fileMenu = form->menuBar()->findChild<QMenu*>("mnuFile");
        controls.push_back(form->MapViewWidget());
        for (int i = 0; i < SelectorCount; ++i) controls.push_back(form->ToolButton(i));
        for (QWidget* w : form->findChildren<QLabel*>()) controls.push_back(w);
        for (QWidget* w : form->findChildren<QGroupBox*>()) controls.push_back(w);
        for (const char* name : {"LBLPPOP", "LBLLYI", "Form1Content"}) {
            controls.push_back(form->findChild<QWidget*>(name));
        }
    }

    QWindow* Win() const { return form->windowHandle(); }
    int Roll(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(dice); }

    // A point in window coordinates: on a control (the map's frame included),
    // on the map most of all, or off the window altogether.
    QPoint AnyPoint() {
        const int where = Roll(0, 99);
        if (where < 5) return QPoint(Roll(-60, form->width() + 60), Roll(-60, -1));
        if (where < 10) return QPoint(Roll(form->width(), form->width() + 60), Roll(0, 500));
        QWidget* w = where < 50 ? controls[0] : controls[Roll(0, int(controls.size()) - 1)];
        if (w == controls[0] && Roll(0, 3) == 0) {
            // The map's 2-pixel frame.
            const int side = Roll(0, 3), x = Roll(0, w->width() - 1), y = Roll(0, w->height() - 1);
            const QPoint p = side == 0   ? QPoint(Roll(0, 1), y)
                             : side == 1 ? QPoint(x, Roll(0, 1))
                             : side == 2 ? QPoint(w->width() - 1 - Roll(0, 1), y)
                                         : QPoint(x, w->height() - 1 - Roll(0, 1));
            return w->mapTo(form.get(), p);
        }
        return w->mapTo(form.get(), QPoint(Roll(0, w->width() - 1), Roll(0, w->height() - 1)));
    }
    // Anywhere but the menu bar, whose File title would open the menu.
    QPoint PressPoint() {
        for (;;) {
            const QPoint p = AnyPoint();
            if (!form->menuBar()->geometry().contains(p)) return p;
        }
    }
    Qt::MouseButton AnyButton() {
        static constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton,
                                                      Qt::RightButton, Qt::MiddleButton};
        return buttons[Roll(0, 3)];
    }
    QPoint FileTitle() const {
        return form->menuBar()->mapTo(
            form.get(), form->menuBar()->actionGeometry(fileMenu->menuAction()).center());
    }
    // Outside the open menu: a release or click there can never reach Exit.
    QPoint PointBesideMenu() {
        for (;;) {
            const QPoint p = PressPoint();
            if (!fileMenu->geometry().contains(form->mapToGlobal(p))) return p;
        }
    }

    // One random step; returns what it did, for the failure message.
    std::string Step() {
        if (fileMenu->isVisible()) {
            switch (Roll(0, 5)) {
                case 0:
                    QTest::keyClick(fileMenu, Qt::Key_Escape);
                    return "escape from the menu";
                case 1:
                    QTest::mouseClick(Win(), Qt::LeftButton, {}, FileTitle());
                    return "click on File again";
                case 2: {
                    const QPoint p = PointBesideMenu();
                    QTest::mouseClick(Win(), AnyButton(), {}, p);
                    return "click beside the menu";
                }
                default: {
                    const QPoint p = PointBesideMenu();
                    QTest::mouseMove(Win(), p);
                    return "move beside the menu";
                }
            }
        }
        const int what = Roll(0, 99);
        if (what < 45) {
            const QPoint p = AnyPoint();
            QTest::mouseMove(Win(), p);
            return "move";
        }
        if (what < 60 && held.size() < 3) {
            Qt::MouseButton b = AnyButton();
            if (held.count(b)) return "nothing";
            const QPoint p = PressPoint();
            QTest::mousePress(Win(), b, {}, p);
            held.insert(b);
            return "press";
        }
        if (what < 75 && !held.empty()) {
            auto it = held.begin();
            std::advance(it, Roll(0, int(held.size()) - 1));
            const Qt::MouseButton b = *it;
            held.erase(it);
            const QPoint p = PressPoint();
            QTest::mouseRelease(Win(), b, {}, p);
            return "release";
        }
        if (what < 80 && held.empty()) {
            const QPoint p = PressPoint();
            QTest::mouseClick(Win(), AnyButton(), {}, p);
            return "click";
        }
        if (what < 82 && held.empty()) {
            QTest::mouseClick(Win(), Qt::LeftButton, {}, FileTitle());
            return "open the menu";
        }
        if (what < 93) {
            clock += 50;
            QMetaObject::invokeMethod(form->MainDrawTimer(), "timeout");
            return "frame";
        }
        if (what < 98) {
            clock += 250;
            QMetaObject::invokeMethod(form->BirdTimer(), "timeout");
            return "bird tick";
        }
        QMetaObject::invokeMethod(form->TILEDATAUPDATE(), "timeout");
        return "month";
    }
};

}  // namespace

TEST_F(RandomWindow, InvariantsHoldUnderRandomPointerEvents) {
    // The run speaks only when it fails. Drags leave the window on purpose,
    // and Qt's test library warns of each; the offscreen platform warns at
    // every menu that it cannot raise it or grab the keyboard.
    static QtMessageHandler next = nullptr;
    next = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (!text.contains("occurs outside target window") &&
                !text.startsWith("This plugin does not support")) {
                next(type, context, text);
            }
        });
    Money = 5000000;  // enough to keep building for most of the run
    Checkpoints checks;
    qApp->installEventFilter(&checks);
    bool menuOpened = false, frameShown = false;
    int presses = 0, yearTurns = 0;
    for (int step = 0; step < Steps; ++step) {
        const int16_t year = Year;
        const std::string did = Step();
        const std::string where =
            "seed " + std::to_string(Seed) + ", step " + std::to_string(step) + ": " + did;
        menuOpened |= fileMenu->isVisible();
        presses += did == "press" || did == "click";
        yearTurns += Year != year;

        ASSERT_FALSE(form->Ending()) << where;
        if (held.empty() && !fileMenu->isVisible()) {
            ASSERT_NE(CursorPhase, 3) << where;
        }
        checks.Check("after the step");
        ASSERT_TRUE(checks.failure.empty()) << where << ", " << checks.failure;
        // Only a frame changes pbSCREEN; every frame must reach the screen.
        if (did == "frame" || step == Steps - 1) {
            ASSERT_TRUE(ScreenShowsPbScreen(form->MapViewWidget()->Image())) << where;
            frameShown = true;
        }
    }
    // Buttons still held stay held for the window system, and so for the
    // tests after this one.
    for (Qt::MouseButton b : held) QTest::mouseRelease(Win(), b, {}, PressPoint());
    // The run went where it should: menus, presses, frames and year turns.
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(frameShown);
    EXPECT_GT(presses, Steps / 20);
    EXPECT_GT(yearTurns, 0);
    EXPECT_GT(checks.pointerEvents, Steps / 25 * 24);
    qInstallMessageHandler(next);
}

// The first fault the run found (seed 20261217, step 50), kept as a case of
// its own: pressed on the map's frame, dragged over the map, released off the
// window. The map builds on the way, so the release must be the map's too.
TEST_F(RandomWindow, ADragFromTheFrameReleasedOffTheWindowLeavesNoPress) {
    MapView* map = form->MapViewWidget();
    auto at = [&](int x, int y) {
        return map->mapTo(form.get(), QPoint(map->Border() + x, map->Border() + y));
    };
    QTest::mouseClick(Win(), Qt::LeftButton, {},
                      form->ToolButton(14)->mapTo(form.get(), QPoint(5, 5)));
    QTest::mouseMove(Win(), at(-1, 40));
    QTest::mousePress(Win(), Qt::LeftButton, {}, at(-1, 40));
    for (int x = 0; x <= 40; x += 4) QTest::mouseMove(Win(), at(x, 40));
    EXPECT_EQ(Map(0, 3).Kind, 14);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, QPoint(form->width() + 30, 40));
    EXPECT_EQ(CursorPhase, 2);
}

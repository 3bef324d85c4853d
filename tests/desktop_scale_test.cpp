// The game's pictures at every desktop scale, grabbed from the real window.
// At a whole device pixel ratio each game pixel is an exact square block; at
// a fractional one every game pixel covers the same share of device pixels,
// none a device pixel wider than its neighbour. The scale is the toolkit's
// from start-up on, so the test process runs the window test again under
// each QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <vector>

#include "desktop/form1.h"
#include "desktop/surface_view.h"
#include "tests/all_floors.h"
#include "tests/desktop_window_fixture.h"

namespace {

// White game pixels every fourth column (or row) from phase on, black
// between: each white pixel's device pixels, blends included, lie apart
// from the next one's at any ratio from 1 on.
constexpr int Period = 4;
Surface Stripes(QSize size, bool columns, int phase) {
    Surface s = MakeSurface(size.width(), size.height(), Black);
    for (int y = 0; y < s.H; ++y) {
        for (int x = 0; x < s.W; ++x) {
            if (((columns ? x : y) + phase) % Period == 0) s.At(x, y) = White;
        }
    }
    return s;
}

struct ScaledWindow : StartedWindow {
    void SetUp() override {
        StartedWindow::SetUp();
        // Only the test changes a picture.
        StopTimers();
    }
    qreal Ratio() const { return form->devicePixelRatioF(); }
    // Where a picture's game pixel (0, 0) lies in the window's device pixels.
    QPointF DeviceOrigin(const SurfaceView* v) const {
        return QPointF(v->mapTo(form.get(), QPoint(v->Border(), v->Border()))) * Ratio();
    }
    // The chosen tool's border is drawn over its button's picture.
    static bool Bordered(const SurfaceView* v) {
        const auto* button = qobject_cast<const PaletteButton*>(v);
        return button != nullptr && SelectorBorder[button->Index()] == 1;
    }
    // The part of a picture its frame leaves in view.
    static QSize Shown(const SurfaceView* v) {
        return v->Image().size().boundedTo(v->size() - QSize(2, 2) * v->Border());
    }
};

// How many device pixels each game pixel of one line of a striped picture
// covers: the white it leaves in the device pixels from the black game
// pixel before it to the one after it (a blend counts by its share).
struct Widths {
    double Min = 1e9, Max = 0;
    int Count = 0;
    void Measure(const QImage& shot, QPointF origin, QSize size, bool columns, int phase,
                 qreal ratio) {
        const int length = columns ? size.width() : size.height();
        // A line through the middle of the picture, across the stripes.
        const int across = static_cast<int>(columns ? origin.y() + size.height() * ratio / 2
                                                    : origin.x() + size.width() * ratio / 2);
        const double start = columns ? origin.x() : origin.y();
        // Game pixels 0, 1 and the last two may lie under a drawn border.
        for (int g = 2; g < length - 2; ++g) {
            if ((g + phase) % Period != 0) continue;
            const int from = static_cast<int>(std::floor(start + (g - 1) * ratio));
            const int to = static_cast<int>(std::ceil(start + (g + 2) * ratio));
            double white = 0;
            for (int d = from; d < to; ++d) {
                const QRgb c = columns ? shot.pixel(d, across) : shot.pixel(across, d);
                white += qRed(c) / 255.0;
            }
            Min = std::min(Min, white);
            Max = std::max(Max, white);
            ++Count;
        }
    }
};

}  // namespace

// Runs at the test process's own scale; the test below runs it at the others.
TEST_F(ScaledWindow, EveryGamePixelCoversTheSameDevicePixels) {
    const qreal ratio = Ratio();
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        EXPECT_EQ(ratio, qgetenv("QT_SCALE_FACTOR").toDouble()) << "the scale asked for";
    }
    const QList<SurfaceView*> pictures = form->findChildren<SurfaceView*>();
    ASSERT_EQ(pictures.size(), 1 + 37 + 2);  // the map, the palette, two captions

    // At a whole ratio nothing changes: each game pixel of the game's own
    // pictures, as they show at ratio 1, an exact block.
    if (ratio == std::round(ratio)) {
        const QImage shot = form->grab().toImage();
        QImage one(form->size(), QImage::Format_RGB32);
        one.setDevicePixelRatio(1);
        form->render(&one);
        for (const SurfaceView* v : pictures) {
            if (Bordered(v)) continue;
            const QRect shown(v->mapTo(form.get(), QPoint(v->Border(), v->Border())), Shown(v));
            const QImage want = one.copy(shown).scaled(shown.size() * ratio);
            EXPECT_TRUE(shot.copy(QRect(shown.topLeft() * ratio, want.size())) ==
                        want.convertToFormat(shot.format()))
                << v->objectName().toStdString() << " at " << ratio;
        }
    }

    // Striped pictures across each axis, each white game pixel in turn.
    std::vector<Widths> widths(static_cast<size_t>(pictures.size()));
    for (const bool columns : {true, false}) {
        for (int phase = 0; phase < Period; ++phase) {
            for (SurfaceView* v : pictures)
                v->ShowPixels(AsPicture(Stripes(v->Image().size(), columns, phase)));
            const QImage shot = form->grab().toImage();
            for (qsizetype i = 0; i < pictures.size(); ++i) {
                widths[static_cast<size_t>(i)].Measure(shot, DeviceOrigin(pictures[i]),
                                                       Shown(pictures[i]), columns, phase, ratio);
            }
        }
    }
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const Widths& w = widths[static_cast<size_t>(i)];
        SCOPED_TRACE(pictures[i]->objectName().toStdString());
        EXPECT_GT(w.Count, 0);
        // Nearest neighbour at 1.5 makes them 1 and 2 device pixels wide.
        EXPECT_LT(w.Max - w.Min, 0.25) << w.Min << " to " << w.Max << " at " << ratio;
        EXPECT_NEAR(w.Min, ratio, 0.25);
    }
}

TEST(DesktopScales, EveryGamePixelCoversTheSameDevicePixelsAtEachScale) {
    for (const char* scale : {"1.25", "1.5", "1.75", "2"}) {
        SCOPED_TRACE(scale);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_SCALE_FACTOR", scale);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=ScaledWindow.EveryGamePixelCoversTheSameDevicePixels"});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString out = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
    }
}

#include "desktop/surface_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "desktop/image.h"
#include "desktop/latin1.h"
#include "game/game.h"

SurfaceView::SurfaceView(QWidget* parent, int border) : QWidget(parent), border_(border) {
    setAttribute(Qt::WA_OpaquePaintEvent, border == 0);
}

void SurfaceView::ShowPixels(const Game::Picture& s, std::vector<uint8_t>* rowsChanged) {
    const size_t count = static_cast<size_t>(s.W) * s.H;
    if (image_.width() != s.W || image_.height() != s.H || shown_.size() != count) {
        image_ = ToQImage(s);
        shown_.assign(s.Px, s.Px + count);
        device_.Clear();
        update();
        return;
    }
    // Repaint only the 16 x 16 blocks whose pixels changed: at rest that is
    // nothing, or just the birds' boxes. Unchanged rows cost one memcmp.
    constexpr int Block = 16;
    QRegion dirty;
    for (int by = 0; by < s.H; by += Block) {
        std::array<bool, 64> changed{};
        const int ymax = std::min(by + Block, s.H);
        for (int y = by; y < ymax; ++y) {
            if (rowsChanged != nullptr && static_cast<size_t>(y) < rowsChanged->size()) {
                if ((*rowsChanged)[y] == 0) continue;
                (*rowsChanged)[y] = 0;
            }
            const uint32_t* now = &s.Px[static_cast<size_t>(y) * s.W];
            uint32_t* old = &shown_[static_cast<size_t>(y) * s.W];
            if (std::memcmp(now, old, sizeof(uint32_t) * s.W) == 0) continue;
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < s.W; ++x) {
                if (now[x] != old[x]) {
                    old[x] = now[x];
                    line[x] = ToQRgb(now[x]);
                    changed[std::min(x / Block, 63)] = true;
                }
            }
        }
        for (int b = 0; b * Block < s.W; ++b) {
            if (!changed[std::min(b, 63)]) continue;
            const QRect block(b * Block, by, std::min(Block, s.W - b * Block), ymax - by);
            device_.Refit(image_, block);
            // At a fractional ratio the device pixels on a block's edge mix
            // it with its neighbours: one pixel more on each side repaints them.
            const int edge = device_.Fitted() ? 1 : 0;
            dirty += block.translated(border_, border_).adjusted(-edge, -edge, edge, edge);
        }
    }
    if (!dirty.isEmpty()) update(dirty);
}

bool WholeRatio(const QPainter& p) {
    const QTransform& t = p.deviceTransform();
    const auto whole = [](qreal v) { return std::abs(v - std::round(v)) < 1e-9; };
    return t.type() <= QTransform::TxScale && whole(t.m11()) && whole(t.m22()) && whole(t.dx()) &&
           whole(t.dy());
}

QRect DeviceRect(const QPainter& p, const QRect& logical) {
    const QRectF exact = p.deviceTransform().mapRect(QRectF(logical));
    const QPoint topLeft(qRound(exact.left()), qRound(exact.top()));
    const QPoint end(qRound(exact.right()), qRound(exact.bottom()));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

DevicePainting::DevicePainting(QPainter& p) : p_(p) {
    p.save();
    // World times the device's own mapping gives deviceTransform(); this
    // world cancels both, leaving device pixels.
    p.setWorldTransform(p.deviceTransform().inverted() * p.worldTransform());
}

DevicePainting::~DevicePainting() {
    p_.restore();
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (border_ == 2) {
        // Sunken frame: shadow on the top and left, light on the bottom and right.
        const int w = width(), h = height();
        p.fillRect(0, 0, w, h, palette().window());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, w - 2, 0);
        p.drawLine(0, 0, 0, h - 2);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(1, 1, w - 3, 1);
        p.drawLine(1, 1, 1, h - 3);
        p.setPen(Qt::white);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
    }
    DrawPicture(p, QRect(border_, border_, width() - 2 * border_, height() - 2 * border_));
}

void SurfaceView::DrawPicture(QPainter& p, const QRect& inside) {
    if (WholeRatio(p)) {
        device_.Clear();
        p.save();
        p.setClipRect(inside);
        // No smooth transform: every game pixel an exact block.
        p.drawImage(inside.topLeft(), image_);
        p.restore();
        return;
    }
    const QRect target = DeviceRect(p, QRect(inside.topLeft(), image_.size()));
    if (image_.isNull() || target.isEmpty()) return;
    if (device_.Size() != target.size()) device_.Fit(image_, target.size());
    const QRect clip = DeviceRect(p, inside);
    DevicePainting device(p);
    p.setClipRect(clip, Qt::IntersectClip);
    p.drawImage(target.topLeft(), device_.Image());
}

namespace {

// A palette button as assistive technology sees it: a button, checked while
// its tool is the chosen one, that Press chooses.
class PaletteAccessible : public QAccessibleWidget {
public:
    explicit PaletteAccessible(PaletteButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Game::ToolChosen(Button()->Index());
        return s;
    }
    // The name says the tool, its look and its price: a description
    // (Qt's falls back to the tooltip) would only say them again.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return {};
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            Button()->Choose();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }

private:
    PaletteButton* Button() const { return static_cast<PaletteButton*>(widget()); }
};

QAccessibleInterface* PaletteAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("PaletteButton") && object->isWidgetType()) {
        return new PaletteAccessible(static_cast<PaletteButton*>(object));
    }
    return nullptr;
}

}  // namespace

PaletteButton::PaletteButton(QWidget* parent, int index) : SurfaceView(parent, 0), index_(index) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(PaletteAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setMouseTracking(true);
    // The palette is one Tab stop (the window gives it to one button at a
    // time); a click does not take the focus from the map.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(Latin1(Game::ToolTip(index)));
    setAccessibleName(Latin1(Game::ToolAccessibleName(index)));
}

void PaletteButton::Choose() {
    Game::ChooseTool(index_);
    emit Chosen();
}

void PaletteButton::paintEvent(QPaintEvent* e) {
    SurfaceView::paintEvent(e);
    QPainter p(this);
    if (Game::ToolChosen(index_)) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    if (hasFocus()) DrawFocusRing(p);
}

// Dots of black and white in turn, seen on any picture and on the chosen
// tool's black border, just inside that border. Each dot is a whole number of
// device pixels, so the ring is crisp at any scale.
void PaletteButton::DrawFocusRing(QPainter& p) const {
    const qreal ratio = p.deviceTransform().m11();
    const int inset = static_cast<int>(std::ceil(ratio - 1e-9));
    const int dot = std::max(1, static_cast<int>(std::floor(ratio + 1e-9)));
    const QRect ring = DeviceRect(p, rect()).adjusted(inset, inset, -inset, -inset);
    const int cols = ring.width() / dot, rows = ring.height() / dot;
    DevicePainting device(p);
    for (int cy = 0; cy < rows; ++cy) {
        const bool edgeRow = cy == 0 || cy == rows - 1;
        for (int cx = 0; cx < cols; cx += edgeRow ? 1 : std::max(1, cols - 1)) {
            p.fillRect(ring.left() + cx * dot, ring.top() + cy * dot, dot, dot,
                       (cx + cy) % 2 == 0 ? Qt::black : Qt::white);
        }
    }
}

void PaletteButton::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

// A click selects: the left button released over the button it went down on.
void PaletteButton::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    Choose();
}

void PaletteButton::mouseMoveEvent(QMouseEvent* e) {
    Game::PointerOverOtherControl();
    e->accept();
}

void PaletteButton::keyPressEvent(QKeyEvent* e) {
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier |
                                           Qt::MetaModifier | Qt::ShiftModifier));
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (plain) {
                e->accept();
                Choose();
                return;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Escape:
            if (plain) {
                e->accept();
                emit KeyInPalette(e->key());
                return;
            }
            break;
        default:
            break;
    }
    SurfaceView::keyPressEvent(e);
}

void PaletteButton::focusInEvent(QFocusEvent* e) {
    update();
    SurfaceView::focusInEvent(e);
}

void PaletteButton::focusOutEvent(QFocusEvent* e) {
    update();
    SurfaceView::focusOutEvent(e);
}

#include "desktop/surface_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <array>
#include <cstring>

#include "desktop/image.h"
#include "game/game.h"

SurfaceView::SurfaceView(QWidget* parent, int border) : QWidget(parent), border_(border) {
    setAttribute(Qt::WA_OpaquePaintEvent, border == 0);
}

void SurfaceView::ShowPixels(const Surface& s, std::vector<uint8_t>* rowsChanged) {
    const size_t count = static_cast<size_t>(s.W) * s.H;
    if (image_.width() != s.W || image_.height() != s.H || shown_.size() != count) {
        image_ = ToQImage(s);
        shown_ = s.Px;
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
            if (changed[std::min(b, 63)]) {
                dirty += QRect(b * Block + border_, by + border_, std::min(Block, s.W - b * Block),
                               ymax - by);
            }
        }
    }
    if (!dirty.isEmpty()) update(dirty);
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
    const QRect inside(border_, border_, width() - 2 * border_, height() - 2 * border_);
    p.setClipRect(inside);
    // No smooth transform: at a device pixel ratio above 1 pixels stay crisp.
    p.drawImage(QPoint(border_, border_), image_);
}

PaletteButton::PaletteButton(QWidget* parent, int index) : SurfaceView(parent, 0), index_(index) {
    setMouseTracking(true);
    setToolTip(QString::fromLatin1(ToolTip(static_cast<int16_t>(index)).c_str()));
}

void PaletteButton::paintEvent(QPaintEvent* e) {
    SurfaceView::paintEvent(e);
    if (SelectorBorder[index_] == 1) {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void PaletteButton::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

// A click selects: the left button released over the button it went down on.
void PaletteButton::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    SelectTool(static_cast<int16_t>(index_));
    emit Chosen();
}

void PaletteButton::mouseMoveEvent(QMouseEvent* e) {
    OnOtherControlMouseMove();
    e->accept();
}

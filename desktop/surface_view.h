// The game's pictures as widgets: a surface shown at 1:1, and a palette face
// that is also a button.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "desktop/device_picture.h"
#include "game/game.h"

class QPainter;

// Shows a pixel surface at 1:1 logical pixels: at a whole device pixel ratio
// each game pixel is an exact square block, at a fractional one every game
// pixel covers the same share of device pixels (see DevicePicture).
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    SurfaceView(QWidget* parent, int border);
    // Replaces the picture shown inside the border and repaints the parts
    // that changed. With rowsChanged, only rows flagged there are looked at
    // (and their flags cleared).
    void ShowPixels(const Game::Picture& s, std::vector<uint8_t>* rowsChanged = nullptr);
    int Border() const { return border_; }
    QImage Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    int border_;
    QImage image_;
    std::vector<uint32_t> shown_;  // the surface's pixels as last shown
    DevicePicture device_;         // image_ as last drawn at a fractional ratio

private:
    void DrawPicture(QPainter& p, const QRect& inside);
};

// Whether the painter paints at a whole device pixel ratio (1, 2, 3...).
bool WholeRatio(const QPainter& p);
// The device pixels a logical rectangle of the painter's widget covers, each
// edge rounded to the nearest whole device pixel.
QRect DeviceRect(const QPainter& p, const QRect& logical);
// While it lives, the painter paints in device pixels (a rectangle from
// DeviceRect lands exactly where it says).
class DevicePainting {
public:
    explicit DevicePainting(QPainter& p);
    ~DevicePainting();
    DevicePainting(const DevicePainting&) = delete;
    DevicePainting& operator=(const DevicePainting&) = delete;

private:
    QPainter& p_;
};

// One palette button, of tool i: chosen by a left click or by Enter or Space
// while it has the focus. The arrows, Home, End and Escape are the palette's.
class PaletteButton : public SurfaceView {
    Q_OBJECT
public:
    PaletteButton(QWidget* parent, int index);
    int Index() const { return index_; }
    // Makes this button's tool the current one.
    void Choose();

signals:
    // The button's tool was chosen: every button's border may change.
    void Chosen();
    // A key that moves through the palette or leaves it (Qt::Key_...).
    void KeyInPalette(int key);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void DrawFocusRing(QPainter& p) const;
    int index_;
};

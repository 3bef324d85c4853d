// The game's pictures as widgets: a surface shown at 1:1, and a palette face
// that is also a button.
#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <vector>

struct Surface;

// Shows a pixel surface at 1:1 logical pixels, scaled by nearest neighbour
// at any device pixel ratio.
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    SurfaceView(QWidget* parent, int border);
    // Replaces the picture shown inside the border and repaints the parts
    // that changed. With rowsChanged, only rows flagged there are looked at
    // (and their flags cleared).
    void ShowPixels(const Surface& s, std::vector<uint8_t>* rowsChanged = nullptr);
    int Border() const { return border_; }
    QImage Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    int border_;
    QImage image_;
    std::vector<uint32_t> shown_;  // the surface's pixels as last shown
};

// One palette button Selector(i).
class PaletteButton : public SurfaceView {
    Q_OBJECT
public:
    PaletteButton(QWidget* parent, int index);
    int Index() const { return index_; }

signals:
    // A click chose this button's tool: every button's border may change.
    void Chosen();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int index_;
};

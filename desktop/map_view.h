// The map view: 377 x 325 drawable inside a 2-pixel sunken frame.
// It hands the game raw pointer facts and map keys; the game's rules decide
// what the map sees.
#pragma once

#include <cstdint>

#include "desktop/surface_view.h"

class MapView : public SurfaceView {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent);
    // Says a sentence to assistive technology as the map's description.
    void Announce(const QString& text);
signals:
    // The game handled a pointer fact or a key: the window shows what it
    // changed.
    void LogicRan();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // A raw pointer fact, then the window shows what it changed.
    void Reported(QMouseEvent* e);
    // Played by keys since the pointer last pressed it: the keyboard cell
    // wears its ring while the map has the focus.
    bool keyed_ = false;
};

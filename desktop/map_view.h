// The map view pbSCREEN: 377 x 325 drawable inside a 2-pixel sunken frame.
// It hands the game raw pointer facts; the game's pointer rules decide what
// the map sees.
#pragma once

#include <cstdint>

#include "desktop/surface_view.h"

enum class PointerFact : int32_t;

class MapView : public SurfaceView {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent);

signals:
    // The game handled a pointer fact: the window shows what it changed.
    void LogicRan();

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Report(PointerFact fact, QMouseEvent* e, int16_t button);
};

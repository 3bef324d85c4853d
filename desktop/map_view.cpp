#include "desktop/map_view.h"

#include <QMouseEvent>

#include "game/game.h"

namespace {

int16_t ButtonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return ButtonLeft;
        case Qt::RightButton:
            return ButtonRight;
        case Qt::MiddleButton:
            return ButtonMiddle;
        default:
            return ButtonOther;
    }
}

int16_t HeldButtons(Qt::MouseButtons b) {
    const Qt::MouseButtons known = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return static_cast<int16_t>(
        ((b & Qt::LeftButton) ? ButtonLeft : 0) | ((b & Qt::RightButton) ? ButtonRight : 0) |
        ((b & Qt::MiddleButton) ? ButtonMiddle : 0) | ((b & ~known) ? ButtonOther : 0));
}

}  // namespace

MapView::MapView(QWidget* parent) : SurfaceView(parent, MapFrame) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Raw facts only: the game's pointer rules decide what the map sees.
void MapView::Report(PointerFact fact, QMouseEvent* e, int16_t button) {
    e->accept();
    ReportPointer(fact, button, HeldButtons(e->buttons()), e->position().x(), e->position().y());
    emit LogicRan();
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
    Report(PointerFact::Move, e, 0);
}

void MapView::mousePressEvent(QMouseEvent* e) {
    Report(PointerFact::ButtonDown, e, ButtonCode(e->button()));
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
    Report(PointerFact::ButtonUp, e, ButtonCode(e->button()));
}

#include "desktop/map_view.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <optional>

#include "game/game.h"

const char* const MapView::KeysHelp =
    "Arrows move, Enter builds, Delete bulldozes, Shift with arrows paints";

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

// The map's keys. Shift only paints; with Ctrl, Alt or Meta a key belongs
// to the window (Alt+F opens the File menu).
std::optional<MapKey> KeyOf(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return std::nullopt;
    }
    switch (e->key()) {
        case Qt::Key_Left:
            return MapKey::Left;
        case Qt::Key_Right:
            return MapKey::Right;
        case Qt::Key_Up:
            return MapKey::Up;
        case Qt::Key_Down:
            return MapKey::Down;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            return MapKey::Build;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            return MapKey::Bulldoze;
        default:
            return std::nullopt;
    }
}

}  // namespace

MapView::MapView(QWidget* parent) : SurfaceView(parent, MapFrame) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks focus the map too, so the arrows work after a mouse build.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName("City map");
    setAccessibleDescription(KeysHelp);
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

void MapView::keyPressEvent(QKeyEvent* e) {
    const std::optional<MapKey> key = KeyOf(e);
    if (!key) {
        SurfaceView::keyPressEvent(e);
        return;
    }
    e->accept();
    ReportMapKey(*key, e->modifiers().testFlag(Qt::ShiftModifier));
    Announce(QString::fromLatin1(KeyAnnouncement.data(),
                                 static_cast<qsizetype>(KeyAnnouncement.size())));
    emit LogicRan();
}

void MapView::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Shift && !e->isAutoRepeat()) {
        e->accept();
        ReportMapKey(MapKey::ShiftUp, false);
        emit LogicRan();
        return;
    }
    SurfaceView::keyReleaseEvent(e);
}

void MapView::focusInEvent(QFocusEvent* e) {
    // Coming back to the map, a screen reader reads the keys again.
    setAccessibleDescription(KeysHelp);
    SurfaceView::focusInEvent(e);
}

void MapView::focusOutEvent(QFocusEvent* e) {
    // Shift may come up after the focus has gone (Shift+Tab): the stroke ends
    // with the focus, or the map would paint on at the next arrow.
    if (KeyPainting) {
        ReportMapKey(MapKey::ShiftUp, false);
        emit LogicRan();
    }
    SurfaceView::focusOutEvent(e);
}

// Qt 6.4 has no announcement event: the sentence becomes the description,
// and a screen reader reads a changed description of the focused object.
// The same sentence twice (a second build refused) is told twice.
void MapView::Announce(const QString& text) {
    if (accessibleDescription() != text) {
        setAccessibleDescription(text);
        return;
    }
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

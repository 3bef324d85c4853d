#include "desktop/map_view.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "desktop/latin1.h"
#include "game/game.h"

namespace {

int16_t ButtonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return Game::ButtonLeft;
        case Qt::RightButton:
            return Game::ButtonRight;
        case Qt::MiddleButton:
            return Game::ButtonMiddle;
        default:
            return Game::ButtonOther;
    }
}

int16_t HeldButtons(Qt::MouseButtons b) {
    const Qt::MouseButtons known = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return static_cast<int16_t>(((b & Qt::LeftButton) ? Game::ButtonLeft : 0) |
                                ((b & Qt::RightButton) ? Game::ButtonRight : 0) |
                                ((b & Qt::MiddleButton) ? Game::ButtonMiddle : 0) |
                                ((b & ~known) ? Game::ButtonOther : 0));
}

// The map's key for a key press, by the key's portable name ("Left",
// "Return", "Space", "Del"...), as the game's key table knows them.
std::optional<int> KeyOf(const QKeyEvent* e) {
    const QString name = QKeySequence(e->key()).toString(QKeySequence::PortableText);
    const Qt::KeyboardModifiers m = e->modifiers();
    return Game::MapKeyNamed(name.toStdString(), m.testFlag(Qt::ControlModifier),
                             m.testFlag(Qt::AltModifier), m.testFlag(Qt::MetaModifier));
}

}  // namespace

MapView::MapView(QWidget* parent) : SurfaceView(parent, Game::MapFrame) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks focus the map too, so the arrows work after a mouse build.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(Game::MapSpokenName);
    setAccessibleDescription(Game::MapKeysHelp);
}

// Raw facts only: the game's pointer rules decide what the map sees.
void MapView::Reported(QMouseEvent* e) {
    e->accept();
    emit LogicRan();
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
    Game::PointerMoved(HeldButtons(e->buttons()), e->position().x(), e->position().y());
    Reported(e);
}

void MapView::mousePressEvent(QMouseEvent* e) {
    if (keyed_) update();
    keyed_ = false;
    Game::PointerPressed(ButtonCode(e->button()), HeldButtons(e->buttons()), e->position().x(),
                         e->position().y());
    Reported(e);
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
    Game::PointerReleased(ButtonCode(e->button()), HeldButtons(e->buttons()), e->position().x(),
                          e->position().y());
    Reported(e);
}

void MapView::keyPressEvent(QKeyEvent* e) {
    const std::optional<int> key = KeyOf(e);
    if (!key) {
        SurfaceView::keyPressEvent(e);
        return;
    }
    e->accept();
    keyed_ = true;
    update();  // the ring moves with the cell
    Announce(Latin1(Game::PressMapKey(*key, e->modifiers().testFlag(Qt::ShiftModifier))));
    emit LogicRan();
}

void MapView::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Shift && !e->isAutoRepeat()) {
        e->accept();
        Game::ShiftReleased();
        emit LogicRan();
        return;
    }
    SurfaceView::keyReleaseEvent(e);
}

void MapView::focusInEvent(QFocusEvent* e) {
    // Coming back to the map, a screen reader reads the keys again.
    setAccessibleDescription(Game::MapKeysHelp);
    SurfaceView::focusInEvent(e);
}

void MapView::focusOutEvent(QFocusEvent* e) {
    // Shift may come up after the focus has gone (Shift+Tab): the stroke ends
    // with the focus, or the map would paint on at the next arrow.
    if (Game::MapLostFocus()) emit LogicRan();
    keyed_ = false;
    update();
    SurfaceView::focusOutEvent(e);
}

// The keyboard cell's ring over the game's picture, in whole device pixels,
// clipped to the map inside its frame.
void MapView::paintEvent(QPaintEvent* e) {
    SurfaceView::paintEvent(e);
    if (!keyed_ || !hasFocus()) return;
    const Game::Ring ring = Game::KeyboardRing();
    QPainter p(this);
    const qreal ratio = p.deviceTransform().m11();
    const int line = std::max(1, static_cast<int>(std::floor(ratio + 1e-9)));
    const QRect map = DeviceRect(p, QRect(Game::MapFrame, Game::MapFrame, Game::MapW, Game::MapH));
    const QRect outer = DeviceRect(p, QRect(ring.X, ring.Y, ring.W, ring.H));
    DevicePainting device(p);
    p.setClipRect(map);
    const auto frame = [&p, line](const QRect& r, int rgb) {
        const QColor colour = QColor::fromRgb(static_cast<QRgb>(rgb));
        p.fillRect(r.left(), r.top(), r.width(), line, colour);
        p.fillRect(r.left(), r.bottom() - line + 1, r.width(), line, colour);
        p.fillRect(r.left(), r.top(), line, r.height(), colour);
        p.fillRect(r.right() - line + 1, r.top(), line, r.height(), colour);
    };
    frame(outer, ring.Dark);
    frame(outer.adjusted(line, line, -line, -line), ring.Light);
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

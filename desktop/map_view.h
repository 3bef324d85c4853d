// The map view pbSCREEN: 377 x 325 drawable inside a 2-pixel sunken frame.
// It hands the game raw pointer facts and map keys; the game's rules decide
// what the map sees.
#pragma once

#include <cstdint>

#include "desktop/surface_view.h"

enum class PointerFact : int32_t;

class MapView : public SurfaceView {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent);
    // What the map's accessible description says while no key has been
    // pressed since the map took the focus.
    static const char* const KeysHelp;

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

private:
    void Report(PointerFact fact, QMouseEvent* e, int16_t button);
    // Says a sentence to assistive technology as the map's description.
    void Announce(const QString& text);
};

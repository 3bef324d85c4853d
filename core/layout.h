// The main window's controls: one table of where each sits and what it
// shows, read by every shell to build its window. Places are in pixels of
// the content area below the menu, or of the frame a control sits in.
#pragma once

#include <span>
#include <string>

#include "core/state.h"

// The window's content area below the menu.
constexpr int ContentW = 545;
constexpr int ContentH = 431;

// The map view: the map's pixels inside a sunken frame of MapFrame pixels.
constexpr int MapW = MapCols * CellPx;
constexpr int MapH = MapRows * CellPx;
constexpr int MapFrame = 2;

enum class ControlKind {
    MapView,        // pbSCREEN: the map in a 2-pixel sunken frame (its size includes the frame)
    Frame,          // a framed group with a caption
    Label,          // a text, centred
    Picture,        // a fixed picture in a 2-pixel sunken frame
    PaletteButton,  // Selector(i): a tool's face
};

struct LayoutControl {
    ControlKind Kind;
    const char* Name;     // the control's object name, unique in the window
    const char* Parent;   // the frame it sits in; "" for the content area
    const char* Caption;  // a frame's or label's text; "" for texts the game writes
    int X, Y, W, H;
    // A pointer move over it hides the placement cursor; else the move is
    // swallowed there. The map handles its own moves.
    bool HidesCursor;
    bool Bordered;  // a label's single-line box
    int Selector;   // a palette button's tool index; -1 for the rest
    // A label the game writes: the text it shows now (nullptr for a fixed
    // caption), whether in the small bold face of a zone's title, and its
    // text colour as 0xRRGGBB (-1: the window's own).
    std::string (*Shows)() = nullptr;
    bool TitleFont = false;
    int Colour = -1;
};

// In building order: a frame comes before the controls inside it.
extern const std::span<const LayoutControl> WindowLayout;

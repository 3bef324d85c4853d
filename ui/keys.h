// The map by keyboard. A keyboard cell moves with the arrows, and every key
// reaches the map as the pointer facts a mouse at the cell's centre would
// give: the building, painting and bulldozing rules stay the mouse's own.
#pragma once

#include <cstdint>
#include <string>

enum class MapKey : int32_t {
    Left,
    Right,
    Up,
    Down,
    Build,     // Enter or Space: a left press and release
    Bulldoze,  // Delete or Backspace: a right press and release
    ShiftUp,   // Shift came up: a paint stroke ends
};

// Where the keyboard cell starts: the map's centre.
constexpr int16_t KeyStartCol = 14, KeyStartRow = 12;

extern int16_t KeyCol, KeyRow;  // the keyboard cell
extern bool KeyPainting;        // a left press held by Shift and the arrows

// Puts the keyboard cell back at the centre, with nothing held.
void ResetKeyCell();
// One key on the map, with whether Shift is held: an arrow moves the cell
// (one cell, within the map; with Shift it paints: a left press at the cell,
// held while the cell moves, released when Shift comes up). An unknown key
// changes nothing. Sets KeyAnnouncement.
void ReportMapKey(MapKey key, bool shift);

// What the last key did, in words, for a screen reader: the cell and the
// Status panel after a move ("Column 15, row 13: Residential, ..."), what was
// built or cleared and the money after Build, Bulldoze or a painted step.
extern std::string KeyAnnouncement;

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One tick of MainDrawTimer: composes the frame into Buffer2, copies it to
// pbSCREEN and rewrites Form1.Caption.
void OnMainDrawTimer();

// The picture part of a tick, without the title: land of the season, tile
// layers, cursor and birds into Buffer2, then Buffer2 onto pbSCREEN.
void ComposeFrame();

// One flag per row of pbSCREEN: 1 where a frame changed the row since the
// window last showed it. The window clears the flags it has shown.
extern std::vector<uint8_t> ScreenRowsChanged;

// The title bar text of a frame. Sets Season from Month, as MonthName does.
std::string FrameTitle();

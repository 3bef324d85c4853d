#pragma once

#include <string>

// One tick of MainDrawTimer: composes the frame into Buffer2, copies it to
// pbSCREEN and rewrites Form1.Caption.
void OnMainDrawTimer();

// The picture part of a tick, without the title: land of the season, tile
// layers, cursor and birds into Buffer2, then Buffer2 onto pbSCREEN.
void ComposeFrame();

// The title bar text of a frame. Sets Season from Month, as MonthName does.
std::string FrameTitle();

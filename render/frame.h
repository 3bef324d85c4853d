#pragma once

#include <string>

// One tick of MainDrawTimer: composes the frame into Buffer2, copies it to
// pbSCREEN and rewrites Form1.Caption.
void OnMainDrawTimer();

// The title bar text of a frame.
std::string FrameTitle();

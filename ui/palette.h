#pragma once

#include <cstdint>
#include <string>

#include "core/tools.h"
#include "render/surface.h"

constexpr int SelectorCount = ToolCount;

extern Surface Selector[SelectorCount];        // the button faces
extern int16_t SelectorBorder[SelectorCount];  // 0 none, 1 single border

// Paints the 37 button faces (once, at the end of start-up).
void DrawSelectors();
// Makes button i the current tool and moves the border to it.
void SelectTool(int16_t i);
// The button's tooltip: the tool's name and price ("Road: curve, $2,000",
// "Tree, free"); empty outside the palette.
std::string ToolTip(int16_t i);
// The tool's name alone ("Road: curve"); empty outside the palette.
std::string ToolName(int16_t i);
// The name assistive technology reads for button i: the tooltip, with what
// tells its picture from the others of the same name ("Road: T-junction,
// open to the left, $2,000"). No two buttons share one.
std::string ToolAccessibleName(int16_t i);

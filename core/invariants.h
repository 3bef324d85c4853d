// The rules a city in play keeps whatever the player does, checked by the
// game itself so every driver (the soak test, the window's random test, the
// page) asks the same question and gets the same answer.
#pragma once

#include <string>

#include "core/state.h"

// Remembers the map, the funds and the year as they are now: the money rule
// of the next BrokenCityRule compares with them.
void MarkCity();

// The first rule the city breaks, in words, or empty when all hold:
// - every kind is a tool's, free land or a structure part;
// - every 2 x 2 building's anchor has its three structure parts, carrying its
//   title, and every structure part belongs to exactly one anchor;
// - the growth of every tile but free land lies within -100..100;
// - since the last mark, the money moved only by the prices of what was
//   placed, the land values of what was bulldozed and, when the year turned,
//   the income the panel shows.
// Then marks the city anew, so each call judges the steps since the last.
std::string BrokenCityRule();

// The first cell of a map that breaks the building rules above, anchors
// first: an anchor whose part (PartCol, PartRow) is missing, off the map or
// another building's; or a cell whose structure-part kind does not match
// the number of anchors (Anchors) that claim it.
struct BuildingFault {
    enum class Kind { None, AnchorLacksPart, PartOwners };
    Kind What = Kind::None;
    int Col = 0, Row = 0;
    int PartCol = 0, PartRow = 0;
    int Anchors = 0;
};
BuildingFault FirstBrokenBuilding(const MapGrid& map);

#include "tests/demo_city.h"

#include <cstdint>

#include "core/calendar.h"
#include "core/state.h"
#include "ui/mouse.h"
#include "ui/palette.h"

void PlaceAt(int kind, int col, int row) {
    SelectTool(static_cast<int16_t>(kind));
    const float x = static_cast<float>(col * CellPx + 6);
    const float y = static_cast<float>(row * CellPx + 6);
    OnMapMouseMove(0, 0, x, y);
    OnMapMouseDown(1, 0, x, y);
    OnMapMouseUp(1, 0, x, y);
}

void BuildDemoCity() {
    Money = 100000000;
    // A main street across the map and two avenues down it, meeting at crossings.
    for (int c = 0; c < MapCols; ++c) PlaceAt(c == 8 || c == 20 ? 20 : 14, c, 12);
    for (int r = 0; r < MapRows; ++r) {
        if (r != 12) {
            PlaceAt(19, 8, r);
            PlaceAt(19, 20, r);
        }
    }
    // A side street with its junction, curves and a dead end.
    PlaceAt(15, 8, 18);
    for (int c = 9; c <= 13; ++c) PlaceAt(14, c, 18);
    PlaceAt(13, 14, 18);
    PlaceAt(19, 14, 19);
    PlaceAt(18, 14, 20);
    // A little loop of lanes: curves at its corners, T-junctions on its sides.
    const int lanes[][3] = {{12, 2, 4}, {14, 3, 4}, {10, 4, 4}, {14, 5, 4}, {13, 6, 4},
                            {19, 2, 5}, {19, 4, 5}, {19, 6, 5}, {17, 2, 6}, {14, 3, 6},
                            {16, 4, 6}, {14, 5, 6}, {18, 6, 6}};
    for (const auto& l : lanes) PlaceAt(l[0], l[1], l[2]);

    // Homes south-west of the main street, shops along it, works to the east.
    for (int c = 0; c < 8; ++c) PlaceAt(c % 2, c, 13);
    for (int c = 0; c < 8; c += 2) PlaceAt(1 - c % 3 % 2, c, 14);
    for (int c = 9; c < 20; ++c) PlaceAt(2 + c % 4, c, 11);
    for (int c = 21; c < 29; ++c) PlaceAt(6 + c % 4, c, 13);
    // Big buildings.
    PlaceAt(21, 0, 0);
    PlaceAt(22, 0, 7);
    PlaceAt(23, 2, 9);
    PlaceAt(24, 5, 9);
    PlaceAt(25, 10, 2);
    PlaceAt(26, 13, 2);
    PlaceAt(27, 16, 2);
    PlaceAt(28, 22, 15);
    PlaceAt(29, 25, 15);
    PlaceAt(30, 22, 18);
    PlaceAt(31, 10, 7);
    PlaceAt(32, 13, 7);
    // Parks and the bus.
    for (int r = 20; r < 25; ++r) {
        for (int c = 0; c < 7; ++c) PlaceAt(33 + (c + r) % 2, c, r);
    }
    PlaceAt(36, 2, 17);
    PlaceAt(36, 3, 17);
    PlaceAt(36, 4, 17);
    PlaceAt(35, 9, 13);
    PlaceAt(35, 21, 11);
    for (int c = 22; c < 29; ++c) PlaceAt(34 - c % 2, c, 23);

    Money = 254300;
    Month = 10;
    Year = 1904;
    Season = SeasonOf(Month);
    SelectTool(0);
}

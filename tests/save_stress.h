// The two cities the kill test saves over each other: every record differs.
#pragma once

#include "core/savefile.h"
#include "core/state.h"

inline void MakeStressCity(int which, CityHeader& header, MapGrid& map) {
    header = CityHeader{which, 1, static_cast<int16_t>(1900 + which), 1};
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            Tile& t = map(c, r);
            t = Tile{};
            t.Kind = KindFree;
            t.LandValue = which * 1000 + c * MapRows + r;
            t.Title.Assign(which == 1 ? "First City" : "Second City");
        }
    }
}

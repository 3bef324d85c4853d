#include "bench/cities.h"

#include <utility>

#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/startup.h"
#include "render/tiles.h"

// 2 x 2 buildings, small zones, roads with crossings, trees and extras.
void BuildBusyCity() {
    static bool built = false;
    if (built) return;
    built = true;
    // Start-up's own first half: the pictures, a fresh map and its land, the
    // first tool. The dice start afresh so every run measures the same city.
    ResetRandom();
    StartupBeforeLoad();
    int n = 0;
    for (int c = 0; c + 1 < MapCols; c += 2)
        for (int r = 0; r + 1 < MapRows; r += 2, ++n) {
            auto set = [](int col, int row, int kind) {
                Map(col, row).Kind = static_cast<int16_t>(kind);
            };
            switch (n % 4) {
                case 0:
                    set(c, r, 21 + n % 12);
                    set(c + 1, r, KindStructure);
                    set(c, r + 1, KindStructure);
                    set(c + 1, r + 1, KindStructure);
                    break;
                case 1:
                    for (int i = 0; i < 4; ++i) set(c + i / 2, r + i % 2, (n + i) % 10);
                    break;
                case 2:
                    set(c, r, 14);
                    set(c + 1, r, 20);
                    set(c, r + 1, 12);
                    set(c + 1, r + 1, 20);
                    break;
                default:
                    for (int i = 0; i < 4; ++i) set(c + i / 2, r + i % 2, 33 + i);
                    break;
            }
        }
    Season = 4;
    Month = 10;
    RenderTiles();
    CursorHidden = FlagFalse;
    CursorSize = 2;
    CursorState = 2;
    CursorPhase = 3;
    MouseX = 200;
    MouseY = 150;
}

// 2 x 2 buildings of every kind, and small zones and roads along the last row
// and column.
void StartBuiltCity(const std::string& savePath) {
    SaveFilePath = savePath;
    OnWindowLoad();
    int16_t big = 21;
    for (int col = 0; col + 1 < MapCols; col += 2) {
        for (int row = 0; row + 1 < MapRows; row += 2) {
            Map(col, row).Kind = big;
            Map(col, row).Growth = 2;
            Map(col, row).Title.Assign("Overlook Appartments");
            for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}, {1, 1}}) {
                Map(col + dc, row + dr).Kind = KindStructure;
                Map(col + dc, row + dr).Title = Map(col, row).Title;
            }
            big = big == 32 ? 21 : static_cast<int16_t>(big + 1);
        }
    }
    int16_t small = 0;
    for (int i = 0; i < MapCols + MapRows - 1; ++i) {
        Tile& t = i < MapCols ? Map(i, MapRows - 1) : Map(MapCols - 1, i - MapCols);
        t.Kind = small;
        t.Growth = small < 10 ? 1 : 0;
        small = small == 20 ? 0 : static_cast<int16_t>(small + 1);
    }
}

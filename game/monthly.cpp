#include "game/monthly.h"

#include "core/month.h"
#include "game/speed.h"
#include "render/tiles.h"

void MonthlyUpdate() {
    // A month the shell's timer brings while paused does not pass.
    if (Speed == GameSpeed::Paused) return;
    CityMonth();
    // The layers draw no random numbers and read only the map, which nothing
    // after the month's own step changes: redrawing here gives the same
    // pixels as redrawing inside the month.
    RenderTiles();
}

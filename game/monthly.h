#pragma once

// One game month (TILEDATAUPDATE): the city's month, then the tile layers
// drawn again from the map.
void MonthlyUpdate();

#include "render/tiles.h"

void RenderTiles() {}

#pragma once

// Redraws the mask layer BGPB2 and the colour layer BGPB from the whole map.
void RenderTiles();

#include "render/terrain.h"

void GenerateTURF() {}
void ComposeTurf() {}

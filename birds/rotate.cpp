#include "birds/rotate.h"

void RotateSprite(const Surface&, Surface&, float) {}

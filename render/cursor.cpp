#include "render/cursor.h"

void DrawCursor(int16_t, int16_t, Surface&, int16_t, int16_t, int16_t) {}

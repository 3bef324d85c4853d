// Every floor of the game, for tests that look behind the seam a shell sees
// (game/game.h): the city, the pictures, the pointer and key rules.
#pragma once

#include "birds/birds.h"
#include "core/cityfile.h"
#include "core/invariants.h"
#include "core/layout.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/monthly.h"
#include "game/speed.h"
#include "game/startup.h"
#include "game/texts.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/pointer.h"

// A surface as the seam hands pictures out.
inline Game::Picture AsPicture(const Surface& s) {
    return {s.W, s.H, s.Px.data()};
}

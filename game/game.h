// The game as a platform shell sees it. A shell (the desktop window, the web
// page) includes this header only: it calls these handlers, reads the texts
// and surfaces they write, and installs the platform hooks. The game never
// asks which shell runs it.
#pragma once

#include "birds/birds.h"      // OnBirdTimer, BirdTimerInterval
#include "core/cityfile.h"    // CityFileFault, ImportQuestion, ExportCity
#include "core/invariants.h"  // BrokenCityRule: the rules a city keeps, for the tests
#include "core/layout.h"      // WindowLayout: the controls and their places
#include "core/platform.h"    // Platform: event pump, clock, file hooks
#include "core/savefile.h"    // SaveFilePath, ChooseSavePath
#include "core/state.h"       // Form1: the caption and label texts
#include "game/frame.h"       // OnMainDrawTimer
#include "game/monthly.h"     // MonthlyUpdate (the TILEDATAUPDATE timer)
#include "game/startup.h"     // OnWindowLoad, OnWindowClose, the File menu's commands
#include "game/texts.h"       // TakeChangedTexts: the texts to show
#include "render/sprites.h"   // GFX: the caption pictures and the icon
#include "render/surfaces.h"  // pbSCREEN
#include "ui/keys.h"          // ReportMapKey: the map by keyboard
#include "ui/mouse.h"         // the map's mouse handlers, OnOtherControlMouseMove
#include "ui/palette.h"       // SelectTool, Selector, SelectorBorder
#include "ui/pointer.h"       // ReportPointer: the map view's pointer rules

// Timer intervals in milliseconds. The bird timer starts at its first
// interval, then each tick sets BirdTimerInterval for the next one.
constexpr int MainDrawInterval = 50;
constexpr int MonthInterval = 5000;
constexpr int FirstBirdInterval = 500;

// The menu command Exit ends the program at once, without saving: the shell
// stops its timers and ends, and the game has nothing to do.

#include "core/startup.h"

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/terrain.h"
#include "render/tiles.h"
#include "ui/palette.h"

void MakeFreeLand(Tile& t) {
    t.Kind = KindFree;
    t.TurfIndex = RoundI16(U() * 8);
    t.LandValue = 100;
    t.Pop = 0;
    t.Growth = 0;
    t.Style = 0;
    t.Title.Assign("Open Space");
}

void NewCity() {
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) MakeFreeLand(Map(col, row));
    }
    Season = 1;
    Money = 1000000;
    Month = 1;
    Year = 1900;
}

std::string StartupCaption() {
    return "Verdlow - $" + std::to_string(Money) + "  " + MonthName(Month) + "  " +
           std::to_string(Year);
}

void OnWindowLoad() {
    StartupBeforeLoad();
    StartupFromLoad();
}

void StartupBeforeLoad() {
    // The pictures exist before the first city is made.
    CreateSurfaces();
    LoadSprites();

    CursorPhase = 1;
    CursorState = 2;
    ScreenW = static_cast<int16_t>(pbSCREEN.W);
    ScreenH = static_cast<int16_t>(pbSCREEN.H);
    BuildTrig();
    NewCity();
    GenerateTURF();
    ComposeTurf();
    SelectTool(0);
    // The palette's faces come from the pictures alone, so they are drawn
    // here, before the save is read: a run that starts many cities from this
    // point draws them once.
    DrawSelectors();
}

void StartupFromLoad() {
    LoadCity();
    if (Season == 0) NewCity();
    RenderTiles();
    Form1.Caption = StartupCaption();
}

bool OnWindowClose(std::string* error) {
    return SaveCity(error);
}

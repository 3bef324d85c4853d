#include "render/frame.h"

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/numbers.h"
#include "core/state.h"
#include "render/cursor.h"
#include "render/sprites.h"
#include "render/surfaces.h"

namespace {

// The land of a season. A Season outside 1..4 can only come from a damaged
// save file whose month is no month either (a real month sets the season at
// every title); such a city is shown on winter land, as a new city starts.
const Surface& LandOf(int16_t season) {
    return season >= 1 && season <= 4 ? GFX::Turf[season] : GFX::Turf[1];
}

}  // namespace

void ComposeFrame() {
    const int w = ScreenW, h = ScreenH;
    BitBlt(Buffer2, 0, 0, w, h, LandOf(Season), 0, 0, SRCCOPY);
    BitBlt(Buffer2, 0, 0, w, h, BGPB2, 0, 0, SRCAND);
    BitBlt(Buffer2, 0, 0, w, h, BGPB, 0, 0, SRCPAINT);
    if (CursorHidden != FlagTrue) {
        DrawCursor(FloorI16(MouseX), FloorI16(MouseY), Buffer2, CursorState, CursorPhase,
                   CursorSize);
    }
    StepBirds();
    // The view gets the finished frame in one copy, never a half-built one.
    BitBlt(pbSCREEN, 0, 0, w, h, Buffer2, 0, 0, SRCCOPY);
}

std::string FrameTitle() {
    std::string title = "Verdlow - $" + std::to_string(Money) + "  ";
    title += MonthName(Month);
    title += " " + std::to_string(Year) + "   Crime:" + std::to_string(Crime);
    return title;
}

void OnMainDrawTimer() {
    ComposeFrame();
    Form1.Caption = FrameTitle();
}

// libFuzzer target: any bytes as "save.bin". Runs start-up over them, then a
// stretch of play driven by the same bytes: pointer facts as a shell reports
// them, at cells anywhere (far outside the map too), palette clicks, frames with
// birds, bird ticks and monthly updates with their year turns.
//
// What start-up builds before it reads the save does not depend on the input:
// it is built once, and every input starts from a copy of the program state
// taken right after it. Loads read the input and saves land in memory, so no
// input touches the disk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "birds/birds.h"
#include "core/cityfile.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/frame.h"
#include "game/monthly.h"
#include "game/startup.h"
#include "render/surfaces.h"
#include "tests/fixtures.h"
#include "ui/palette.h"
#include "ui/pointer.h"

namespace {

// Everything play can change that start-up from LoadCity on does not set
// afresh. The land, the sprites and the season pictures are only read after
// start-up; LayersVersion only ever grows, so the frame's cache never
// mistakes an old picture for a new one.
struct Snapshot {
    MapGrid Map;
    int32_t Money, TotalPop;
    int16_t Season, Month, Year, Crime, SafetyCount;
    ToolChoice CurrentTool;
    int16_t CursorSize, CursorState, CursorPhase, CursorHidden;
    bool MapHoldsPointer;
    float MouseX, MouseY;
    int16_t HoverCol, HoverRow, PressCol, PressRow, ScreenW, ScreenH;
    FormTexts Form1;
    std::optional<int32_t> IncomeThisYear, IncomeLastYear;
    Bird Birds[BirdCount];
    int BirdTimerInterval;
    uint64_t Random;
    int16_t SelectorBorder[SelectorCount];
    // Cells of unknown kinds keep the layer pixels under them, so the
    // layers go back too: the same input always draws the same picture.
    Surface BGPB, BGPB2;
};
Snapshot Start;

void Take(Snapshot& s) {
    s.Map = Map;
    s.Money = Money;
    s.TotalPop = TotalPop;
    s.Season = Season;
    s.Month = Month;
    s.Year = Year;
    s.Crime = Crime;
    s.SafetyCount = SafetyCount;
    s.CurrentTool = CurrentTool;
    s.CursorSize = CursorSize;
    s.CursorState = CursorState;
    s.CursorPhase = CursorPhase;
    s.CursorHidden = CursorHidden;
    s.MapHoldsPointer = MapHoldsPointer;
    s.MouseX = MouseX;
    s.MouseY = MouseY;
    s.HoverCol = HoverCol;
    s.HoverRow = HoverRow;
    s.PressCol = PressCol;
    s.PressRow = PressRow;
    s.ScreenW = ScreenW;
    s.ScreenH = ScreenH;
    s.Form1 = Form1;
    s.IncomeThisYear = IncomeThisYear;
    s.IncomeLastYear = IncomeLastYear;
    std::copy(std::begin(Birds), std::end(Birds), s.Birds);
    s.BirdTimerInterval = BirdTimerInterval;
    s.Random = SaveRandom();
    std::copy(std::begin(SelectorBorder), std::end(SelectorBorder), s.SelectorBorder);
    s.BGPB = BGPB;
    s.BGPB2 = BGPB2;
}

void Restore(const Snapshot& s) {
    Map = s.Map;
    Money = s.Money;
    TotalPop = s.TotalPop;
    Season = s.Season;
    Month = s.Month;
    Year = s.Year;
    Crime = s.Crime;
    SafetyCount = s.SafetyCount;
    CurrentTool = s.CurrentTool;
    CursorSize = s.CursorSize;
    CursorState = s.CursorState;
    CursorPhase = s.CursorPhase;
    CursorHidden = s.CursorHidden;
    MapHoldsPointer = s.MapHoldsPointer;
    MouseX = s.MouseX;
    MouseY = s.MouseY;
    HoverCol = s.HoverCol;
    HoverRow = s.HoverRow;
    PressCol = s.PressCol;
    PressRow = s.PressRow;
    ScreenW = s.ScreenW;
    ScreenH = s.ScreenH;
    Form1 = s.Form1;
    IncomeThisYear = s.IncomeThisYear;
    IncomeLastYear = s.IncomeLastYear;
    std::copy(std::begin(s.Birds), std::end(s.Birds), Birds);
    BirdTimerInterval = s.BirdTimerInterval;
    RestoreRandom(s.Random);
    std::copy(std::begin(s.SelectorBorder), std::end(s.SelectorBorder), SelectorBorder);
    // Plain copies: a sanitizer's overlapping copy goes a byte at a time.
    std::memcpy(BGPB.Px.data(), s.BGPB.Px.data(), BGPB.Px.size() * sizeof(uint32_t));
    std::memcpy(BGPB2.Px.data(), s.BGPB2.Px.data(), BGPB2.Px.size() * sizeof(uint32_t));
}

// Presses, releases, months and frames redraw every tile or compose the
// whole view, and cost most of a run. One per input, the rest moves, clicks
// and bird ticks, tries more inputs and finds more in the same time than two
// or four did; what one input cannot combine (a building and a year turn),
// the save it starts from holds.
constexpr int HeavySteps = 1;
constexpr int Steps = 32;

const uint8_t* Input = nullptr;
size_t InputSize = 0;
std::vector<uint8_t> Saved;  // the last save, kept to be looked at in a debugger
uint32_t FakeClock = 0;

void InstallHooks() {
    Platform.TimeGetTime = [] { return FakeClock; };
    // A frame runs inside every pass of a yielding loop, as in the game.
    Platform.PumpEvents = [] {
        FakeClock += 50;
        if (FakeClock % 400 == 0) OnMainDrawTimer();
        return true;
    };
    Platform.ReadFile = [](const std::string&, size_t maxBytes, std::vector<uint8_t>* bytes,
                           std::string*) {
        bytes->assign(Input, Input + std::min(InputSize, maxBytes));
        return true;
    };
    // Start-up reads the input as the history too: its reader meets any bytes.
    Platform.WriteFileAtomically = [](const std::string& path, const std::vector<uint8_t>& bytes,
                                      std::string*) {
        if (path == SaveFilePath) Saved = bytes;
        return true;
    };
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ResetProgramState();
    InstallHooks();
    SaveFilePath = "save.bin";  // never opened: the hooks above stand in for the disk
    // Start-up's halves that do not depend on the input run once here.
    StartupBeforeLoad();
    DrawSelectors();
    Take(Start);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Restore(Start);
    FakeClock = 0;
    Input = data;
    InputSize = size;
    PlayerNotice.clear();
    SaveBlockedReason.clear();
    StartupFromLoad();
    // Whatever the save held, the city in play is one the game's own Import
    // takes: its Export never makes a file the game refuses.
    if (!CityFileFault("save.bin", ExportCity()).empty()) std::abort();

    // Play: each step takes three bytes from the input (wrapping around).
    auto byteAt = [&](size_t i) -> uint8_t { return size == 0 ? 0 : data[i % size]; };
    int heavy = 0;
    for (size_t step = 0; step < Steps; ++step) {
        const uint8_t what = byteAt(step * 3);
        // Cells from -4 to 35 across and down: well outside the map on every side.
        const float x = static_cast<float>(byteAt(step * 3 + 1) % 40 - 4) * 13.0f + (what & 7);
        const float y = static_cast<float>(byteAt(step * 3 + 2) % 40 - 4) * 13.0f + (what >> 5);
        const auto button = static_cast<int16_t>(1 << ((what >> 3) % 4));
        // Which buttons are held: a drag paints. Any mix, even one a shell
        // would not report.
        const auto held = static_cast<int16_t>((what >> 4) % 16);
        int action = what % 8;
        if ((action == 1 || action == 2 || action == 6 || action == 7) && ++heavy > HeavySteps) {
            action = 0;
        }
        switch (action) {
            case 0:
                ReportPointer(PointerFact::Move, button, held, x, y);
                break;
            case 1:
                ReportPointer(PointerFact::ButtonDown, button, held, x, y);
                break;
            case 2:
                ReportPointer(PointerFact::ButtonUp, button, held, x, y);
                break;
            case 3:
                SelectTool(static_cast<int16_t>(what % 37));
                break;
            case 4:
                // The pointer taken away, or over another control.
                ReportPointer(held == 0 ? PointerFact::Lost : PointerFact::OverOtherControl, button,
                              held, x, y);
                break;
            case 5:
                OnBirdTimer();
                break;
            case 6:
                MonthlyUpdate();
                break;
            default:
                OnMainDrawTimer();
                break;
        }
        FakeClock += 50;
    }
    return 0;
}

/*
 * Gives tests a private folder and a known program state. Since the game keeps its state in
 * globals, a test resets them first, then points the save path into its folder, and only then runs
 * start-up. Anything a test sets itself, platform hooks included, has to come after the reset,
 * which would wipe it.
 */
#include "tests/fixtures.h"

#include <unistd.h>

#include <atomic>
#include <random>
#include <utility>

#include "birds/birds.h"
#include "core/history.h"
#include "core/month.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/speed.h"
#include "game/startup.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/pointer.h"

// The process id keeps test programs running side by side apart, and the counter separates folders
// within one. A leftover folder of the same name is emptied first.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("verdlow-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

// The error code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// SaveFilePath is not reset here, so callers set it themselves afterwards.
void ResetProgramState() {
    Map = MapGrid{};
    Money = 0;
    Season = Month = Year = Crime = SafetyCount = 0;
    TotalPop = 0;
    CurrentTool = ToolChoice{};
    CursorSize = CursorState = CursorPhase = CursorHidden = 0;
    MapHoldsPointer = false;
    ResetKeyCell();
    ResetSpeed();
    EndStroke();
    RefusalToTell.clear();
    MouseX = MouseY = 0;
    HoverCol = HoverRow = PressCol = PressRow = 0;
    ScreenW = ScreenH = 0;
    Form1 = FormTexts{};
    IncomeThisYear.reset();
    IncomeLastYear.reset();
    for (Bird& b : Birds) b = Bird{};
    BirdTimerInterval = 500;
    PlayerNotice.clear();
    ClearHistory();
    SaveReadPath.clear();
    SaveBlockedReason.clear();
    YearSaveFailed = false;
    ResetRandom();
    ResetPlatformHooks();
}

void FreshStart(const TempDir& dir) {
    ResetProgramState();
    SaveFilePath = dir.File("save.bin");
    OnWindowLoad();
}

// The anchor is written unchecked and must lie inside the map.
void PlaceBuilding(int col, int row, int kind) {
    Map(col, row).Kind = static_cast<int16_t>(kind);
    Map(col, row).Title.Bytes.fill('B');
    for (const auto& [c, r] : {std::pair{col + 1, row}, {col, row + 1}, {col + 1, row + 1}}) {
        if (c < MapCols && r < MapRows) {
            Map(c, r).Kind = KindStructure;
            Map(c, r).Title = Map(col, row).Title;
        }
    }
}

#include "game/startup.h"

#include <algorithm>
#include <utility>

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/cityfile.h"
#include "core/history.h"
#include "core/invariants.h"
#include "core/month.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/speed.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/terrain.h"
#include "render/tiles.h"
#include "ui/keys.h"
#include "ui/palette.h"
#include "ui/pointer.h"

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
    return CityTitle(TitleKind::Startup);
}

void OnWindowLoad() {
    StartupBeforeLoad();
    FinishWindowLoad();
}

void FinishWindowLoad() {
    StartupFromLoad();
    DrawSelectors();
}

void StartupBeforeLoad() {
    // The pictures exist before the first city is made.
    CreateSurfaces();
    LoadSprites();

    CursorPhase = CursorNoPressYet;
    CursorState = CursorAllowed;
    MapHoldsPointer = false;
    ResetKeyCell();
    ScreenW = static_cast<int16_t>(pbSCREEN.W);
    ScreenH = static_cast<int16_t>(pbSCREEN.H);
    BuildTrig();
    NewCity();
    GenerateTURF();
    ComposeTurf();
    SelectTool(0);
}

void StartupFromLoad() {
    YearSaveFailed = false;
    ResetSpeed();
    LoadCity();
    if (Season == 0) {
        NewCity();
        ClearHistory();
    } else {
        LoadHistory(SaveReadPath.empty() ? SaveFilePath : SaveReadPath);
    }
    RenderTiles();
    Form1.Caption = StartupCaption();
    MarkCity();
}

namespace {

// What a city brought in mid-run shares with one loaded at start-up: the
// monthly figures and every label start afresh (the status panel would
// otherwise describe a cell of the old city), the layers and the caption
// follow the map.
bool TakeCityInPlay(std::string* error) {
    if (Season == 0) NewCity();
    ResetSpeed();
    Crime = 0;
    TotalPop = 0;
    SafetyCount = 0;
    Form1 = FormTexts{};
    IncomeThisYear.reset();
    IncomeLastYear.reset();
    ClearHistory();
    RenderTiles();
    Form1.Caption = StartupCaption();
    // A city brought in keeps no account with the one before it.
    MarkCity();
    return SaveCity(error);
}

}  // namespace

bool OnNewCityCommand(std::string* error) {
    NewCity();
    return TakeCityInPlay(error);
}

bool OnImportCommand(std::span<const uint8_t> bytes, std::string* error) {
    LoadCityFrom(bytes);
    return TakeCityInPlay(error);
}

std::vector<uint8_t> PendingImport;

ImportOffer OfferImport(std::string_view fileName, std::span<const uint8_t> bytes) {
    PendingImport.clear();
    std::string fault = CityFileFault(fileName, bytes);
    if (!fault.empty()) return {false, std::move(fault)};
    const auto city = bytes.first(std::min(bytes.size(), static_cast<size_t>(SaveFileSize)));
    PendingImport.assign(city.begin(), city.end());
    return {true, ImportQuestion(fileName, bytes)};
}

bool AnswerImport(bool yes, std::string* error) {
    std::vector<uint8_t> bytes;
    bytes.swap(PendingImport);
    if (!yes || bytes.empty()) return true;
    return OnImportCommand(bytes, error);
}

bool OnWindowClose(std::string* error) {
    return SaveCity(error);
}

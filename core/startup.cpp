#include "core/startup.h"

#include <memory>

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/invariants.h"
#include "core/savefile.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/terrain.h"
#include "render/tiles.h"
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
    return "Verdlow - $" + std::to_string(Money) + "  " + MonthName(Month) + "  " +
           std::to_string(Year);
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
    ScreenW = static_cast<int16_t>(pbSCREEN.W);
    ScreenH = static_cast<int16_t>(pbSCREEN.H);
    BuildTrig();
    NewCity();
    GenerateTURF();
    ComposeTurf();
    SelectTool(0);
}

void StartupFromLoad() {
    LoadCity();
    if (Season == 0) NewCity();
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
    Crime = 0;
    TotalPop = 0;
    SafetyCount = 0;
    Form1 = FormTexts{};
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

namespace {

// 27560 -> "27,560"; the dialogs group digits, unlike the caption.
// Built by appending only: GCC 12 at -O2 warns falsely (-Wrestrict) on
// inserting into a string or prepending a literal.
std::string Grouped(int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string grouped = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string Dollars(int32_t money) {
    std::string dollars = money < 0 ? "-$" : "$";
    dollars += Grouped(money < 0 ? -static_cast<int64_t>(money) : money);
    return dollars;
}

// "$910,000, MAR 1900"
std::string CityName(const CityHeader& header) {
    const int16_t season = Season;  // MonthName sets it; a question must not
    std::string month = MonthName(header.Month);
    Season = season;
    return Dollars(header.Money) + ", " + month + " " + std::to_string(header.Year);
}

}  // namespace

std::string CityFileFault(std::string_view fileName, std::span<const uint8_t> bytes) {
    const std::string notACity = std::string(fileName) + " is not a Verdlow city: ";
    const std::string citySize = Grouped(SaveFileSize);
    if (bytes.empty()) return notACity + "it is empty, and a city is " + citySize + " bytes.";
    if (bytes.size() < static_cast<size_t>(SaveFileSize)) {
        const std::string size = Grouped(static_cast<int64_t>(bytes.size()));
        return notACity + "it is " + size + (bytes.size() == 1 ? " byte" : " bytes") +
               " long, and a city is " + citySize + ".";
    }
    CityHeader header;
    auto map = std::make_unique<MapGrid>();
    DecodeCity(bytes.first(SaveFileSize), header, *map);
    if (header.Season < 1 || header.Season > 4)
        return notACity + "its season is " + std::to_string(header.Season) +
               ", and a season is 1 to 4.";
    if (header.Month < 1 || header.Month > 12)
        return notACity + "its month is " + std::to_string(header.Month) +
               ", and a month is 1 to 12.";
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            const int16_t kind = (*map)(col, row).Kind;
            if (!IsKindTheGameMakes(kind))
                return notACity + "the tile in column " + std::to_string(col + 1) + ", row " +
                       std::to_string(row + 1) + " is of kind " + std::to_string(kind) +
                       ", which the game never makes.";
        }
    }
    return {};
}

std::string ImportQuestion(std::string_view fileName, std::span<const uint8_t> bytes) {
    CityHeader header;
    auto map = std::make_unique<MapGrid>();
    DecodeCity(bytes, header, *map);
    return "Replace the city in play (" + CityName(CurrentHeader()) + ") with " +
           std::string(fileName) + " (" + CityName(header) + ")?";
}

std::vector<uint8_t> ExportCity() {
    return EncodeCity(CurrentHeader(), Map);
}

bool OnWindowClose(std::string* error) {
    return SaveCity(error);
}

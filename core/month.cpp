#include "core/month.h"

#include <algorithm>
#include <string>

#include "core/calendar.h"
#include "core/history.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"

bool YearSaveFailed = false;

namespace {

// Population stops changing once it reaches the bound of its kind; roads and
// safety buildings have nobody, decorations not even a land value that moves.
enum class TileChange { All, LandAndGrowth, GrowthOnly };

TileChange ChangeFor(const Tile& t) {
    if (t.Kind == KindStructure) return TileChange::LandAndGrowth;
    const ToolRow* row = ToolRowOf(t.Kind);
    if (row == nullptr || !row->LandValueMoves) return TileChange::GrowthOnly;
    if (row->PopCap == 0 || t.Pop >= row->PopCap) return TileChange::LandAndGrowth;
    return TileChange::All;
}

void UpdateTile(Tile& t) {
    const TileChange change = ChangeFor(t);
    if (change == TileChange::All) {
        // The draw is single precision; the sum is formed in double.
        const float u = static_cast<float>(U());
        t.Pop = RoundI32(static_cast<double>(t.Pop) + static_cast<double>(u) * t.Growth);
        if (t.Pop <= 0) t.Pop = 0;
    }
    if (change != TileChange::GrowthOnly) {
        t.LandValue = RoundI32((static_cast<double>(t.LandValue) + 1) + 0.5 * t.Growth);
    }
    int32_t growth = t.Growth;
    const ToolRow* row = ToolRowOf(t.Kind);
    if (row != nullptr && row->GrowthBonus != 0) growth += row->GrowthBonus - Crime;
    t.Growth = static_cast<int16_t>(std::clamp(growth, -100, 100));
}

// The year turn's save. A failure is said, with its reason, and the next year
// turn or the close tries again; a save blocked from the start was said then.
void SaveYear() {
    std::string error;
    if (SaveCity(&error)) {
        YearSaveFailed = false;
        return;
    }
    if (YearSaveFailed || !SaveBlockedReason.empty()) return;
    YearSaveFailed = true;
    TellPlayer("The city could not be saved at the new year (" + error +
               "); it is tried again at the next save.");
}

// income + 0.01 * (TotalPop * rate), rounded; the product stays a 32-bit value.
int32_t AddShare(int32_t income, int16_t rate) {
    const int32_t product = SatI32(static_cast<double>(TotalPop) * rate);
    return RoundI32(static_cast<double>(income) + 0.01 * static_cast<double>(product));
}

void YearTurn(int16_t roadCount) {
    Month = 1;
    Year = SatAdd16(Year, 1);
    int32_t income = 0;
    const int16_t d = RandomRange(1250, 1750);
    income = AddShare(income, d);
    const int16_t f = RandomRange(100, 500);
    income = AddShare(income, f);
    const int16_t g = RandomRange(10, 1000);
    income = SatAdd32(income, g);
    income = SatAdd32(income, -roadCount * 5 * 12);
    income = SatAdd32(income, -SafetyCount * 100 * 12);
    IncomeLastYear = IncomeThisYear;
    IncomeThisYear = income;
    Money = SatAdd32(Money, income);
}

}  // namespace

void CityMonth() {
    TotalPop = 0;
    SafetyCount = 0;
    int16_t roadCount = 0;
    int16_t developed = 0;
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            const int16_t kind = Map(col, row).Kind;
            const ToolRow* tool = ToolRowOf(kind);
            if (tool == nullptr) continue;
            if (IsRoadKind(kind)) ++roadCount;
            if (tool->CountsForSafety) ++SafetyCount;
            if (tool->CountsForCrime) ++developed;
        }
    }
    Crime = RoundI16(developed / 4.0 - 2.0 * SafetyCount);

    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            Tile& t = Map(col, row);
            if (t.Kind == KindFree) continue;
            TotalPop = SatAdd32(TotalPop, t.Pop);
            UpdateTile(t);
        }
    }

    Form1.lblPOP = std::to_string(TotalPop);

    Month = SatAdd16(Month, 1);
    const bool yearTurned = Month == 13;
    if (!yearTurned) {
        Season = SeasonOf(Month);
    } else {
        YearTurn(roadCount);
    }
    // The year's save keeps the month that turned it.
    RecordHistoryMonth(yearTurned);
    if (yearTurned) SaveYear();
}

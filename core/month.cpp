#include "core/month.h"

#include <algorithm>
#include <string>

#include "core/calendar.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"

bool YearSaveFailed = false;

namespace {

// Crime comes from developed zones: small and big zones, not roads, safety
// buildings, free extras, structure parts or free land.
bool CountsForCrime(int16_t kind) {
    return kind <= 30 && !IsRoadKind(kind);
}

// Pop stops changing once it reaches the bound of its kind. The first
// matching line decides.
enum class TileChange { All, LandAndGrowth, GrowthOnly };

TileChange ChangeFor(const Tile& t) {
    const int16_t k = t.Kind;
    if (IsSafetyKind(k) || k == KindStructure) return TileChange::LandAndGrowth;
    if (k >= 0 && k <= 1 && t.Pop >= 5) return TileChange::LandAndGrowth;
    if (k >= 2 && k <= 5 && t.Pop >= 10) return TileChange::LandAndGrowth;
    if (k >= 6 && k <= 9 && t.Pop >= 20) return TileChange::LandAndGrowth;
    if (IsRoadKind(k)) return TileChange::LandAndGrowth;
    if (k >= 21 && k <= 24 && t.Pop >= 400) return TileChange::LandAndGrowth;
    if (k >= 25 && k <= 30 && t.Pop >= 300) return TileChange::LandAndGrowth;
    if (k > 32) return TileChange::GrowthOnly;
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
    if (t.Kind >= 0 && t.Kind <= 1) growth += 30 - Crime;
    if (t.Kind >= 21 && t.Kind <= 30) growth += 50 - Crime;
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
    Form1.lblINCOME2 = Form1.lblINCOME;
    Form1.lblINCOME = std::to_string(income);
    Money = SatAdd32(Money, income);
    SaveYear();
}

}  // namespace

void CityMonth() {
    TotalPop = 0;
    SafetyCount = 0;
    int16_t roadCount = 0;
    int16_t k = 0;
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            const int16_t kind = Map(col, row).Kind;
            if (IsRoadKind(kind)) ++roadCount;
            if (IsSafetyKind(kind)) ++SafetyCount;
            if (CountsForCrime(kind)) ++k;
        }
    }
    Crime = RoundI16(k / 4.0 - 2.0 * SafetyCount);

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
    if (Month != 13) {
        MonthName(Month);  // for Season only
    } else {
        YearTurn(roadCount);
    }
}

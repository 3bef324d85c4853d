#include "core/mend.h"

#include <algorithm>

#include "core/calendar.h"
#include "core/cityfile.h"
#include "core/invariants.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"

namespace {

// Free land without a draw from the generator: a mended save gives the same
// city wherever it is read. The turf stays, as it does for any loaded city.
void MendToFreeLand(Tile& t) {
    t.Kind = KindFree;
    t.LandValue = 100;
    t.Pop = 0;
    t.Growth = 0;
    t.Style = 0;
    t.Title.Assign("Open Space");
}

void Note(std::string& fault, const std::string& what) {
    if (fault.empty()) fault = what;
}

void MendMissingRecords(size_t fileSize, std::string& fault) {
    if (fileSize >= static_cast<size_t>(SaveFileSize)) return;
    Note(fault, "it held only " + Grouped(static_cast<int64_t>(fileSize)) + " of its " +
                    Grouped(SaveFileSize) + " bytes");
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            const auto end = static_cast<size_t>(SaveRecordOffset(col, row) + SaveRecordSize);
            if (end > fileSize) MendToFreeLand(Map(col, row));
        }
    }
}

void MendCalendar(std::string& fault) {
    const bool badMonth = Month < 1 || Month > 12;
    const bool badSeason = Season < 1 || Season > 4;
    if (badMonth) Note(fault, "its month was " + std::to_string(Month));
    if (badSeason) Note(fault, "its season was " + std::to_string(Season));
    if (!badMonth && !badSeason) return;
    Month = std::clamp<int16_t>(Month, 1, 12);
    Season = SeasonOf(Month);  // the month's season, as start-up gives every city
}

void MendKinds(std::string& fault) {
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            Tile& t = Map(col, row);
            if (IsKindTheGameMakes(t.Kind)) continue;
            Note(fault, "the tile in " + CellName(col, row) + " was of kind " +
                            std::to_string(t.Kind) + ", which the game never makes");
            MendToFreeLand(t);
        }
    }
}

// Each pass clears one broken building or stray part; clearing an anchor may
// leave its other parts stray, which later passes clear. Every pass turns a
// cell that is not free land into free land, so the passes end.
void MendBuildings(std::string& fault) {
    for (BuildingFault f = FirstBrokenBuilding(Map); f.What != BuildingFault::Kind::None;
         f = FirstBrokenBuilding(Map)) {
        Note(fault, BuildingFaultText(f));
        MendToFreeLand(Map(f.Col, f.Row));
    }
}

void MendGrowth(std::string& fault) {
    for (int col = 0; col < MapCols; ++col) {
        for (int row = 0; row < MapRows; ++row) {
            Tile& t = Map(col, row);
            if (t.Kind == KindFree || (t.Growth >= -100 && t.Growth <= 100)) continue;
            Note(fault, "the growth of the tile in " + CellName(col, row) + " was " +
                            std::to_string(t.Growth));
            t.Growth = std::clamp<int16_t>(t.Growth, -100, 100);
        }
    }
}

}  // namespace

std::string MendLoadedCity(size_t fileSize) {
    if (fileSize == 0) return {};
    std::string fault;
    if (Season == 0) {
        // Start-up makes a new city of it; the file is still not one the
        // game wrote, and is kept aside like any damaged save.
        if (fileSize < static_cast<size_t>(SaveFileSize)) {
            MendMissingRecords(fileSize, fault);
        } else {
            Note(fault, "it held no city (its season was 0)");
        }
        return fault;
    }
    MendMissingRecords(fileSize, fault);
    MendCalendar(fault);
    MendKinds(fault);
    MendBuildings(fault);
    MendGrowth(fault);
    return fault;
}

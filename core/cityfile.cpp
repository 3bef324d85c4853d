/*
 * Judges whether a file's bytes can be taken as a city and words the answer for the player. The
 * checks go from the size to the header, then to each tile and last to buildings spanning several
 * cells, and the first fault found ends them; an empty text means none was found. Files are
 * decoded into a map of their own, so asking about one leaves the city in play as it is.
 */
#include "core/cityfile.h"

#include <memory>

#include "core/calendar.h"
#include "core/invariants.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"

namespace {

// "$910,000, MAR 1900"
std::string CityName(const CityHeader& header) {
    return Dollars(header.Money) + ", " + MonthName(header.Month) + " " +
           std::to_string(header.Year);
}

}  // namespace

std::string CellName(int col, int row) {
    std::string name = "column ";
    name += std::to_string(col + 1);
    name += ", row ";
    name += std::to_string(row + 1);
    return name;
}

std::string BuildingFaultText(const BuildingFault& f) {
    switch (f.What) {
        case BuildingFault::Kind::None:
            return {};
        case BuildingFault::Kind::AnchorLacksPart: {
            std::string text = "the building in " + CellName(f.Col, f.Row);
            // A part past the last column or row has no cell to name: an anchor in column index
            // MapCols - 1 would need one at MapCols.
            if (f.PartCol >= MapCols || f.PartRow >= MapRows) return text + " reaches off the map";
            return text + " lacks its part in " + CellName(f.PartCol, f.PartRow);
        }
        case BuildingFault::Kind::PartOwners:
            break;
    }
    const std::string cell = "the cell in " + CellName(f.Col, f.Row);
    // Anchors counts the buildings that claim this cell, so 0 means a stray part and 2 reads "2
    // buildings at once".
    if (f.Anchors == 0) return cell + " is part of a building that is not there";
    return cell + " is part of " + std::to_string(f.Anchors) + " buildings at once";
}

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
    // Shorter input has already returned, so taking the first SaveFileSize bytes stays in range;
    // bytes after them are ignored.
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
    // Runs after the kind check, so every tile is already of a known kind here.
    const std::string building = BuildingFaultText(FirstBrokenBuilding(*map));
    if (!building.empty()) return notACity + building + ".";
    return {};
}

// Reports no faults itself, so the bytes should have passed CityFileFault first; only the decoded
// header reaches the text.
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

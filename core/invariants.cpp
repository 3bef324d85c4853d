/*
 * Tests the city in play against its rules and words the first breach it finds. Kinds, buildings
 * and growth are judged from the map as it stands; the funds are judged against a remembered copy
 * of the city, so that rule waits until a mark has been taken. Each full check ends by taking a
 * new mark. The building test works on whatever map it is given and touches no shared state.
 */
#include "core/invariants.h"

#include <cstdint>
#include <utility>

#include "core/state.h"

namespace {

struct CityMark {
    bool Taken = false;
    MapGrid Map;
    int32_t Money = 0;
    int16_t Year = 0;
};
CityMark Mark;

// Counts cells from 0, unlike CellName, which counts from 1 for the player.
std::string At(int col, int row) {
    // Appended, not "(" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on that.
    std::string at = "(";
    at += std::to_string(col);
    at += ',';
    at += std::to_string(row);
    at += ')';
    return at;
}

std::string BrokenKind() {
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const int16_t k = Map(c, r).Kind;
            if (!IsKindTheGameMakes(k)) {
                return "kind " + std::to_string(k) + " at " + At(c, r);
            }
        }
    }
    return {};
}

std::string BrokenBuilding() {
    const BuildingFault f = FirstBrokenBuilding(Map);
    switch (f.What) {
        case BuildingFault::Kind::None:
            return {};
        case BuildingFault::Kind::AnchorLacksPart:
            return "anchor " + At(f.Col, f.Row) + " lacks its part " + At(f.PartCol, f.PartRow);
        case BuildingFault::Kind::PartOwners:
            break;
    }
    return "structure part " + At(f.Col, f.Row) + " has " + std::to_string(f.Anchors) + " anchors";
}

std::string BrokenGrowth() {
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& t = Map(c, r);
            // Free land is exempt, but structure parts are held to the range like their anchors.
            if (t.Kind != KindFree && (t.Growth < -100 || t.Growth > 100)) {
                return "growth " + std::to_string(t.Growth) + " at " + At(c, r);
            }
        }
    }
    return {};
}

// A cell that became a building paid its tool's price; one that became free
// land paid back its land value. Structure parts come and go with their
// anchor and move no money of their own.
int64_t MoneyMovedByTheMap() {
    int64_t moved = 0;
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& was = Mark.Map(c, r);
            const Tile& now = Map(c, r);
            const bool wasPlaced = was.Kind != KindFree && was.Kind != KindStructure;
            const bool isPlaced = now.Kind != KindFree && now.Kind != KindStructure;
            if (was.Kind == KindFree && isPlaced) moved -= ToolPrice(now.Kind);
            // The land value comes from the mark, since the live tile is free land by now. A
            // bulldozed 2 x 2 building pays back for its anchor alone.
            if (wasPlaced && now.Kind == KindFree) moved += was.LandValue;
        }
    }
    return moved;
}

std::string BrokenMoney() {
    // Summed in 64 bits so that it cannot overflow the funds' 32. Funds of 10,000, a building
    // placed for 100, a refund of 40 and an income of 500 give 10,440.
    int64_t expected = Mark.Money + MoneyMovedByTheMap();
    if (Year != Mark.Year) {
        if (!IncomeThisYear) return "the year turned but no income was booked";
        // One income is added however many years have passed, so a mark must not be more than one
        // year turn old.
        expected += *IncomeThisYear;
    }
    if (Money == expected) return {};
    return "money " + std::to_string(Mark.Money) + " became " + std::to_string(Money) + ", not " +
           std::to_string(expected);
}

}  // namespace

BuildingFault FirstBrokenBuilding(const MapGrid& map) {
    int owners[MapCols][MapRows] = {};
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            const Tile& anchor = map(c, r);
            if (!IsBigKind(anchor.Kind)) continue;
            for (const auto& [pc, pr] : {std::pair{c + 1, r}, {c, r + 1}, {c + 1, r + 1}}) {
                // The upper bounds are enough, as a part never lies left of or above its anchor.
                // An anchor in the last column fails here on its right-hand part.
                const bool inside = pc < MapCols && pr < MapRows;
                const Tile* part = inside ? &map(pc, pr) : nullptr;
                if (part == nullptr || part->Kind != KindStructure ||
                    !(part->Title == anchor.Title)) {
                    return {BuildingFault::Kind::AnchorLacksPart, c, r, pc, pr, 0};
                }
                ++owners[pc][pr];
            }
        }
    }
    for (int c = 0; c < MapCols; ++c) {
        for (int r = 0; r < MapRows; ++r) {
            // Needs the finished counts, hence a second walk. It catches a structure part that no
            // anchor claims, or that several do.
            if ((map(c, r).Kind == KindStructure) != (owners[c][r] == 1)) {
                return {BuildingFault::Kind::PartOwners, c, r, c, r, owners[c][r]};
            }
        }
    }
    return {};
}

void MarkCity() {
    Mark.Taken = true;
    Mark.Map = Map;
    Mark.Money = Money;
    Mark.Year = Year;
}

std::string BrokenCityRule() {
    std::string broken = BrokenKind();
    if (broken.empty()) broken = BrokenBuilding();
    if (broken.empty()) broken = BrokenGrowth();
    if (broken.empty() && Mark.Taken) broken = BrokenMoney();
    // Marked anew even after a breach, so one wrong sum is not reported again by the next call.
    MarkCity();
    return broken;
}

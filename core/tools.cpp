/*
 * Holds the tool table and answers questions about a tile's kind from it. A kind from 0 to 36 is
 * also its row's index, so ToolRowOf is the gate between a raw number and the table: outside that
 * range it returns null, which the category, size and safety tests turn into false. Price and zone
 * text start from the same lookup but supply their own answers for kinds without a row, such as
 * free land (100) and building parts (200). Nothing here changes state, so the calls can come in
 * any order.
 */
#include "core/tools.h"

#include "core/numbers.h"

// Rows in palette order: small zones, road pieces, the crossing, the 2 x 2
// buildings, the free decorations. The kinds saved in a city are these
// indices, so a row never moves. Each row:
//   category, price, footprint, population cap, growth bonus,
//     land value moves, counts for crime, counts for safety, growth at start,
//   name, look, zone,
//   where its name comes from, a fixed name, its look drawn at start,
//   tile pictures {masks, colours, mask w, h, colour w, h, dx, dy, variant},
//   palette face {mask, colour, x, y, size}.
// clang-format off
const std::array<ToolRow, ToolCount> Tools = {{
    // 0
    {ToolCategory::SmallResidential, 90000, 1, 5, 30, true, true, false, 1,
     "Small residential zone", "grey house", "Residential",
     TitleSource::Residence, nullptr, NewLook::HouseColour,
     {{"h1M"}, {"h1Sbr", "h1SMon", "h1Sgr"}, 13, 14, 13, 14, 0, 0, TileVariant::ByStyle},
     {"h1M", "h1SMon", 0, 0, 13}},
    // 1
    {ToolCategory::SmallResidential, 90000, 1, 5, 30, true, true, false, 1,
     "Small residential zone", "house with a pool", "Residential",
     TitleSource::Residence, nullptr, NewLook::HouseColour,
     {{"Picture1"}, {"h2Sbr", "h2SMon", "h2Sgr"}, 13, 13, 13, 13, 0, 0, TileVariant::ByStyle},
     {"Picture1", "h2SMon", 0, 0, 13}},
    // 2
    {ToolCategory::SmallCommercial, 90000, 1, 10, 0, true, true, false, 1,
     "Small commercial zone", "shop with an awning", "Commercial",
     TitleSource::SmallShop, nullptr, NewLook::Plain,
     {{"c1M"}, {"c1S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"c1M", "c1S", 0, 0, 13}},
    // 3
    {ToolCategory::SmallCommercial, 90000, 1, 10, 0, true, true, false, 1,
     "Small commercial zone", "store with coloured lights", "Commercial",
     TitleSource::SmallShop, nullptr, NewLook::Plain,
     {{"c2M"}, {"c2S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"c2M", "c2S", 0, 0, 13}},
    // 4
    {ToolCategory::SmallCommercial, 90000, 1, 10, 0, true, true, false, 1,
     "Small commercial zone", "shop with a blue sign", "Commercial",
     TitleSource::Fixed, "Public Pool", NewLook::Plain,
     {{"c3M"}, {"c3S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"c3M", "c3S", 0, 0, 13}},
    // 5
    {ToolCategory::SmallCommercial, 90000, 1, 10, 0, true, true, false, 1,
     "Small commercial zone", "tower with an antenna", "Commercial",
     TitleSource::SmallShop, nullptr, NewLook::Plain,
     {{"c4M"}, {"c4S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"c4M", "c4S", 0, 0, 13}},
    // 6
    {ToolCategory::SmallIndustrial, 90000, 1, 20, 0, true, true, false, 1,
     "Small industrial zone", "shed", "Industrial",
     TitleSource::SmallWorks, nullptr, NewLook::Plain,
     {{"i1M"}, {"i1S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"i1M", "i1S", 0, 0, 13}},
    // 7
    {ToolCategory::SmallIndustrial, 90000, 1, 20, 0, true, true, false, 1,
     "Small industrial zone", "warehouse", "Industrial",
     TitleSource::SmallWorks, nullptr, NewLook::Plain,
     {{"i2M"}, {"i2S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"i2M", "i2S", 0, 0, 13}},
    // 8
    {ToolCategory::SmallIndustrial, 90000, 1, 20, 0, true, true, false, 1,
     "Small industrial zone", "works with a blue pipe", "Industrial",
     TitleSource::SmallWorks, nullptr, NewLook::Plain,
     {{"i3M"}, {"i3S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"i3M", "i3S", 0, 0, 13}},
    // 9
    {ToolCategory::SmallIndustrial, 90000, 1, 20, 0, true, true, false, 1,
     "Small industrial zone", "small factory", "Industrial",
     TitleSource::SmallWorks, nullptr, NewLook::Plain,
     {{"i4M"}, {"i4S", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"i4M", "i4S", 0, 0, 13}},
    // 10
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: T-junction", "open to the bottom", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rT4M"}, {"rT4s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rT4M", "rT4s", 3, 3, 13}},
    // 11
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: T-junction", "open to the left", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rT1M"}, {"rT1s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rT1M", "rT1s", 0, 3, 13}},
    // 12
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: curve", "joining right and bottom", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rC3M"}, {"rC3s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rC3M", "rC3s", 3, 3, 13}},
    // 13
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: curve", "joining left and bottom", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rC4M"}, {"rC4s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rC4M", "rC4s", 0, 3, 13}},
    // 14
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: straight", "left to right", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rLRM"}, {"rLRs", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rLRM", "rLRs", 2, 2, 13}},
    // 15
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: T-junction", "open to the right", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rT2M"}, {"rT2s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rT2M", "rT2s", 3, 0, 13}},
    // 16
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: T-junction", "open to the top", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rT3M"}, {"rT3s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rT3M", "rT3s", 0, 0, 13}},
    // 17
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: curve", "joining top and right", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rC1M"}, {"rC1s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rC1M", "rC1s", 3, 0, 13}},
    // 18
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: curve", "joining top and left", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rC2M"}, {"rC2s", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rC2M", "rC2s", 0, 0, 13}},
    // 19
    {ToolCategory::RoadPiece, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: straight", "top to bottom", "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"rUDM"}, {"rUDs", nullptr, nullptr}, 13, 14, 13, 14, 0, 0, TileVariant::Fixed},
     {"rUDM", "rUDs", 2, 2, 13}},
    // 20
    {ToolCategory::Crossing, 2000, 1, 0, 0, true, false, false, KeepGrowth,
     "Road: crossing", nullptr, "Major Road",
     TitleSource::KeepLand, nullptr, NewLook::Plain,
     {{"RoadIm"}, {"RoadIs", nullptr, nullptr}, 26, 16, 26, 16, -3, -3, TileVariant::Fixed},
     {"RoadIm", "RoadIs", 0, 0, 26}},
    // 21
    {ToolCategory::BigResidential, 300000, 2, 400, 50, true, true, false, 2,
     "Big residential block", "two towers", "Residential",
     TitleSource::BigHomes, nullptr, NewLook::Plain,
     {{"BR1M"}, {"BR1s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BR1M", "BR1s", 0, 0, 26}},
    // 22
    {ToolCategory::BigResidential, 300000, 2, 400, 50, true, true, false, 2,
     "Big residential block", "red-brick hall", "Residential",
     TitleSource::BigHomes, nullptr, NewLook::Plain,
     {{"BR2M"}, {"BR2s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BR2M", "BR2s", 0, 0, 26}},
    // 23
    {ToolCategory::BigResidential, 300000, 2, 400, 50, true, true, false, 2,
     "Big residential block", "tower and car park", "Residential",
     TitleSource::BigHomes, nullptr, NewLook::Plain,
     {{"BR3M"}, {"BR3s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BR3M", "BR3s", 0, 0, 26}},
    // 24
    {ToolCategory::BigResidential, 300000, 2, 400, 50, true, true, false, 2,
     "Big residential block", "courtyard", "Residential",
     TitleSource::BigHomes, nullptr, NewLook::Plain,
     {{"BR4M"}, {"BR4s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BR4M", "BR4s", 0, 0, 26}},
    // 25
    {ToolCategory::BigCommercial, 300000, 2, 300, 50, true, true, false, 2,
     "Big commercial block", "two stores with trees", "Commercial",
     TitleSource::BigShops, nullptr, NewLook::Plain,
     {{"BC1M"}, {"BC1s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BC1M", "BC1s", 0, 0, 26}},
    // 26
    {ToolCategory::BigCommercial, 300000, 2, 300, 50, true, true, false, 2,
     "Big commercial block", "mall", "Commercial",
     TitleSource::BigShops, nullptr, NewLook::Plain,
     {{"BC2M"}, {"BC2s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BC2M", "BC2s", 0, 0, 26}},
    // 27
    {ToolCategory::BigCommercial, 300000, 2, 300, 50, true, true, false, 2,
     "Big commercial block", "market halls", "Commercial",
     TitleSource::BigShops, nullptr, NewLook::Plain,
     {{"BC3M"}, {"BC3s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BC3M", "BC3s", 0, 0, 26}},
    // 28
    {ToolCategory::BigIndustrial, 300000, 2, 300, 50, true, true, false, 2,
     "Big industrial block", "plant with tanks", "Industrial",
     TitleSource::BigWorks, nullptr, NewLook::Plain,
     {{"BI1M"}, {"BI1s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BI1M", "BI1s", 0, 0, 26}},
    // 29
    {ToolCategory::BigIndustrial, 300000, 2, 300, 50, true, true, false, 2,
     "Big industrial block", "green yard", "Industrial",
     TitleSource::BigWorks, nullptr, NewLook::Plain,
     {{"BI2M"}, {"BI2s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BI2M", "BI2s", 0, 0, 26}},
    // 30
    {ToolCategory::BigIndustrial, 300000, 2, 300, 50, true, true, false, 2,
     "Big industrial block", "depot by a bend", "Industrial",
     TitleSource::BigWorks, nullptr, NewLook::Plain,
     {{"BI3M"}, {"BI3s", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"BI3M", "BI3s", 0, 0, 26}},
    // 31
    {ToolCategory::Police, 300000, 2, 0, 0, true, false, true, 2,
     "Police station", nullptr, "Safety",
     TitleSource::Fixed, "The Fuzz", NewLook::Plain,
     {{"ESM"}, {"ES1", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"ESM", "ES1", 0, 0, 26}},
    // 32
    {ToolCategory::Fire, 300000, 2, 0, 0, true, false, true, 2,
     "Fire station", nullptr, "Safety",
     TitleSource::Fixed, "Fire Dept.", NewLook::Plain,
     {{"ESM"}, {"ES2", nullptr, nullptr}, 29, 29, 29, 29, 0, 0, TileVariant::Fixed},
     {"ESM", "ES2", 0, 0, 26}},
    // 33
    {ToolCategory::Decoration, 0, 1, 0, 0, false, false, false, 2,
     "Tree", nullptr, "FreeBe",
     TitleSource::Fixed, "Trees", NewLook::TreeShape,
     {{"Tree1M"}, {nullptr, nullptr, nullptr}, 26, 27, 13, 13, 0, 0, TileVariant::BySeason},
     {"Tree1M", "Tree1sSS", 0, 0, 13}},
    // 34
    {ToolCategory::Decoration, 0, 1, 0, 0, false, false, false, 2,
     "Bush tree", nullptr, "FreeBe",
     TitleSource::Fixed, "Trees", NewLook::Plain,
     {{"Tree2M"}, {"Tree2s", nullptr, nullptr}, 26, 27, 13, 13, 0, 0, TileVariant::Fixed},
     {"Tree2M", "Tree2s", 0, 0, 13}},
    // 35
    {ToolCategory::Decoration, 0, 1, 0, 0, false, false, false, 2,
     "Bus station", nullptr, "FreeBe",
     TitleSource::Fixed, "Bus Station", NewLook::Plain,
     {{"BusM"}, {"BusS", nullptr, nullptr}, 26, 27, 13, 13, 0, 0, TileVariant::Fixed},
     {"BusM", "BusS", 0, 0, 13}},
    // 36
    {ToolCategory::Decoration, 0, 1, 0, 0, false, false, false, 2,
     "Mini-golf", nullptr, "FreeBe",
     TitleSource::Fixed, "Mini-Golf", NewLook::GolfCourse,
     {{"GC1(5)", "GC1(4)", "GC1(3)"}, {"GC1(0)", "GC1(1)", "GC1(2)"}, 13, 13, 13, 13, 0, 0, TileVariant::ByAltStyle},
     {"GC1(5)", "GC1(0)", 0, 0, 13}},
}};
// clang-format on

const ToolRow* ToolRowOf(int kind) {
    // The range test has to come before the cast: a negative kind cast to size_t becomes a huge
    // index, and operator[] promises no bounds check. Kind 36 gives the last row; 37, 100 and 200
    // give null. The pointer leads into the static table, so it stays valid while the program runs
    // and the caller must not free it.
    return IsToolKind(kind) ? &Tools[static_cast<size_t>(kind)] : nullptr;
}

namespace {

// Matches exactly one category, so tests for wider groups join several calls with "or". A kind
// without a row belongs to no category, which keeps free land and building parts out of each test
// built on this one.
bool InCategory(int kind, ToolCategory category) {
    const ToolRow* row = ToolRowOf(kind);
    // The null test must stay on the left. For kind 100 or 200 the && stops there and
    // row->Category is never read.
    return row != nullptr && row->Category == category;
}

}  // namespace

// True for kinds 0 to 9 as the table stands: two residential rows, four commercial and four
// industrial. Because it goes by category and not by an index range, a new row in one of these
// categories is picked up without a change here. The 2 x 2 zone blocks have categories of their
// own and give false.
bool IsSmallZoneKind(int kind) {
    return InCategory(kind, ToolCategory::SmallResidential) ||
           InCategory(kind, ToolCategory::SmallCommercial) ||
           InCategory(kind, ToolCategory::SmallIndustrial);
}

// True for kinds 10 to 19. The crossing (20) is left out: its picture is 26 pixels wide and starts
// 3 pixels left of and above its cell, so it doesn't stay within one cell as these pieces do.
// Callers that want both must ask IsRoadKind.
bool IsRoadPieceKind(int kind) {
    return InCategory(kind, ToolCategory::RoadPiece);
}

// Covers kinds 10 to 20. Building on IsRoadPieceKind keeps the two tests in step, since whatever
// counts as a road piece counts as a road too.
bool IsRoadKind(int kind) {
    return IsRoadPieceKind(kind) || InCategory(kind, ToolCategory::Crossing);
}

// Reads the footprint instead of the category, so the police and fire stations (31 and 32) count
// along with the zone blocks 21 to 30. A cell marked KindStructure has no row and gives false, so
// a caller standing on such a part must first find the cell that holds the building's own kind.
bool IsBigKind(int kind) {
    const ToolRow* row = ToolRowOf(kind);
    return row != nullptr && row->Footprint == 2;
}

// Follows the row's flag, not the Police and Fire categories. Rows 31 and 32 are the ones that set
// it now; a new row counts as soon as its flag is true, whatever its category.
bool IsSafetyKind(int kind) {
    const ToolRow* row = ToolRowOf(kind);
    return row != nullptr && row->CountsForSafety;
}

// True for kinds 33 to 36. The "FreeBe" zone text can't stand in for this test, because ZoneText
// also gives it to kinds that have no row at all.
bool IsDecorationKind(int kind) {
    return InCategory(kind, ToolCategory::Decoration);
}

// Accepts 0 to 36, 100 and 200, and refuses the rest, such as -1, 37 or 199. Unlike the tests
// above, it is true for two kinds that have no row, so a true answer doesn't mean that ToolRowOf
// returns something to read.
bool IsKindTheGameMakes(int kind) {
    return IsToolKind(kind) || kind == KindFree || kind == KindStructure;
}

// Gives an answer for any int: 14 costs 2000, 21 costs 300000, -1 costs 90000, and 37 or 100 costs
// 0. A price of 0 therefore doesn't prove that the kind is a decoration, or a tool at all.
int32_t ToolPrice(int kind) {
    if (const ToolRow* row = ToolRowOf(kind)) return row->Price;
    // Reached only when there is no row, so kind is either below 0 or above 36 here. The lower
    // fallback reads row 0 instead of repeating 90000, and so follows that row if its price
    // changes.
    return kind < KindFirstTool ? Tools.front().Price : 0;
}

// Decides by the price and not by the kind. A tree (33) reads "free", and so does kind 100, whose
// price comes from the fallback in ToolPrice; kind 14 passes 2000 on to Dollars.
std::string ToolPriceText(int kind) {
    const int32_t price = ToolPrice(kind);
    return price == 0 ? "free" : Dollars(price);
}

// Free land and building parts have no rows, so they need their own tests ahead of the last
// return; without them both would read "FreeBe". "Free" is bare land, while "FreeBe" is the class
// of the decorations.
std::string ZoneText(int kind) {
    if (kind == KindFree) return "Free";
    if (kind == KindStructure) return "Structure";
    // The return builds a std::string from the row's C string, which must not be null. Look and
    // FixedTitle may be null in a row, but Zone has to be set in each one.
    if (const ToolRow* row = ToolRowOf(kind)) return row->Zone;
    // Kinds such as -1 or 37 end here and share their text with decorations 33 to 36.
    return "FreeBe";
}

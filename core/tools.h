// The tool catalogue: one row per palette tool, everything the game knows
// about a kind of building in one place. The month, the build and the
// bulldozer, the tile and palette pictures, the layout's captions and the
// spoken names all read it. A new tool is a new row (and its button in the
// layout table).
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int ToolCount = 37;

// What a tool builds, as the month and the panels tell them apart.
enum class ToolCategory : int8_t {
    SmallResidential,
    SmallCommercial,
    SmallIndustrial,
    RoadPiece,  // drawn from the road pictures within its own cell
    Crossing,   // its picture reaches into the cells left and above
    BigResidential,
    BigCommercial,
    BigIndustrial,
    Police,
    Fire,
    Decoration,
};

// Where a new building's name comes from.
enum class TitleSource : int8_t {
    KeepLand,   // roads keep the free land's name and growth
    Fixed,      // the row's FixedTitle
    Residence,  // a family name and " Residence"
    SmallShop,
    SmallWorks,
    BigHomes,
    BigShops,
    BigWorks,
};

// A new building's own look, drawn before its name.
enum class NewLook : int8_t {
    Plain,
    HouseColour,  // Style 0..2: brown, plain or green walls
    TreeShape,    // Style 0..1: the tree's fall colours
    GolfCourse,   // AltStyle 0..2: which of the three courses
};

// How a tile picture varies with the cell beyond its kind.
enum class TileVariant : int8_t {
    Fixed,       // Masks[0] and Colours[0]
    ByStyle,     // Masks[0] and Colours[Style]; a style out of range: the mask alone
    BySeason,    // Masks[0] and the tree's seasonal colours, chosen by the picture floor
    ByAltStyle,  // Masks[AltStyle] and Colours[AltStyle]: the mini-golf's three courses;
                 // an AltStyle out of range draws nothing
};

// A tile's pictures into the two layers: the mask, then the colour, each a
// rectangle from its picture's top-left, Dx/Dy from the cell's top-left.
// Pictures are named as the picture catalogue names them; a picture that
// does not vary is the first of its three.
struct TilePicture {
    std::array<const char*, 3> Masks;
    std::array<const char*, 3> Colours;
    int8_t MaskW, MaskH, ColourW, ColourH;
    int8_t Dx = 0, Dy = 0;
    TileVariant Variant = TileVariant::Fixed;
};

// A palette button's face: a sprite at (X, Y) on the fall turf, Size square.
struct FacePicture {
    const char* Mask;
    const char* Colour;
    int8_t X, Y, Size;
};

// A growth of this value leaves a new cell's growth as the land had it.
constexpr int16_t KeepGrowth = INT16_MIN;

struct ToolRow {
    ToolCategory Category;
    int32_t Price;
    int8_t Footprint;      // cells across and down: 1, or 2 for a 2 x 2 building
    int32_t PopCap;        // people stop moving in at this many; 0: nobody lives here
    int16_t GrowthBonus;   // added to growth each month, less the crime level; 0: none
    bool LandValueMoves;   // land value follows growth each month
    bool CountsForCrime;   // a developed zone
    bool CountsForSafety;  // police and fire
    int16_t StartGrowth;   // a new cell's growth, or KeepGrowth
    const char* Name;      // as a player names it: "Road: curve"
    const char* Look;      // what tells its picture from others of its name; nullptr: none
    const char* Zone;      // the zone class in the Status panel
    TitleSource Title;
    const char* FixedTitle;  // for TitleSource::Fixed
    NewLook Drawn;
    TilePicture Tile;
    FacePicture Face;
};

extern const std::array<ToolRow, ToolCount> Tools;

// Kind codes that carry a meaning of their own besides the tools.
constexpr int16_t KindFree = 100;
constexpr int16_t KindStructure = 200;

// The tools named where they are more than a row: the first of the palette,
// the one a frame's caption takes its price from, and the crossing, whose
// picture reaches into its neighbours.
constexpr int16_t KindFirstTool = 0;
constexpr int16_t KindSmallHouse = 0;
constexpr int16_t KindRoadStraight = 14;
constexpr int16_t KindCrossing = 20;
constexpr int16_t KindBigHomes = 21;

constexpr bool IsToolKind(int kind) {
    return kind >= KindFirstTool && kind < ToolCount;
}

// The tool's row, or nullptr for free land, a building part or a kind the
// game never makes.
const ToolRow* ToolRowOf(int kind);

bool IsSmallZoneKind(int kind);
bool IsRoadPieceKind(int kind);
// Road tiles, the crossing included: they pay upkeep and breed no crime.
bool IsRoadKind(int kind);
// 2 x 2 buildings, read from their top-left cell.
bool IsBigKind(int kind);
// Police and fire.
bool IsSafetyKind(int kind);
// Trees, bus station and mini-golf.
bool IsDecorationKind(int kind);
// A kind the game ever writes into a cell: a tool's, free land or a part of
// a 2 x 2 building.
bool IsKindTheGameMakes(int kind);

// The price of one placement with tool i. An index outside the palette
// costs what the nearest end of it would: a small zone below, nothing above.
int32_t ToolPrice(int kind);
// "$2,000", or "free".
std::string ToolPriceText(int kind);
// The zone class shown for a tile kind: "Free", "Structure", the tool's
// zone, "FreeBe" for anything else.
std::string ZoneText(int kind);

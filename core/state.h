// The city state shared by every module: the map, its tiles and the globals.
// One instance of everything, read and written directly (no accessors).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int MapCols = 29;
constexpr int MapRows = 25;
constexpr int CellPx = 13;

// Kind codes that carry a meaning of their own; 0..36 are the palette tools.
constexpr int16_t KindFree = 100;
constexpr int16_t KindStructure = 200;

constexpr int16_t FlagTrue = -1;
constexpr int16_t FlagFalse = 0;

// A text of exactly 20 single bytes. Assigning pads with spaces or cuts.
struct Title20 {
    std::array<char, 20> Bytes{};

    void Assign(std::string_view text);
    std::string Text() const { return std::string(Bytes.data(), Bytes.size()); }
    // The text without its leading and trailing spaces, as the status panel shows it.
    std::string Trimmed() const;
    bool operator==(const Title20&) const = default;
};

Title20 MakeTitle(std::string_view text);

struct Tile {
    int16_t Kind = 0;
    int16_t TurfIndex = 0;
    int32_t LandValue = 0;
    int32_t Pop = 0;
    int16_t Growth = 0;
    int16_t Style = 0;
    Title20 Title;
    int16_t AltStyle = 0;
    bool operator==(const Tile&) const = default;
};

// Map(col, row): col 0..28 across, row 0..24 down.
struct MapGrid {
    std::array<std::array<Tile, MapRows>, MapCols> Cells{};

    Tile& operator()(int col, int row) { return Cells[col][row]; }
    const Tile& operator()(int col, int row) const { return Cells[col][row]; }
};

// The kind bands, one name each. Kinds 0..36 are the palette tools.
constexpr bool IsToolKind(int kind) {
    return kind >= 0 && kind <= 36;
}
// Houses 0..1, shops 2..5, factories 6..9.
constexpr bool IsSmallZoneKind(int kind) {
    return kind >= 0 && kind <= 9;
}
// The pieces drawn from the road pictures; the crossing has a picture of its
// own that reaches into its neighbours.
constexpr bool IsRoadPieceKind(int kind) {
    return kind >= 10 && kind <= 19;
}
constexpr int16_t KindCrossing = 20;
// Road tiles, the crossing included: they pay upkeep and breed no crime.
constexpr bool IsRoadKind(int kind) {
    return kind >= 10 && kind <= 20;
}
// 2 x 2 buildings, read from their top-left cell.
constexpr bool IsBigKind(int kind) {
    return kind >= 21 && kind <= 32;
}
// Police and fire.
constexpr bool IsSafetyKind(int kind) {
    return kind == 31 || kind == 32;
}
// Trees, bus station and mini-golf: free to place.
constexpr bool IsDecorationKind(int kind) {
    return kind >= 33 && kind <= 36;
}
// A kind the game ever writes into a cell: a tool's, free land or a part of
// a 2 x 2 building.
constexpr bool IsKindTheGameMakes(int kind) {
    return IsToolKind(kind) || kind == KindFree || kind == KindStructure;
}

// The price of one placement with tool i. Any index below the road band
// costs what a small zone does, any above the buildings nothing.
constexpr int32_t ToolPrice(int16_t i) {
    if (i < 10) return 90000;
    if (IsRoadKind(i)) return 2000;
    if (IsBigKind(i)) return 300000;
    return 0;
}

inline bool InsideMap(int col, int row) {
    return col >= 0 && col < MapCols && row >= 0 && row < MapRows;
}

// Whether the tool fits where the pointer is: the cursor's red or green.
enum CursorStateValue : int16_t { CursorBlocked = 1, CursorAllowed = 2 };
// The map's press as the cursor shows it; black until the first press.
enum CursorPhaseValue : int16_t { CursorNoPressYet = 1, CursorReleased = 2, CursorPressed = 3 };

struct ToolChoice {
    int16_t Kind = 0;
    int32_t Price = 0;
};

extern MapGrid Map;

// Returns the tile, or nullptr for a cell outside the map.
Tile* CellAt(int col, int row);
// Makes a tile fresh land: kind 100 on a newly drawn turf swatch, land value
// 100, no people, no growth, "Open Space". AltStyle stays as it was.
void MakeFreeLand(Tile& t);

extern int32_t Money;
extern int16_t Season;  // 1 winter, 2 spring, 3 summer, 4 fall; 0: no city loaded
extern int16_t Month;
extern int16_t Year;
extern int16_t Crime;
extern int32_t TotalPop;
extern int16_t SafetyCount;
extern ToolChoice CurrentTool;
extern int16_t CursorSize;
extern int16_t CursorState;  // a CursorStateValue
extern int16_t CursorPhase;  // a CursorPhaseValue
extern int16_t CursorHidden;
extern float MouseX;
extern float MouseY;
extern int16_t HoverCol;
extern int16_t HoverRow;
extern int16_t PressCol;
extern int16_t PressRow;
extern int16_t ScreenW;
extern int16_t ScreenH;

// Texts of the window's caption and of the labels the game writes. The window
// shell shows them; the logic only sets the strings.
struct FormTexts {
    std::string Caption;
    std::string lblZone = "Residential";
    std::string lblZNum = "Overlook Appartments";
    std::string lblLV = "$100";
    std::string lblSPOP = "0";
    std::string lblGrowth = "0";
    std::string lblPOP = "-";
    std::string lblINCOME = "-";
    std::string lblINCOME2 = "-";
};
extern FormTexts Form1;

// What the game has to tell the player beyond the labels (a damaged save, a
// save that failed), as whole sentences; the shell shows it once, and empty
// means nothing waits.
extern std::string PlayerNotice;
// Adds a sentence to what waits for the player.
void TellPlayer(std::string_view sentence);

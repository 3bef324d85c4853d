// The city state shared by every module: the map, its tiles and the globals.
// One instance of everything, read and written directly (no accessors).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/tools.h"  // the kinds and their bands

constexpr int MapCols = 29;
constexpr int MapRows = 25;
constexpr int CellPx = 13;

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
// Makes a tile fresh land: KindFree on a newly drawn turf swatch, land value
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
};
extern FormTexts Form1;

// This year's income and last year's, booked at each year turn: none until
// a year turns in this run (after a start, a new city or an import).
extern std::optional<int32_t> IncomeThisYear;
extern std::optional<int32_t> IncomeLastYear;
// The income as its label shows it: the amount, or "-" while none is booked.
std::string IncomeText(const std::optional<int32_t>& income);

// What the game has to tell the player beyond the labels (a damaged save, a
// save that failed), as whole sentences; the shell shows it once, and empty
// means nothing waits.
extern std::string PlayerNotice;
// Adds a sentence to what waits for the player.
void TellPlayer(std::string_view sentence);

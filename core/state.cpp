/*
 * Holds the single city state that other code reads and writes directly, plus helpers for its
 * tiles and texts. CellAt turns a column and row into a tile pointer or null, and MakeFreeLand
 * resets such a tile in place. Titles go through Assign, which keeps them at 20 bytes.
 */
#include "core/state.h"

#include "core/numbers.h"

MapGrid Map;

int32_t Money = 0;
int16_t Season = 0;
int16_t Month = 0;
int16_t Year = 0;
int16_t Crime = 0;
int32_t TotalPop = 0;
int16_t SafetyCount = 0;
ToolChoice CurrentTool;
int16_t CursorSize = 0;
int16_t CursorState = 0;
int16_t CursorPhase = 0;
int16_t CursorHidden = 0;
float MouseX = 0;
float MouseY = 0;
int16_t HoverCol = 0;
int16_t HoverRow = 0;
int16_t PressCol = 0;
int16_t PressRow = 0;
int16_t ScreenW = 0;
int16_t ScreenH = 0;
FormTexts Form1;
std::optional<int32_t> IncomeThisYear;
std::optional<int32_t> IncomeLastYear;
std::string PlayerNotice;

std::string IncomeText(const std::optional<int32_t>& income) {
    return income ? std::to_string(*income) : "-";
}

void TellPlayer(std::string_view sentence) {
    if (!PlayerNotice.empty()) PlayerNotice += ' ';
    PlayerNotice += sentence;
}

void Title20::Assign(std::string_view text) {
    Bytes.fill(' ');
    // Counts bytes, not characters: "Open Space" fills 10 and leaves 10 spaces, while a 25-byte
    // text loses its last 5.
    const size_t n = text.size() < Bytes.size() ? text.size() : Bytes.size();
    for (size_t i = 0; i < n; ++i) Bytes[i] = text[i];
}

std::string Title20::Trimmed() const {
    size_t first = 0;
    // For a title of spaces alone, first climbs to 20 and the result is empty.
    size_t last = Bytes.size();
    while (first < last && Bytes[first] == ' ') ++first;
    while (last > first && Bytes[last - 1] == ' ') --last;
    return std::string(Bytes.data() + first, last - first);
}

Title20 MakeTitle(std::string_view text) {
    Title20 t;
    t.Assign(text);
    return t;
}

Tile* CellAt(int col, int row) {
    return InsideMap(col, row) ? &Map(col, row) : nullptr;
}

void MakeFreeLand(Tile& t) {
    t.Kind = KindFree;
    t.TurfIndex = RoundI16(U() * 8);
    t.LandValue = 100;
    t.Pop = 0;
    t.Growth = 0;
    t.Style = 0;
    t.Title.Assign("Open Space");
}

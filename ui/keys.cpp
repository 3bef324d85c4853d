#include "ui/keys.h"

#include <algorithm>

#include "core/layout.h"
#include "core/numbers.h"
#include "core/state.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/pointer.h"

int16_t KeyCol = KeyStartCol, KeyRow = KeyStartRow;
bool KeyPainting = false;
std::string KeyAnnouncement;

namespace {

// The cell's centre in the map view's coordinates, on a whole pixel as a
// mouse reports it.
double CentreX() {
    return MapFrame + KeyCol * CellPx + CellPx / 2;
}
double CentreY() {
    return MapFrame + KeyRow * CellPx + CellPx / 2;
}

void Report(PointerFact fact, int16_t button, int16_t held) {
    ReportPointer(fact, button, held, CentreX(), CentreY());
}

std::string CellName() {
    std::string name = "column ";
    name += std::to_string(KeyCol + 1);
    name += ", row ";
    name += std::to_string(KeyRow + 1);
    return name;
}

std::string Funds() {
    return "Funds " + Dollars(Money) + ".";
}

// The Status panel as a sentence.
std::string CellAnnouncement() {
    std::string text = CellName();
    text[0] = 'C';
    text += ": ";
    text += Form1.lblZone;
    if (!Form1.lblZNum.empty()) text += ", " + Form1.lblZNum;
    text += ", land value " + Form1.lblLV;
    text += ", population " + Form1.lblSPOP;
    text += ", growth " + Form1.lblGrowth + ".";
    return text;
}

void EndPaint() {
    if (!KeyPainting) return;
    KeyPainting = false;
    Report(PointerFact::ButtonUp, ButtonLeft, 0);
}

void MoveCell(int dc, int dr, bool shift) {
    if (shift && !KeyPainting) {
        KeyPainting = true;
        Report(PointerFact::ButtonDown, ButtonLeft, ButtonLeft);
    } else if (!shift) {
        EndPaint();
    }
    KeyCol = static_cast<int16_t>(std::clamp(KeyCol + dc, 0, MapCols - 1));
    KeyRow = static_cast<int16_t>(std::clamp(KeyRow + dr, 0, MapRows - 1));
    Report(PointerFact::Move, 0, KeyPainting ? ButtonLeft : 0);
    KeyAnnouncement = CellAnnouncement();
}

// A press and release of one button at the cell, and what it changed there.
void Click(int16_t button) {
    EndPaint();
    const Tile before = Map(KeyCol, KeyRow);
    const int32_t money = Money;
    Report(PointerFact::Move, 0, 0);
    Report(PointerFact::ButtonDown, button, button);
    Report(PointerFact::ButtonUp, button, 0);
    const Tile& after = Map(KeyCol, KeyRow);
    if (button == ButtonLeft) {
        if (after.Kind != before.Kind && after.Kind != KindFree) {
            KeyAnnouncement = "Built " + ToolName(after.Kind) + " at " + CellName() + ". ";
        } else {
            KeyAnnouncement = "Nothing built at " + CellName() + ". ";
            if (!RefusalToTell.empty()) {
                // The reason for want of money names the funds already.
                KeyAnnouncement += RefusalToTell;
                if (Money < CurrentTool.Price) return;
                KeyAnnouncement += ' ';
            }
        }
    } else if (after.Kind == KindFree && before.Kind != KindFree) {
        KeyAnnouncement = "Cleared " + CellName() + ", " +
                          Dollars(static_cast<int64_t>(Money) - money) + " back. ";
    } else {
        KeyAnnouncement = "Nothing cleared at " + CellName() + ". ";
    }
    KeyAnnouncement += Funds();
}

}  // namespace

void ResetKeyCell() {
    KeyCol = KeyStartCol;
    KeyRow = KeyStartRow;
    KeyPainting = false;
    KeyAnnouncement.clear();
}

void ReportMapKey(MapKey key, bool shift) {
    switch (key) {
        case MapKey::Left:
            return MoveCell(-1, 0, shift);
        case MapKey::Right:
            return MoveCell(1, 0, shift);
        case MapKey::Up:
            return MoveCell(0, -1, shift);
        case MapKey::Down:
            return MoveCell(0, 1, shift);
        case MapKey::Build:
            return Click(ButtonLeft);
        case MapKey::Bulldoze:
            return Click(ButtonRight);
        case MapKey::ShiftUp:
            return EndPaint();
    }
}

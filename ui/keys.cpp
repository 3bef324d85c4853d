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

// What a build at the keyboard cell did: built, or built nothing and why
// when the game says why; the funds after it.
void SayBuilt(int16_t kindBefore, int32_t moneyBefore) {
    const Tile& after = Map(KeyCol, KeyRow);
    if (Money < moneyBefore || (after.Kind != kindBefore && after.Kind != KindFree)) {
        KeyAnnouncement = "Built " + ToolName(after.Kind) + " at " + CellName() + ". ";
    } else {
        KeyAnnouncement = "Nothing built at " + CellName() + ". ";
        if (!RefusalToTell.empty()) {
            KeyAnnouncement += RefusalToTell;
            // The reason for want of money names the funds already.
            if (Money < CurrentTool.Price) return;
            KeyAnnouncement += ' ';
        }
    }
    KeyAnnouncement += Funds();
}

void MoveCell(int dc, int dr, bool shift) {
    std::string started;  // what the stroke's first press built, said first
    if (shift && !KeyPainting) {
        const int16_t kind = Map(KeyCol, KeyRow).Kind;
        const int32_t money = Money;
        KeyPainting = true;
        Report(PointerFact::ButtonDown, ButtonLeft, ButtonLeft);
        if (Money < money) {
            SayBuilt(kind, money);
            started = KeyAnnouncement.substr(0, KeyAnnouncement.size() - Funds().size());
        }
    } else if (!shift) {
        EndPaint();
    }
    // A refusal where the stroke began is not this step's.
    RefusalToTell.clear();
    const int16_t col = KeyCol, row = KeyRow;
    KeyCol = static_cast<int16_t>(std::clamp(KeyCol + dc, 0, MapCols - 1));
    KeyRow = static_cast<int16_t>(std::clamp(KeyRow + dr, 0, MapRows - 1));
    const int16_t kind = Map(KeyCol, KeyRow).Kind;
    const int32_t money = Money;
    Report(PointerFact::Move, 0, KeyPainting ? ButtonLeft : 0);
    // A stroke says what each step built, or why not, and the funds left; at
    // the map's edge the cell stays and is said as a move says it.
    if (KeyPainting && (col != KeyCol || row != KeyRow)) {
        SayBuilt(kind, money);
    } else if (!started.empty()) {
        KeyAnnouncement = started + Funds();
        return;
    } else {
        KeyAnnouncement = CellAnnouncement();
    }
    if (!started.empty()) KeyAnnouncement.insert(0, started);
}

// A press and release of one button at the cell, and what it changed there.
void Click(int16_t button) {
    EndPaint();
    RefusalToTell.clear();
    const Tile before = Map(KeyCol, KeyRow);
    const int32_t money = Money;
    Report(PointerFact::Move, 0, 0);
    Report(PointerFact::ButtonDown, button, button);
    Report(PointerFact::ButtonUp, button, 0);
    if (button == ButtonLeft) return SayBuilt(before.Kind, money);
    const Tile& after = Map(KeyCol, KeyRow);
    if (after.Kind == KindFree && before.Kind != KindFree) {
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

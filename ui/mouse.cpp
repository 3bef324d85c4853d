#include "ui/mouse.h"

#include "core/numbers.h"
#include "core/state.h"
#include "render/tiles.h"
#include "ui/titles.h"

namespace {

struct ZoneBand {
    int16_t Lo, Hi;
    const char* Text;
};

// First match wins; every code not listed shows "FreeBe".
constexpr ZoneBand ZoneBands[] = {
    {0, 1, "Residential"},        {2, 5, "Commercial"},
    {6, 9, "Industrial"},         {10, 20, "Major Road"},
    {21, 24, "Residential"},      {25, 27, "Commercial"},
    {28, 30, "Industrial"},       {31, 32, "Safety"},
    {KindFree, KindFree, "Free"}, {KindStructure, KindStructure, "Structure"},
};

// The three cells a 2 x 2 building takes besides its top-left anchor.
constexpr struct { int Col, Row; } PartnerOffsets[] = {{1, 0}, {1, 1}, {0, 1}};

// Cell index of a map-view coordinate; pointer positions while the mouse is
// captured may lie far outside the map, negative ones included.
int16_t CellOf(float px) {
    return RoundI16(Floor(static_cast<double>(px) / CellPx));
}

bool IsFree(int col, int row) {
    const Tile* t = CellAt(col, row);
    return t != nullptr && t->Kind == KindFree;
}

// Whether a tool of this kind fits with its top-left cell at (col, row).
bool FootprintFree(int kind, int col, int row) {
    if (!IsFree(col, row)) return false;
    if (!IsBigKind(kind)) return true;
    for (const auto& p : PartnerOffsets)
        if (!IsFree(col + p.Col, row + p.Row)) return false;
    return true;
}

// Name, look and growth of a cell that has just been given its kind.
void SetUpNewCell(Tile& t) {
    const int16_t kind = t.Kind;
    if (kind <= 1) {
        // The look is drawn before the name.
        t.Style = FloorI16(U() * 3);
        t.Title.Assign(RandResidence() + " Residence");
    } else if (kind == 4) {
        t.Title.Assign("Public Pool");
    } else if (kind <= 5) {
        t.Title.Assign(RandSmallCom());
    } else if (kind <= 9) {
        t.Title.Assign(RandSmallInd());
    } else if (kind <= 20) {
        // Roads keep the free land's title and growth.
    } else if (kind <= 24) {
        t.Title.Assign(RandBigRes());
    } else if (kind <= 27) {
        t.Title.Assign(RandBigCom());
    } else if (kind <= 30) {
        t.Title.Assign(RandBigInd());
    } else if (kind == 31) {
        t.Title.Assign("The Fuzz");
    } else if (kind == 32) {
        t.Title.Assign("Fire Dept.");
    } else if (kind == 33) {
        t.Style = FloorI16(U() * 2);
        t.Title.Assign("Trees");
    } else if (kind == 34) {
        t.Title.Assign("Trees");
    } else if (kind == 35) {
        t.Title.Assign("Bus Station");
    } else if (kind == 36) {
        t.AltStyle = RoundI16(U() * 2);
        t.Title.Assign("Mini-Golf");
    }
    if (kind <= 9) t.Growth = 1;
    if (kind > 20) t.Growth = 2;
}

// Left press: places the current tool at (col, row). False when refused.
bool Build(int col, int row) {
    if (CursorState == CursorBlocked) return false;
    if (Money < CurrentTool.Price) return false;
    // The cursor state comes from the last move; a second press with no move
    // in between must not build over what the first one placed.
    if (!FootprintFree(CurrentTool.Kind, col, row)) return false;

    Tile& t = Map(col, row);
    t.Kind = CurrentTool.Kind;
    SetUpNewCell(t);
    if (IsBigKind(t.Kind)) {
        for (const auto& p : PartnerOffsets) {
            Tile& part = Map(col + p.Col, row + p.Row);
            part.Kind = KindStructure;
            part.Title = t.Title;
        }
    }
    Money = SatI32(static_cast<double>(Money) - CurrentTool.Price);
    return true;
}

// Right press: clears (col, row) for a refund of its land value. False when
// refused. A cell outside the map is skipped but not refused.
bool Bulldoze(int col, int row) {
    Tile* t = CellAt(col, row);
    if (t == nullptr) return true;
    // A structure part only goes with its anchor.
    if (t->Kind == KindFree || t->Kind == KindStructure) return false;
    Money = SatAdd32(Money, t->LandValue);
    if (IsBigKind(t->Kind)) {
        // The partners keep what they accumulated; only the anchor is reset.
        for (const auto& p : PartnerOffsets) {
            if (Tile* part = CellAt(col + p.Col, row + p.Row)) {
                part->Kind = KindFree;
                part->Title.Assign("Open Space");
            }
        }
    }
    MakeFreeLand(*t);
    return true;
}

}  // namespace

std::string ZoneText(int16_t kind) {
    for (const ZoneBand& band : ZoneBands)
        if (kind >= band.Lo && kind <= band.Hi) return band.Text;
    return "FreeBe";
}

void OnMapMouseMove(int16_t button, int16_t shift, float x, float y) {
    CursorHidden = 0;
    MouseX = x;
    MouseY = y;
    HoverCol = CellOf(x);
    HoverRow = CellOf(y);

    // Dragged past the edge: the panel keeps showing the last cell.
    if (const Tile* t = CellAt(HoverCol, HoverRow)) {
        Form1.lblZone = ZoneText(t->Kind);
        Form1.lblZNum = t->Title.Trimmed();
        Form1.lblGrowth = std::to_string(t->Growth);
        Form1.lblSPOP = std::to_string(t->Pop);
        Form1.lblLV = std::string("$").append(std::to_string(t->LandValue));
    }

    CursorSize = IsBigKind(CurrentTool.Kind) ? 2 : 1;
    if (Money < CurrentTool.Price || !FootprintFree(CurrentTool.Kind, HoverCol, HoverRow)) {
        CursorState = CursorBlocked;
        return;
    }
    CursorState = CursorAllowed;

    // Painting by dragging: the left button alone builds on every free cell
    // it reaches.
    if (button == 1) OnMapMouseDown(1, shift, x, y);
}

void OnMapMouseDown(int16_t button, int16_t, float x, float y) {
    CursorPhase = CursorPressed;
    PressCol = CellOf(x);
    PressRow = CellOf(y);
    if (button == 1 && !Build(PressCol, PressRow)) return;
    if (button == 2 && !Bulldoze(PressCol, PressRow)) return;
    RenderTiles();
}

void OnMapMouseUp(int16_t, int16_t, float, float) {
    CursorPhase = CursorReleased;
    RenderTiles();
}

void OnOtherControlMouseMove() {
    CursorHidden = -1;
}

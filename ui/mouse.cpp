#include "ui/mouse.h"

#include "core/numbers.h"
#include "core/state.h"
#include "core/tools.h"
#include "render/tiles.h"
#include "ui/titles.h"

namespace {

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

std::string NewTitle(const ToolRow& tool) {
    switch (tool.Title) {
        case TitleSource::KeepLand:
            break;
        case TitleSource::Fixed:
            return tool.FixedTitle;
        case TitleSource::Residence:
            return RandResidence() + " Residence";
        case TitleSource::SmallShop:
            return RandSmallCom();
        case TitleSource::SmallWorks:
            return RandSmallInd();
        case TitleSource::BigHomes:
            return RandBigRes();
        case TitleSource::BigShops:
            return RandBigCom();
        case TitleSource::BigWorks:
            return RandBigInd();
    }
    return {};
}

// Name, look and growth of a cell that has just been given its kind. The
// look is drawn before the name: the random draws keep that order.
void SetUpNewCell(Tile& t) {
    const ToolRow* tool = ToolRowOf(t.Kind);
    if (tool == nullptr) return;
    switch (tool->Drawn) {
        case NewLook::Plain:
            break;
        case NewLook::HouseColour:
            t.Style = FloorI16(U() * 3);
            break;
        case NewLook::TreeShape:
            t.Style = FloorI16(U() * 2);
            break;
        case NewLook::GolfCourse:
            t.AltStyle = RoundI16(U() * 2);
            break;
    }
    // Roads keep the free land's title and growth.
    if (tool->Title != TitleSource::KeepLand) t.Title.Assign(NewTitle(*tool));
    if (tool->StartGrowth != KeepGrowth) t.Growth = tool->StartGrowth;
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

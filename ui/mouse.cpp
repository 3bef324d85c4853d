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

enum class Refused { No, Taken, NoRoom, Money };

// Why the current tool cannot go with its top-left cell at (col, row): the
// place first, since money would not help a taken cell.
Refused WhyRefused(int col, int row) {
    if (!FootprintFree(CurrentTool.Kind, col, row)) {
        return IsBigKind(CurrentTool.Kind) ? Refused::NoRoom : Refused::Taken;
    }
    if (Money < CurrentTool.Price) return Refused::Money;
    return Refused::No;
}

std::string RefusalSentence(Refused why) {
    switch (why) {
        case Refused::No:
            break;
        case Refused::Taken:
            return "The cell is taken.";
        case Refused::NoRoom:
            return "This building needs 2 x 2 free cells inside the map.";
        case Refused::Money:
            return "Not enough money: the tool costs " + Dollars(CurrentTool.Price) +
                   " and the funds are " + Dollars(Money) + ".";
    }
    return {};
}

// Places the current tool at (col, row) when it fits and the money suffices.
Refused PlaceTool(int col, int row) {
    // The footprint is checked here as well as by the last move: a second
    // press with no move in between must not build over what the first
    // placed, and a stroke builds cells the pointer never reported.
    const Refused why = WhyRefused(col, row);
    if (why != Refused::No) return why;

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
    return Refused::No;
}

// Left press: places the current tool at (col, row), or says why not.
Refused Build(int col, int row) {
    // The cursor state comes from the last move, over the same cell; a
    // state that is out of date refuses quietly.
    const Refused why = CursorState == CursorBlocked ? WhyRefused(col, row) : PlaceTool(col, row);
    RefusalToTell = RefusalSentence(why);
    return CursorState == CursorBlocked && why == Refused::No ? Refused::Taken : why;
}

// The left button's stroke: the cell the pointer was last over while the
// button was held, so that the next move builds every cell in between, and
// whether the money ran out on the way.
struct Stroke {
    bool Active = false;
    int16_t Col = 0, Row = 0;
    bool OutOfMoney = false;
};
Stroke Painting;

void StartStroke(int16_t col, int16_t row) {
    Painting = {true, col, row, false};
}

// The cells from the stroke's last cell (left out) to (col, row), in the
// order a pointer passes them: a line of cells that join side to side, so a
// road painted slantwise stays one road.
template <typename Visit>
void WalkLine(int col0, int row0, int col1, int row1, Visit visit) {
    const int64_t dx = col1 > col0 ? col1 - col0 : col0 - col1;
    const int64_t dy = row1 > row0 ? row1 - row0 : row0 - row1;
    const int sx = col1 > col0 ? 1 : -1, sy = row1 > row0 ? 1 : -1;
    int col = col0, row = row0;
    for (int64_t ix = 0, iy = 0; ix < dx || iy < dy;) {
        // Step across whichever cell edge the straight line meets first.
        if ((1 + 2 * ix) * dy < (1 + 2 * iy) * dx) {
            col += sx;
            ++ix;
        } else {
            row += sy;
            ++iy;
        }
        visit(col, row);
    }
}

// One cell of a stroke, built as a press there would build it. A cell in the
// way is passed quietly; money running out stops the stroke, said once.
bool PaintCell(int16_t col, int16_t row) {
    CursorPhase = CursorPressed;
    PressCol = col;
    PressRow = row;
    if (Painting.OutOfMoney) return false;
    const Refused why = PlaceTool(col, row);
    if (why == Refused::Money) {
        Painting.OutOfMoney = true;
        RefusalToTell = RefusalSentence(why);
    }
    return why == Refused::No;
}

// The left button held over (col, row): every cell since the last one.
void Paint(int16_t col, int16_t row) {
    bool built = false;
    if (!Painting.Active) {
        // The press was not the map's (it began on the frame): the stroke
        // begins here.
        StartStroke(col, row);
        built = PaintCell(col, row);
    } else {
        WalkLine(Painting.Col, Painting.Row, col, row, [&](int c, int r) {
            built = PaintCell(static_cast<int16_t>(c), static_cast<int16_t>(r)) || built;
        });
    }
    Painting.Col = col;
    Painting.Row = row;
    if (built) RenderTiles();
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

void OnMapMouseMove(int16_t button, int16_t, float x, float y) {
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
    const bool fits =
        Money >= CurrentTool.Price && FootprintFree(CurrentTool.Kind, HoverCol, HoverRow);
    CursorState = fits ? CursorAllowed : CursorBlocked;

    // Painting by dragging: the left button alone builds on every free cell
    // it passes, however few moves the pointer reports on the way.
    if (button == 1) Paint(HoverCol, HoverRow);
}

void OnMapMouseDown(int16_t button, int16_t, float x, float y) {
    CursorPhase = CursorPressed;
    PressCol = CellOf(x);
    PressRow = CellOf(y);
    if (button == 1) {
        StartStroke(PressCol, PressRow);
        const Refused why = Build(PressCol, PressRow);
        // Said once: the stroke that follows this press builds no more.
        Painting.OutOfMoney = why == Refused::Money;
        if (why != Refused::No) return;
    }
    if (button == 2 && !Bulldoze(PressCol, PressRow)) return;
    RenderTiles();
}

void OnMapMouseUp(int16_t button, int16_t, float, float) {
    if (button == 1) EndStroke();
    CursorPhase = CursorReleased;
    RenderTiles();
}

void OnOtherControlMouseMove() {
    CursorHidden = -1;
}

std::string RefusalToTell;

std::string BuildRefusal(int col, int row) {
    return RefusalSentence(WhyRefused(col, row));
}

void EndStroke() {
    Painting = {};
}

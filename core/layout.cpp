/*
 * Builds the table from which every shell makes the main window. Small helpers each fill one sort
 * of control, so flags that belong together are set in one place. Fixed captions are stored as
 * pointers to text, while texts that change are stored as functions to call whenever the current
 * text is wanted. Controls inside a frame name it as their parent and are placed relative to it.
 */
#include "core/layout.h"

#include <string>

#include "core/numbers.h"
#include "core/state.h"
#include "core/tools.h"

namespace {

// The frames' captions name the price of the tools inside, from the
// catalogue; the road frame's is written without grouping, as it always was.
const std::string RoadCaption = "Road $" + std::to_string(ToolPrice(KindRoadStraight));
// The table keeps c_str() pointers into these strings, so they must outlive it and stand above it:
// objects in one file are initialised from top to bottom. The price is read once, at start-up, and
// that of one tool speaks for the whole frame.
const std::string SmallCaption = "Buy Small " + Dollars(ToolPrice(KindSmallHouse));
const std::string BigCaption = "Buy BIG " + Dollars(ToolPrice(KindBigHomes));

// The parent is left empty, so a frame's place is counted from the content area's corner. The
// caption is not copied and must stay alive as long as the table.
LayoutControl Frame(const char* name, const char* caption, int x, int y, int w, int h) {
    return {ControlKind::Frame, name, "", caption, x, y, w, h, true, false, -1};
}

// The status panel's captions hide the cursor and have a box; the palette's
// captions have neither.
constexpr LayoutControl Label(const char* parent, const char* name, const char* text, int x, int y,
                              int w, int h, bool status) {
    // One flag, status, sets both HidesCursor and Bordered, which go together for these captions.
    return {ControlKind::Label, name, parent, text, x, y, w, h, status, status, -1};
}

// The texts the game's labels show: most are written as they are shown, the
// incomes are numbers until then.
template <std::string FormTexts::*Text>
std::string FormText() {
    // The member is a template argument because Shows is a plain function pointer and cannot carry
    // along which text to read. Each text thus gets a function of its own, which reads Form1
    // afresh at every call.
    return Form1.*Text;
}
std::string ThisYearsIncome() {
    return IncomeText(IncomeThisYear);
}
std::string LastYearsIncome() {
    return IncomeText(IncomeLastYear);
}

// A label showing one of the game's texts, boxed and hiding the cursor.
constexpr LayoutControl Shown(const char* parent, const char* name, std::string (*text)(), int x,
                              int y, int w, int h, bool titleFont = false, int colour = -1) {
    // The caption stays empty, as the text comes from the function. A colour of -1 leaves the
    // choice to the window.
    return {ControlKind::Label, name,  parent, "", x, y, w, h, true, true, -1, text,
            titleFont,          colour};
}

// Moves over the caption pictures do nothing.
constexpr LayoutControl Picture(const char* name, int x, int y, int w, int h) {
    return {ControlKind::Picture, name, "", "", x, y, w, h, false, false, -1};
}

// A button is as big as its tool's face: 2 x 2 buildings 30, the rest 17.
LayoutControl Button(const char* frame, const char* name, int index, int x, int y) {
    // The index picks the tool whose footprint sets the size and is also stored as the button's
    // Selector, so it must be a valid place in Tools.
    const int size = Tools[static_cast<size_t>(index)].Footprint == 2 ? 30 : 17;
    return {ControlKind::PaletteButton, name, frame, "", x, y, size, size, true, false, index};
}

// A place inside a frame is added to the frame's own: Selector10 at 8, 16 in Frame3 at 8, 337
// lands at 16, 353 of the content area. Small buttons are 17 wide but set 16 apart, so neighbours
// share a line of pixels. Keep each frame above its controls, since shells build in this order,
// and keep the number in a Selector's name equal to the index beside it.
const LayoutControl Controls[] = {
    {ControlKind::MapView, "pbSCREEN", "", "", 8, 8, MapW + 2 * MapFrame, MapH + 2 * MapFrame,
     false, false, -1},

    Frame("Frame4", "Status", 392, 2, 145, 161),
    Label("Frame4", "Label2_0", "Zone", 8, 16, 49, 17, true),
    Shown("Frame4", "lblZone", FormText<&FormTexts::lblZone>, 64, 16, 73, 17),
    Label("Frame4", "Label2_4", "Zone Title", 8, 40, 129, 17, true),
    Shown("Frame4", "lblZNum", FormText<&FormTexts::lblZNum>, 8, 56, 129, 17, true),
    Label("Frame4", "Label2_3", "$ Land Value $", 8, 80, 129, 17, true),
    Shown("Frame4", "lblLV", FormText<&FormTexts::lblLV>, 8, 96, 129, 17),
    Label("Frame4", "Label2_2", "Pop.", 8, 120, 49, 17, true),
    Shown("Frame4", "lblSPOP", FormText<&FormTexts::lblSPOP>, 64, 120, 73, 17),
    Label("Frame4", "Label2_1", "Growth", 8, 136, 49, 17, true),
    Shown("Frame4", "lblGrowth", FormText<&FormTexts::lblGrowth>, 64, 136, 73, 17),

    Picture("LBLPPOP", 392, 168, 143, 16),
    Picture("LBLLYI", 392, 208, 143, 32),
    Shown("", "lblPOP", FormText<&FormTexts::lblPOP>, 392, 184, 143, 17),
    // This year's income in black whatever the desktop's colours, the year
    // before's in grey.
    Shown("", "lblINCOME", ThisYearsIncome, 392, 240, 143, 17, false, 0x000000),
    Shown("", "lblINCOME2", LastYearsIncome, 392, 256, 143, 17, false, 0x808080),

    Frame("Frame3", RoadCaption.c_str(), 8, 337, 73, 89),
    Button("Frame3", "Selector10", 10, 8, 16),
    Button("Frame3", "Selector11", 11, 24, 16),
    Button("Frame3", "Selector20", 20, 48, 16),
    Button("Frame3", "Selector15", 15, 8, 32),
    Button("Frame3", "Selector16", 16, 24, 32),
    Button("Frame3", "Selector14", 14, 48, 40),
    Button("Frame3", "Selector12", 12, 8, 48),
    Button("Frame3", "Selector13", 13, 24, 48),
    Button("Frame3", "Selector17", 17, 8, 64),
    Button("Frame3", "Selector18", 18, 24, 64),
    Button("Frame3", "Selector19", 19, 48, 64),

    Frame("Frame1", SmallCaption.c_str(), 84, 337, 105, 89),
    Label("Frame1", "Label1_0", "Res.", 8, 16, 25, 17, false),
    Label("Frame1", "Label1_1", "Com.", 8, 40, 25, 17, false),
    Label("Frame1", "Label1_2", "Ind.", 8, 64, 25, 17, false),
    Button("Frame1", "Selector0", 0, 32, 16),
    Button("Frame1", "Selector1", 1, 48, 16),
    Button("Frame1", "Selector2", 2, 32, 40),
    Button("Frame1", "Selector3", 3, 48, 40),
    Button("Frame1", "Selector4", 4, 64, 40),
    Button("Frame1", "Selector5", 5, 80, 40),
    Button("Frame1", "Selector6", 6, 32, 64),
    Button("Frame1", "Selector7", 7, 48, 64),
    Button("Frame1", "Selector8", 8, 64, 64),
    Button("Frame1", "Selector9", 9, 80, 64),

    Frame("Frame2", BigCaption.c_str(), 192, 337, 345, 89),
    Label("Frame2", "Label1_3", "Residential", 8, 20, 54, 17, false),
    Label("Frame2", "Label1_4", "Commercial", 8, 52, 54, 17, false),
    Label("Frame2", "Label1_5", "Industrial", 192, 20, 46, 17, false),
    Label("Frame2", "Label1_8", "Safety", 192, 52, 51, 17, false),
    Button("Frame2", "Selector21", 21, 64, 20),
    Button("Frame2", "Selector22", 22, 96, 20),
    Button("Frame2", "Selector23", 23, 128, 20),
    Button("Frame2", "Selector24", 24, 160, 20),
    Button("Frame2", "Selector25", 25, 64, 52),
    Button("Frame2", "Selector26", 26, 96, 52),
    Button("Frame2", "Selector27", 27, 128, 52),
    Button("Frame2", "Selector28", 28, 240, 20),
    Button("Frame2", "Selector29", 29, 272, 20),
    Button("Frame2", "Selector30", 30, 304, 20),
    Button("Frame2", "Selector31", 31, 240, 52),
    Button("Frame2", "Selector32", 32, 272, 52),

    Frame("Frame5", "FreeBes", 392, 273, 145, 64),
    Button("Frame5", "Selector33", 33, 8, 16),
    Button("Frame5", "Selector34", 34, 24, 16),
    Button("Frame5", "Selector35", 35, 40, 16),
    Button("Frame5", "Selector36", 36, 56, 16),
};

}  // namespace

// A view, not a copy; the table lives as long as the program, and its length is taken from the
// array, so a new row needs no count changed. The table is filled while the program starts, so
// initialisers of globals in other files must not read it: the order between files is not fixed.
const std::span<const LayoutControl> WindowLayout = Controls;

#include "core/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "tests/fixtures.h"
#include "ui/palette.h"

namespace {

struct Box {
    int X, Y, W, H;
    // Boxes stacked edge on edge share their one-pixel border line; more is
    // an overlap.
    bool Overlaps(const Box& o) const {
        return X < o.X + o.W - 1 && o.X < X + W - 1 && Y < o.Y + o.H - 1 && o.Y < Y + H - 1;
    }
};

// Shells build the controls in table order, parents first, and look them up
// by name; a control must lie whole inside the frame or area it is drawn in,
// clear of its neighbours but for a shared border line.
TEST(WindowLayout, EveryControlSitsInsideItsParentAndClearOfItsNeighbours) {
    std::map<std::string, const LayoutControl*> frames;
    std::set<std::string> names;
    for (const LayoutControl& c : WindowLayout) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(names.insert(c.Name).second) << "name used twice";
        const std::string parent = c.Parent;
        Box area{0, 0, ContentW, ContentH};
        Box origin{0, 0, 0, 0};
        if (!parent.empty()) {
            ASSERT_TRUE(frames.contains(parent)) << "parent is not a frame built before it";
            const LayoutControl& f = *frames[parent];
            area = {0, 0, f.W, f.H};
            origin = {f.X, f.Y, 0, 0};
        }
        EXPECT_GT(c.W, 0);
        EXPECT_GT(c.H, 0);
        EXPECT_TRUE(c.X >= area.X && c.Y >= area.Y && c.X + c.W <= area.W && c.Y + c.H <= area.H)
            << "outside " << (parent.empty() ? "the content area" : parent);
        const Box inContent{origin.X + c.X, origin.Y + c.Y, c.W, c.H};
        EXPECT_TRUE(inContent.X >= 0 && inContent.Y >= 0 && inContent.X + c.W <= ContentW &&
                    inContent.Y + c.H <= ContentH);
        if (c.Kind == ControlKind::Frame) {
            EXPECT_TRUE(parent.empty()) << "frames sit in the content area";
            frames[c.Name] = &c;
        }
    }
    // A caption without a box shows only its text, and may reach under its
    // neighbour ("Safety" runs under the police button).
    const auto seen = [](const LayoutControl& c) {
        return c.Kind != ControlKind::Label || c.Bordered;
    };
    for (const LayoutControl& a : WindowLayout) {
        for (const LayoutControl& b : WindowLayout) {
            if (&a == &b || std::string(a.Parent) != b.Parent || !seen(a) || !seen(b)) continue;
            EXPECT_FALSE((Box{a.X, a.Y, a.W, a.H}.Overlaps({b.X, b.Y, b.W, b.H})))
                << a.Name << " overlaps " << b.Name;
        }
    }
}

// Every control's box, where a press or a move lands on it: a box one pixel
// off hands the pointer to its neighbour. Places are in the frame's pixels
// for controls in a frame. Moves over the palette's captions and the two
// caption pictures are swallowed; the map handles its own.
TEST(WindowLayout, EveryControlHasItsPlaceAndSize) {
    const struct {
        const char* Name;
        int X, Y, W, H;
        bool HidesCursor;
    } places[] = {
        {"pbSCREEN", 8, 8, 381, 329, false},     {"Frame4", 392, 2, 145, 161, true},
        {"Label2_0", 8, 16, 49, 17, true},       {"lblZone", 64, 16, 73, 17, true},
        {"Label2_4", 8, 40, 129, 17, true},      {"lblZNum", 8, 56, 129, 17, true},
        {"Label2_3", 8, 80, 129, 17, true},      {"lblLV", 8, 96, 129, 17, true},
        {"Label2_2", 8, 120, 49, 17, true},      {"lblSPOP", 64, 120, 73, 17, true},
        {"Label2_1", 8, 136, 49, 17, true},      {"lblGrowth", 64, 136, 73, 17, true},
        {"LBLPPOP", 392, 168, 143, 16, false},   {"lblPOP", 392, 184, 143, 17, true},
        {"LBLLYI", 392, 208, 143, 32, false},    {"lblINCOME", 392, 240, 143, 17, true},
        {"lblINCOME2", 392, 256, 143, 17, true}, {"Frame3", 8, 337, 73, 89, true},
        {"Selector10", 8, 16, 17, 17, true},     {"Selector11", 24, 16, 17, 17, true},
        {"Selector20", 48, 16, 17, 17, true},    {"Selector15", 8, 32, 17, 17, true},
        {"Selector16", 24, 32, 17, 17, true},    {"Selector14", 48, 40, 17, 17, true},
        {"Selector12", 8, 48, 17, 17, true},     {"Selector13", 24, 48, 17, 17, true},
        {"Selector17", 8, 64, 17, 17, true},     {"Selector18", 24, 64, 17, 17, true},
        {"Selector19", 48, 64, 17, 17, true},    {"Frame1", 84, 337, 105, 89, true},
        {"Label1_0", 8, 16, 25, 17, false},      {"Label1_1", 8, 40, 25, 17, false},
        {"Label1_2", 8, 64, 25, 17, false},      {"Selector0", 32, 16, 17, 17, true},
        {"Selector1", 48, 16, 17, 17, true},     {"Selector2", 32, 40, 17, 17, true},
        {"Selector3", 48, 40, 17, 17, true},     {"Selector4", 64, 40, 17, 17, true},
        {"Selector5", 80, 40, 17, 17, true},     {"Selector6", 32, 64, 17, 17, true},
        {"Selector7", 48, 64, 17, 17, true},     {"Selector8", 64, 64, 17, 17, true},
        {"Selector9", 80, 64, 17, 17, true},     {"Frame2", 192, 337, 345, 89, true},
        {"Label1_3", 8, 20, 54, 17, false},      {"Label1_4", 8, 52, 54, 17, false},
        {"Label1_5", 192, 20, 46, 17, false},    {"Label1_8", 192, 52, 51, 17, false},
        {"Selector21", 64, 20, 30, 30, true},    {"Selector22", 96, 20, 30, 30, true},
        {"Selector23", 128, 20, 30, 30, true},   {"Selector24", 160, 20, 30, 30, true},
        {"Selector25", 64, 52, 30, 30, true},    {"Selector26", 96, 52, 30, 30, true},
        {"Selector27", 128, 52, 30, 30, true},   {"Selector28", 240, 20, 30, 30, true},
        {"Selector29", 272, 20, 30, 30, true},   {"Selector30", 304, 20, 30, 30, true},
        {"Selector31", 240, 52, 30, 30, true},   {"Selector32", 272, 52, 30, 30, true},
        {"Frame5", 392, 273, 145, 64, true},     {"Selector33", 8, 16, 17, 17, true},
        {"Selector34", 24, 16, 17, 17, true},    {"Selector35", 40, 16, 17, 17, true},
        {"Selector36", 56, 16, 17, 17, true},
    };
    ASSERT_EQ(std::size(places), WindowLayout.size());
    for (const auto& p : places) {
        SCOPED_TRACE(p.Name);
        const LayoutControl* found = nullptr;
        for (const LayoutControl& c : WindowLayout)
            if (std::string(c.Name) == p.Name) found = &c;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->X, p.X);
        EXPECT_EQ(found->Y, p.Y);
        EXPECT_EQ(found->W, p.W);
        EXPECT_EQ(found->H, p.H);
        EXPECT_EQ(found->HidesCursor, p.HidesCursor);
    }
}

TEST(WindowLayout, EveryToolHasExactlyOneButtonNamedForIt) {
    std::map<int, int> buttons;
    for (const LayoutControl& c : WindowLayout) {
        SCOPED_TRACE(c.Name);
        if (c.Kind != ControlKind::PaletteButton) {
            EXPECT_EQ(c.Selector, -1);
            continue;
        }
        ASSERT_GE(c.Selector, 0);
        ASSERT_LT(c.Selector, SelectorCount);
        EXPECT_EQ(std::string(c.Name), "Selector" + std::to_string(c.Selector));
        EXPECT_FALSE(std::string(c.Parent).empty()) << "a button sits in a frame";
        ++buttons[c.Selector];
    }
    EXPECT_EQ(static_cast<int>(buttons.size()), SelectorCount);
    for (const auto& [index, count] : buttons) EXPECT_EQ(count, 1) << "Selector" << index;
}

}  // namespace

// Each text the game writes for the window is shown by one label, named as
// the text is (the shells' tests and the page find labels by name); only the
// zone title has the title face.
TEST(WindowLayout, EachGameTextHasOneLabelNamedForIt) {
    // Every text set apart, so a label that shows another's text is seen.
    ResetProgramState();
    Form1.lblZone = "zone";
    Form1.lblZNum = "title";
    Form1.lblLV = "$7";
    Form1.lblSPOP = "11";
    Form1.lblGrowth = "-3";
    Form1.lblPOP = "42";
    IncomeThisYear = -38;
    IncomeLastYear = 1019;
    const std::map<std::string, std::string> texts = {
        {"lblZone", "zone"}, {"lblZNum", "title"}, {"lblLV", "$7"},      {"lblSPOP", "11"},
        {"lblGrowth", "-3"}, {"lblPOP", "42"},     {"lblINCOME", "-38"}, {"lblINCOME2", "1019"},
    };
    std::map<std::string, std::string> shown;
    for (const LayoutControl& c : WindowLayout) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.TitleFont, std::string(c.Name) == "lblZNum");
        if (c.Shows == nullptr) continue;
        EXPECT_EQ(c.Kind, ControlKind::Label);
        EXPECT_TRUE(shown.emplace(c.Name, c.Shows()).second);
    }
    EXPECT_EQ(shown, texts);
    // An income not yet booked reads "-".
    IncomeThisYear.reset();
    for (const LayoutControl& c : WindowLayout) {
        if (std::string(c.Name) == "lblINCOME") {
            EXPECT_EQ(c.Shows(), "-");
        }
    }
    ResetProgramState();
}

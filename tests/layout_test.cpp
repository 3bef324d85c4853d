#include "core/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>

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
    const std::pair<std::string FormTexts::*, std::string> texts[] = {
        {&FormTexts::lblZone, "lblZone"},     {&FormTexts::lblZNum, "lblZNum"},
        {&FormTexts::lblLV, "lblLV"},         {&FormTexts::lblSPOP, "lblSPOP"},
        {&FormTexts::lblGrowth, "lblGrowth"}, {&FormTexts::lblPOP, "lblPOP"},
        {&FormTexts::lblINCOME, "lblINCOME"}, {&FormTexts::lblINCOME2, "lblINCOME2"},
    };
    int bound = 0;
    for (const LayoutControl& c : WindowLayout) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.TitleFont, std::string(c.Name) == "lblZNum");
        if (c.Shows == nullptr) continue;
        ++bound;
        EXPECT_EQ(c.Kind, ControlKind::Label);
        const auto* text = std::find_if(std::begin(texts), std::end(texts),
                                        [&](const auto& t) { return t.first == c.Shows; });
        ASSERT_NE(text, std::end(texts));
        EXPECT_EQ(text->second, c.Name);
    }
    EXPECT_EQ(bound, static_cast<int>(std::size(texts)));
}

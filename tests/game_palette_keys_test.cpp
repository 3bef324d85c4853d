// The palette as the keys walk it, and the names assistive technology hears
// for the figures the game writes: rules both shells take from the game.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game.h"

TEST(PaletteKeys, TheGroupsHoldEveryToolOnceInThePalettesOrder) {
    std::set<int> seen;
    std::vector<std::string> names;
    for (const Game::ToolGroup& g : Game::ToolGroups()) {
        names.emplace_back(g.Name);
        // The insert reports false for a tool already seen, so a repeat fails here by its number,
        // while a missing tool shows in the size check below.
        for (const int t : g.Tools) EXPECT_TRUE(seen.insert(t).second) << t;
    }
    EXPECT_EQ(seen.size(), size_t{Game::ToolCount});
    EXPECT_EQ(names, (std::vector<std::string>{"Small zones", "Roads", "Big buildings", "Safety",
                                               "Free"}));
    const auto& groups = Game::ToolGroups();
    // The order inside a group is not numeric, and the Up and Down steps tested below depend on
    // it.
    EXPECT_EQ(groups[1].Tools, (std::vector<int>{10, 11, 20, 15, 16, 14, 12, 13, 17, 18, 19}));
    EXPECT_EQ(groups[2].Tools, (std::vector<int>{21, 22, 23, 24, 28, 29, 30, 25, 26, 27}));
    EXPECT_EQ(groups[3].Tools, (std::vector<int>{31, 32}));
}

// From and To are tool numbers, not positions. Up and Down keep the place within the group: 27 is
// tenth among the big buildings, so Up gives 18, the tenth of the roads. At either end of the
// palette the tool stays as it is.
TEST(PaletteKeys, ArrowsHomeAndEndStepWithoutGoingRound) {
    const struct {
        int From;
        const char* Key;
        int To;
    } steps[] = {
        {0, "ArrowLeft", 0},   {0, "Right", 1},        {9, "ArrowRight", 10}, {10, "Left", 9},
        {1, "ArrowDown", 11},  {11, "Down", 22},       {22, "ArrowDown", 32}, {32, "Down", 34},
        {36, "ArrowDown", 36}, {36, "ArrowRight", 36}, {34, "Up", 32},        {27, "ArrowUp", 18},
        {0, "Up", 0},          {20, "End", 36},        {20, "Home", 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(Game::PaletteStep(s.From, s.Key), s.To) << s.From << " " << s.Key;
    }
    // A key that is no palette key gives no value, which differs from a step that stays put and
    // returns the same tool.
    for (const char* other : {"Enter", "Tab", "Escape", "a", ""}) {
        EXPECT_EQ(Game::PaletteStep(3, other), std::nullopt) << other;
    }
}

TEST(SpokenLabels, AFigureIsNamedWithItsCaption) {
    EXPECT_EQ(Game::SpokenLabel("lblPOP", "28"), "City population 28");
    EXPECT_EQ(Game::SpokenLabel("lblSPOP", "0"), "Population 0");
    EXPECT_EQ(Game::SpokenLabel("lblINCOME2", "-"), "Income last year -");
    // An empty figure leaves the caption alone, with no trailing space.
    EXPECT_EQ(Game::SpokenLabel("lblZNum", ""), "Zone title");
    // Every label the game writes has a caption to be named by.
    for (const Game::Control& c : Game::WindowControls()) {
        if (!c.ShowsText) continue;
        // Getting the bare figure back would mean the label has no caption.
        EXPECT_NE(Game::SpokenLabel(c.Name, "1"), "1") << c.Name;
    }
}

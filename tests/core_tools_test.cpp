#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "core/layout.h"
#include "core/numbers.h"
#include "core/tools.h"
#include "render/sprites.h"
#include "tests/fixtures.h"
#include "ui/palette.h"

namespace {

bool IsZone(ToolCategory c) {
    switch (c) {
        case ToolCategory::SmallResidential:
        case ToolCategory::SmallCommercial:
        case ToolCategory::SmallIndustrial:
        case ToolCategory::BigResidential:
        case ToolCategory::BigCommercial:
        case ToolCategory::BigIndustrial:
            return true;
        default:
            return false;
    }
}

bool IsBigCategory(ToolCategory c) {
    return c == ToolCategory::BigResidential || c == ToolCategory::BigCommercial ||
           c == ToolCategory::BigIndustrial || c == ToolCategory::Police || c == ToolCategory::Fire;
}

// The frame a palette button sits in, by the button's tool.
std::map<int, const LayoutControl*> FrameOfEachTool() {
    std::map<std::string, const LayoutControl*> frames;
    std::map<int, const LayoutControl*> byTool;
    for (const LayoutControl& c : WindowLayout) {
        if (c.Kind == ControlKind::Frame) frames[c.Name] = &c;
        if (c.Kind == ControlKind::PaletteButton) byTool[c.Selector] = frames.at(c.Parent);
    }
    return byTool;
}

}  // namespace

// What a row says must agree with itself: a zone breeds crime and is the
// only kind that does, police and fire count for safety and only they, the
// 2 x 2 buildings are exactly the big categories, people live only where a
// cap is set, and a road piece keeps the land's name and growth.
TEST(ToolCatalogue, EachRowAgreesWithItsCategory) {
    for (int k = 0; k < ToolCount; ++k) {
        SCOPED_TRACE(k);
        const ToolRow& t = Tools[static_cast<size_t>(k)];
        EXPECT_EQ(t.CountsForCrime, IsZone(t.Category));
        EXPECT_EQ(t.CountsForSafety,
                  t.Category == ToolCategory::Police || t.Category == ToolCategory::Fire);
        EXPECT_EQ(t.Footprint, IsBigCategory(t.Category) ? 2 : 1);
        EXPECT_EQ(t.PopCap > 0, IsZone(t.Category));
        EXPECT_EQ(t.LandValueMoves, t.Category != ToolCategory::Decoration);
        const bool road =
            t.Category == ToolCategory::RoadPiece || t.Category == ToolCategory::Crossing;
        EXPECT_EQ(t.Title == TitleSource::KeepLand, road);
        EXPECT_EQ(t.StartGrowth == KeepGrowth, road);
        EXPECT_EQ(t.Price == 0, t.Category == ToolCategory::Decoration);
        EXPECT_EQ(t.Title == TitleSource::Fixed, t.FixedTitle != nullptr);
    }
}

// Tools of one category cost the same, and what a category costs is the
// price the player was promised (README, "How to play").
TEST(ToolCatalogue, PricesByCategory) {
    const std::map<ToolCategory, int32_t> prices = {
        {ToolCategory::SmallResidential, 90000}, {ToolCategory::SmallCommercial, 90000},
        {ToolCategory::SmallIndustrial, 90000},  {ToolCategory::RoadPiece, 2000},
        {ToolCategory::Crossing, 2000},          {ToolCategory::BigResidential, 300000},
        {ToolCategory::BigCommercial, 300000},   {ToolCategory::BigIndustrial, 300000},
        {ToolCategory::Police, 300000},          {ToolCategory::Fire, 300000},
        {ToolCategory::Decoration, 0},
    };
    for (int k = 0; k < ToolCount; ++k) {
        const ToolRow& t = Tools[static_cast<size_t>(k)];
        EXPECT_EQ(t.Price, prices.at(t.Category)) << k;
    }
}

// No two buttons look or read alike: each face is its own picture at its
// own place, each name with its look is the player's only way to tell two
// tools apart by ear; and every picture a row names is in the picture
// catalogue.
TEST(ToolCatalogue, FacesAndSpokenNamesAreUniqueAndEveryPictureExists) {
    std::set<std::tuple<std::string, std::string, int, int>> faces;
    std::set<std::string> spoken;
    for (int k = 0; k < ToolCount; ++k) {
        SCOPED_TRACE(k);
        const ToolRow& t = Tools[static_cast<size_t>(k)];
        EXPECT_TRUE(faces.emplace(t.Face.Mask, t.Face.Colour, t.Face.X, t.Face.Y).second);
        EXPECT_TRUE(spoken.insert(ToolAccessibleName(static_cast<int16_t>(k))).second);
        EXPECT_NE(SpriteNamed(t.Face.Mask), nullptr) << t.Face.Mask;
        EXPECT_NE(SpriteNamed(t.Face.Colour), nullptr) << t.Face.Colour;
        for (const auto* names : {&t.Tile.Masks, &t.Tile.Colours}) {
            for (const char* name : *names) {
                if (name != nullptr) {
                    EXPECT_NE(SpriteNamed(name), nullptr) << name;
                }
            }
        }
    }
}

// Every price on screen is the catalogue's: the tooltip and the spoken name
// end with it, the frame around the button names it in its caption, and
// choosing the tool charges it.
TEST(ToolCatalogue, EveryPriceOnScreenIsTheRowsPrice) {
    const auto frames = FrameOfEachTool();
    ASSERT_EQ(static_cast<int>(frames.size()), ToolCount);
    for (int k = 0; k < ToolCount; ++k) {
        SCOPED_TRACE(k);
        const int32_t price = Tools[static_cast<size_t>(k)].Price;
        const std::string said = price == 0 ? "free" : Dollars(price);
        const auto i = static_cast<int16_t>(k);
        EXPECT_EQ(ToolTip(i), std::string(Tools[static_cast<size_t>(k)].Name) + ", " + said);
        const std::string spoken = ToolAccessibleName(i);
        EXPECT_EQ(spoken.substr(spoken.size() - said.size()), said);
        const std::string caption = frames.at(k)->Caption;
        if (price == 0) {
            EXPECT_EQ(caption.find('$'), std::string::npos) << caption;
        } else {
            const bool named = caption.find(Dollars(price)) != std::string::npos ||
                               caption.find("$" + std::to_string(price)) != std::string::npos;
            EXPECT_TRUE(named) << caption;
        }
        SelectTool(i);
        EXPECT_EQ(CurrentTool.Price, price);
    }
    SelectTool(0);
}

// The frames' captions as the window has always shown them.
TEST(ToolCatalogue, FrameCaptions) {
    std::map<std::string, std::string> captions;
    for (const LayoutControl& c : WindowLayout)
        if (c.Kind == ControlKind::Frame) captions[c.Name] = c.Caption;
    EXPECT_EQ(captions.at("Frame3"), "Road $2000");
    EXPECT_EQ(captions.at("Frame1"), "Buy Small $90,000");
    EXPECT_EQ(captions.at("Frame2"), "Buy BIG $300,000");
    EXPECT_EQ(captions.at("Frame5"), "FreeBes");
}

// A palette button shows what its tool builds: the face is drawn through
// the tile's own mask, in one of the tile's colours (the tree's colours
// follow the season on the map; the face keeps its summer leaves).
TEST(ToolCatalogue, EachFaceIsAPictureOfTheTile) {
    for (int k = 0; k < ToolCount; ++k) {
        SCOPED_TRACE(k);
        const ToolRow& t = Tools[static_cast<size_t>(k)];
        EXPECT_STREQ(t.Face.Mask, t.Tile.Masks[0]);
        if (t.Tile.Variant == TileVariant::BySeason) {
            EXPECT_STREQ(t.Face.Colour, "Tree1sSS");
            continue;
        }
        bool found = false;
        for (const char* colour : t.Tile.Colours)
            found |= colour != nullptr && std::string(colour) == t.Face.Colour;
        EXPECT_TRUE(found) << t.Face.Colour;
    }
}

#include <gtest/gtest.h>

#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/tiles.h"
#include "tests/fixtures.h"
#include "tests/render_fixtures.h"

namespace {

// What the layers held before the redraw, so untouched pixels show.
constexpr uint32_t OldMask = 0x123456;
constexpr uint32_t OldColour = 0x654321;

class TileLayers : public ::testing::Test {
protected:
    void SetUp() override {
        FreshStart(dir_);
        StampSprites();
        // Structure parts draw nothing, so only the cells a test sets leave a mark.
        for (int c = 0; c < MapCols; ++c)
            for (int r = 0; r < MapRows; ++r) Map(c, r).Kind = KindStructure;
        BGPB2 = MakeSurface(377, 325, OldMask);
        BGPB = MakeSurface(377, 325, OldColour);
    }
    static void Set(int c, int r, int16_t kind, int16_t style = 0) {
        Map(c, r).Kind = kind;
        Map(c, r).Style = style;
    }
    static Surface MaskLayer(std::initializer_list<Put> puts) {
        return Painted(377, 325, OldMask, puts);
    }
    static Surface ColourLayer(std::initializer_list<Put> puts) {
        return Painted(377, 325, OldColour, puts);
    }
    // A crossing's own 13 x 13 cell part of its pictures shows at cell (c, r).
    static ::testing::AssertionResult CrossingWhole(int c, int r) {
        auto m = AreaShows(BGPB2, 13 * c, 13 * r, 13, 13, GFX::RoadIm, 3, 3);
        if (!m) return m << " (mask of the crossing at " << c << "," << r << ")";
        auto k = AreaShows(BGPB, 13 * c, 13 * r, 13, 13, GFX::RoadIs, 3, 3);
        if (!k) return k << " (colour of the crossing at " << c << "," << r << ")";
        return ::testing::AssertionSuccess();
    }
    TempDir dir_;
};

TEST_F(TileLayers, FreeLandIsWhiteMaskOverBlackColour) {
    for (int c = 0; c < MapCols; ++c)
        for (int r = 0; r < MapRows; ++r) Set(c, r, KindFree);
    RenderTiles();
    EXPECT_TRUE(SameSurface(BGPB2, MakeSurface(377, 325, White)));
    EXPECT_TRUE(SameSurface(BGPB, MakeSurface(377, 325, Black)));
}

// One cell drawn alone: which pictures land, with which rectangle, and that
// nothing else changes. A null colour means the mask alone.
TEST_F(TileLayers, PicturesChosenByKindStyleSeasonAndAltStyle) {
    const struct {
        int16_t Kind, Style, AltStyle, Season;
        const Surface* Mask;
        int MaskW, MaskH;
        const Surface* Colour;
        int ColourW, ColourH;
    } cases[] = {
        {0, 0, 0, 1, &GFX::h1M, 13, 14, &GFX::h1Sbr, 13, 14},
        {0, 1, 0, 1, &GFX::h1M, 13, 14, &GFX::h1SMon, 13, 14},
        {0, 2, 0, 1, &GFX::h1M, 13, 14, &GFX::h1Sgr, 13, 14},
        {0, 5, 0, 1, &GFX::h1M, 13, 14, nullptr, 0, 0},  // damaged style
        {0, -1, 0, 1, &GFX::h1M, 13, 14, nullptr, 0, 0},
        {1, 0, 0, 1, &GFX::Picture1, 13, 13, &GFX::h2Sbr, 13, 13},
        {1, 2, 0, 1, &GFX::Picture1, 13, 13, &GFX::h2Sgr, 13, 13},
        {1, 3, 0, 1, &GFX::Picture1, 13, 13, nullptr, 0, 0},
        {33, 0, 0, 1, &GFX::Tree1M, 26, 27, &GFX::Tree1sW, 13, 13},
        {33, 1, 0, 2, &GFX::Tree1M, 26, 27, &GFX::Tree1sSS, 13, 13},
        {33, 0, 0, 3, &GFX::Tree1M, 26, 27, &GFX::Tree1sSS, 13, 13},
        {33, 1, 0, 4, &GFX::Tree1M, 26, 27, &GFX::Tree1sF, 13, 13},
        {33, 0, 0, 4, &GFX::Tree1M, 26, 27, &GFX::Tree1sF2, 13, 14},
        {33, 7, 0, 4, &GFX::Tree1M, 26, 27, &GFX::Tree1sF2, 13, 14},
        {33, 0, 0, 0, &GFX::Tree1M, 26, 27, nullptr, 0, 0},  // no season
        {33, 0, 0, 5, &GFX::Tree1M, 26, 27, nullptr, 0, 0},
        {34, 0, 0, 1, &GFX::Tree2M, 26, 27, &GFX::Tree2s, 13, 13},
        {35, 0, 0, 1, &GFX::BusM, 26, 27, &GFX::BusS, 13, 13},
        {36, 0, 0, 1, &GFX::GC1[5], 13, 13, &GFX::GC1[0], 13, 13},
        {36, 0, 1, 1, &GFX::GC1[4], 13, 13, &GFX::GC1[1], 13, 13},
        {36, 0, 2, 1, &GFX::GC1[3], 13, 13, &GFX::GC1[2], 13, 13},
        {36, 0, 3, 1, nullptr, 0, 0, nullptr, 0, 0},
        {36, 0, -1, 1, nullptr, 0, 0, nullptr, 0, 0},
        {2, 0, 0, 1, &GFX::c1M, 13, 14, &GFX::c1S, 13, 14},
        {3, 0, 0, 1, &GFX::c2M, 13, 14, &GFX::c2S, 13, 14},
        {9, 0, 0, 1, &GFX::i4M, 13, 14, &GFX::i4S, 13, 14},
        {10, 0, 0, 1, &GFX::rT4M, 13, 14, &GFX::rT4s, 13, 14},
        {12, 0, 0, 1, &GFX::rC3M, 13, 14, &GFX::rC3s, 13, 14},
        {19, 0, 0, 1, &GFX::rUDM, 13, 14, &GFX::rUDs, 13, 14},
        {21, 0, 0, 1, &GFX::BR1M, 29, 29, &GFX::BR1s, 29, 29},
        {24, 0, 0, 1, &GFX::BR4M, 29, 29, &GFX::BR4s, 29, 29},
        {32, 0, 0, 1, &GFX::ESM, 29, 29, &GFX::ES2, 29, 29},
        {KindFree, 0, 0, 1, &Blank, 13, 13, &BlackBird, 13, 13},
        {KindStructure, 0, 0, 1, nullptr, 0, 0, nullptr, 0, 0},
        {37, 0, 0, 1, nullptr, 0, 0, nullptr, 0, 0},
        {-1, 0, 0, 1, nullptr, 0, 0, nullptr, 0, 0},
        {32767, 0, 0, 1, nullptr, 0, 0, nullptr, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << k.Kind << " style " << k.Style << " alt "
                                          << k.AltStyle << " season " << k.Season);
        BGPB2 = MakeSurface(377, 325, OldMask);
        BGPB = MakeSurface(377, 325, OldColour);
        Set(10, 10, k.Kind, k.Style);
        Map(10, 10).AltStyle = k.AltStyle;
        Season = k.Season;
        RenderTiles();
        const Surface wantMask =
            k.Mask ? MaskLayer({{k.Mask, 130, 130, k.MaskW, k.MaskH}}) : MaskLayer({});
        const Surface wantColour =
            k.Colour ? ColourLayer({{k.Colour, 130, 130, k.ColourW, k.ColourH}}) : ColourLayer({});
        EXPECT_TRUE(SameSurface(BGPB2, wantMask));
        EXPECT_TRUE(SameSurface(BGPB, wantColour));
    }
}

TEST_F(TileLayers, LaterCellsCoverTheOverhangOfEarlierOnes) {
    // A 13 x 14 house over the free cell below it, and a building whose 27th
    // row lies on the cell below the block: both lose that row to the cell
    // drawn after them.
    Set(3, 3, 0, 1);
    Set(3, 4, KindFree);
    Set(6, 6, 21);
    Set(7, 6, KindStructure);
    Set(6, 7, KindStructure);
    Set(7, 7, KindStructure);
    Set(6, 8, 14);
    RenderTiles();
    EXPECT_TRUE(AreaShows(BGPB2, 39, 39, 13, 13, GFX::h1M));
    EXPECT_TRUE(AreaShows(BGPB2, 39, 52, 13, 13, Blank));
    EXPECT_TRUE(AreaShows(BGPB2, 78, 78, 26, 26, GFX::BR1M));
    EXPECT_TRUE(AreaShows(BGPB2, 78, 104, 13, 13, GFX::rLRM));
    EXPECT_TRUE(AreaShows(BGPB, 78, 104, 13, 13, GFX::rLRs));
    // Over (7, 8), a structure part that draws nothing, that row stays.
    EXPECT_TRUE(AreaShows(BGPB2, 91, 104, 13, 1, GFX::BR1M, 13, 26));
}

TEST_F(TileLayers, CrossingInTheCornerIsClippedAndReadsNoNeighbour) {
    Set(0, 0, 20);
    RenderTiles();
    EXPECT_TRUE(SameSurface(BGPB2, MaskLayer({{&GFX::RoadIm, 0, 0, 13, 13, 3, 3}})));
    EXPECT_TRUE(SameSurface(BGPB, ColourLayer({{&GFX::RoadIs, 0, 0, 13, 13, 3, 3}})));
}

TEST_F(TileLayers, CrossingRedrawsRoadsLeftAndAboveButNotOtherNeighbours) {
    // Roads left of and above one crossing; a house left of and a house above
    // another.
    Set(4, 5, 14);
    Set(5, 4, 19);
    Set(5, 5, 20);
    Set(8, 10, 0, 0);
    Set(9, 9, 1, 1);
    Set(9, 10, 20);
    RenderTiles();
    const Surface wantMask = MaskLayer({
        {&GFX::rLRM, 52, 65, 13, 14},
        {&GFX::rUDM, 65, 52, 13, 14},
        {&GFX::RoadIm, 62, 62, 26, 16},
        {&GFX::rLRM, 52, 65, 13, 14},  // both roads redrawn whole after the crossing
        {&GFX::rUDM, 65, 52, 13, 14},
        {&GFX::h1M, 104, 130, 13, 14},
        {&GFX::Picture1, 117, 117, 13, 13},
        {&GFX::RoadIm, 114, 127, 26, 16},  // the houses keep the crossing's strips
    });
    const Surface wantColour = ColourLayer({
        {&GFX::rLRs, 52, 65, 13, 14},
        {&GFX::rUDs, 65, 52, 13, 14},
        {&GFX::RoadIs, 62, 62, 26, 16},
        {&GFX::rLRs, 52, 65, 13, 14},
        {&GFX::rUDs, 65, 52, 13, 14},
        {&GFX::h1Sbr, 104, 130, 13, 14},
        {&GFX::h2SMon, 117, 117, 13, 13},
        {&GFX::RoadIs, 114, 127, 26, 16},
    });
    EXPECT_TRUE(SameSurface(BGPB2, wantMask));
    EXPECT_TRUE(SameSurface(BGPB, wantColour));
    // The house's last 3 columns are the crossing's strip, not the house.
    EXPECT_TRUE(AreaShows(BGPB2, 114, 130, 3, 13, GFX::RoadIm, 0, 3));
}

TEST_F(TileLayers, CrossingsSideBySideBothLookWhole) {
    // A row of three crossings with a road before it, and a column of three.
    Set(3, 5, 14);
    for (int c = 4; c <= 6; ++c) Set(c, 5, 20);
    Set(10, 2, 19);
    for (int r = 3; r <= 5; ++r) Set(10, r, 20);
    // A crossing left of one and above another at once.
    Set(14, 14, 20);
    Set(15, 14, 20);
    Set(14, 15, 20);
    RenderTiles();
    for (auto [c, r] :
         {std::pair{4, 5}, {5, 5}, {6, 5}, {10, 3}, {10, 4}, {10, 5}, {14, 14}, {15, 14}, {14, 15}})
        EXPECT_TRUE(CrossingWhole(c, r));
    // The roads before them stay whole too: restoring a crossing does not
    // strip its own neighbours again.
    EXPECT_TRUE(AreaShows(BGPB2, 39, 65, 13, 13, GFX::rLRM));
    EXPECT_TRUE(AreaShows(BGPB, 39, 65, 13, 13, GFX::rLRs));
    EXPECT_TRUE(AreaShows(BGPB2, 130, 26, 13, 13, GFX::rUDM));
    EXPECT_TRUE(AreaShows(BGPB, 130, 26, 13, 13, GFX::rUDs));
    // Each crossing's traffic light still stands on the corner up and left.
    EXPECT_TRUE(AreaShows(BGPB2, 49, 62, 3, 3, GFX::RoadIm));
    EXPECT_TRUE(AreaShows(BGPB, 62, 62, 3, 3, GFX::RoadIs));
    EXPECT_TRUE(AreaShows(BGPB, 127, 49, 3, 3, GFX::RoadIs));
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "birds/birds.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/state.h"
#include "game/frame.h"
#include "render/cursor.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/tiles.h"
#include "tests/fixtures.h"
#include "tests/render_fixtures.h"

namespace {

// (land AND mask layer) OR colour layer, the picture of the map.
Surface Composite(const Surface& land) {
    Surface s = land;
    for (size_t i = 0; i < s.Px.size(); ++i) s.Px[i] = (s.Px[i] & BGPB2.Px[i]) | BGPB.Px[i];
    return s;
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        FreshStart(dir_);
        StampSprites();
        Map(3, 4).Kind = 0;
        Map(7, 2).Kind = 20;
        Map(6, 2).Kind = 14;
        Map(10, 10).Kind = 33;
        Map(12, 12).Kind = 25;
        Map(13, 12).Kind = Map(12, 13).Kind = Map(13, 13).Kind = KindStructure;
        RenderTiles();
        CursorHidden = FlagTrue;
    }
    TempDir dir_;
};

TEST_F(Frame, ShowsTheLandOfTheSeasonUnderTheTilesInOneCopy) {
    Month = 5;
    Season = 2;
    OnMainDrawTimer();
    EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[2])));
    EXPECT_TRUE(SameSurface(Buffer2, pbSCREEN));
    EXPECT_EQ(Form1.Caption, "Verdlow - $1000000  MAY 1900   Crime:0");
    // At rest the title is not made again: the caption keeps its storage.
    const char* kept = Form1.Caption.data();
    OnMainDrawTimer();
    EXPECT_EQ(static_cast<const void*>(Form1.Caption.data()), kept);
    Money = 999;
    OnMainDrawTimer();
    EXPECT_EQ(Form1.Caption, "Verdlow - $999  MAY 1900   Crime:0");
}

// The land is picked before the title sets Season from the month, so a new
// season reaches the land one tick after the title.
TEST_F(Frame, LandFollowsTheSeasonFromBeforeTheTitle) {
    Season = 4;
    Month = 1;
    OnMainDrawTimer();
    EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[4])));
    EXPECT_EQ(Season, 1);
    OnMainDrawTimer();
    EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[1])));
}

// A damaged file with neither a month nor a season: winter land, and the
// season stays as the file had it.
TEST_F(Frame, SeasonOutsideTheYearShowsWinterLand) {
    Month = 0;
    for (int16_t season : {0, 5, -1, -32768, 32767}) {
        Season = season;
        OnMainDrawTimer();
        EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[1]))) << "season " << season;
        EXPECT_EQ(Season, season);
    }
}

TEST_F(Frame, CursorIsDrawnAtTheMouseCellUnlessHidden) {
    Month = 7;
    Season = 3;
    CursorHidden = FlagFalse;
    CursorSize = 2;
    CursorState = 1;
    CursorPhase = 3;
    MouseX = 40.9f;
    MouseY = 25.99f;
    OnMainDrawTimer();
    Surface want = Composite(GFX::Turf[3]);
    DrawCursor(40, 25, want, 1, 3, 2);
    EXPECT_TRUE(SameSurface(pbSCREEN, want));

    CursorHidden = FlagTrue;
    OnMainDrawTimer();
    EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[3])));
}

TEST(FrameTitle, FundsDateAndCrimeAsPlainNumbers) {
    const struct {
        int32_t Money;
        int16_t Month, Year, Crime;
        const char* Want;
    } cases[] = {
        {1000000, 1, 1900, 0, "Verdlow - $1000000  JAN 1900   Crime:0"},
        {-250, 6, 1901, -3, "Verdlow - $-250  JUNE 1901   Crime:-3"},
        {INT32_MIN, 12, -32768, 32767, "Verdlow - $-2147483648  DEC -32768   Crime:32767"},
        {0, 13, 1900, 5, "Verdlow - $0   1900   Crime:5"},  // no month name
    };
    for (const auto& k : cases) {
        Money = k.Money;
        Month = k.Month;
        Year = k.Year;
        Crime = k.Crime;
        EXPECT_EQ(FrameTitle(), k.Want);
    }
}

}  // namespace

TEST_F(Frame, FlagsOnlyTheRowsAFrameChanged) {
    OnMainDrawTimer();
    std::fill(ScreenRowsChanged.begin(), ScreenRowsChanged.end(), 0);
    OnMainDrawTimer();  // nothing moved: the view is already right
    EXPECT_EQ(std::count(ScreenRowsChanged.begin(), ScreenRowsChanged.end(), 1), 0);

    Map(20, 5).Kind = 34;  // a bush-tree on row 5 of the map
    RenderTiles();
    OnMainDrawTimer();
    for (int y = 0; y < ScreenH; ++y) {
        const bool inCell = y >= 5 * CellPx && y < 6 * CellPx;
        if (!inCell) {
            EXPECT_EQ(ScreenRowsChanged[y], 0) << y;
        }
    }
    EXPECT_GT(std::count(ScreenRowsChanged.begin(), ScreenRowsChanged.end(), 1), 0);
    EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[Season])));
}

TEST_F(Frame, WhatTheCursorAndBirdsDrewIsGoneOnceTheyAre) {
    Season = 3;
    Month = 7;
    uint32_t clock = 0;
    Platform.TimeGetTime = [&clock] { return clock; };
    SpawnBird();
    SpawnBird();
    CursorHidden = 0;
    CursorSize = 2;
    for (int i = 0; i < 40; ++i) {
        MouseX = static_cast<float>(i * 9 % 377);
        MouseY = static_cast<float>(i * 7 % 325);
        clock += 50;
        OnMainDrawTimer();
    }
    CursorHidden = FlagTrue;
    for (Bird& b : Birds) b.Active = BirdActive::Idle;
    OnMainDrawTimer();
    EXPECT_TRUE(SameSurface(pbSCREEN, Composite(GFX::Turf[3])));
    EXPECT_TRUE(SameSurface(Buffer2, Composite(GFX::Turf[3])));
}

// Every frame, literally: land into Buffer2, AND the mask layer, OR the colour
// layer, the cursor, the birds, then all of Buffer2 onto pbSCREEN. The frame
// at rest touches only what moved; after every single frame the view and the
// rows it flags must give exactly that picture, while the cursor and birds
// move, across a redraw of the tiles and a turn of the season.
TEST_F(Frame, EveryFrameShowsWhatTheLiteralStepsDraw) {
    Season = 3;
    Month = 7;
    uint32_t clock = 0;
    Platform.TimeGetTime = [&clock] { return clock; };
    SpawnBird();
    SpawnBird();
    SpawnBird();
    CursorHidden = 0;
    CursorSize = 1;
    CursorState = 2;
    CursorPhase = 2;

    // What a window that repaints only the flagged rows would show.
    OnMainDrawTimer();
    Surface shown = pbSCREEN;
    std::fill(ScreenRowsChanged.begin(), ScreenRowsChanged.end(), 0);

    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 20) {
            Map(20, 5).Kind = 34;
            Map(2, 20).Kind = 23;
            RenderTiles();
        }
        if (frame == 30) Month = 10;  // the title turns the season, the land follows
        if (frame == 40) CursorSize = 2;
        if (frame == 45) Birds[0].Active = BirdActive::Idle;
        if (frame == 50) CursorHidden = FlagTrue;
        MouseX = static_cast<float>((frame * 11) % 377);
        MouseY = static_cast<float>((frame * 7 + 30) % 325);
        clock += 50;

        // The literal steps, on copies of everything a frame changes.
        const Surface backBefore = Buffer2;
        Bird birdsBefore[BirdCount];
        std::copy(std::begin(Birds), std::end(Birds), birdsBefore);
        std::vector<Surface> masksBefore(std::begin(BirdMask), std::end(BirdMask));
        const int16_t season = Season;
        Buffer2 = GFX::Turf[season];
        BitBlt(Buffer2, 0, 0, Buffer2.W, Buffer2.H, BGPB2, 0, 0, SRCAND);
        BitBlt(Buffer2, 0, 0, Buffer2.W, Buffer2.H, BGPB, 0, 0, SRCPAINT);
        if (CursorHidden != FlagTrue)
            DrawCursor(FloorI16(MouseX), FloorI16(MouseY), Buffer2, CursorState, CursorPhase,
                       CursorSize);
        StepBirds();
        const Surface want = Buffer2;
        Buffer2 = backBefore;
        std::copy(std::begin(birdsBefore), std::end(birdsBefore), std::begin(Birds));
        std::copy(masksBefore.begin(), masksBefore.end(), std::begin(BirdMask));

        OnMainDrawTimer();
        ASSERT_TRUE(SameSurface(pbSCREEN, want)) << "frame " << frame;
        for (int y = 0; y < pbSCREEN.H; ++y) {
            const auto from = pbSCREEN.Px.begin() + y * pbSCREEN.W;
            const auto to = shown.Px.begin() + y * shown.W;
            if (!std::equal(from, from + pbSCREEN.W, to)) {
                ASSERT_EQ(ScreenRowsChanged[y], 1) << "frame " << frame << " row " << y;
            }
            if (ScreenRowsChanged[y] != 0) std::copy(from, from + pbSCREEN.W, to);
            ScreenRowsChanged[y] = 0;
        }
        ASSERT_TRUE(SameSurface(shown, want)) << "frame " << frame;
    }
    EXPECT_EQ(Season, 4);
}

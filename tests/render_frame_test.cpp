#include <gtest/gtest.h>

#include <climits>

#include "core/state.h"
#include "render/cursor.h"
#include "render/frame.h"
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

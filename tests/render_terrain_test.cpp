#include <gtest/gtest.h>

#include <vector>

#include "core/numbers.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/startup.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "render/terrain.h"
#include "tests/fixtures.h"
#include "tests/render_fixtures.h"

namespace {

// Every swatch pixel is the colour that its own draw picks, and the pass takes
// 14 x 14 draws per swatch although only 13 x 13 pixels exist.
TEST(Terrain, SwatchesFollowTheirDrawsAndTakeExactly9408) {
    const uint32_t colours[4][4] = {
        {ButtonFace, 0xFFFFFF, 0xE0E0E0, 0xFFFFC0},
        {ButtonFace, 0x8080FF, 0x008000, 0x00C000},
        {ButtonFace, 0x00C000, 0x008000, 0x004000},
        {ButtonFace, 0x0077B2, 0x009DD5, 0x005BBD},
    };
    CreateSurfaces();
    ResetRandom();
    std::vector<double> draws(9409);
    for (double& u : draws) u = U();

    ResetRandom();
    GenerateTURF();
    EXPECT_EQ(U(), draws[9408]) << "the pass took another number of draws";

    int background = 0;
    for (int s = 1; s <= 4; ++s)
        for (int k = 0; k < 12; ++k) {
            const Surface& swatch = TurfSwatches(s)[k];
            ASSERT_EQ(swatch.W, 13);
            ASSERT_EQ(swatch.H, 13);
            for (int x = 0; x < 13; ++x)
                for (int y = 0; y < 13; ++y) {
                    const double u = draws[((s - 1) * 12 + k) * 196 + x * 14 + y];
                    const int a = static_cast<int>(u * 3 + 0.5);
                    ASSERT_EQ(swatch.At(x, y), colours[s - 1][a])
                        << "season " << s << " swatch " << k << " at " << x << "," << y;
                    background += a == 0;
                }
        }
    // About one pixel in six keeps the background.
    EXPECT_NEAR(background / (48.0 * 169), 1.0 / 6, 0.02);
}

TEST(Terrain, SeasonImagesTileEachCellWithItsSwatch) {
    CreateSurfaces();
    ResetRandom();
    GenerateTURF();
    for (int c = 0; c < MapCols; ++c)
        for (int r = 0; r < MapRows; ++r)
            Map(c, r).TurfIndex = static_cast<int16_t>((c * 3 + r) % 9);
    // Values only a damaged map holds: those cells are left as they were.
    Map(2, 2).TurfIndex = -1;
    Map(3, 3).TurfIndex = 12;
    Map(4, 4).TurfIndex = 32767;
    ComposeTurf();
    const Surface white = MakeSurface(13, 13, White);
    for (int s = 1; s <= 4; ++s)
        for (int c = 0; c < MapCols; ++c)
            for (int r = 0; r < MapRows; ++r) {
                const int t = Map(c, r).TurfIndex;
                const Surface& want = t >= 0 && t <= 8 ? TurfSwatches(s)[t] : white;
                ASSERT_TRUE(AreaShows(GFX::Turf[s], 13 * c, 13 * r, 13, 13, want))
                    << "season " << s << " cell " << c << "," << r;
            }
}

// The land comes from the first fresh map of a run, so it is the same at every
// start, whatever city the save file brings.
TEST(Terrain, LandIsTheSameAtEveryStart) {
    TempDir dir;
    FreshStart(dir);
    Surface first[5];
    for (int s = 1; s <= 4; ++s) first[s] = GFX::Turf[s];

    // The land is that of the first fresh map, not of the city played.
    ResetRandom();
    NewCity();
    for (int c = 0; c < MapCols; ++c)
        for (int r = 0; r < MapRows; ++r)
            ASSERT_TRUE(
                AreaShows(first[2], 13 * c, 13 * r, 13, 13, TurfSwatches(2)[Map(c, r).TurfIndex]));

    // A saved city with other turf numbers changes nothing of it.
    for (int c = 0; c < MapCols; ++c)
        for (int r = 0; r < MapRows; ++r) Map(c, r).TurfIndex = 11;
    ASSERT_TRUE(SaveCity());
    FreshStart(dir);
    EXPECT_EQ(Map(0, 0).TurfIndex, 11) << "the saved city was not loaded";
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(SameSurface(GFX::Turf[s], first[s])) << "season " << s;
}

}  // namespace

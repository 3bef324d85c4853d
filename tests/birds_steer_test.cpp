#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "birds/birds.h"
#include "birds/rotate.h"
#include "core/platform.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "tests/fixtures.h"

namespace {

struct BirdSteer : ::testing::Test {
    TempDir dir;
    uint32_t clock = 100000;

    void SetUp() override {
        FreshStart(dir);
        Platform.TimeGetTime = [this] { return clock; };
    }
    void TearDown() override { ResetPlatformHooks(); }
};

struct Flight {
    int16_t X, Y, Heading, Speed, TargetX, TargetY;
    BirdBehaviour Behaviour = BirdBehaviour::Solitary;
};

Bird Flying(const Flight& f, int32_t spawnTime = 100000) {
    Bird b;
    b.Active = BirdActive::Flying;
    b.X = b.StartX = f.X;
    b.Y = b.StartY = f.Y;
    b.Heading = f.Heading;
    b.Speed = f.Speed;
    b.TargetX = f.TargetX;
    b.TargetY = f.TargetY;
    b.Behaviour = f.Behaviour;
    b.Frame = 1;
    b.SpawnTime = spawnTime;
    return b;
}

}  // namespace

TEST_F(BirdSteer, BirdOutsideTheMarginRetiresOnlyAfterItsTimeToComeIn) {
    const uint32_t nearWrap = 0xFFFFF000u;
    const struct {
        int16_t X, Y;
        uint32_t Spawn, Now;
        bool Retired;
    } cases[] = {
        {100, -20, 0, 4000, false},  // just spawned above the view
        {100, -20, 0, 4001, true},
        {100, 100, 0, 1000000, false},  // inside, however old
        {-10, 100, 0, 5000, false},     // the margin still counts as inside
        {-11, 100, 0, 5000, true},
        {100, -10, 0, 5000, false},
        {100, -11, 0, 5000, true},
        {387, 100, 0, 5000, false},
        {388, 100, 0, 5000, true},
        {100, 335, 0, 5000, false},
        {100, 336, 0, 5000, true},
        {100, -20, nearWrap, nearWrap + 4000, false},  // the clock wraps in between
        {100, -20, nearWrap, nearWrap + 4001, true},
    };
    for (const auto& c : cases) {
        for (Bird& b : Birds) b = Bird{};
        const int32_t spawn = static_cast<int32_t>(c.Spawn);
        Birds[0] = Flying({c.X, c.Y, 0, 1, 100, 200}, spawn);
        clock = c.Now;
        StepBirds();
        const Bird& b = Birds[0];
        ASSERT_EQ(b.Active, c.Retired ? BirdActive::Idle : BirdActive::Flying)
            << c.X << "," << c.Y << " aged " << c.Now - c.Spawn;
        if (c.Retired) {
            // The reset slot still went through the step: parked, unmoved,
            // its wings advanced.
            EXPECT_EQ(b.X, -32);
            EXPECT_EQ(b.Y, -32);
            EXPECT_EQ(b.Speed, 0);
            EXPECT_EQ(b.Heading, 0);
            EXPECT_EQ(b.Frame, 2);
            EXPECT_EQ(b.SpawnTime, spawn);
        }
    }
}

TEST_F(BirdSteer, HeadingWrapsAroundAtBothEnds) {
    const struct {
        int16_t Heading, TargetX;
        int16_t WantHeading, WantX, WantY;
    } cases[] = {
        {35, 100, 0, 100, 102},  // target straight below: turn +1 from 35
        {0, 60, 35, 100, 102},   // target below and to the left: turn -1 from 0
    };
    for (const auto& c : cases) {
        for (Bird& b : Birds) b = Bird{};
        Birds[0] = Flying({100, 100, c.Heading, 2, c.TargetX, 300});
        StepBirds();
        EXPECT_EQ(Birds[0].Heading, c.WantHeading) << c.Heading;
        EXPECT_EQ(Birds[0].X, c.WantX) << c.Heading;
        EXPECT_EQ(Birds[0].Y, c.WantY) << c.Heading;
    }
}

TEST_F(BirdSteer, WorkingValuesAreSharedAcrossTheBirdsOfOneCall) {
    const struct {
        const char* Name;
        Flight First, Second;
        int16_t WantHeading1, WantHeading2, WantSpeed2;
        bool SameAlone;  // whether the second bird, flying alone, would do the same
    } cases[] = {
        // The second bird's candidates are all farther from its target than the
        // first bird's best, so it turns by the first one's choice (+1), not its own (-1).
        {"far bird takes the earlier choice",
         {100, 100, 0, 2, 105, 110},
         {200, 200, 10, 2, 400, 210},
         1,
         11,
         2,
         false},
        // Its own choice when one of its candidates is strictly nearer.
        {"near bird chooses for itself",
         {200, 200, 10, 2, 400, 210},
         {100, 100, 0, 2, 105, 110},
         9,
         1,
         2,
         true},
        // Equal distance, different candidate: the earlier bird keeps the choice.
        {"a tie keeps the earlier choice",
         {100, 100, 0, 2, 117, 198},
         {101, 100, 1, 2, 118, 198},
         1,
         2,
         2,
         false},
        // A flocker near the second bird leaves a flock distance that sends the
        // solitary second bird after it: speed 2, turning by the flocker's choice.
        {"a solitary bird follows the flocker's choice",
         {100, 100, 0, 1, 100, 1000, BirdBehaviour::Flocking},
         {103, 106, 18, 1, 103, 0},
         1,
         19,
         2,
         false},
        // The flocker is exactly 10 from the second bird and 20 from its
        // target: half is near enough, so both take the flock branch.
        // The second bird sits straight behind the flocker: its two turning
        // candidates lie equally near, and the first of them keeps the choice.
        {"a flock tie keeps the earlier candidate",
         {100, 100, 0, 1, 100, 1000, BirdBehaviour::Flocking},
         {100, 90, 18, 2, 100, -20},
         1,
         19,
         2,
         false},
        // The second bird at (200, 0) and the idle slots at (0, 0) lie equally
        // near the flocker's two turns: the lower slot, nearer its right turn, wins.
        {"equally near neighbours: the lower slot keeps the choice",
         {100, 100, 18, 1, 100, 1000, BirdBehaviour::Flocking},
         {200, 0, 18, 2, 200, -20},
         17,
         18,
         2,
         true},
        {"a flock distance of exactly half the target distance flocks",
         {100, 100, 0, 1, 100, 121, BirdBehaviour::Flocking},
         {100, 111, 0, 1, 100, 1000},
         0,
         0,
         2,
         false},
    };
    for (const auto& c : cases) {
        for (Bird& b : Birds) b = Bird{};
        Birds[0] = Flying(c.First);
        Birds[1] = Flying(c.Second);
        StepBirds();
        EXPECT_EQ(Birds[0].Heading, c.WantHeading1) << c.Name;
        EXPECT_EQ(Birds[1].Heading, c.WantHeading2) << c.Name;
        EXPECT_EQ(Birds[1].Speed, c.WantSpeed2) << c.Name;

        for (Bird& b : Birds) b = Bird{};
        Birds[1] = Flying(c.Second);
        StepBirds();
        const bool same = Birds[1].Heading == c.WantHeading2 && Birds[1].Speed == c.WantSpeed2;
        EXPECT_EQ(same, c.SameAlone) << c.Name;
    }
}

// One flight, step by step: a solitary bird, a flocker, and a solitary bird
// that the flocker's distances pull into the flock branch. The places were
// worked out apart from the code, from single-precision candidates, strict
// comparisons and ties to even.
TEST_F(BirdSteer, OneFlightGivesExactlyThesePlaces) {
    for (Bird& b : Birds) b = Bird{};
    Birds[0] = Flying({50, 40, 0, 1, 300, 200});
    Birds[1] = Flying({120, 60, 9, 1, 10, 300, BirdBehaviour::Flocking});
    Birds[2] = Flying({200, 250, 18, 2, 200, -20});
    const struct {
        int Step;
        int16_t Want[3][4];  // X, Y, Heading, Speed of birds 0..2
    } checks[] = {
        {5, {{52, 45, 5, 1}, {129, 55, 14, 2}, {195, 241, 23, 2}}},
        {10, {{57, 46, 6, 1}, {131, 45, 19, 2}, {185, 239, 28, 2}}},
        {20, {{67, 46, 6, 1}, {114, 36, 28, 2}, {176, 256, 1, 2}}},
        {40, {{87, 51, 5, 1}, {79, 55, 35, 2}, {195, 291, 8, 2}}},
    };
    int step = 0;
    for (const auto& c : checks) {
        while (step < c.Step) {
            StepBirds();
            ++step;
        }
        for (int i = 0; i < 3; ++i) {
            const Bird& b = Birds[i];
            const int16_t got[4] = {b.X, b.Y, b.Heading, b.Speed};
            EXPECT_TRUE(std::equal(got, got + 4, c.Want[i]))
                << "bird " << i << " after " << step << " steps: " << got[0] << "," << got[1]
                << " heading " << got[2] << " speed " << got[3];
        }
    }
}

TEST_F(BirdSteer, BirdsDrawThroughTheirOwnMaskAsBlackSilhouettes) {
    constexpr uint32_t Land = 0x3C7A5E;
    Buffer2 = MakeSurface(377, 325, Land);
    const Surface white = MakeSurface(29, 29, White);

    StepBirds();  // nobody flying: nothing drawn
    EXPECT_EQ(Buffer2.Px, MakeSurface(377, 325, Land).Px);

    // Speed 0 at its own target: it stays put, heading 9, and only flaps.
    Birds[3] = Flying({100, 80, 9, 0, 100, 80});
    Surface expectedMask = white;
    const Surface* wings[] = {&GFX::BirdM1, &GFX::BirdM2, &GFX::BirdM3, &GFX::BirdM2, &GFX::BirdM1};
    for (const Surface* sprite : wings) {
        const int16_t frame = Birds[3].Frame;
        Buffer2 = MakeSurface(377, 325, Land);
        StepBirds();
        RotateSprite(*sprite, expectedMask, HeadingAngle(9));
        ASSERT_EQ(BirdMask[3].Px, expectedMask.Px) << "frame " << frame;
        for (int y = 0; y < 325; ++y) {
            for (int x = 0; x < 377; ++x) {
                const bool inBox = x >= 100 && x < 129 && y >= 80 && y < 109;
                const uint32_t want = inBox ? (Land & expectedMask.At(x - 100, y - 80)) : Land;
                ASSERT_EQ(Buffer2.At(x, y), want) << x << "," << y;
            }
        }
        EXPECT_EQ(Birds[3].Frame, frame == 4 ? 1 : frame + 1);
    }
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(BirdMask[i].Px, white.Px) << i;

    // A frame outside 1..4 draws nothing and still counts on.
    Birds[3].Frame = 7;
    Buffer2 = MakeSurface(377, 325, Land);
    StepBirds();
    EXPECT_EQ(Birds[3].Frame, 8);
    EXPECT_EQ(BirdMask[3].Px, expectedMask.Px);
    EXPECT_EQ(Buffer2.Px, MakeSurface(377, 325, Land).Px);
}

TEST_F(BirdSteer, DamagedSlotsStayWithinBounds) {
    constexpr int16_t Lo = std::numeric_limits<int16_t>::min();
    constexpr int16_t Hi = std::numeric_limits<int16_t>::max();
    Birds[0] = Flying({Hi, Hi, Hi, Hi, Lo, Lo, BirdBehaviour::Flocking});
    Birds[1] = Flying({Lo, Lo, Lo, Lo, Hi, Hi});
    Birds[2] = Flying({100, 100, 40, 2, 0, 0, BirdBehaviour::Flocking});
    Birds[2].Frame = Hi;
    Birds[3] = Flying({100, 100, -1, 2, 0, 0});
    Birds[3].Active = static_cast<BirdActive>(5);  // neither idle nor the flying flag
    for (int step = 0; step < 3; ++step) StepBirds();
    for (const Bird& b : Birds) {
        EXPECT_GE(b.Heading, 0);
        EXPECT_LE(b.Heading, 35);
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "birds/birds.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/state.h"
#include "tests/fixtures.h"

namespace {

struct BirdFlock : ::testing::Test {
    TempDir dir;
    uint32_t clock = 5000;

    void SetUp() override {
        FreshStart(dir);
        Platform.TimeGetTime = [this] { return clock; };
    }
    void TearDown() override { ResetPlatformHooks(); }

    static Bird Flier(int16_t marker) {
        Bird b;
        b.Active = BirdActive::Flying;
        b.X = b.StartX = marker;
        b.Y = b.StartY = static_cast<int16_t>(marker + 1);
        b.TargetX = b.TargetY = 1;
        b.Heading = 7;
        b.Speed = 2;
        b.Frame = 3;
        b.SpawnTime = 77;
        b.Behaviour = BirdBehaviour::Solitary;
        return b;
    }
    // A bird as a spawn at `clock` leaves it, before any frame moves it.
    Bird Spawned(int16_t startX, int16_t startY, int16_t targetX, int16_t targetY, int16_t speed,
                 bool flocks) const {
        Bird b;
        b.Active = BirdActive::Flying;
        b.X = b.StartX = startX;
        b.Y = b.StartY = startY;
        b.TargetX = targetX;
        b.TargetY = targetY;
        b.Speed = speed;
        b.Frame = 1;
        b.SpawnTime = static_cast<int32_t>(clock);
        b.Behaviour = flocks ? BirdBehaviour::Flocking : BirdBehaviour::Solitary;
        return b;
    }
    static void ClearFlock() {
        for (Bird& b : Birds) b = Bird{};
    }
    static bool AnyActive() {
        return std::any_of(std::begin(Birds), std::end(Birds),
                           [](const Bird& b) { return b.Active != BirdActive::Idle; });
    }
};

// Which row of the edge tables a spawn's or a retarget's target came from.
enum class Edge { Left, Right, Bottom, RightInset, Top, None };

Edge TargetEdge(const Bird& b) {
    const auto in = [](int v, int hi) { return v >= 0 && v <= hi; };
    if (b.TargetX == -20 && in(b.TargetY, 325)) return Edge::Left;
    if (b.TargetX == 377 && in(b.TargetY, 325)) return Edge::Right;
    if (b.TargetX == 350 && in(b.TargetY, 377)) return Edge::RightInset;
    if (b.TargetY == 377 && in(b.TargetX, 325)) return Edge::Bottom;
    if (b.TargetY == -20 && in(b.TargetX, 325)) return Edge::Top;
    return Edge::None;
}

}  // namespace

TEST_F(BirdFlock, SpawnTakesTheLowestIdleSlotAndStandsOnItsSpawnPoint) {
    Birds[0] = Flier(10);
    Birds[2] = Flier(30);
    clock = 123456;
    SpawnBird();
    const Bird& b = Birds[1];
    EXPECT_EQ(b.Active, BirdActive::Flying);
    EXPECT_TRUE(b.Speed == 1 || b.Speed == 2) << b.Speed;
    EXPECT_EQ(b.Heading, 0);
    EXPECT_EQ(b.Frame, 1);
    EXPECT_EQ(b.X, b.StartX);
    EXPECT_EQ(b.Y, b.StartY);
    EXPECT_EQ(b.SpawnTime, 123456);
    EXPECT_TRUE(b.Behaviour == BirdBehaviour::Flocking || b.Behaviour == BirdBehaviour::Solitary)
        << static_cast<int32_t>(b.Behaviour);
    EXPECT_EQ(Birds[0], Flier(10));
    EXPECT_EQ(Birds[2], Flier(30));
    EXPECT_EQ(Birds[3], Bird{});

    // The clock's bits are kept as they are, even past 2^31.
    clock = 0xFFFFFF00u;
    SpawnBird();
    EXPECT_EQ(Birds[3].SpawnTime, -256);
}

TEST_F(BirdFlock, FullFlockSpawnsNothingAndDrawsNothing) {
    for (int16_t i = 0; i < BirdCount; ++i) Birds[i] = Flier(i);
    ResetRandom();
    SpawnBird();
    const double next = U();
    ResetRandom();
    EXPECT_EQ(next, U());
    for (int16_t i = 0; i < BirdCount; ++i) EXPECT_EQ(Birds[i], Flier(i));
}

TEST_F(BirdFlock, SpawnsStartOnTheTopOrLeftEdgeWithTheirSidesTargets) {
    int counts[6] = {};
    int flockers = 0, fast = 0;
    const int spawns = 3000;
    for (int n = 0; n < spawns; ++n) {
        ResetBird(0);
        SpawnBird();
        const Bird& b = Birds[0];
        const Edge target = TargetEdge(b);
        if (b.StartY == -20 && b.StartX >= 0 && b.StartX <= 325) {
            ASSERT_TRUE(target == Edge::Left || target == Edge::Right || target == Edge::Bottom)
                << b.TargetX << "," << b.TargetY;
        } else {
            ASSERT_TRUE(b.StartX == -20 && b.StartY >= 0 && b.StartY <= 377)
                << b.StartX << "," << b.StartY;
            ASSERT_TRUE(target == Edge::RightInset || target == Edge::Bottom)
                << b.TargetX << "," << b.TargetY;
        }
        ++counts[static_cast<int>(target)];
        flockers += b.Behaviour == BirdBehaviour::Flocking;
        fast += b.Speed == 2;
    }
    // Sides 0, 3 and 6 (to the left edge) come up one time in three.
    EXPECT_NEAR(counts[static_cast<int>(Edge::Left)], spawns / 3, spawns / 20);
    EXPECT_GT(counts[static_cast<int>(Edge::Right)], 0);
    EXPECT_GT(counts[static_cast<int>(Edge::RightInset)], 0);
    EXPECT_NEAR(flockers, spawns / 4, spawns / 20);
    EXPECT_NEAR(fast, spawns / 2, spawns / 20);
}

// One seed, every draw in its place: the reseed from U * 255, the side, the
// table's random entries left to right, the speed, then the behaviour draw.
// Worked out apart from the code, from the generator's definition.
TEST_F(BirdFlock, OneSeedSpawnsExactlyTheseBirds) {
    ResetRandom();
    for (int i = 0; i < 3; ++i) SpawnBird();
    EXPECT_EQ(Birds[0], Spawned(307, -20, -20, 256, 1, true));  // side 6, r = 18
    EXPECT_EQ(Birds[1], Spawned(-20, 165, 16, 377, 1, false));  // side 5, r = 78
    EXPECT_EQ(Birds[2], Spawned(-20, 31, 350, 162, 2, true));   // side 4, r = 10
    EXPECT_EQ(Birds[3], Bird{});
}

// Ticks from one seed: spawn (outside winter), the retarget draw r, the
// retarget's own draws, then the next interval.
TEST_F(BirdFlock, OneSeedTicksExactlyThus) {
    int pumps = 0;
    Platform.PumpEvents = [&] {
        ++pumps;
        return true;
    };
    const auto tick = [&](int wantPumps, int wantInterval) {
        pumps = 0;
        OnBirdTimer();
        EXPECT_EQ(pumps, wantPumps);
        EXPECT_EQ(BirdTimerInterval, wantInterval);
    };

    Season = 3;
    ResetRandom();
    tick(14, 1646);  // r = 51: 14 passes to find slot 0, sent to side 5
    tick(0, 929);    // r = 19
    tick(1, 1057);   // r = 63: slot 1 at once, side 4
    tick(1, 509);    // r = 66: slot 3, side 2
    EXPECT_EQ(Birds[0], Spawned(307, -20, 161, 377, 1, false));
    EXPECT_EQ(Birds[1], Spawned(48, -20, 350, 280, 1, true));
    EXPECT_EQ(Birds[2], Spawned(-20, 298, 161, 377, 2, true));
    EXPECT_EQ(Birds[3], Spawned(-20, 217, 377, 208, 1, true));
    EXPECT_EQ(Birds[4], Bird{});

    ClearFlock();
    Season = 1;
    ResetRandom();
    tick(0, 876);   // r = 33
    tick(64, 673);  // r = 77: spawns on pass 50 and finds that bird on pass 64
    tick(0, 431);   // r = 35
    EXPECT_EQ(Birds[0], Spawned(-20, 192, 350, 1, 2, true));
    for (int i = 1; i < BirdCount; ++i) EXPECT_EQ(Birds[i], Bird{}) << i;
}

// Seeds whose deciding draw r = round(U * 100) lands one below or exactly on
// its threshold, found apart from the code, from the generator's definition.
TEST_F(BirdFlock, ADrawOnTheThresholdFallsOnItsSide) {
    const auto flyAll = [] {
        for (int16_t i = 0; i < BirdCount; ++i) Birds[i] = Flier(i);
    };
    int pumps = 0;
    Platform.PumpEvents = [&] {
        ++pumps;
        return true;
    };
    // A tick searches for a bird to retarget from r = 50 on.
    const struct {
        float Seed;
        bool Searches;
    } ticks[] = {{41, false}, {135, true}};  // r = 49, 50
    Season = 1;
    for (const auto& c : ticks) {
        flyAll();
        pumps = 0;
        Reseed(c.Seed);
        OnBirdTimer();
        EXPECT_EQ(pumps > 0, c.Searches) << c.Seed;
    }
    // A spawned bird flocks below r = 25, a retargeted one below r = 50.
    const struct {
        bool Spawn;
        float Seed;
        int Slot;
        BirdBehaviour Behaviour;
    } behaviours[] = {
        {true, 211, 0, BirdBehaviour::Flocking},  // r = 24
        {true, 34, 0, BirdBehaviour::Solitary},   // r = 25
        {false, 11, 3, BirdBehaviour::Flocking},  // r = 49
        {false, 72, 1, BirdBehaviour::Solitary},  // r = 50
    };
    for (const auto& c : behaviours) {
        c.Spawn ? ClearFlock() : flyAll();  // fliers start solitary
        Reseed(c.Seed);
        c.Spawn ? SpawnBird() : RetargetBird();
        EXPECT_EQ(Birds[c.Slot].Behaviour, c.Behaviour) << c.Seed;
    }
}

TEST_F(BirdFlock, ResetParksTheSlotAndKeepsItsSpawnTime) {
    Birds[4] = Flier(40);
    ResetBird(4);
    Bird want;
    want.X = want.Y = want.StartX = want.StartY = want.TargetX = want.TargetY = -32;
    want.Frame = 1;
    want.SpawnTime = 77;
    EXPECT_EQ(Birds[4], want);

    Birds[0] = Flier(1);
    ResetBird(-1);
    ResetBird(6);
    EXPECT_EQ(Birds[0], Flier(1));
}

TEST_F(BirdFlock, TicksSpawnOutsideWinterAndInWinterOnlyThroughTheFiftiethPass) {
    int pumps = 0;
    Platform.PumpEvents = [&] {
        ++pumps;
        return true;
    };
    bool sawLongSearch = false;
    for (int16_t season : {1, 3}) {
        Season = season;
        for (int n = 0; n < 200; ++n) {
            ClearFlock();
            pumps = 0;
            OnBirdTimer();
            ASSERT_GE(BirdTimerInterval, 250);
            ASSERT_LE(BirdTimerInterval, 2000);
            if (season == 1) {
                ASSERT_EQ(AnyActive(), pumps >= 50) << pumps;
                sawLongSearch |= pumps >= 50;
            } else {
                ASSERT_EQ(Birds[0].Active, BirdActive::Flying);
            }
        }
    }
    EXPECT_TRUE(sawLongSearch);
}

TEST_F(BirdFlock, WinterRetargetSpawnsOnTheFiftiethPassAndTakesOnlyAFlyingBird) {
    Season = 1;
    for (int seed = 0; seed < 20; ++seed) {
        ClearFlock();
        Birds[2] = Flier(20);
        std::vector<BirdActive> slot0AtPump;
        Platform.PumpEvents = [&] {
            // A frame between two passes retires the only bird in flight.
            if (slot0AtPump.empty()) ResetBird(2);
            slot0AtPump.push_back(Birds[0].Active);
            return true;
        };
        Reseed(static_cast<float>(seed));
        RetargetBird();

        ASSERT_GE(slot0AtPump.size(), 50u);
        for (size_t pass = 0; pass < slot0AtPump.size(); ++pass)
            EXPECT_EQ(slot0AtPump[pass], pass < 50 ? BirdActive::Idle : BirdActive::Flying)
                << "pump " << pass + 1;
        EXPECT_EQ(Birds[0].Active, BirdActive::Flying);
        EXPECT_EQ(Birds[2].TargetX, -32);  // retired, never retargeted
        EXPECT_EQ(Birds[2].Behaviour, BirdBehaviour::None);
        for (int i : {1, 3, 4, 5}) EXPECT_EQ(Birds[i], Bird{}) << i;
    }
}

TEST_F(BirdFlock, RetargetChangesOnlyTargetAndBehaviourOfAFlyingBird) {
    int pumps = 0;
    Platform.PumpEvents = [&] {
        ++pumps;
        return true;
    };
    int edges[6] = {};
    int flockers = 0;
    const int runs = 600;
    for (int n = 0; n < runs; ++n) {
        ClearFlock();
        Birds[1] = Flier(10);
        Birds[4] = Flier(40);
        pumps = 0;
        RetargetBird();
        ASSERT_LT(pumps, 50);  // two flying birds are found long before a spawn
        const int changed = Birds[1] == Flier(10) ? 4 : 1;
        const Bird before = Flier(static_cast<int16_t>(changed * 10));
        Bird after = Birds[changed];
        ++edges[static_cast<int>(TargetEdge(after))];
        flockers += after.Behaviour == BirdBehaviour::Flocking;
        ASSERT_TRUE(after.Behaviour == BirdBehaviour::Flocking ||
                    after.Behaviour == BirdBehaviour::Solitary);
        after.TargetX = before.TargetX;
        after.TargetY = before.TargetY;
        after.Behaviour = before.Behaviour;
        ASSERT_EQ(after, before);
        ASSERT_EQ(Birds[5 - changed], Flier(static_cast<int16_t>((5 - changed) * 10)));
        for (int i : {0, 2, 3, 5}) ASSERT_EQ(Birds[i], Bird{});
    }
    EXPECT_EQ(edges[static_cast<int>(Edge::None)], 0);
    EXPECT_EQ(edges[static_cast<int>(Edge::Left)], 0);
    EXPECT_NEAR(edges[static_cast<int>(Edge::Top)], runs / 3, runs / 10);
    EXPECT_GT(edges[static_cast<int>(Edge::Right)], 0);
    EXPECT_GT(edges[static_cast<int>(Edge::RightInset)], 0);
    EXPECT_GT(edges[static_cast<int>(Edge::Bottom)], 0);
    EXPECT_NEAR(flockers, runs / 2, runs / 10);
}

TEST_F(BirdFlock, RetargetStopsAtOnceWhenTheProgramEnds) {
    int pumps = 0;
    Platform.PumpEvents = [&] { return ++pumps < 3; };
    RetargetBird();
    EXPECT_EQ(pumps, 3);
    EXPECT_FALSE(AnyActive());

    // The next one searches normally.
    Platform.PumpEvents = [] { return true; };
    RetargetBird();
    EXPECT_EQ(Birds[0].Active, BirdActive::Flying);
}

TEST_F(BirdFlock, ATickInsideTheSearchDoesNotStartASecondOne) {
    Season = 3;
    int depth = 0, deepest = 0, pumps = 0;
    Platform.PumpEvents = [&] {
        ++pumps;
        deepest = std::max(deepest, ++depth);
        OnBirdTimer();
        RetargetBird();
        --depth;
        return true;
    };
    RetargetBird();
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(pumps, 1);
    EXPECT_EQ(Birds[0].Active, BirdActive::Flying);  // the inner tick still spawned
    EXPECT_GE(BirdTimerInterval, 250);
    EXPECT_LE(BirdTimerInterval, 2000);
}

TEST_F(BirdFlock, SearchEndsWhenNoBirdIsLeftToRetargetAfterTheSpawnPass) {
    // Frames between the passes retire every bird, the spawned one included.
    int pumps = 0;
    Platform.PumpEvents = [&] {
        ++pumps;
        for (int16_t i = 0; i < BirdCount; ++i) ResetBird(i);
        return true;
    };
    RetargetBird();
    EXPECT_GE(pumps, 50);
    EXPECT_LE(pumps, 51);
}

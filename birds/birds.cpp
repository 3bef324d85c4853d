#include "birds/birds.h"

#include <cmath>

#include "birds/rotate.h"
#include "core/numbers.h"
#include "core/platform.h"
#include "core/state.h"
#include "render/sprites.h"
#include "render/surfaces.h"

Bird Birds[BirdCount];
float SinTable[360];
float CosTable[36];
int BirdTimerInterval = 500;

namespace {

constexpr int HeadingSteps = 36;
constexpr double RadiansPerStep = 0.17453292519943278;
constexpr double RadiansPerDegree = 0.017453292519943278;
constexpr uint32_t TimeToComeIn = 4000;  // ms a new bird has to enter the view
constexpr int Margin = 10;               // pixels beyond the view that still count as inside
constexpr int16_t Parked = -32;          // where a retired slot waits, off the map
constexpr int RetargetSpawnPass = 50;

// One coordinate of an edge table: a fixed value, or round(U * Range).
struct EdgeCoord {
    bool Random;
    int16_t Value;
};
constexpr EdgeCoord Fixed(int16_t v) {
    return {false, v};
}
constexpr EdgeCoord Rnd(int16_t range) {
    return {true, range};
}

int16_t Pick(EdgeCoord c) {
    return c.Random ? RoundI16(U() * c.Value) : c.Value;
}

struct SpawnSide {
    EdgeCoord StartX, StartY, TargetX, TargetY;
};

// By the side drawn as round(U * 6). The numbers are fixed, whatever the size
// of the view.
constexpr SpawnSide SpawnSides[7] = {
    {Rnd(325), Fixed(-20), Fixed(-20), Rnd(325)},  // 0
    {Rnd(325), Fixed(-20), Rnd(325), Fixed(377)},  // 1
    {Rnd(325), Fixed(-20), Fixed(377), Rnd(325)},  // 2
    {Rnd(325), Fixed(-20), Fixed(-20), Rnd(325)},  // 3
    {Fixed(-20), Rnd(377), Fixed(350), Rnd(377)},  // 4
    {Fixed(-20), Rnd(377), Rnd(325), Fixed(377)},  // 5
    {Rnd(325), Fixed(-20), Fixed(-20), Rnd(325)},  // 6
};

struct TargetSide {
    EdgeCoord TargetX, TargetY;
};

constexpr TargetSide RetargetSides[7] = {
    {Rnd(325), Fixed(-20)},  // 0
    {Rnd(325), Fixed(377)},  // 1
    {Fixed(377), Rnd(325)},  // 2
    {Rnd(325), Fixed(-20)},  // 3
    {Fixed(350), Rnd(377)},  // 4
    {Rnd(325), Fixed(377)},  // 5
    {Rnd(325), Fixed(-20)},  // 6
};

// U < 1 keeps round(U * 6) within 0..6.
int16_t DrawSide() {
    return RoundI16(U() * 6);
}

uint32_t Now() {
    return Platform.TimeGetTime ? Platform.TimeGetTime() : 0;
}

// Lets the window handle its pending events once; false when the program is
// ending. The hook is copied first because the pump may replace it while it runs.
bool PumpOnce() {
    const auto pump = Platform.PumpEvents;
    return !pump || pump();
}

bool AnyFlying() {
    for (const Bird& b : Birds)
        if (b.Active == BirdActive::Flying) return true;
    return false;
}

// Set while a retarget is searching; a retarget started from inside its pump
// (a second tick) leaves the choice to the one already running.
bool Retargeting = false;

int WrapHeading(int h) {
    h %= HeadingSteps;
    return h < 0 ? h + HeadingSteps : h;
}
int TurnLeft(int h) {
    return h == HeadingSteps - 1 ? 0 : h + 1;
}
int TurnRight(int h) {
    return h == 0 ? HeadingSteps - 1 : h - 1;
}

// One step along an axis, in single precision as the candidates are kept.
float Along(int16_t pos, int16_t speed, float unit) {
    return static_cast<float>(pos) + static_cast<float>(speed) * unit;
}

float Distance(float px, float py, int16_t x, int16_t y) {
    const double dx = static_cast<double>(px) - x;
    const double dy = static_cast<double>(py) - y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// The wings beat spread, half, folded, half.
const Surface* WingSprite(int16_t frame) {
    switch (frame) {
        case 1:
            return &GFX::BirdM1;
        case 2:
            return &GFX::BirdM2;
        case 3:
            return &GFX::BirdM3;
        case 4:
            return &GFX::BirdM2;
        default:
            return nullptr;
    }
}

}  // namespace

void BuildTrig() {
    for (int h = 0; h < HeadingSteps; ++h) {
        SinTable[h] = static_cast<float>(std::sin(h * RadiansPerStep));
        CosTable[h] = static_cast<float>(std::cos(h * RadiansPerStep));
    }
}

void OnBirdTimer() {
    if (Season != 1) SpawnBird();
    const int16_t r = RoundI16(U() * 100);
    if (r >= 50) RetargetBird();
    BirdTimerInterval = RandomRange(250, 2000);
}

void SpawnBird() {
    int slot = 0;
    while (slot < BirdCount && Birds[slot].Active != BirdActive::Idle) ++slot;
    if (slot == BirdCount) return;
    Bird& b = Birds[slot];

    Reseed(static_cast<float>(U() * 255));
    const SpawnSide& side = SpawnSides[DrawSide()];
    // Separate statements: the draws are taken in this order.
    b.StartX = Pick(side.StartX);
    b.StartY = Pick(side.StartY);
    b.TargetX = Pick(side.TargetX);
    b.TargetY = Pick(side.TargetY);
    b.Speed = RoundI16(U() * 1 + 1);
    b.Active = BirdActive::Flying;
    b.Frame = 1;
    b.Heading = 0;
    b.X = b.StartX;
    b.Y = b.StartY;
    // The clock's 32 bits are kept as they are; ages are taken as differences.
    b.SpawnTime = static_cast<int32_t>(Now());
    b.Behaviour = RoundI16(U() * 100) < 25 ? BirdBehaviour::Flocking : BirdBehaviour::Solitary;
}

void ResetBird(int16_t i) {
    if (i < 0 || i >= BirdCount) return;
    Bird& b = Birds[i];
    b.Active = BirdActive::Idle;
    b.StartX = b.StartY = b.TargetX = b.TargetY = Parked;
    b.X = b.StartX;
    b.Y = b.StartY;
    b.Speed = 0;
    b.Frame = 1;
    b.Heading = 0;
    b.Behaviour = BirdBehaviour::None;
}

void RetargetBird() {
    if (Retargeting) return;
    Retargeting = true;
    struct Done {
        ~Done() { Retargeting = false; }
    } done;

    Reseed(static_cast<float>(U() * 255));
    int passes = 0;
    int a = 0;
    for (;;) {
        if (!PumpOnce()) return;
        a = RoundI16(U() * 5);
        if (passes < RetargetSpawnPass && ++passes == RetargetSpawnPass) SpawnBird();
        if (Birds[a].Active == BirdActive::Flying) break;
        // Past the spawn pass with nobody flying there is nothing to retarget;
        // searching on would spin for as long as the flock stays empty.
        if (passes == RetargetSpawnPass && !AnyFlying()) return;
    }

    Bird& b = Birds[a];
    const TargetSide& side = RetargetSides[DrawSide()];
    b.TargetX = Pick(side.TargetX);
    b.TargetY = Pick(side.TargetY);
    b.Behaviour = RoundI16(U() * 100) < 50 ? BirdBehaviour::Flocking : BirdBehaviour::Solitary;
}

void StepBirds() {
    // Shared by all birds of this call, not reset between them.
    float targetBest = 10000;
    float flockBest = 10000;
    int16_t targetChoice = 0;
    int16_t flockChoice = 0;

    for (int16_t i = 0; i < BirdCount; ++i) {
        Bird& b = Birds[i];
        if (b.Active == BirdActive::Idle) continue;

        const bool inside =
            b.X >= -Margin && b.X <= ScreenW + Margin && b.Y >= -Margin && b.Y <= ScreenH + Margin;
        if (!inside && Now() - static_cast<uint32_t>(b.SpawnTime) > TimeToComeIn) ResetBird(i);

        // Candidates 1..3: keep the heading, turn one step left, one step right.
        const int h = WrapHeading(b.Heading);
        const int headings[3] = {h, TurnLeft(h), TurnRight(h)};
        float px[3], py[3];
        for (int c = 0; c < 3; ++c) {
            px[c] = Along(b.X, b.Speed, SinTable[headings[c]]);
            py[c] = Along(b.Y, b.Speed, CosTable[headings[c]]);
        }
        for (int c = 0; c < 3; ++c) {
            const float d = Distance(px[c], py[c], b.TargetX, b.TargetY);
            if (d < targetBest) {
                targetBest = d;
                targetChoice = static_cast<int16_t>(c + 1);
            }
        }
        if (b.Behaviour == BirdBehaviour::Flocking) {
            // Idle slots count too: they sit at (0, 0) or parked off the map.
            for (int j = 0; j < BirdCount; ++j) {
                if (j == i) continue;
                for (int c = 0; c < 3; ++c) {
                    const float d = Distance(px[c], py[c], Birds[j].X, Birds[j].Y);
                    if (d < flockBest) {
                        flockBest = d;
                        flockChoice = static_cast<int16_t>(c + 1);
                    }
                }
            }
        }

        int16_t choice = targetChoice;
        if (flockBest <= targetBest / 2) {
            b.Speed = 2;
            choice = flockChoice;
        }
        const int heading = choice == 2 ? TurnLeft(h) : choice == 3 ? TurnRight(h) : h;
        b.Heading = static_cast<int16_t>(heading);
        b.X = RoundI16(Along(b.X, b.Speed, SinTable[heading]));
        b.Y = RoundI16(Along(b.Y, b.Speed, CosTable[heading]));

        if (const Surface* wings = WingSprite(b.Frame)) {
            Surface& mask = BirdMask[i];
            RotateSprite(*wings, mask, static_cast<float>(heading * 10 * RadiansPerDegree));
            BitBlt(Buffer2, b.X, b.Y, 29, 29, mask, 0, 0, SRCAND);
            BitBlt(Buffer2, b.X, b.Y, 29, 29, BlackBird, 0, 0, SRCPAINT);
        }
        b.Frame = SatAdd16(b.Frame, 1);
        if (b.Frame == 5) b.Frame = 1;
    }
}

// The ambient birds: six slots that come to life at the map's edges, steer
// toward a target or toward each other, and are drawn as turned silhouettes.
#pragma once

#include <cstdint>

// A slot's Active flag, 16 bits wide as every flag of the game.
enum class BirdActive : int16_t { Idle = 0, Flying = -1 };
// How a flying bird steers: toward the flock or alone; None after a reset.
enum class BirdBehaviour : int32_t { None = 0, Flocking = 1, Solitary = 16 };

struct Bird {
    int16_t X = 0;        // left edge of the 29 x 29 drawing box
    int16_t Y = 0;        // top edge of the drawing box
    int16_t Heading = 0;  // 0..35 in steps of 10 degrees; 0 flies down, 9 right
    int16_t Speed = 0;    // pixels per step
    int16_t Frame = 0;    // wing frame 1..4
    int16_t StartX = 0;
    int16_t StartY = 0;
    int16_t TargetX = 0;
    int16_t TargetY = 0;
    BirdActive Active = BirdActive::Idle;
    int32_t SpawnTime = 0;  // the millisecond clock at the last spawn
    BirdBehaviour Behaviour = BirdBehaviour::None;
    bool operator==(const Bird&) const = default;
};

constexpr int BirdCount = 6;

extern Bird Birds[BirdCount];
// Filled for headings 0..35 only; the rest of SinTable stays 0.
extern float SinTable[360];
extern float CosTable[36];
// The interval of the next BirdTimer tick, in ms (500 for the first).
extern int BirdTimerInterval;

// Fills SinTable and CosTable; once, at start-up.
void BuildTrig();
// One BirdTimer tick; sets BirdTimerInterval for the next one.
void OnBirdTimer();
// Brings the lowest idle slot to life at an edge of the map; does nothing,
// and draws nothing from the generator, when every slot is flying.
void SpawnBird();
// Makes slot i idle, parked off the map at (-32, -32).
void ResetBird(int16_t i);
// Gives a randomly chosen flying bird a new target and behaviour. While it
// searches it lets the window handle its pending events once per pass, so
// frames, months and input (and even another tick) may run in between; it
// returns at once when the pump reports that the program is ending.
void RetargetBird();
// Moves every flying bird one step and draws it into Buffer2.
void StepBirds();

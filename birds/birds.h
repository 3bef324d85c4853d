#pragma once

#include <cstdint>

struct Bird {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Heading = 0;
    int16_t Speed = 0;
    int16_t Frame = 0;
    int16_t StartX = 0;
    int16_t StartY = 0;
    int16_t TargetX = 0;
    int16_t TargetY = 0;
    int16_t Active = 0;
    int32_t SpawnTime = 0;
    int32_t Behaviour = 0;
};

extern Bird Birds[6];
extern float SinTable[360];
extern float CosTable[36];
// The interval of the next BirdTimer tick, in ms (500 for the first).
extern int BirdTimerInterval;

void BuildTrig();
// One BirdTimer tick; sets BirdTimerInterval for the next one.
void OnBirdTimer();
void SpawnBird();
void ResetBird(int16_t i);
void RetargetBird();
// Moves every flying bird one step and draws it into Buffer2.
void StepBirds();

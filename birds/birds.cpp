#include "birds/birds.h"

Bird Birds[6];
float SinTable[360];
float CosTable[36];
int BirdTimerInterval = 500;

void BuildTrig() {}
void OnBirdTimer() {}
void SpawnBird() {}
void ResetBird(int16_t) {}
void RetargetBird() {}
void StepBirds() {}

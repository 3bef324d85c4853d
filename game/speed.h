// How fast the months pass: the player may stop the clock or hurry it. Only
// the months follow the speed; the frame, the birds and the map's input run
// at every speed, paused too.
#pragma once

#include <cstdint>
#include <string>

enum class GameSpeed : int32_t { Paused, Normal, Fast, Fastest };

extern GameSpeed Speed;
// The speed a pause returns to.
extern GameSpeed SpeedBeforePause;

// Milliseconds from one month to the next at a speed; 0 while paused.
int MonthIntervalAt(GameSpeed speed);
// Every city, new, loaded or brought in, starts at normal speed.
void ResetSpeed();
void SetSpeed(GameSpeed speed);
// Pauses, or goes on at the speed the pause stopped.
void TogglePause();
// One speed faster (step 1) or slower (-1), from paused to fastest.
void StepSpeed(int step);
// The speed's name as the menu shows it: "Paused", "Normal", "Fast", "Fastest".
const char* SpeedName(GameSpeed speed);
// The speed in a sentence, for a screen reader: "Paused." or
// "Fast: a month every 2.5 seconds."
std::string SpeedSentence();
// What the caption adds at this speed, so a paused or hurried city shows it
// at a glance; nothing at normal speed.
const char* SpeedCaptionMark();

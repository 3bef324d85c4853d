/*
 * Holds the current speed and the one a pause returns to, and reads month lengths and wording from
 * one table. TogglePause and StepSpeed change speed through SetSpeed, which remembers the speed a
 * pause interrupts; ResetSpeed sets both variables directly.
 */
#include "game/speed.h"

#include <algorithm>

GameSpeed Speed = GameSpeed::Normal;
GameSpeed SpeedBeforePause = GameSpeed::Normal;

namespace {

struct SpeedRow {
    const char* Name;
    int MonthMs;
    const char* Every;  // the month's length in words
    const char* CaptionMark;
};
// Rows follow the order of GameSpeed, whose value is the index; RowOf's bound of 4 and StepSpeed's
// top of 3 must grow with the table.
constexpr SpeedRow Speeds[] = {
    {"Paused", 0, "", "   [Paused]"},
    {"Normal", 5000, "5 seconds", ""},
    {"Fast", 2500, "2.5 seconds", "   [Fast]"},
    {"Fastest", 1000, "second", "   [Fastest]"},
};

// The row of a speed; a value no speed has (never made here) reads as normal.
const SpeedRow& RowOf(GameSpeed speed) {
    const auto i = static_cast<int32_t>(speed);
    return Speeds[i >= 0 && i < 4 ? i : 1];
}

}  // namespace

int MonthIntervalAt(GameSpeed speed) {
    return RowOf(speed).MonthMs;
}

void ResetSpeed() {
    Speed = SpeedBeforePause = GameSpeed::Normal;
}

void SetSpeed(GameSpeed speed) {
    // Pausing twice must not store Paused here, or TogglePause could never resume.
    if (speed == GameSpeed::Paused && Speed != GameSpeed::Paused) SpeedBeforePause = Speed;
    Speed = speed;
}

void TogglePause() {
    SetSpeed(Speed == GameSpeed::Paused ? SpeedBeforePause : GameSpeed::Paused);
}

void StepSpeed(int step) {
    // Only the sign of step counts: from Fast (2), -5 gives 1, Normal.
    const int now = static_cast<int>(Speed) + (step > 0 ? 1 : step < 0 ? -1 : 0);
    SetSpeed(static_cast<GameSpeed>(std::clamp(now, 0, 3)));
}

const char* SpeedName(GameSpeed speed) {
    return RowOf(speed).Name;
}

std::string SpeedSentence() {
    const SpeedRow& row = RowOf(Speed);
    if (row.MonthMs == 0) return "Paused.";
    return std::string(row.Name) + ": a month every " + row.Every + ".";
}

const char* SpeedCaptionMark() {
    return RowOf(Speed).CaptionMark;
}

// The city's history: a point each month (the date, funds, people and crime)
// and each year's income, kept in history.bin beside the save and written
// whenever the city is. It belongs to one city: a new or imported city starts
// it afresh.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct HistoryMonth {
    int16_t Year = 0;
    int16_t Month = 0;  // 1 to 12, the date the city reads after the month
    int32_t Money = 0;
    int32_t Pop = 0;
    int16_t Crime = 0;
    bool operator==(const HistoryMonth&) const = default;
};
struct HistoryYear {
    int16_t Year = 0;  // the year that ended
    int32_t Income = 0;
    bool operator==(const HistoryYear&) const = default;
};

// A hundred years of months, and their incomes; the oldest go first.
constexpr int HistoryMonthsKept = 1200;
constexpr int HistoryYearsKept = 100;

extern std::vector<HistoryMonth> HistoryMonths;
extern std::vector<HistoryYear> HistoryYears;
// Counts every change, so a view that is open knows when to draw again.
extern uint32_t HistoryChanges;

// Books the month that has just passed, as the city stands now; with the
// income of the year that has just ended when one did.
void RecordHistoryMonth(bool yearTurned);
void ClearHistory();

// The file: "VLH1", the two counts (16 bits each), the months (14 bytes:
// year, month, funds, people, crime) and the years (6 bytes: year,
// income), little-endian.
std::vector<uint8_t> EncodeHistory();
// Reads the bytes into the history; false, with the history empty, when they
// are not one the game could have written.
bool DecodeHistory(std::span<const uint8_t> bytes);

// history.bin in the save's folder.
std::string HistoryPath(const std::string& savePath);
// Writes the history beside the save; a failure costs only the history.
void SaveHistory();
// Reads it for start-up from beside where the city was read. Missing: it
// starts empty. Damaged or unreadable: it starts empty and the player hears
// so. Months after the city's own date (a history written after a save that
// did not go through) are dropped.
void LoadHistory(const std::string& readFromSavePath);

// In words, for a screen reader and beside the plots: "Population 1,204, up
// 18% in the last year. ..."
std::string HistorySummary();

/*
 * Looks up a month's short name and season in one table and formats the window title from the
 * global city state. Making a title also writes Season, so the two stay in step.
 */
#include "core/calendar.h"

#include <algorithm>
#include <cstdio>

#include "core/state.h"

namespace {

struct MonthEntry {
    const char* Text;
    int16_t Season;
};

constexpr MonthEntry Months[12] = {
    {"JAN", 1},  {"FEB", 1}, {"MAR", 1}, {"APR", 2}, {"MAY", 2}, {"JUNE", 3},
    {"JULY", 3}, {"AUG", 3}, {"SEP", 3}, {"OCT", 4}, {"NOV", 4}, {"DEC", 1},
};

}  // namespace

std::string MonthName(int16_t month) {
    if (month < 1 || month > 12) return {};
    return Months[month - 1].Text;
}

int16_t SeasonOf(int16_t month) {
    if (month < 1 || month > 12) return 0;
    return Months[month - 1].Season;
}

size_t CityTitleInto(TitleBuffer& out, TitleKind kind) {
    const std::string month = MonthName(Month);  // a few letters: kept in place
    // SeasonOf gives 0 for a number outside 1..12, and Season then keeps its old value.
    if (const int16_t season = SeasonOf(Month)) Season = season;
    const int n = kind == TitleKind::Startup
                      ? std::snprintf(out, sizeof out, "Verdlow - $%ld  %s  %d",
                                      static_cast<long>(Money), month.c_str(), Year)
                      : std::snprintf(out, sizeof out, "Verdlow - $%ld  %s %d   Crime:%d",
                                      static_cast<long>(Money), month.c_str(), Year, Crime);
    // snprintf returns the length the whole text needs, or a negative number on failure; the clamp
    // turns 70 into 63 and -1 into 0.
    return static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof out) - 1));
}

std::string CityTitle(TitleKind kind) {
    TitleBuffer title;
    const size_t length = CityTitleInto(title, kind);
    return {title, length};
}

#include "core/calendar.h"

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
    Season = Months[month - 1].Season;
    return Months[month - 1].Text;
}

#pragma once

#include <cstdint>
#include <string>

// The month's short name; for 1..12 it also sets Season from the month.
// Any other month gives an empty text and leaves Season alone.
std::string MonthName(int16_t month);

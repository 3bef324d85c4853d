#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The month's short name; for 1..12 it also sets Season from the month.
// Any other month gives an empty text and leaves Season alone.
std::string MonthName(int16_t month);

// The window's title over the city as it stands. Start-up writes the first
// one, "Verdlow - $910000  MAR  1900"; every frame then writes its own,
// "Verdlow - $910000  MAR 1900   Crime:3". Money is not grouped. Both set
// Season from Month, as MonthName does.
enum class TitleKind { Startup, Frame };
// The longest, "Verdlow - $-2147483648  JUNE -32768   Crime:-32768", has 50
// characters: a fixed buffer, so a frame's title allocates nothing.
using TitleBuffer = char[64];
// The title into out; returns its length.
size_t CityTitleInto(TitleBuffer& out, TitleKind kind);
std::string CityTitle(TitleKind kind);

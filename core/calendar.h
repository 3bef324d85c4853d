#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The month's short name; any other month than 1..12 gives an empty text.
std::string MonthName(int16_t month);
// The month's season (1 winter: December to March, 2 spring: April and May,
// 3 summer: June to September, 4 fall: October and November); 0 for a
// number that is no month.
int16_t SeasonOf(int16_t month);

// The window's title over the city as it stands. Start-up writes the first
// one, "Verdlow - $910000  MAR  1900"; every frame then writes its own,
// "Verdlow - $910000  MAR 1900   Crime:3". Money is not grouped. Both set
// Season from Month (SeasonOf), when Month is a month.
enum class TitleKind { Startup, Frame };
// The longest, "Verdlow - $-2147483648  JUNE -32768   Crime:-32768", has 50
// characters: a fixed buffer, so a frame's title allocates nothing.
using TitleBuffer = char[64];
// The title into out; returns its length.
size_t CityTitleInto(TitleBuffer& out, TitleKind kind);
std::string CityTitle(TitleKind kind);

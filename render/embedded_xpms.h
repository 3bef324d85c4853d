// The XPM pictures of assets/, compiled into the program (generated at build time).
#pragma once

struct EmbeddedXpm {
    const char* Name;
    const char* const* Data;
    int Lines;
};

extern const EmbeddedXpm EmbeddedXpms[];
extern const int EmbeddedXpmCount;

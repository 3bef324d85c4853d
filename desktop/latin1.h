// The game's texts are bytes of its own 8-bit character set, which Qt reads
// as Latin-1.
#pragma once

#include <QString>
#include <string>

inline QString Latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

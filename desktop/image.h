// Surfaces hold 0x00BBGGRR colours; Qt wants 0xAARRGGBB.
#pragma once

#include <QImage>
#include <cstdint>

#include "game/game.h"

// Turns the game's surfaces into Qt images pixel by pixel. Red is the low byte: 0x00112233 becomes
// red 0x33, green 0x22, blue 0x11, fully opaque.
inline QRgb ToQRgb(uint32_t colour) {
    return qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline QImage ToQImage(const Game::Picture& s) {
    QImage img(s.W, s.H, QImage::Format_RGB32);
    for (int y = 0; y < s.H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < s.W; ++x) line[x] = ToQRgb(s.Px[static_cast<size_t>(y) * s.W + x]);
    }
    return img;
}

// A city as a link's text, and a pasted link brought in: zlib's raw deflate
// around the game's own text and import flow.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"

// Raw deflate (no zlib header), as the page's streams make and read it.
std::vector<uint8_t> RawDeflate(std::span<const uint8_t> bytes);
// Inflates at most limit bytes; whole is false when the stream is broken or
// ends early. More than limit is cut at limit + 1 bytes so the caller sees it.
std::vector<uint8_t> RawInflate(std::span<const uint8_t> deflated, size_t limit, bool* whole);

// The text after "#city=" for the city in play.
std::string SharedCityText();
// A pasted link or bare text: the import's refusal or its question.
ImportOffer OfferCityLink(std::string_view linkOrText);

/*
 * Packs the city in play into link text and unpacks a pasted link into an import offer. Going out,
 * the exported bytes are deflated and then turned into text; coming in, the text is read, inflated
 * under a limit and handed on with a flag for completeness.
 */
#include "desktop/city_link.h"

#include <zlib.h>

std::vector<uint8_t> RawDeflate(std::span<const uint8_t> bytes) {
    z_stream z{};
    // Negative window bits: a bare deflate stream, which is what the browser
    // calls "deflate-raw".
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst-case size, so a single Z_FINISH call can complete the stream.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return status == Z_STREAM_END ? out : std::vector<uint8_t>{};
}

std::vector<uint8_t> RawInflate(std::span<const uint8_t> deflated, size_t limit, bool* whole) {
    *whole = false;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return {};
    // The extra byte tells a city of exactly limit bytes from a longer one.
    std::vector<uint8_t> out(limit + 1);
    z.next_in = const_cast<Bytef*>(deflated.data());
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    // A stream that fills the room has more to give than a city holds.
    *whole = status == Z_STREAM_END || out.size() > limit;
    return out;
}

std::string SharedCityText() {
    return Game::CityLinkText(RawDeflate(Game::ExportCity()));
}

ImportOffer OfferCityLink(std::string_view linkOrText) {
    const Game::CityLinkBytes link = Game::ReadCityLink(linkOrText);
    // A refused link returns before any inflating.
    if (!link.Refusal.empty()) return {false, link.Refusal};
    bool whole = false;
    // With the limit one lower, RawInflate's buffer is exactly CityLinkInflateLimit bytes.
    const std::vector<uint8_t> city =
        RawInflate(link.Deflated, Game::CityLinkInflateLimit - 1, &whole);
    return Game::OfferSharedCity(city, whole);
}

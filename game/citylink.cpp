// The city's text in a link, and the history as a shell sees it.
#include <array>
#include <cctype>

#include "core/history.h"
#include "core/numbers.h"
#include "core/savefile.h"
#include "game/game.h"

namespace Game {

namespace {

constexpr std::string_view Version = "v1.";
constexpr std::string_view SharedName = "the shared city";
// A character's position is its six-bit value. ReadCityLink builds its table from this same
// string, so reordering it would make links already shared decode to other bytes.
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string Refused(std::string_view why) {
    return "The shared city is not a Verdlow city: " + std::string(why) + ".";
}

// The result is a view into the caller's text, empty when that is all white space. The casts
// matter because isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

const char* const CityLinkMark = "#city=";

// Packs the bytes six bits to a character, highest bits first, with no padding characters. The
// single byte 255 gives 63, then its last two bits shifted up to 48: "v1._w".
std::string CityLinkText(std::span<const uint8_t> deflated) {
    std::string out(Version);
    uint32_t bits = 0;
    int held = 0;
    for (const uint8_t b : deflated) {
        // Old bits run off the top of the word harmlessly: at most 13 are still waiting to be
        // written.
        bits = (bits << 8) | b;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += Alphabet[(bits >> held) & 63];
        }
    }
    if (held > 0) out += Alphabet[(bits << (6 - held)) & 63];
    return out;
}

CityLinkBytes ReadCityLink(std::string_view linkOrText) {
    std::string_view text = Trimmed(linkOrText);
    // The mark may stand anywhere, so a whole address pasted in works as well as the bare text.
    if (const size_t mark = text.find(CityLinkMark); mark != std::string_view::npos) {
        text.remove_prefix(mark + std::string_view(CityLinkMark).size());
    } else if (text.starts_with("city=")) {
        text.remove_prefix(5);
    }
    // Measured before decoding, so an overlong text costs no table lookups or allocation; the
    // version counts towards the length.
    if (text.size() > CityLinkMaxChars) return {{}, Refused("its link is longer than any city's")};
    if (!text.starts_with(Version)) return {{}, Refused("its link is not one this game makes")};
    text.remove_prefix(Version.size());
    static const std::array<int, 256> value = [] {
        std::array<int, 256> v;
        v.fill(-1);
        // Stops at 64 to leave out the string's closing zero, which must stay -1.
        for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(Alphabet[i])] = i;
        return v;
    }();
    CityLinkBytes out;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int v = value[static_cast<unsigned char>(c)];
        if (v < 0) return {{}, Refused("its link is garbled")};
        bits = (bits << 6) | static_cast<uint32_t>(v);
        held += 6;
        // Two characters hold 12 bits: one byte, with 4 filler bits left over and dropped at the
        // end.
        if (held >= 8) {
            held -= 8;
            out.Deflated.push_back(static_cast<uint8_t>(bits >> held));
        }
    }
    // A single character left over carries no byte: the text was cut.
    if (held >= 6 || out.Deflated.empty()) return {{}, Refused("its link is cut short")};
    return out;
}

ImportOffer OfferSharedCity(std::span<const uint8_t> inflated, bool whole) {
    if (!whole) {
        ::OfferImport(SharedName, {});  // forgets any question left open
        return {false, Refused("its link is cut short or garbled")};
    }
    if (inflated.size() > static_cast<size_t>(SaveFileSize)) {
        ::OfferImport(SharedName, {});
        return {false, Refused("it holds more than a city's " + Grouped(SaveFileSize) + " bytes")};
    }
    ImportOffer offer = ::OfferImport(SharedName, inflated);
    // Only a sentence that comes without a question gets a capital, since it may begin with
    // SharedName, which is lower case.
    if (!offer.Ask && !offer.Sentence.empty())
        offer.Sentence[0] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(offer.Sentence[0])));
    return offer;
}

std::vector<HistoryPoint> HistoryPoints() {
    std::vector<HistoryPoint> out;
    out.reserve(HistoryMonths.size());
    for (const HistoryMonth& m : HistoryMonths)
        out.push_back({m.Year, m.Month, m.Money, m.Pop, m.Crime});
    return out;
}

std::vector<HistoryIncome> HistoryIncomes() {
    std::vector<HistoryIncome> out;
    for (const HistoryYear& y : HistoryYears) out.push_back({y.Year, y.Income});
    return out;
}

uint32_t HistoryChanges() {
    return ::HistoryChanges;
}

std::string HistorySummary() {
    // Without the :: this would call itself without end.
    return ::HistorySummary();
}

std::string GroupedNumber(int64_t value) {
    return Grouped(value);
}

std::string MoneyText(int64_t amount) {
    return Dollars(amount);
}

}  // namespace Game

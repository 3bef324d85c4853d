/*
 * Keeps a capped record of the city's past months and years, stores it as little-endian bytes and
 * puts it into words for the player. New entries come from the live state's date, funds, people
 * and crime. Saving packs both lists through one byte writer; loading unpacks them through its
 * mirror, refuses bytes whose size or ranges do not fit, then drops entries later than the city's
 * date. Loading therefore needs the city's year and month to be in the state already.
 */
#include "core/history.h"

#include <cmath>
#include <filesystem>

#include "core/numbers.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"

std::vector<HistoryMonth> HistoryMonths;
std::vector<HistoryYear> HistoryYears;
uint32_t HistoryChanges = 0;

namespace {

constexpr uint8_t Magic[4] = {'V', 'L', 'H', '1'};
constexpr size_t HeaderSize = 8;
constexpr size_t MonthSize = 14;
constexpr size_t YearSize = 6;
// With both lists full: 8 + 14 * 1,200 + 6 * 100 = 17,408 bytes.
constexpr size_t MaxHistoryBytes =
    HeaderSize + MonthSize * HistoryMonthsKept + YearSize * HistoryYearsKept;

template <typename T>
void Keep(std::vector<T>& v, const T& item, int most) {
    v.push_back(item);
    // The size test must come first: with fewer than most items, end() - most would point before
    // the start.
    if (v.size() > static_cast<size_t>(most)) v.erase(v.begin(), v.end() - most);
}

void Put(std::vector<uint8_t>& out, int64_t value, int bytes) {
    // Low byte first, negatives in two's complement: -2 in 2 bytes becomes FE FF. Bits above the
    // field's width are dropped.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Moves at past the field and does not check bounds, so the caller must know that count bytes
// remain; DecodeHistory settles that by its size test.
int64_t Get(std::span<const uint8_t> bytes, size_t& at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t{bytes[at + i]} << (8 * i);
    at += count;
    // Sign-extend from the field's width.
    const int shift = 64 - 8 * count;
    // The field's top bit goes to bit 63 and the signed shift copies it down: FE FF is 0xFFFE, and
    // a shift of 48 each way gives -2.
    return static_cast<int64_t>(value << shift) >> shift;
}

// A month as a sentence writes it (the caption's names are short capitals).
std::string MonthWord(int16_t month) {
    static constexpr const char* Names[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? Names[month - 1] : "";
}

// Months on one running count, so dates compare across a new year: December 1999 is 23999, January
// 2000 is 24000.
int MonthIndex(int year, int month) {
    return year * 12 + month - 1;
}

// "up 18%", "down $12,000", "unchanged": from then to now.
std::string Change(int64_t then, int64_t now, bool money) {
    if (now == then) return "unchanged";
    const std::string way = now > then ? "up " : "down ";
    if (money) return way + Dollars(std::llabs(now - then));
    // A share of nothing or of a debt has no meaning, so the starting figure is named instead: 0
    // to 50 people reads "up from 0".
    if (then <= 0) return way + "from " + Grouped(then);
    const double share =
        100.0 * std::fabs(static_cast<double>(now - then)) / static_cast<double>(then);
    // Tested before rounding, so 1,000 to 1,004 reads "up under 1%" and not "up 0%".
    return way + (share < 1 ? std::string("under 1%") : Grouped(std::llround(share)) + "%");
}

}  // namespace

void RecordHistoryMonth(bool yearTurned) {
    Keep(HistoryMonths, HistoryMonth{Year, Month, Money, TotalPop, Crime}, HistoryMonthsKept);
    if (yearTurned && IncomeThisYear) {
        // Year must already be the new one here, as the income is booked under Year - 1.
        Keep(HistoryYears, HistoryYear{static_cast<int16_t>(Year - 1), *IncomeThisYear},
             HistoryYearsKept);
    }
    ++HistoryChanges;
}

void ClearHistory() {
    HistoryMonths.clear();
    HistoryYears.clear();
    ++HistoryChanges;
}

std::vector<uint8_t> EncodeHistory() {
    std::vector<uint8_t> out(std::begin(Magic), std::end(Magic));
    // Both counts fit 16 bits because Keep caps the lists at 1,200 and 100. Field order and widths
    // below must match DecodeHistory.
    Put(out, static_cast<int64_t>(HistoryMonths.size()), 2);
    Put(out, static_cast<int64_t>(HistoryYears.size()), 2);
    for (const HistoryMonth& m : HistoryMonths) {
        Put(out, m.Year, 2);
        Put(out, m.Month, 2);
        Put(out, m.Money, 4);
        Put(out, m.Pop, 4);
        Put(out, m.Crime, 2);
    }
    for (const HistoryYear& y : HistoryYears) {
        Put(out, y.Year, 2);
        Put(out, y.Income, 4);
    }
    return out;
}

bool DecodeHistory(std::span<const uint8_t> bytes) {
    ClearHistory();
    if (bytes.size() < HeaderSize || !std::equal(std::begin(Magic), std::end(Magic), bytes.begin()))
        return false;
    size_t at = 4;
    // Get sign-extends, so the mask turns the count back into an unsigned one.
    const auto months = static_cast<size_t>(Get(bytes, at, 2) & 0xFFFF);
    const auto years = static_cast<size_t>(Get(bytes, at, 2) & 0xFFFF);
    // The exact size makes every later Get stay inside the bytes: 2 months and 1 year need 8 + 28
    // + 6 = 42.
    if (months > HistoryMonthsKept || years > HistoryYearsKept ||
        bytes.size() != HeaderSize + MonthSize * months + YearSize * years) {
        return false;
    }
    // Filled aside, so a bad month found halfway leaves the real lists empty.
    std::vector<HistoryMonth> m(months);
    for (HistoryMonth& p : m) {
        p.Year = static_cast<int16_t>(Get(bytes, at, 2));
        p.Month = static_cast<int16_t>(Get(bytes, at, 2));
        p.Money = static_cast<int32_t>(Get(bytes, at, 4));
        p.Pop = static_cast<int32_t>(Get(bytes, at, 4));
        p.Crime = static_cast<int16_t>(Get(bytes, at, 2));
        if (p.Month < 1 || p.Month > 12 || p.Pop < 0) return false;
    }
    std::vector<HistoryYear> y(years);
    for (HistoryYear& p : y) {
        p.Year = static_cast<int16_t>(Get(bytes, at, 2));
        p.Income = static_cast<int32_t>(Get(bytes, at, 4));
    }
    HistoryMonths = std::move(m);
    HistoryYears = std::move(y);
    return true;
}

std::string HistoryPath(const std::string& savePath) {
    return (std::filesystem::path(savePath).parent_path() / "history.bin").string();
}

void SaveHistory() {
    Platform.WriteFileAtomically(HistoryPath(SaveFilePath), EncodeHistory(), nullptr);
}

void LoadHistory(const std::string& readFromSavePath) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Platform.ReadFile(HistoryPath(readFromSavePath), MaxHistoryBytes + 1, &bytes, &error)) {
        ClearHistory();
        if (error != NoSuchFileReason)
            TellPlayer("The city's history cannot be read (" + error + "), so it starts afresh.");
        return;
    }
    if (!DecodeHistory(bytes)) {
        TellPlayer("The city's history was damaged, so it starts afresh.");
        return;
    }
    const int now = MonthIndex(Year, Month);
    std::erase_if(HistoryMonths,
                  [&](const HistoryMonth& m) { return MonthIndex(m.Year, m.Month) > now; });
    // A year is booked once it has ended, so a city in 2001 can hold 2000 at the latest.
    std::erase_if(HistoryYears, [&](const HistoryYear& y) { return y.Year >= Year; });
}

std::string HistorySummary() {
    if (HistoryMonths.empty()) return "No month has passed yet in this city.";
    const HistoryMonth& now = HistoryMonths.back();
    // A year back, or as far as the history goes.
    const size_t back = HistoryMonths.size() > 12 ? HistoryMonths.size() - 13 : 0;
    // Twelve months back takes 13 entries: with 30, index 17 is compared with index 29. With a
    // single entry, then and now are the same one and the comparisons are left out.
    const HistoryMonth& then = HistoryMonths[back];
    const std::string since = HistoryMonths.size() > 12 ? " in the last year"
                                                        : " since " + MonthWord(then.Month) + " " +
                                                              std::to_string(then.Year);
    std::string s = "Population " + Grouped(now.Pop);
    if (back != HistoryMonths.size() - 1) s += ", " + Change(then.Pop, now.Pop, false) + since;
    s += ". Funds " + Dollars(now.Money);
    if (back != HistoryMonths.size() - 1) s += ", " + Change(then.Money, now.Money, true) + since;
    s += ". Crime " + std::to_string(now.Crime) + ".";
    if (!HistoryYears.empty()) {
        s += " Income in " + std::to_string(HistoryYears.back().Year) + ": " +
             Dollars(HistoryYears.back().Income) + ".";
    }
    return s;
}

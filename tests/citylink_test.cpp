// A city's text in a link: base64url behind a version tag, and what a link
// that is not a city's gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cityfile.h"
#include "core/savefile.h"
#include "core/state.h"
#include "game/game.h"
#include "game/startup.h"
#include "tests/fixtures.h"
#include "tests/save_fixtures.h"

namespace {

// Both stages open their refusals this way: ReadCityLink when it turns down the text,
// OfferSharedCity when it turns down the bytes. The tests append only the reason.
const std::string Refusal = "The shared city is not a Verdlow city: ";

// The vector grows by one byte a pass, so lengths 1 to 300 cover every remainder by 3. Since 37 is
// odd, 256 passes in a row give 256 different byte values.
TEST(CityLink, TextRoundTripsEveryLengthAndByte) {
    std::vector<uint8_t> bytes;
    for (int n = 1; n <= 300; ++n) {
        bytes.push_back(static_cast<uint8_t>(n * 37 + 11));
        const std::string text = Game::CityLinkText(bytes);
        ASSERT_EQ(text.substr(0, 3), "v1.");
        // Each character carries six bits, rounded up: 1 byte gives (8 + 5) / 6 = 2 characters, 2
        // bytes give 3, and 3 bytes give 4.
        EXPECT_EQ(text.size(), 3 + (8 * bytes.size() + 5) / 6) << "no padding";
        EXPECT_EQ(text.find_first_not_of(
                      "v1.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        const Game::CityLinkBytes read = Game::ReadCityLink(text);
        ASSERT_EQ(read.Refusal, "") << n;
        ASSERT_EQ(read.Deflated, bytes) << n;
    }
    // However it was pasted.
    const std::string text = Game::CityLinkText(bytes);
    for (const std::string& pasted : {"https://example.org/verdlow/index.html#city=" + text,
                                      "  city=" + text + "\n", "#city=" + text, "\t" + text}) {
        EXPECT_EQ(Game::ReadCityLink(pasted).Deflated, bytes) << pasted;
    }
}

TEST(CityLink, TextThatIsNoCitysIsRefusedInOneSentence) {
    // 42 bytes make 56 characters after the tag, a multiple of four. One more 'A' leaves a lone
    // character that cannot hold a byte, so that text counts as cut short, while '+' and '=' are
    // outside the alphabet and count as garbled.
    const std::string good = Game::CityLinkText(std::vector<uint8_t>(42, 7));
    const struct {
        std::string text;
        const char* why;
    } refused[] = {
        {"", "its link is not one this game makes."},
        {"#city=", "its link is not one this game makes."},
        {"v2." + good.substr(3), "its link is not one this game makes."},
        {"v1.", "its link is cut short."},
        {good + "A", "its link is cut short."},
        {good.substr(0, 20) + "+" + good.substr(21), "its link is garbled."},
        {good.substr(0, 20) + "=", "its link is garbled."},
        {"v1." + std::string(Game::CityLinkMaxChars, 'A'), "its link is longer than any city's."},
    };
    for (const auto& r : refused) {
        const Game::CityLinkBytes read = Game::ReadCityLink(r.text);
        EXPECT_EQ(read.Refusal, Refusal + r.why) << r.text.substr(0, 40);
        EXPECT_TRUE(read.Deflated.empty());
    }
}

struct SharedCity : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        FreshStart(dir);
        ASSERT_TRUE(SaveCity());
    }
};

TEST_F(SharedCity, GoesThroughTheImportsCheckAndQuestion) {
    Money = 5000;
    std::vector<uint8_t> city = ExportCity();
    // Only the money differs between the exported city and the one in play, so Money alone shows
    // below which of the two is in.
    Money = 1000000;
    const std::vector<uint8_t> saved = ReadAll(SaveFilePath);

    auto tooBig = city;
    tooBig.push_back(0);
    auto badMonth = city;
    // Byte 8 is the low byte of the month. The high byte is already 0 for January, so the city
    // reads as month 13.
    badMonth[8] = 13;
    // The first row holds a complete city, yet whole = false is enough to refuse it. One byte too
    // many is refused as well, unlike in CityFileFault, which ignores a file's tail.
    const struct {
        std::vector<uint8_t> bytes;
        bool whole;
        std::string sentence;
    } refused[] = {
        {city, false, Refusal + "its link is cut short or garbled."},
        {tooBig, true, Refusal + "it holds more than a city's 27,560 bytes."},
        {std::vector<uint8_t>(city.begin(), city.end() - 1), true,
         Refusal + "it is 27,559 bytes long, and a city is 27,560."},
        {badMonth, true, Refusal + "its month is 13, and a month is 1 to 12."},
    };
    for (const auto& r : refused) {
        const ImportOffer offer = Game::OfferSharedCity(r.bytes, r.whole);
        EXPECT_FALSE(offer.Ask);
        EXPECT_EQ(offer.Sentence, r.sentence);
        // Nothing waits for a yes.
        EXPECT_TRUE(AnswerImport(true, nullptr));
        EXPECT_EQ(Money, 1000000);
    }

    const ImportOffer offer = Game::OfferSharedCity(city, true);
    ASSERT_TRUE(offer.Ask);
    EXPECT_EQ(offer.Sentence,
              "Replace the city in play ($1,000,000, JAN 1900) with the shared city ($5,000, "
              "JAN 1900)?");
    ASSERT_TRUE(AnswerImport(false, nullptr));
    EXPECT_EQ(Money, 1000000);
    EXPECT_EQ(ReadAll(SaveFilePath), saved) << "a no writes nothing";

    // An answer uses up its offer, even a no, so the city must be offered again before a yes can
    // bring it in.
    ASSERT_TRUE(Game::OfferSharedCity(city, true).Ask);
    ASSERT_TRUE(AnswerImport(true, nullptr));
    EXPECT_EQ(ReadAll(SaveFilePath), city);
}

}  // namespace

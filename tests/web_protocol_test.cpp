// What the module hands the page: UTF-8 a browser decodes as the game meant
// it, inside JSON that always parses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "web/protocol.h"

namespace {

using namespace std::string_view_literals;

const std::string Fffd = "\xEF\xBF\xBD";  // U+FFFD as UTF-8

std::string AsJsonString(std::string_view utf8) {
    const std::string text = JsonText([&](JsonObject& o) { o.String("s", utf8); });
    // The value keeps its quotes: for {"s":"ab"}, 10 characters long, substr(5, 4) yields "ab"
    // with both of them.
    return text.substr(5, text.size() - 6);  // {"s":...}
}

// Broken UTF-8 gives one U+FFFD for each longest valid start: E2 82 cut short gives one, but C0
// can start nothing and A0 may not follow ED, so those bytes are replaced singly. The byte that
// breaks a sequence is read afresh, so the z survives and the stray quote is still escaped.
TEST(WebProtocol, StringsAreEscapedAndRepairedAsABrowserDecodesThem) {
    const struct {
        const char* What;
        std::string_view In;
        std::string Json;
    } cases[] = {
        {"plain", "Open Space", R"("Open Space")"},
        {"quotes and backslashes", R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")"},
        {"control characters",
         "a\x01\n\x1f"
         "b",
         R"("a\u0001\u000a\u001fb")"},
        {"a zero byte inside", "a\0b"sv, R"("a\u0000b")"},
        {"UTF-8 as it is",
         "St\xC3\xA4"
         "dte \xE7\x94\xBA \xF0\x9F\x99\x82",
         "\"St\xC3\xA4"
         "dte \xE7\x94\xBA \xF0\x9F\x99\x82\""},
        {"a Latin-1 byte", "caf\xE9!", "\"caf" + Fffd + "!\""},
        {"an overlong slash", "\xC0\xAF", "\"" + Fffd + Fffd + "\""},
        {"a surrogate", "\xED\xA0\x80", "\"" + Fffd + Fffd + Fffd + "\""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\"" + Fffd + Fffd + Fffd + Fffd + "\""},
        {"a sequence cut short", "\xE2\x82z\xE2\x82", "\"" + Fffd + "z" + Fffd + "\""},
        {"a stray quote after a cut", "\xE2\"", "\"" + Fffd + "\\\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(AsJsonString(c.In), c.Json) << c.What;
}

TEST(WebProtocol, GameTextsAreLatin1) {
    // Each byte is its own code point, and 80 to FF take two bytes: E9 becomes C0 + (E9 >> 6) =
    // C3, then 80 + (E9 & 3F) = A9. 7F stays single.
    EXPECT_EQ(Latin1ToUtf8("Caf\xE9 \xA0\xFF!\x7F"), "Caf\xC3\xA9 \xC2\xA0\xC3\xBF!\x7F");
    EXPECT_EQ(Latin1ToUtf8("a\0b"sv), "a\0b"sv);
}

TEST(WebProtocol, ObjectsAndArraysNestWithTheirCommas) {
    const std::string text = JsonText([](JsonObject& o) {
        o.Number("n", -7)
            .Bool("b", false)
            .Array("a",
                   [](JsonArray& a) {
                       // An object between two plain values checks that the inner level's commas
                       // do not disturb the array's: "s" still gets one before it.
                       a.Number(1).Object([](JsonObject& e) { e.String("k\"", "v"); }).String("s");
                   })
            .Object("empty", [](JsonObject&) {})
            .Array("none", [](JsonArray&) {});
    });
    EXPECT_EQ(text, R"({"n":-7,"b":false,"a":[1,{"k\"":"v"},"s"],"empty":{},"none":[]})");
}

}  // namespace

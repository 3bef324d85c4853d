// The texts a shell is handed: all of them first, then only what changed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/state.h"
#include "game/texts.h"
#include "tests/fixtures.h"

namespace {

struct Handed {
    std::string caption = "(none)";
    std::map<std::string, std::string, std::less<>> labels;
};

Handed Take() {
    Handed h;
    TakeChangedTexts([&](const std::string& text) { h.caption = text; },
                     [&](std::string_view name, const std::string& text) {
                         h.labels.emplace(std::string(name), text);
                     });
    return h;
}

}  // namespace

TEST(ShownTexts, EveryTextFirstThenOnlyTheChangedOnes) {
    TempDir dir;
    FreshStart(dir);
    ForgetShownTexts();
    EXPECT_TRUE(TextsChanged());
    Handed first = Take();
    EXPECT_EQ(first.caption, Form1.Caption);
    EXPECT_EQ(first.labels.at("lblPOP"), Form1.lblPOP);
    EXPECT_EQ(first.labels.at("lblINCOME"), "-");

    EXPECT_FALSE(TextsChanged());
    Handed none = Take();
    EXPECT_EQ(none.caption, "(none)");
    EXPECT_TRUE(none.labels.empty());

    Form1.lblPOP = "42";
    EXPECT_TRUE(TextsChanged());
    Handed one = Take();
    EXPECT_EQ(one.caption, "(none)");
    ASSERT_EQ(one.labels.size(), 1u);
    EXPECT_EQ(one.labels.at("lblPOP"), "42");

    Form1.Caption = "Verdlow - elsewhere";
    EXPECT_EQ(Take().caption, "Verdlow - elsewhere");

    // Controls built anew are handed every text again, unchanged or not.
    ForgetShownTexts();
    EXPECT_EQ(Take().labels.size(), first.labels.size());
}

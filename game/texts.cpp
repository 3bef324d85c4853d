#include "game/texts.h"

#include <utility>
#include <vector>

#include "core/layout.h"
#include "core/state.h"

namespace {

struct ShownText {
    const char* Name;
    std::string (*Text)();
    std::string Shown;
};

// The labels of the layout table that show a text of the game, and what the
// shell was last handed; filled on the first use.
std::vector<ShownText> Labels;
std::string ShownCaption;
bool Fresh = false;  // nothing handed out since the last forgetting

std::vector<ShownText>& ShownLabels() {
    if (Labels.empty()) {
        for (const LayoutControl& c : WindowLayout) {
            if (c.Shows != nullptr) Labels.push_back({c.Name, c.Shows, {}});
        }
    }
    return Labels;
}

}  // namespace

void ForgetShownTexts() {
    Fresh = false;
}

bool TextsChanged() {
    if (!PlayerNotice.empty()) return true;
    if (!Fresh || ShownCaption != Form1.Caption) return true;
    for (const ShownText& t : ShownLabels()) {
        if (t.Shown != t.Text()) return true;
    }
    return false;
}

void TakeChangedTexts(
    const std::function<void(const std::string& text)>& caption,
    const std::function<void(std::string_view name, const std::string& text)>& label) {
    const bool all = !Fresh;
    Fresh = true;
    if (all || ShownCaption != Form1.Caption) {
        ShownCaption = Form1.Caption;
        caption(ShownCaption);
    }
    // Labels change only when their text does; most ticks change none.
    for (ShownText& t : ShownLabels()) {
        std::string now = t.Text();
        if (!all && t.Shown == now) continue;
        t.Shown = std::move(now);
        label(t.Name, t.Shown);
    }
}

std::string TakeNotice() {
    std::string notice;
    notice.swap(PlayerNotice);
    return notice;
}

std::string WhyNothingBuilt() {
    // The build rules refuse without a word for now.
    return {};
}

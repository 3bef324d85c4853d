// The web shell's half in WebAssembly: the handlers the page calls, the
// platform hooks of a browser, and the pixels and texts the page shows. The
// page's one way in is web/bridge.js.
//
// Texts cross as UTF-8 both ways. A call that hands out bytes or a text
// returns where its answer lies: a small record of 32-bit words the page
// reads at once, the first two of which say where the bytes are and how
// many. Each call keeps its own answer until it is called again.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"
#include "web/protocol.h"

namespace {

// Keeps a file the game writes (save.bin, or a damaged save kept aside) in
// the page's storage, under its name; the page reports whether it could, and
// refuses a name it does not keep.
EM_JS(int, StoreFile, (const char* name, int nameLength, const uint8_t* bytes, int length), {
    const which = new TextDecoder().decode(HEAPU8.subarray(name, name + nameLength));
    return Module.storeFile(HEAPU8.subarray(bytes, bytes + length), which) ? 1 : 0;
});
// Copies up to room bytes of a file the page keeps to into; returns its whole
// length, or -1 when the page keeps no such file.
EM_JS(int, ReadKeptFile, (const char* name, int nameLength, uint8_t* into, int room), {
    const which = new TextDecoder().decode(HEAPU8.subarray(name, name + nameLength));
    const bytes = Module.readFile(which);
    if (!bytes) return -1;
    HEAPU8.set(bytes.subarray(0, room), into);
    return bytes.length;
});

// Where a call's bytes lie, as the page reads it.
struct Handout {
    uintptr_t Where = 0;
    uint32_t Length = 0;
};
static_assert(sizeof(Handout) == 8, "the page reads a handout as two 32-bit words");

// The bytes a call hands out, kept until that call comes again.
class Kept {
public:
    const Handout* Hand(std::string bytes) {
        bytes_ = std::move(bytes);
        out_ = {reinterpret_cast<uintptr_t>(bytes_.data()), static_cast<uint32_t>(bytes_.size())};
        return &out_;
    }

private:
    std::string bytes_;
    Handout out_;
};

// Bytes the page put in the module's memory.
std::span<const uint8_t> Bytes(const uint8_t* bytes, int length) {
    return {bytes, bytes == nullptr || length < 0 ? 0 : static_cast<size_t>(length)};
}
std::string_view Text(const uint8_t* utf8, int length) {
    const auto bytes = Bytes(utf8, length);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The stored city the page handed over at start, for start-up's read of
// save.bin; gone once start-up has read it.
std::vector<uint8_t> StoredCity;

// The map and the buttons as the canvas wants them: RGBA bytes, opaque.
std::vector<uint32_t> ScreenRgba;
std::vector<uint32_t> FaceRgba;
std::vector<uint8_t> RowsPut;  // 1 for each row the last VerdlowScreen brought up to date

void ToRgba(const Game::Picture& s, std::vector<uint32_t>& out) {
    out.resize(static_cast<size_t>(s.W) * s.H);
    // 0x00BBGGRR in little-endian memory is R, G, B, 0: only alpha is missing.
    for (size_t i = 0; i < out.size(); ++i) out[i] = s.Px[i] | 0xFF000000u;
}

// The pictures the page shows, by the handle the page is given for each:
// the name of the control that shows it.
std::vector<std::string> Pictures;

// The map view's name in the layout.
const char* MapViewName() {
    for (const Game::Control& c : Game::WindowControls())
        if (c.Kind == Game::ControlKind::MapView) return c.Name;
    return "";
}

// The pointer's facts as the page reports them.
enum class PageFact : int32_t { Move, ButtonDown, ButtonUp, Lost, OverOtherControl };

// One row of the window's layout table; a picture or button row also
// carries its picture's handle, a button its tooltip and the name assistive
// technology reads for it.
void LayoutRow(JsonObject& row, const Game::Control& c) {
    const char* kind = "";
    bool picture = false;
    switch (c.Kind) {
        case Game::ControlKind::MapView:
            kind = "map";
            break;
        case Game::ControlKind::Frame:
            kind = "frame";
            break;
        case Game::ControlKind::Label:
            kind = "label";
            break;
        case Game::ControlKind::Picture:
            kind = "picture";
            picture = true;
            break;
        case Game::ControlKind::PaletteButton:
            kind = "button";
            picture = true;
            break;
    }
    row.String("kind", kind)
        .String("name", Latin1ToUtf8(c.Name))
        .String("parent", Latin1ToUtf8(c.Parent))
        .String("caption", Latin1ToUtf8(c.Caption))
        .Number("x", c.X)
        .Number("y", c.Y)
        .Number("w", c.W)
        .Number("h", c.H)
        .Number("tool", c.Tool)
        .Bool("hides", c.HidesCursor)
        .Bool("bordered", c.Bordered)
        .Bool("shows", c.ShowsText)
        .Bool("titleFont", c.TitleFont);
    // What assistive technology says before a text the game writes.
    if (c.ShowsText) row.String("spokenCaption", Latin1ToUtf8(Game::SpokenLabel(c.Name, "")));
    if (c.Colour >= 0) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", c.Colour & 0xFFFFFF);
        row.String("colour", colour);
    }
    if (picture) {
        row.Number("picture", static_cast<int64_t>(Pictures.size()));
        Pictures.emplace_back(c.Name);
    }
    if (c.Kind == Game::ControlKind::PaletteButton) {
        row.String("tooltip", Latin1ToUtf8(Game::ToolTip(c.Tool)))
            .String("accessibleName", Latin1ToUtf8(Game::ToolAccessibleName(c.Tool)));
    }
}

// Everything the page needs from the game, by name: the map's size and
// cell, the timers, the save's size, button codes, pointer facts, the map's
// spoken name, the New city question and the layout table.
std::string NamesJson() {
    Pictures.clear();
    return JsonText([](JsonObject& names) {
        names.Object("map", [](JsonObject& map) {
            map.Number("w", Game::MapW)
                .Number("h", Game::MapH)
                .Number("cell", Game::CellPx)
                .Number("frame", Game::MapFrame)
                .String("spokenName", Latin1ToUtf8(Game::MapSpokenNameWithKeys));
        });
        names.Object("timers", [](JsonObject& timers) {
            timers.Number("draw", Game::MainDrawInterval)
                .Number("month", Game::MonthInterval)
                .Number("firstBird", Game::FirstBirdInterval);
        });
        // The speeds as the Speed menu lists them, and the keys of its
        // commands, the first shown beside the item.
        names.Array("speeds", [](JsonArray& speeds) {
            for (int i = 0; i < Game::SpeedCount; ++i) {
                speeds.String(Latin1ToUtf8(Game::SpeedName(static_cast<Game::Speed>(i))));
            }
        });
        names.Object("speedKeys", [](JsonObject& keys) {
            const std::pair<const char*, Game::SpeedCommand> commands[] = {
                {"pause", Game::SpeedCommand::TogglePause},
                {"faster", Game::SpeedCommand::Faster},
                {"slower", Game::SpeedCommand::Slower}};
            for (const auto& named : commands) {
                keys.Array(named.first, [command = named.second](JsonArray& list) {
                    for (const char* key : Game::SpeedKeys(command)) list.String(key);
                });
            }
        });
        names.Number("saveSize", Game::CityFileSize);
        names.String("newCityQuestion", Latin1ToUtf8(Game::NewCityQuestion));
        // The font sizes a label tries, largest first, until its text fits.
        names.Object("labelFontSteps", [](JsonObject& steps) {
            for (const bool title : {false, true}) {
                steps.Array(title ? "title" : "plain", [title](JsonArray& sizes) {
                    for (const int px : Game::LabelFontSteps(title)) sizes.Number(px);
                });
            }
        });
        names.Object("buttons", [](JsonObject& buttons) {
            buttons.Number("left", Game::ButtonLeft)
                .Number("right", Game::ButtonRight)
                .Number("middle", Game::ButtonMiddle)
                .Number("other", Game::ButtonOther);
        });
        names.Object("pointer", [](JsonObject& pointer) {
            pointer.Number("move", static_cast<int>(PageFact::Move))
                .Number("down", static_cast<int>(PageFact::ButtonDown))
                .Number("up", static_cast<int>(PageFact::ButtonUp))
                .Number("lost", static_cast<int>(PageFact::Lost))
                .Number("overOtherControl", static_cast<int>(PageFact::OverOtherControl));
        });
        // The palette's groups, and where each key of the palette goes from
        // each tool, by the key's name.
        names.Array("toolGroups", [](JsonArray& groups) {
            for (const Game::ToolGroup& g : Game::ToolGroups()) {
                groups.Object([&g](JsonObject& group) {
                    group.String("name", g.Name).Array("tools", [&g](JsonArray& tools) {
                        for (const int t : g.Tools) tools.Number(t);
                    });
                });
            }
        });
        names.Object("paletteSteps", [](JsonObject& steps) {
            for (const char* key :
                 {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Home", "End"}) {
                steps.Array(key, [key](JsonArray& to) {
                    for (int t = 0; t < Game::ToolCount; ++t) {
                        to.Number(Game::PaletteStep(t, key).value_or(t));
                    }
                });
            }
        });
        names.Array("layout", [](JsonArray& layout) {
            for (const Game::Control& c : Game::WindowControls()) {
                layout.Object([&c](JsonObject& row) { LayoutRow(row, c); });
            }
        });
    });
}

// The texts that changed since they were last handed out: "caption",
// "labels" by control name, and "notice", the sentence the game has for the
// player (handed out once); an empty object when none did.
std::string ChangedTextsJson() {
    std::string caption;
    bool captionChanged = false;
    std::vector<std::pair<std::string, std::string>> labels;
    TakeChangedTexts(
        [&](const std::string& text) {
            caption = Latin1ToUtf8(text);
            captionChanged = true;
        },
        [&](std::string_view name, const std::string& text) {
            labels.emplace_back(Latin1ToUtf8(name), Latin1ToUtf8(text));
        });
    const std::string notice = TakeNotice();
    const RefusalNote refusal = TakeRefusal();
    return JsonText([&](JsonObject& changed) {
        if (captionChanged) changed.String("caption", caption);
        if (!refusal.Sentence.empty()) changed.String("refusal", Latin1ToUtf8(refusal.Sentence));
        if (!notice.empty()) changed.String("notice", Latin1ToUtf8(notice));
        if (labels.empty()) return;
        changed.Object("labels", [&](JsonObject& byName) {
            for (const auto& [name, text] : labels) byName.String(name, text);
        });
    });
}

// Moves whenever the texts came to differ from those last handed out; the
// page reads it after each call and asks for the texts only when it moved.
// A handler the page calls ends with NoteTexts.
int32_t TextsVersion = 0;
bool TextsNoted = false;  // the move for texts not yet handed out is made

void NoteTexts() {
    if (TextsNoted || !TextsChanged()) return;
    ++TextsVersion;
    TextsNoted = true;
}

}  // namespace

extern "C" {

// Start-up, with the stored city (if any) as start-up's save.bin.
EMSCRIPTEN_KEEPALIVE void VerdlowStart(const uint8_t* saved, int length) {
    Game::SetSavePlace("save.bin", "", "");
    const auto bytes = Bytes(saved, length);
    StoredCity.assign(bytes.begin(), bytes.end());
    // A page cannot run its event loop inside a call: the pump returns at once.
    Game::SetEventPump([] { return true; });
    Game::SetClock([] {
        // performance.now(), as a wrapping 32-bit millisecond count.
        return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
    });
    const auto write = [](const std::string& path, const std::vector<uint8_t>& bytes,
                          std::string* error) {
        if (StoreFile(path.data(), static_cast<int>(path.size()), bytes.data(),
                      static_cast<int>(bytes.size())) != 0) {
            return true;
        }
        if (error != nullptr) *error = "this browser refused to store the city";
        return false;
    };
    // save.bin is the city the page handed over at start; the page keeps
    // the damaged saves put aside beside it.
    const auto read = [](const std::string& path, size_t maxBytes, std::vector<uint8_t>* out,
                         std::string* error) {
        out->clear();
        if (path == Game::SavePath() && !StoredCity.empty()) {
            out->assign(StoredCity.begin(),
                        StoredCity.begin() +
                            static_cast<std::ptrdiff_t>(std::min(maxBytes, StoredCity.size())));
            return true;
        }
        const int name = static_cast<int>(path.size());
        const int length =
            path == Game::SavePath() ? -1 : ReadKeptFile(path.data(), name, nullptr, 0);
        if (length >= 0) {
            out->resize(std::min(maxBytes, static_cast<size_t>(length)));
            if (!out->empty()) {
                ReadKeptFile(path.data(), name, out->data(), static_cast<int>(out->size()));
            }
            return true;
        }
        if (error != nullptr) *error = Game::NoSuchFileReason;
        return false;
    };
    Game::SetFileHooks(write, read);
    Game::Start();
    StoredCity = {};
    NoteTexts();
}

// What the page needs from the game, by name (see NamesJson), as UTF-8 JSON.
// The page builds its controls from it; every text is handed out afresh
// after.
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowNames() {
    static Kept names;
    ForgetShownTexts();
    return names.Hand(NamesJson());
}

EMSCRIPTEN_KEEPALIVE void VerdlowDrawTick() {
    Game::DrawTick();
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE void VerdlowMonthTick() {
    Game::MonthTick();
    NoteTexts();
}
// Returns the interval of the next tick.
EMSCRIPTEN_KEEPALIVE int VerdlowBirdTick() {
    const int next = Game::BirdTick();
    NoteTexts();
    return next;
}

// The pointer's raw facts; the game's rules decide what the map sees.
EMSCRIPTEN_KEEPALIVE void VerdlowPointer(int fact, int button, int held, double x, double y) {
    const auto b = static_cast<int16_t>(button), h = static_cast<int16_t>(held);
    switch (static_cast<PageFact>(fact)) {
        case PageFact::Move:
            Game::PointerMoved(h, x, y);
            break;
        case PageFact::ButtonDown:
            Game::PointerPressed(b, h, x, y);
            break;
        case PageFact::ButtonUp:
            Game::PointerReleased(b, h, x, y);
            break;
        case PageFact::Lost:
            Game::PointerLost();
            break;
        case PageFact::OverOtherControl:
            Game::PointerOverOtherControl();
            break;
    }
    NoteTexts();
}
// The map's key for a key of the page (its KeyboardEvent.key, UTF-8) with
// Ctrl, Alt and Meta as held: -1 when the key is not the map's.
EMSCRIPTEN_KEEPALIVE int VerdlowMapKeyNamed(const uint8_t* name, int nameLength, int ctrl, int alt,
                                            int meta) {
    return Game::MapKeyNamed(Text(name, nameLength), ctrl != 0, alt != 0, meta != 0).value_or(-1);
}
// A key from VerdlowMapKeyNamed, with whether Shift is held; hands out what
// a screen reader is to hear of it, as UTF-8.
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowMapKey(int key, int shift) {
    static Kept said;
    const std::string announcement = Game::PressMapKey(key, shift != 0);
    NoteTexts();
    return said.Hand(Latin1ToUtf8(announcement));
}
// Shift came up over the map.
EMSCRIPTEN_KEEPALIVE void VerdlowShiftReleased() {
    Game::ShiftReleased();
    NoteTexts();
}
// The map lost the focus.
EMSCRIPTEN_KEEPALIVE void VerdlowMapLostFocus() {
    Game::MapLostFocus();
    NoteTexts();
}
// The keyboard cell's ring: x, y, w, h in the map view's coordinates, the
// dark and the light colour as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE const int32_t* VerdlowKeyboardRing() {
    static int32_t ring[6];
    const Game::Ring r = Game::KeyboardRing();
    ring[0] = r.X, ring[1] = r.Y, ring[2] = r.W, ring[3] = r.H, ring[4] = r.Dark, ring[5] = r.Light;
    return ring;
}
EMSCRIPTEN_KEEPALIVE int VerdlowOnMap(double x, double y) {
    return Game::OnMap(x, y) ? 1 : 0;
}

// The months' speed: the current one (a Game::Speed), a speed chosen from
// the menu, a command (a Game::SpeedCommand) from a key or the menu, the
// speed key for a key of the page (-1 for none), the month timer's interval
// (0 while paused), and the speed in a sentence, as UTF-8.
EMSCRIPTEN_KEEPALIVE int VerdlowSpeed() {
    return static_cast<int>(Game::CurrentSpeed());
}
EMSCRIPTEN_KEEPALIVE void VerdlowSetSpeed(int speed) {
    Game::SetSpeed(static_cast<Game::Speed>(speed));
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE void VerdlowSpeedCommand(int command) {
    if (command < 0 || command > 2) return;
    Game::RunSpeedCommand(static_cast<Game::SpeedCommand>(command));
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE int VerdlowSpeedKeyNamed(const uint8_t* name, int nameLength, int ctrl,
                                              int alt, int meta) {
    const auto command =
        Game::SpeedKeyNamed(Text(name, nameLength), ctrl != 0, alt != 0, meta != 0);
    return command ? static_cast<int>(*command) : -1;
}
EMSCRIPTEN_KEEPALIVE int VerdlowMonthInterval() {
    return Game::MonthIntervalNow();
}
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowSpeedSentence() {
    static Kept said;
    return said.Hand(Latin1ToUtf8(Game::SpeedSentence()));
}

EMSCRIPTEN_KEEPALIVE void VerdlowSelect(int i) {
    Game::ChooseTool(i);
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE int VerdlowToolChosen(int i) {
    return Game::ToolChosen(i) ? 1 : 0;
}

// The texts that changed since the last call (see ChangedTextsJson), as
// UTF-8 JSON.
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowTexts() {
    static Kept texts;
    TextsNoted = false;
    return texts.Hand(ChangedTextsJson());
}
// Where TextsVersion lies, for the page to read.
EMSCRIPTEN_KEEPALIVE const int32_t* VerdlowTextsVersion() {
    return &TextsVersion;
}

// The map's RGBA pixels, brought up to date in the rows that changed since
// the last call: where they lie and their byte count, the first and one past
// the last changed row, and where a byte per row says which rows were put.
struct ScreenHandout {
    Handout Pixels;
    int32_t FirstRow, EndRow;
    uintptr_t RowsPut;
};
static_assert(sizeof(ScreenHandout) == 20, "the page reads five 32-bit words");
EMSCRIPTEN_KEEPALIVE const ScreenHandout* VerdlowScreen() {
    static ScreenHandout out;
    const Game::Picture screen = Game::PictureOf(MapViewName());
    std::vector<uint8_t>& rowsChanged = Game::MapRowsChanged();
    const int w = screen.W, h = screen.H;
    const size_t pixels = static_cast<size_t>(w) * h;
    const bool fresh = ScreenRgba.size() != pixels;
    if (fresh) ScreenRgba.assign(pixels, 0);
    RowsPut.assign(static_cast<size_t>(h), 0);
    int first = h, end = 0;
    for (int y = 0; y < h; ++y) {
        const bool changed =
            fresh || (static_cast<size_t>(y) < rowsChanged.size() && rowsChanged[y]);
        if (static_cast<size_t>(y) < rowsChanged.size()) rowsChanged[y] = 0;
        if (!changed) continue;
        const size_t at = static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) ScreenRgba[at + x] = screen.Px[at + x] | 0xFF000000u;
        RowsPut[static_cast<size_t>(y)] = 1;
        if (first == h) first = y;
        end = y + 1;
    }
    out = {{reinterpret_cast<uintptr_t>(ScreenRgba.data()),
            static_cast<uint32_t>(ScreenRgba.size() * sizeof(uint32_t))},
           first,
           end,
           reinterpret_cast<uintptr_t>(RowsPut.data())};
    return &out;
}

// A fixed picture by the handle its layout row carries: where its RGBA
// pixels lie, their byte count, its width and height; no bytes for a handle
// it does not know.
struct PictureHandout {
    Handout Pixels;
    int32_t W, H;
};
static_assert(sizeof(PictureHandout) == 16, "the page reads four 32-bit words");
EMSCRIPTEN_KEEPALIVE const PictureHandout* VerdlowPicture(int which) {
    static PictureHandout out;
    out = {};
    if (which < 0 || static_cast<size_t>(which) >= Pictures.size()) return &out;
    const Game::Picture s = Game::PictureOf(Pictures[static_cast<size_t>(which)]);
    ToRgba(s, FaceRgba);
    out = {{reinterpret_cast<uintptr_t>(FaceRgba.data()),
            static_cast<uint32_t>(FaceRgba.size() * sizeof(uint32_t))},
           s.W,
           s.H};
    return &out;
}

// File menu. Each returns 1 when the city was saved, 0 when it is in play
// but could not be stored.
EMSCRIPTEN_KEEPALIVE int VerdlowNewCity() {
    std::string error;
    const int saved = OnNewCityCommand(&error) ? 1 : 0;
    NoteTexts();
    return saved;
}
// Import: the file's name (UTF-8) and its bytes are offered to the game,
// which refuses them or asks its question; the answer goes to
// VerdlowAnswerImport. The sentence is the file's name in the game's words,
// which are ASCII, handed out as UTF-8 after a 32-bit word that is 1 when it
// is a question.
struct OfferHandout {
    Handout Sentence;
    int32_t Ask;
};
static_assert(sizeof(OfferHandout) == 12, "the page reads three 32-bit words");
EMSCRIPTEN_KEEPALIVE const OfferHandout* VerdlowOfferImport(const uint8_t* name, int nameLength,
                                                            const uint8_t* bytes, int length) {
    static Kept sentence;
    static OfferHandout out;
    const ImportOffer offer = OfferImport(Text(name, nameLength), Bytes(bytes, length));
    out = {*sentence.Hand(ValidUtf8(offer.Sentence)), offer.Ask ? 1 : 0};
    return &out;
}
EMSCRIPTEN_KEEPALIVE int VerdlowAnswerImport(int yes) {
    std::string error;
    const int saved = AnswerImport(yes != 0, &error) ? 1 : 0;
    NoteTexts();
    return saved;
}
// The first rule of the city that play since the last call broke, in words,
// empty while all hold: the page's random test asks.
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowBrokenCityRule() {
    static Kept broken;
    return broken.Hand(Latin1ToUtf8(Game::BrokenCityRule()));
}
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowExport() {
    static Kept exported;
    const std::vector<uint8_t> city = Game::ExportCity();
    return exported.Hand(std::string(city.begin(), city.end()));
}
// The city's history for the History panel, as JSON: each month's point,
// each year's income, and the summary in words.
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowHistory() {
    static Kept history;
    const std::vector<Game::HistoryPoint> points = Game::HistoryPoints();
    const std::vector<Game::HistoryIncome> incomes = Game::HistoryIncomes();
    return history.Hand(JsonText([&](JsonObject& o) {
        o.Array("months", [&](JsonArray& a) {
            for (const Game::HistoryPoint& p : points) {
                a.Object([&](JsonObject& e) {
                    e.Number("year", p.Year)
                        .Number("month", p.Month)
                        .Number("funds", p.Funds)
                        .Number("population", p.Population)
                        .Number("crime", p.Crime);
                });
            }
        });
        o.Array("years", [&](JsonArray& a) {
            for (const Game::HistoryIncome& y : incomes)
                a.Object(
                    [&](JsonObject& e) { e.Number("year", y.Year).Number("income", y.Income); });
        });
        o.String("summary", Latin1ToUtf8(Game::HistorySummary()));
    }));
}
EMSCRIPTEN_KEEPALIVE uint32_t VerdlowHistoryChanges() {
    return Game::HistoryChanges();
}
// A link's text for the deflated city the page made.
EMSCRIPTEN_KEEPALIVE const Handout* VerdlowCityLinkText(const uint8_t* deflated, int length) {
    static Kept text;
    return text.Hand(Game::CityLinkText(Bytes(deflated, length)));
}
// A link's deflated bytes, or (the word after the handout is 1) the refusal.
EMSCRIPTEN_KEEPALIVE const OfferHandout* VerdlowReadCityLink(const uint8_t* text, int length) {
    static Kept bytes;
    static OfferHandout out;
    Game::CityLinkBytes read = Game::ReadCityLink(Text(text, length));
    const bool refused = !read.Refusal.empty();
    out = {*bytes.Hand(refused ? ValidUtf8(read.Refusal)
                               : std::string(read.Deflated.begin(), read.Deflated.end())),
           refused ? 1 : 0};
    return &out;
}
// The bytes the page inflated from a link (whole: 0 when the stream broke)
// go through the import's check; the answer goes to VerdlowAnswerImport.
EMSCRIPTEN_KEEPALIVE const OfferHandout* VerdlowOfferSharedCity(const uint8_t* bytes, int length,
                                                                int whole) {
    static Kept sentence;
    static OfferHandout out;
    const ImportOffer offer = Game::OfferSharedCity(Bytes(bytes, length), whole != 0);
    out = {*sentence.Hand(ValidUtf8(offer.Sentence)), offer.Ask ? 1 : 0};
    return &out;
}
// The close box: saves the city as it stands.
EMSCRIPTEN_KEEPALIVE int VerdlowClose() {
    std::string error;
    return Game::Close(&error) ? 1 : 0;
}

#ifdef VERDLOW_WEB_NEXT
// The second build the browser tests deploy over the first: one export
// more, which moves the module's other exports, as a real release would.
EMSCRIPTEN_KEEPALIVE int VerdlowNextBuild() {
    return 1;
}
#endif

EMSCRIPTEN_KEEPALIVE void* VerdlowAlloc(int length) {
    return new uint8_t[length > 0 ? length : 1];
}
EMSCRIPTEN_KEEPALIVE void VerdlowFree(void* p) {
    delete[] static_cast<uint8_t*>(p);
}

}  // extern "C"

int main() {
    // The page calls VerdlowStart once the stored city is at hand.
    return 0;
}

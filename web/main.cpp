// The web shell's half in WebAssembly: the handlers the page calls, the
// platform hooks of a browser, and the pixels and texts the page shows. The
// page itself (controls, timers, input, storage) is web/page.js.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/game.h"

namespace {

// Keeps a city in the page's storage; the page reports whether it could.
EM_JS(int, StoreSave, (const uint8_t* bytes, int length),
      { return Module.storeSave(HEAPU8.subarray(bytes, bytes + length)) ? 1 : 0; });

// The map and the buttons as the canvas wants them: RGBA bytes, opaque.
std::vector<uint32_t> ScreenRgba;
std::vector<uint32_t> FaceRgba;
std::vector<uint8_t> RowsPut;  // 1 for each row the last VerdlowScreen brought up to date
std::vector<uint8_t> Exported;
std::string Text;  // the last text handed out
std::string LastError;

void ToRgba(const Surface& s, std::vector<uint32_t>& out) {
    out.resize(s.Px.size());
    // 0x00BBGGRR in little-endian memory is R, G, B, 0: only alpha is missing.
    for (size_t i = 0; i < s.Px.size(); ++i) out[i] = s.Px[i] | 0xFF000000u;
}

// A JSON string of plain bytes; the page reads the bytes as Latin-1.
void AppendJsonString(std::string& out, const char* text) {
    out += '"';
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Bytes the page put in the module's memory.
std::span<const uint8_t> Bytes(const uint8_t* bytes, int length) {
    return {bytes, bytes == nullptr || length < 0 ? 0 : static_cast<size_t>(length)};
}

// The pictures the page shows, by the handle the page is given for each.
std::vector<const Surface*> Pictures;

// The labels the game writes, by control name, and their texts as last
// handed out.
struct ShownText {
    const char* Name;
    const std::string* Text;
    std::string Shown;
};
std::vector<ShownText> ShownTexts;
std::string ShownCaption;
bool TextsFresh = false;  // nothing handed out yet

// Whether the page shows a text other than the game's now.
bool Stale(const ShownText& t) {
    return !TextsFresh || t.Shown != *t.Text;
}
bool CaptionStale() {
    return !TextsFresh || ShownCaption != Form1.Caption;
}

void AppendPair(std::string& out, const char* key, int value) {
    AppendJsonString(out, key);
    out += ':' + std::to_string(value);
}

// The window's layout table as a JSON array of rows, in building order; a
// picture or button row also carries its picture's handle, a button its
// tooltip.
std::string LayoutJson() {
    std::string out = "[";
    for (const LayoutControl& c : WindowLayout) {
        if (out.size() > 1) out += ',';
        const char* kind = "";
        const Surface* picture = nullptr;
        switch (c.Kind) {
            case ControlKind::MapView:
                kind = "map";
                break;
            case ControlKind::Frame:
                kind = "frame";
                break;
            case ControlKind::Label:
                kind = "label";
                break;
            case ControlKind::Picture:
                kind = "picture";
                picture = std::string_view(c.Name) == "LBLPPOP" ? &GFX::LBLPPOP : &GFX::LBLLYI;
                break;
            case ControlKind::PaletteButton:
                kind = "button";
                picture = &Selector[c.Selector];
                break;
        }
        out += "{\"kind\":";
        AppendJsonString(out, kind);
        out += ",\"name\":";
        AppendJsonString(out, c.Name);
        out += ",\"parent\":";
        AppendJsonString(out, c.Parent);
        out += ",\"caption\":";
        AppendJsonString(out, c.Caption);
        for (const auto& [key, value] :
             {std::pair{"x", c.X}, {"y", c.Y}, {"w", c.W}, {"h", c.H}, {"selector", c.Selector}}) {
            out += ',';
            AppendPair(out, key, value);
        }
        out += c.HidesCursor ? ",\"hides\":true" : ",\"hides\":false";
        out += c.Bordered ? ",\"bordered\":true" : ",\"bordered\":false";
        out += c.Shows != nullptr ? ",\"shows\":true" : ",\"shows\":false";
        out += c.TitleFont ? ",\"titleFont\":true" : ",\"titleFont\":false";
        if (c.Colour >= 0) {
            char colour[8];
            std::snprintf(colour, sizeof colour, "#%06x", c.Colour & 0xFFFFFF);
            out += ",\"colour\":";
            AppendJsonString(out, colour);
        }
        if (picture != nullptr) {
            out += ',';
            AppendPair(out, "picture", static_cast<int>(Pictures.size()));
            Pictures.push_back(picture);
        }
        if (c.Kind == ControlKind::PaletteButton) {
            out += ",\"tooltip\":";
            AppendJsonString(out, ToolTip(static_cast<int16_t>(c.Selector)).c_str());
        }
        if (c.Shows != nullptr) ShownTexts.push_back({c.Name, &(Form1.*c.Shows), {}});
        out += '}';
    }
    return out + "]";
}

// "key":{"name":value,...}
void AppendObject(std::string& out, const char* key,
                  std::initializer_list<std::pair<const char*, int>> values) {
    AppendJsonString(out, key);
    out += ":{";
    for (const auto& [name, value] : values) {
        if (out.back() != '{') out += ',';
        AppendPair(out, name, value);
    }
    out += '}';
}

// Everything the page needs from the game, by name, as one JSON object.
std::string NamesJson() {
    Pictures.clear();
    ShownTexts.clear();
    TextsFresh = false;
    std::string out = "{";
    AppendObject(out, "map", {{"w", MapW}, {"h", MapH}, {"cell", CellPx}, {"frame", MapFrame}});
    out += ',';
    AppendObject(
        out, "timers",
        {{"draw", MainDrawInterval}, {"month", MonthInterval}, {"firstBird", FirstBirdInterval}});
    out += ',';
    AppendPair(out, "saveSize", static_cast<int>(SaveFileSize));
    out += ',';
    AppendObject(out, "buttons",
                 {{"left", ButtonLeft},
                  {"right", ButtonRight},
                  {"middle", ButtonMiddle},
                  {"other", ButtonOther}});
    out += ',';
    AppendObject(out, "pointer",
                 {{"move", static_cast<int>(PointerFact::Move)},
                  {"down", static_cast<int>(PointerFact::ButtonDown)},
                  {"up", static_cast<int>(PointerFact::ButtonUp)},
                  {"lost", static_cast<int>(PointerFact::Lost)},
                  {"overOtherControl", static_cast<int>(PointerFact::OverOtherControl)}});
    out += ",\"layout\":" + LayoutJson();
    return out + "}";
}

// The texts that changed since the last call, as a JSON object: "caption",
// and "labels" by control name. Empty when none did.
std::string ChangedTextsJson() {
    std::string labels;
    for (ShownText& t : ShownTexts) {
        if (!Stale(t)) continue;
        t.Shown = *t.Text;
        labels += labels.empty() ? "{" : ",";
        AppendJsonString(labels, t.Name);
        labels += ':';
        AppendJsonString(labels, t.Shown.c_str());
    }
    std::string out;
    if (CaptionStale()) {
        ShownCaption = Form1.Caption;
        out = "{\"caption\":";
        AppendJsonString(out, ShownCaption.c_str());
    }
    TextsFresh = true;
    if (!labels.empty()) {
        out += out.empty() ? "{" : ",";
        out += "\"labels\":" + labels + "}";
    }
    return out.empty() ? out : out + "}";
}

// Moves whenever the texts came to differ from those last handed out; the
// page reads it after each call and asks for the texts only when it moved.
// A handler the page calls ends with NoteTexts.
int32_t TextsVersion = 0;
bool TextsNoted = false;  // the move for texts not yet handed out is made

void NoteTexts() {
    if (TextsNoted) return;
    if (!CaptionStale() && std::none_of(ShownTexts.begin(), ShownTexts.end(), Stale)) return;
    ++TextsVersion;
    TextsNoted = true;
}

}  // namespace

extern "C" {

// Start-up: the stored city (if any) is put where start-up reads save.bin.
EMSCRIPTEN_KEEPALIVE void VerdlowStart(const uint8_t* saved, int length) {
    SaveFilePath = "/save.bin";
    if (saved != nullptr && length > 0) {
        std::ofstream f(SaveFilePath, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(saved), length);
    }
    // A page cannot run its event loop inside a call: the pump returns at once.
    Platform.PumpEvents = [] { return true; };
    Platform.TimeGetTime = [] {
        // performance.now(), as a wrapping 32-bit millisecond count.
        return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
    };
    Platform.WriteFileAtomically = [](const std::string&, const std::vector<uint8_t>& bytes,
                                      std::string* error) {
        if (StoreSave(bytes.data(), static_cast<int>(bytes.size())) != 0) return true;
        if (error != nullptr) *error = "this browser refused to store the city";
        return false;
    };
    OnWindowLoad();
    NoteTexts();
}

// What the page needs from the game, by name (see NamesJson), handed out as
// a text once the module is up.
EMSCRIPTEN_KEEPALIVE const char* VerdlowNames() {
    Text = NamesJson();
    return Text.data();
}

EMSCRIPTEN_KEEPALIVE void VerdlowDrawTick() {
    OnMainDrawTimer();
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE void VerdlowMonthTick() {
    MonthlyUpdate();
    NoteTexts();
}
// Returns the interval of the next tick.
EMSCRIPTEN_KEEPALIVE int VerdlowBirdTick() {
    OnBirdTimer();
    NoteTexts();
    return BirdTimerInterval;
}

// The pointer's raw facts; the game's rules decide what the map sees.
EMSCRIPTEN_KEEPALIVE void VerdlowPointer(int fact, int button, int held, double x, double y) {
    ReportPointer(static_cast<PointerFact>(fact), static_cast<int16_t>(button),
                  static_cast<int16_t>(held), x, y);
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE int VerdlowOnMap(double x, double y) {
    return OnMap(x, y) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void VerdlowSelect(int i) {
    if (i >= 0 && i < SelectorCount) SelectTool(static_cast<int16_t>(i));
    NoteTexts();
}
EMSCRIPTEN_KEEPALIVE int VerdlowSelectorBorder(int i) {
    return i >= 0 && i < SelectorCount ? SelectorBorder[i] : 0;
}

// The texts that changed since the last call (see ChangedTextsJson), as
// Latin-1 bytes without a terminator; of length 0 when none did.
EMSCRIPTEN_KEEPALIVE const char* VerdlowTexts() {
    Text = ChangedTextsJson();
    TextsNoted = false;
    return Text.data();
}
// Where TextsVersion lies, for the page to read.
EMSCRIPTEN_KEEPALIVE const int32_t* VerdlowTextsVersion() {
    return &TextsVersion;
}
// The length of the last text handed out.
EMSCRIPTEN_KEEPALIVE int VerdlowTextLength() {
    return static_cast<int>(Text.size());
}

// The map's RGBA pixels, brought up to date in the rows that changed since
// the last call. Writes the first and one past the last changed row.
EMSCRIPTEN_KEEPALIVE const uint32_t* VerdlowScreen(int* firstRow, int* endRow) {
    const int w = pbSCREEN.W, h = pbSCREEN.H;
    const bool fresh = ScreenRgba.size() != pbSCREEN.Px.size();
    if (fresh) ScreenRgba.assign(pbSCREEN.Px.size(), 0);
    RowsPut.assign(static_cast<size_t>(h), 0);
    int first = h, end = 0;
    for (int y = 0; y < h; ++y) {
        const bool changed =
            fresh || (static_cast<size_t>(y) < ScreenRowsChanged.size() && ScreenRowsChanged[y]);
        if (static_cast<size_t>(y) < ScreenRowsChanged.size()) ScreenRowsChanged[y] = 0;
        if (!changed) continue;
        const size_t at = static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) ScreenRgba[at + x] = pbSCREEN.Px[at + x] | 0xFF000000u;
        RowsPut[static_cast<size_t>(y)] = 1;
        if (first == h) first = y;
        end = y + 1;
    }
    *firstRow = first;
    *endRow = end;
    return ScreenRgba.data();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* VerdlowRowsPut() {
    return RowsPut.data();
}

// A fixed picture by the handle its layout row carries.
EMSCRIPTEN_KEEPALIVE const uint32_t* VerdlowPicture(int which, int* w, int* h) {
    if (which < 0 || static_cast<size_t>(which) >= Pictures.size()) return nullptr;
    const Surface* s = Pictures[static_cast<size_t>(which)];
    ToRgba(*s, FaceRgba);
    *w = s->W;
    *h = s->H;
    return FaceRgba.data();
}

// File menu. Each returns 1 when the city was saved, 0 when it is in play
// but could not be stored.
EMSCRIPTEN_KEEPALIVE int VerdlowNewCity() {
    LastError.clear();
    const int saved = OnNewCityCommand(&LastError) ? 1 : 0;
    NoteTexts();
    return saved;
}
EMSCRIPTEN_KEEPALIVE int VerdlowImport(const uint8_t* bytes, int length) {
    LastError.clear();
    const int saved = OnImportCommand(Bytes(bytes, length), &LastError) ? 1 : 0;
    NoteTexts();
    return saved;
}
// Import's check and its question for the file the player chose, as texts
// (see VerdlowTextLength): the sentence why the bytes are not a city (empty
// when they are one), and the question that names both cities. The file's
// name comes and goes as UTF-8; the game adds only ASCII to it.
EMSCRIPTEN_KEEPALIVE const char* VerdlowCityFileFault(const char* name, const uint8_t* bytes,
                                                      int length) {
    Text = CityFileFault(name, Bytes(bytes, length));
    return Text.data();
}
EMSCRIPTEN_KEEPALIVE const char* VerdlowImportQuestion(const char* name, const uint8_t* bytes,
                                                       int length) {
    Text = ImportQuestion(name, Bytes(bytes, length));
    return Text.data();
}
// The first rule of the city that play since the last call broke, as a text
// (see VerdlowTextLength), empty while all hold: the page's random test asks.
EMSCRIPTEN_KEEPALIVE const char* VerdlowBrokenCityRule() {
    Text = BrokenCityRule();
    return Text.data();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* VerdlowExport(int* length) {
    Exported = ExportCity();
    *length = static_cast<int>(Exported.size());
    return Exported.data();
}
// The close box: saves the city as it stands.
EMSCRIPTEN_KEEPALIVE int VerdlowClose() {
    LastError.clear();
    return OnWindowClose(&LastError) ? 1 : 0;
}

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

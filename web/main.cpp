// The web shell's half in WebAssembly: the handlers the page calls, the
// platform hooks of a browser, and the pixels and texts the page shows. The
// page itself (controls, timers, input, storage) is web/page.js.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"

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

// The window's layout table as a JSON array of rows, in building order.
std::string LayoutJson() {
    std::string out = "[";
    for (const LayoutControl& c : WindowLayout) {
        if (out.size() > 1) out += ',';
        const char* kind = "";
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
                break;
            case ControlKind::PaletteButton:
                kind = "button";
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
            out += ",\"";
            out += key;
            out += "\":" + std::to_string(value);
        }
        out += c.HidesCursor ? ",\"hides\":true" : ",\"hides\":false";
        out += c.Bordered ? ",\"bordered\":true}" : ",\"bordered\":false}";
    }
    return out + "]";
}

const Surface* Picture(int which) {
    switch (which) {
        case 0:
            return &GFX::LBLPPOP;
        case 1:
            return &GFX::LBLLYI;
        default:
            return which >= 2 && which < 2 + SelectorCount ? &Selector[which - 2] : nullptr;
    }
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
}

// The game's fixed figures the page needs: 0 the frame timer's interval, 1 the
// month timer's, 2 the bird timer's first, 3 the size of a save file.
EMSCRIPTEN_KEEPALIVE int VerdlowFigure(int which) {
    const int figures[] = {MainDrawInterval, MonthInterval, FirstBirdInterval, SaveFileSize};
    return which >= 0 && which < static_cast<int>(std::size(figures)) ? figures[which] : 0;
}

EMSCRIPTEN_KEEPALIVE void VerdlowDrawTick() {
    OnMainDrawTimer();
}
EMSCRIPTEN_KEEPALIVE void VerdlowMonthTick() {
    MonthlyUpdate();
}
// Returns the interval of the next tick.
EMSCRIPTEN_KEEPALIVE int VerdlowBirdTick() {
    OnBirdTimer();
    return BirdTimerInterval;
}

EMSCRIPTEN_KEEPALIVE void VerdlowMouse(int kind, int button, float x, float y) {
    const auto b = static_cast<int16_t>(button);
    switch (kind) {
        case 0:
            OnMapMouseMove(b, 0, x, y);
            break;
        case 1:
            OnMapMouseDown(b, 0, x, y);
            break;
        case 2:
            OnMapMouseUp(b, 0, x, y);
            break;
        default:
            OnOtherControlMouseMove();
            break;
    }
}

EMSCRIPTEN_KEEPALIVE void VerdlowSelect(int i) {
    if (i >= 0 && i < SelectorCount) SelectTool(static_cast<int16_t>(i));
}
EMSCRIPTEN_KEEPALIVE int VerdlowSelectorBorder(int i) {
    return i >= 0 && i < SelectorCount ? SelectorBorder[i] : 0;
}

// The texts, as Latin-1 bytes without a terminator: 0 caption, 1..8 labels,
// 100 + i the tooltip of button i, 200 the last save error.
EMSCRIPTEN_KEEPALIVE const char* VerdlowText(int which) {
    const std::string* texts[] = {&Form1.Caption, &Form1.lblZone,   &Form1.lblZNum,
                                  &Form1.lblLV,   &Form1.lblSPOP,   &Form1.lblGrowth,
                                  &Form1.lblPOP,  &Form1.lblINCOME, &Form1.lblINCOME2};
    if (which >= 0 && which < static_cast<int>(std::size(texts))) {
        Text = *texts[which];
    } else if (which >= 100 && which < 100 + SelectorCount) {
        Text = ToolTip(static_cast<int16_t>(which - 100));
    } else if (which == 200) {
        Text = LastError;
    } else {
        Text.clear();
    }
    return Text.data();
}
// The window's controls (see LayoutJson), handed out as a text.
EMSCRIPTEN_KEEPALIVE const char* VerdlowLayout() {
    Text = LayoutJson();
    return Text.data();
}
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
EMSCRIPTEN_KEEPALIVE int VerdlowScreenWidth() {
    return pbSCREEN.W;
}
EMSCRIPTEN_KEEPALIVE int VerdlowScreenHeight() {
    return pbSCREEN.H;
}

// A fixed picture: 0 LBLPPOP, 1 LBLLYI, 2 + i the face of button i.
EMSCRIPTEN_KEEPALIVE const uint32_t* VerdlowPicture(int which, int* w, int* h) {
    const Surface* s = Picture(which);
    if (s == nullptr) return nullptr;
    ToRgba(*s, FaceRgba);
    *w = s->W;
    *h = s->H;
    return FaceRgba.data();
}

// File menu. Each returns 1 when the city was saved, 0 when it is in play
// but could not be stored (VerdlowText(200) says why).
EMSCRIPTEN_KEEPALIVE int VerdlowNewCity() {
    LastError.clear();
    return OnNewCityCommand(&LastError) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int VerdlowImport(const uint8_t* bytes, int length) {
    LastError.clear();
    const std::span<const uint8_t> span(bytes, bytes == nullptr ? 0 : static_cast<size_t>(length));
    return OnImportCommand(span, &LastError) ? 1 : 0;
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

#include "render/frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/numbers.h"
#include "core/state.h"
#include "render/cursor.h"
#include "render/sprites.h"
#include "render/surfaces.h"

namespace {

// The land of a season. A Season outside 1..4 can only come from a damaged
// save file whose month is no month either (a real month sets the season at
// every title); such a city is shown on winter land, as a new city starts.
const Surface& LandOf(int16_t season) {
    return season >= 1 && season <= 4 ? GFX::Turf[season] : GFX::Turf[1];
}

// A rectangle of the map view that a frame drew over the land and tiles.
struct Box {
    int X, Y, W, H;
};

// Land AND mask layer OR colour layer: it changes only when the layers are
// redrawn or the season turns, so it is made on those events and each frame
// starts from it.
Surface LandAndTiles;
uint64_t MadeAtVersion = 0;
const Surface* MadeFromLand = nullptr;
// What the last frame drew over it: the cursor's and the birds' boxes.
std::vector<Box> LastOverlays;

Box Clipped(Box b, int w, int h) {
    const int x0 = std::max(b.X, 0), y0 = std::max(b.Y, 0);
    const int x1 = std::min(b.X + b.W, w), y1 = std::min(b.Y + b.H, h);
    return x0 < x1 && y0 < y1 ? Box{x0, y0, x1 - x0, y1 - y0} : Box{0, 0, 0, 0};
}

// The boxes this frame's cursor and birds cover, clipped to the view.
std::vector<Box> OverlaysNow(int w, int h) {
    std::vector<Box> boxes;
    if (CursorHidden != FlagTrue && (CursorSize == 1 || CursorSize == 2)) {
        const int cx = FloorI16(MouseX), cy = FloorI16(MouseY);
        const int ox = CellPx * FloorI32(cx / static_cast<double>(CellPx)) - 1;
        const int oy = CellPx * FloorI32(cy / static_cast<double>(CellPx)) - 1;
        boxes.push_back(Clipped({ox, oy, 29, 29}, w, h));
    }
    for (const Bird& b : Birds) {
        if (b.Active != 0) boxes.push_back(Clipped({b.X, b.Y, 29, 29}, w, h));
    }
    return boxes;
}

// Copies a box of Buffer2 onto pbSCREEN, flagging the rows that differ so the
// window repaints only those.
void CopyBoxToScreen(const Box& b) {
    for (int y = b.Y; y < b.Y + b.H; ++y) {
        const uint32_t* from = &Buffer2.At(b.X, y);
        uint32_t* to = &pbSCREEN.At(b.X, y);
        if (std::memcmp(from, to, sizeof(uint32_t) * b.W) != 0) {
            std::memcpy(to, from, sizeof(uint32_t) * b.W);
            ScreenRowsChanged[y] = 1;
        }
    }
}

}  // namespace

std::vector<uint8_t> ScreenRowsChanged;

void ComposeFrame() {
    const Surface& land = LandOf(Season);
    const int w = std::min<int>({ScreenW, Buffer2.W, pbSCREEN.W, land.W, BGPB2.W, BGPB.W});
    const int h = std::min<int>({ScreenH, Buffer2.H, pbSCREEN.H, land.H, BGPB2.H, BGPB.H});
    if (w <= 0 || h <= 0) return;
    ScreenRowsChanged.resize(static_cast<size_t>(pbSCREEN.H), 1);

    // Land AND mask layer OR colour layer leaves Buffer2 equal to
    // LandAndTiles. Between redraws only the boxes the last frame drew over
    // differ from it, so only they are put back.
    const bool whole = MadeAtVersion != LayersVersion || MadeFromLand != &land ||
                       LandAndTiles.W != w || LandAndTiles.H != h;
    if (whole) {
        if (LandAndTiles.W != w || LandAndTiles.H != h) LandAndTiles = MakeSurface(w, h, White);
        // The three raster passes fused into one sweep that fills both the
        // cache and the back buffer: the same pixels, a third of the traffic.
        for (int y = 0; y < h; ++y) {
            const uint32_t* l = &land.Px[static_cast<size_t>(y) * land.W];
            const uint32_t* m = &BGPB2.At(0, y);
            const uint32_t* c = &BGPB.At(0, y);
            uint32_t* cache = &LandAndTiles.At(0, y);
            uint32_t* back = &Buffer2.At(0, y);
            for (int x = 0; x < w; ++x) back[x] = cache[x] = (l[x] & m[x]) | c[x];
        }
        MadeAtVersion = LayersVersion;
        MadeFromLand = &land;
    } else {
        for (const Box& b : LastOverlays) {
            BitBlt(Buffer2, b.X, b.Y, b.W, b.H, LandAndTiles, b.X, b.Y, SRCCOPY);
        }
    }

    if (CursorHidden != FlagTrue) {
        DrawCursor(FloorI16(MouseX), FloorI16(MouseY), Buffer2, CursorState, CursorPhase,
                   CursorSize);
    }
    StepBirds();

    // The view gets the finished frame in one copy, never a half-built one:
    // all of it, or the boxes that changed since the last frame.
    std::vector<Box> overlays = OverlaysNow(w, h);
    if (whole) {
        CopyBoxToScreen({0, 0, w, h});
    } else {
        for (const Box& b : LastOverlays) CopyBoxToScreen(b);
        for (const Box& b : overlays) CopyBoxToScreen(b);
    }
    LastOverlays = std::move(overlays);
}

namespace {

// The title into the caller's buffer, without a string of its own; returns
// its length. The longest, "Verdlow - $-2147483648  JUNE -32768   Crime:-32768",
// has 50 characters.
using TitleBuffer = char[64];
size_t FrameTitleInto(TitleBuffer& out) {
    const std::string month = MonthName(Month);  // a few letters: kept in place
    const int n = std::snprintf(out, sizeof out, "Verdlow - $%ld  %s %d   Crime:%d",
                                static_cast<long>(Money), month.c_str(), Year, Crime);
    return static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof out) - 1));
}

}  // namespace

std::string FrameTitle() {
    TitleBuffer title;
    const size_t length = FrameTitleInto(title);
    return {title, length};
}

void OnMainDrawTimer() {
    ComposeFrame();
    // At rest the title is the same twenty times a second: it is compared,
    // and written (into the caption's own storage) only when it changed.
    TitleBuffer title;
    const std::string_view now(title, FrameTitleInto(title));
    if (Form1.Caption != now) Form1.Caption.assign(now);
}

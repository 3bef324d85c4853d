#include "game/frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/numbers.h"
#include "core/state.h"
#include "game/speed.h"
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

// Land AND mask layer OR colour layer changes only when the layers are
// redrawn or the season turns: the whole view is composed on those events,
// and between them a frame composes again only what it drew over. What the
// last whole composition was made from:
uint64_t MadeAtVersion = 0;
const Surface* MadeFromLand = nullptr;
int MadeW = 0, MadeH = 0;
// What the last frame drew over the land and tiles: the cursor's and the
// birds' boxes.
// At most the cursor and every bird; a fixed list, so a frame allocates nothing.
struct Overlays {
    std::array<Box, 1 + BirdCount> Boxes{};
    int Count = 0;

    void Add(const Box& b) { Boxes[Count++] = b; }
    const Box* begin() const { return Boxes.data(); }
    const Box* end() const { return Boxes.data() + Count; }
};
Overlays LastOverlays;

Box Clipped(Box b, int w, int h) {
    const int x0 = std::max(b.X, 0), y0 = std::max(b.Y, 0);
    const int x1 = std::min(b.X + b.W, w), y1 = std::min(b.Y + b.H, h);
    return x0 < x1 && y0 < y1 ? Box{x0, y0, x1 - x0, y1 - y0} : Box{0, 0, 0, 0};
}

// The boxes this frame's cursor and birds cover, clipped to the view.
Overlays OverlaysNow(int w, int h) {
    Overlays boxes;
    if (CursorHidden != FlagTrue && (CursorSize == 1 || CursorSize == 2)) {
        const int cx = FloorI16(MouseX), cy = FloorI16(MouseY);
        const int ox = CellPx * FloorI32(cx / static_cast<double>(CellPx)) - 1;
        const int oy = CellPx * FloorI32(cy / static_cast<double>(CellPx)) - 1;
        boxes.Add(Clipped({ox, oy, 29, 29}, w, h));
    }
    for (const Bird& b : Birds) {
        if (b.Active != BirdActive::Idle) boxes.Add(Clipped({b.X, b.Y, 29, 29}, w, h));
    }
    return boxes;
}

// Copies a box of Buffer2 onto pbSCREEN, flagging the rows that differ so the
// window repaints only those.
void CopyBoxToScreen(const Box& b) {
    for (int y = b.Y; y < b.Y + b.H; ++y) {
        if (CopyRowIfChanged(&pbSCREEN.At(b.X, y), &Buffer2.At(b.X, y), static_cast<size_t>(b.W))) {
            ScreenRowsChanged[y] = 1;
        }
    }
}

// One row of land AND mask layer OR colour layer. No two of the rows
// overlap, which lets it vectorise.
void ComposeRow(uint32_t* __restrict back, const uint32_t* __restrict land,
                const uint32_t* __restrict mask, const uint32_t* __restrict colour, int w) {
    for (int x = 0; x < w; ++x) back[x] = (land[x] & mask[x]) | colour[x];
}

// The same, and true when the row equals the row of pbSCREEN given.
bool ComposeRowAndCompare(uint32_t* __restrict back, const uint32_t* __restrict land,
                          const uint32_t* __restrict mask, const uint32_t* __restrict colour,
                          const uint32_t* __restrict screen, int w) {
    uint32_t diff = 0;
    for (int x = 0; x < w; ++x) {
        const uint32_t v = (land[x] & mask[x]) | colour[x];
        back[x] = v;
        diff |= v ^ screen[x];
    }
    return diff == 0;
}

// The three raster passes fused into one sweep over a box of the back
// buffer: the same pixels for a third of the traffic.
void ComposeBox(const Surface& land, const Box& b) {
    for (int y = b.Y; y < b.Y + b.H; ++y) {
        ComposeRow(&Buffer2.At(b.X, y), &land.Px[static_cast<size_t>(y) * land.W + b.X],
                   &BGPB2.At(b.X, y), &BGPB.At(b.X, y), b.W);
    }
}

// The same over the whole view, noting in RowSame which rows came out as the
// view shows them.
std::vector<uint8_t> RowSame, RowCovered;
void ComposeWhole(const Surface& land, int w, int h) {
    RowSame.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        RowSame[y] =
            ComposeRowAndCompare(&Buffer2.At(0, y), &land.Px[static_cast<size_t>(y) * land.W],
                                 &BGPB2.At(0, y), &BGPB.At(0, y), &pbSCREEN.At(0, y), w);
    }
}

// After a whole composition: a row no overlay touched is final as composed,
// so the comparison made then decides; a row an overlay touched is compared
// again where needed: all of it if the composition already differed,
// otherwise only under the overlays.
void CopyWholeToScreen(const Overlays& overlays, int w, int h) {
    std::vector<uint8_t>& covered = RowCovered;
    covered.assign(static_cast<size_t>(h), 0);
    for (const Box& b : overlays) std::fill_n(covered.begin() + b.Y, b.H, 1);
    for (int y = 0; y < h; ++y) {
        if (RowSame[y]) continue;
        if (covered[y]) {
            CopyBoxToScreen({0, y, w, 1});
        } else {
            std::copy_n(&Buffer2.At(0, y), w, &pbSCREEN.At(0, y));
            ScreenRowsChanged[y] = 1;
        }
    }
    for (const Box& b : overlays) {
        for (int y = b.Y; y < b.Y + b.H; ++y) {
            if (RowSame[y]) CopyBoxToScreen({b.X, y, b.W, 1});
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

    // Between redraws only the boxes the last frame drew over differ from
    // land AND mask layer OR colour layer, so only they are composed again.
    const bool whole =
        MadeAtVersion != LayersVersion || MadeFromLand != &land || MadeW != w || MadeH != h;
    if (whole) {
        ComposeWhole(land, w, h);
        MadeAtVersion = LayersVersion;
        MadeFromLand = &land;
        MadeW = w;
        MadeH = h;
    } else {
        for (const Box& b : LastOverlays) ComposeBox(land, b);
    }

    if (CursorHidden != FlagTrue) {
        DrawCursor(FloorI16(MouseX), FloorI16(MouseY), Buffer2, CursorState, CursorPhase,
                   CursorSize);
    }
    StepBirds();

    // The view gets the finished frame in one copy, never a half-built one:
    // all of it, or the boxes that changed since the last frame.
    const Overlays overlays = OverlaysNow(w, h);
    if (whole) {
        CopyWholeToScreen(overlays, w, h);
    } else {
        for (const Box& b : LastOverlays) CopyBoxToScreen(b);
        for (const Box& b : overlays) CopyBoxToScreen(b);
    }
    LastOverlays = overlays;
}

std::string FrameTitle() {
    return CityTitle(TitleKind::Frame) + SpeedCaptionMark();
}

void OnMainDrawTimer() {
    ComposeFrame();
    // At rest the title is the same twenty times a second: it is compared,
    // and written (into the caption's own storage) only when it changed.
    TitleBuffer title;
    size_t length = CityTitleInto(title, TitleKind::Frame);
    const std::string_view mark = SpeedCaptionMark();
    const size_t marked = std::min(mark.size(), sizeof title - 1 - length);
    std::memcpy(title + length, mark.data(), marked);
    length += marked;
    const std::string_view now(title, length);
    if (Form1.Caption != now) Form1.Caption.assign(now);
}

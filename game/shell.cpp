// The seam: what game/game.h declares, over the floors below.
#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "birds/birds.h"
#include "core/cityfile.h"
#include "core/invariants.h"
#include "core/layout.h"
#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "core/tools.h"
#include "game/frame.h"
#include "game/game.h"
#include "game/monthly.h"
#include "game/speed.h"
#include "game/startup.h"
#include "render/sprites.h"
#include "render/surfaces.h"
#include "ui/keys.h"
#include "ui/mouse.h"
#include "ui/palette.h"
#include "ui/pointer.h"

// The seam's own copies of the floors' numbers must stay theirs.
static_assert(Game::ToolCount == ToolCount);
// Inside namespace Game, unqualified names such as MapFrame, CellPx and ToolCount mean the seam's
// copies, so the code below works with those. These checks are what lets it mix them freely with
// numbers from the floors.
static_assert(Game::ContentW == ContentW && Game::ContentH == ContentH);
static_assert(Game::MapFrame == MapFrame && Game::CellPx == CellPx);
static_assert(Game::MapW == MapW && Game::MapH == MapH);
// ShellControls casts a layout row's kind to the seam's enum by number, so each kind must have the
// same number on both sides. A new kind needs its line here too.
static_assert(static_cast<int>(Game::ControlKind::MapView) ==
                  static_cast<int>(ControlKind::MapView) &&
              static_cast<int>(Game::ControlKind::Frame) == static_cast<int>(ControlKind::Frame) &&
              static_cast<int>(Game::ControlKind::Label) == static_cast<int>(ControlKind::Label) &&
              static_cast<int>(Game::ControlKind::Picture) ==
                  static_cast<int>(ControlKind::Picture) &&
              static_cast<int>(Game::ControlKind::PaletteButton) ==
                  static_cast<int>(ControlKind::PaletteButton));
// Speeds cross the seam by number as well. Only the two ends and the count are compared, so the
// names between them must be kept in the same order by hand.
static_assert(static_cast<int>(Game::Speed::Paused) == static_cast<int>(GameSpeed::Paused) &&
              static_cast<int>(Game::Speed::Fastest) == static_cast<int>(GameSpeed::Fastest) &&
              Game::SpeedCount == static_cast<int>(GameSpeed::Fastest) + 1);
static_assert(Game::ButtonLeft == ButtonLeft && Game::ButtonRight == ButtonRight &&
              Game::ButtonMiddle == ButtonMiddle && Game::ButtonOther == ButtonOther);

namespace Game {

namespace {

// Borrows the surface's pixels without copying them: Px holds only while the surface lives and its
// pixel storage is not reallocated.
Picture PictureFrom(const Surface& s) {
    return {s.W, s.H, s.Px.data()};
}

// The layout table as a shell reads it.
std::vector<Control> ShellControls() {
    std::vector<Control> controls;
    for (const LayoutControl& c : WindowLayout) {
        // The values are matched to Control's fields by position, so a field added to Control must
        // be added at the same place here. Selector becomes Tool, and a row with anything in Shows
        // becomes ShowsText.
        controls.push_back({static_cast<ControlKind>(c.Kind), c.Name, c.Parent, c.Caption, c.X, c.Y,
                            c.W, c.H, c.HidesCursor, c.Bordered, c.Selector, c.Shows != nullptr,
                            c.TitleFont, c.Colour});
    }
    return controls;
}

// The map's keys by every name the shells' keyboards give them.
struct NamedKey {
    std::string_view Name;
    MapKey Key;
};
// Names are compared exactly, case included, so each spelling needs its own entry. MapKey::ShiftUp
// has no name here: it reaches the map only through ShiftReleased and MapLostFocus.
constexpr NamedKey MapKeys[] = {
    {"ArrowLeft", MapKey::Left},  {"Left", MapKey::Left},    {"ArrowRight", MapKey::Right},
    {"Right", MapKey::Right},     {"ArrowUp", MapKey::Up},   {"Up", MapKey::Up},
    {"ArrowDown", MapKey::Down},  {"Down", MapKey::Down},    {"Enter", MapKey::Build},
    {"Return", MapKey::Build},    {" ", MapKey::Build},      {"Space", MapKey::Build},
    {"Delete", MapKey::Bulldoze}, {"Del", MapKey::Bulldoze}, {"Backspace", MapKey::Bulldoze},
};

// The speed keys by every name the shells' keyboards give them; a command's
// first key is the one its menu item shows.
struct NamedSpeedKey {
    std::string_view Name;
    SpeedCommand Command;
};
constexpr const char* PauseKeys[] = {"P", "Pause"};
constexpr const char* FasterKeys[] = {"+", "="};
constexpr const char* SlowerKeys[] = {"-"};
// Holds both "P" and "p" because the match minds case, while PauseKeys lists just the one a menu
// should show. A key added to the lists above works only once it is added here too.
constexpr NamedSpeedKey SpeedKeyNames[] = {
    {"P", SpeedCommand::TogglePause},     {"p", SpeedCommand::TogglePause},
    {"Pause", SpeedCommand::TogglePause}, {"+", SpeedCommand::Faster},
    {"=", SpeedCommand::Faster},          {"-", SpeedCommand::Slower},
};

}  // namespace

Speed CurrentSpeed() {
    // The :: reaches the global variable with the speed in play; plain Speed is the seam's enum
    // here.
    return static_cast<Speed>(::Speed);
}

void SetSpeed(Speed speed) {
    const int i = static_cast<int>(speed);
    // A number outside the enum is dropped and the speed stays as it was: 0 to 3 pass, 4 does
    // nothing.
    if (i >= 0 && i < SpeedCount) ::SetSpeed(static_cast<GameSpeed>(i));
}

void RunSpeedCommand(SpeedCommand command) {
    switch (command) {
        case SpeedCommand::TogglePause:
            return TogglePause();
        case SpeedCommand::Faster:
            return StepSpeed(1);
        case SpeedCommand::Slower:
            return StepSpeed(-1);
    }
}

int MonthIntervalNow() {
    return MonthIntervalAt(::Speed);
}

std::string SpeedName(Speed speed) {
    return ::SpeedName(static_cast<GameSpeed>(speed));
}

std::string SpeedSentence() {
    // Without the :: this would call itself without end, since the seam's function hides the
    // global one of the same name. The same holds for the other wrappers below that pass their
    // arguments straight on.
    return ::SpeedSentence();
}

std::optional<SpeedCommand> SpeedKeyNamed(std::string_view name, bool ctrl, bool alt, bool meta) {
    // Shift is not among the modifiers asked about, since many keyboards need it to type "+".
    if (ctrl || alt || meta) return std::nullopt;
    for (const NamedSpeedKey& k : SpeedKeyNames)
        if (k.Name == name) return k.Command;
    return std::nullopt;
}

std::span<const char* const> SpeedKeys(SpeedCommand command) {
    switch (command) {
        case SpeedCommand::TogglePause:
            // The key arrays have static storage, so the span stays valid after the return.
            return PauseKeys;
        case SpeedCommand::Faster:
            return FasterKeys;
        case SpeedCommand::Slower:
            return SlowerKeys;
    }
    return {};
}

void MakePictures() {
    StartupBeforeLoad();
}

void Start(bool picturesMade) {
    if (picturesMade) {
        // This branch makes no pictures, so MakePictures must have run to its end, on whatever
        // core, before Start(true) is called.
        FinishWindowLoad();
    } else {
        OnWindowLoad();
    }
}

bool Close(std::string* error) {
    return OnWindowClose(error);
}

void DrawTick() {
    OnMainDrawTimer();
}

void MonthTick() {
    MonthlyUpdate();
}

int BirdTick() {
    OnBirdTimer();
    // Read after the tick, so that an interval set during the tick is the one the shell waits
    // next.
    return BirdTimerInterval;
}

void DrawNow() {
    // Composes the picture alone; the title bar text waits for the next DrawTick.
    ComposeFrame();
}

void PointerMoved(int16_t held, double x, double y) {
    // No button changed in a move, hence the 0; the buttons still down travel in held.
    ReportPointer(PointerFact::Move, 0, held, x, y);
}

void PointerPressed(int16_t button, int16_t held, double x, double y) {
    ReportPointer(PointerFact::ButtonDown, button, held, x, y);
}

void PointerReleased(int16_t button, int16_t held, double x, double y) {
    ReportPointer(PointerFact::ButtonUp, button, held, x, y);
}

void PointerLost() {
    ReportPointer(PointerFact::Lost, 0, 0, 0, 0);
}

void PointerOverOtherControl() {
    ReportPointer(PointerFact::OverOtherControl, 0, 0, 0, 0);
}

bool OnMap(double x, double y) {
    return ::OnMap(x, y);
}

std::string BuildRefusal(int col, int row) {
    return ::BuildRefusal(col, row);
}

std::optional<int> MapKeyNamed(std::string_view name, bool ctrl, bool alt, bool meta) {
    if (ctrl || alt || meta) return std::nullopt;
    for (const NamedKey& k : MapKeys)
        if (k.Name == name) return static_cast<int>(k.Key);
    return std::nullopt;
}

std::string PressMapKey(int key, bool shift) {
    // The key must come from MapKeyNamed: the number is cast back to a MapKey unchecked. The
    // report goes first because KeyAnnouncement is read for the words about this key.
    ReportMapKey(static_cast<MapKey>(key), shift);
    return KeyAnnouncement;
}

void ShiftReleased() {
    ReportMapKey(MapKey::ShiftUp, false);
}

bool MapLostFocus() {
    // KeyPainting tells whether a stroke is open. With none, nothing is reported and the false
    // tells the shell that nothing changed.
    if (!KeyPainting) return false;
    ReportMapKey(MapKey::ShiftUp, false);
    return true;
}

Ring KeyboardRing() {
    // The frame's width is added because the ring is in map-view coordinates. For column 3, row 2
    // the outer edge starts at X = 2 + 3 * 13 = 41 and Y = 2 + 2 * 13 = 28, and is 13 by 13
    // pixels.
    return {
        MapFrame + KeyCol * CellPx, MapFrame + KeyRow * CellPx, CellPx, CellPx, 0x000000, 0xffffff};
}

const char* const MapSpokenName = "City map";
const char* const MapKeysHelp =
    "Arrows move, Enter builds, Delete bulldozes, Shift with arrows paints";
const char* const MapSpokenNameWithKeys = "City map: arrows move, Enter builds, Delete bulldozes";

void ChooseTool(int tool) {
    // The range is checked before the cast to 16 bits, where a large number could wrap round to a
    // real tool. Numbers out of range, -1 included, leave the choice as it is.
    if (tool >= 0 && tool < ToolCount) SelectTool(static_cast<int16_t>(tool));
}

bool ToolChosen(int tool) {
    return tool >= 0 && tool < ToolCount && SelectorBorder[tool] == 1;
}

int ChosenTool() {
    // The chosen tool is not stored apart: it is the index of the first button whose border is 1,
    // the same mark ToolChosen tests.
    const auto chosen = std::find(std::begin(SelectorBorder), std::end(SelectorBorder), 1);
    return chosen == std::end(SelectorBorder)
               ? -1
               : static_cast<int>(chosen - std::begin(SelectorBorder));
}

std::string ToolTip(int tool) {
    return ::ToolTip(static_cast<int16_t>(tool));
}

std::string ToolAccessibleName(int tool) {
    return ::ToolAccessibleName(static_cast<int16_t>(tool));
}

const std::vector<ToolGroup>& ToolGroups() {
    // Built once, at the first call, and kept, so references to the groups stay valid and later
    // calls cost nothing.
    static const std::vector<ToolGroup> groups = [] {
        // Each group is a frame's buttons; the big buildings' frame also holds
        // the safety buildings, a group of their own.
        struct Source {
            const char* Name;
            std::string_view Frame;
            bool Safety;
        };
        // The order of these rows is the order the keys follow. Frame2 stands twice, and Safety
        // decides which of its buttons each row takes.
        constexpr Source sources[] = {{"Small zones", "Frame1", false},
                                      {"Roads", "Frame3", false},
                                      {"Big buildings", "Frame2", false},
                                      {"Safety", "Frame2", true},
                                      {"Free", "Frame5", false}};
        std::vector<ToolGroup> made;
        for (const Source& source : sources) {
            std::vector<const LayoutControl*> buttons;
            for (const LayoutControl& c : WindowLayout) {
                // The kind is tested first because other controls carry no tool number, and
                // Selector indexes Tools just below. Frame is a string_view so that the parent is
                // compared by its text, not by its address.
                if (c.Kind != ::ControlKind::PaletteButton || source.Frame != c.Parent) continue;
                const ToolCategory category = Tools[static_cast<size_t>(c.Selector)].Category;
                const bool safety =
                    category == ToolCategory::Police || category == ToolCategory::Fire;
                // A police or fire button in another frame would land in no group, out of the
                // keys' reach, until that frame gets a row with Safety true.
                if (safety == source.Safety) buttons.push_back(&c);
            }
            // Reading order: row by row, left to right.
            std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) {
                // Y decides before X, so a button at (40, 10) comes before one at (5, 30). Buttons
                // of one row must share the same Y exactly: a single pixel's difference makes a
                // new row.
                return std::pair(a->Y, a->X) < std::pair(b->Y, b->X);
            });
            ToolGroup group{source.Name, {}};
            for (const LayoutControl* c : buttons) group.Tools.push_back(c->Selector);
            made.push_back(std::move(group));
        }
        return made;
    }();
    return groups;
}

std::optional<int> PaletteStep(int tool, std::string_view keyName) {
    const std::vector<ToolGroup>& groups = ToolGroups();
    std::vector<int> order;
    // These stay 0 when the tool is in no group, so the keys then act as if the first tool had the
    // focus.
    size_t group = 0, place = 0, at = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t i = 0; i < groups[g].Tools.size(); ++i) {
            // The position is taken before the push, so at is the tool's own index in order, while
            // place is its index within its group.
            if (groups[g].Tools[i] == tool) group = g, place = i, at = order.size();
            order.push_back(groups[g].Tools[i]);
        }
    }
    const auto inGroup = [&](size_t g) {
        // From place 4, a group of three tools gives index 2, its last. Every group must hold at
        // least one tool, or size() - 1 would wrap round.
        return groups[g].Tools[std::min(place, groups[g].Tools.size() - 1)];
    };
    const auto named = [&](std::initializer_list<std::string_view> names) {
        return std::find(names.begin(), names.end(), keyName) != names.end();
    };
    // The test for 0 comes first because at is unsigned and at - 1 would wrap. At either end the
    // answer is the same tool, not nullopt, so the key still counts as the palette's.
    if (named({"ArrowLeft", "Left"})) return order[at == 0 ? 0 : at - 1];
    if (named({"ArrowRight", "Right"})) return order[std::min(at + 1, order.size() - 1)];
    if (named({"ArrowUp", "Up"})) return inGroup(group == 0 ? 0 : group - 1);
    if (named({"ArrowDown", "Down"})) return inGroup(std::min(group + 1, groups.size() - 1));
    if (named({"Home"})) return order.front();
    if (named({"End"})) return order.back();
    return std::nullopt;
}

Picture PictureOf(std::string_view controlName) {
    for (const LayoutControl& c : WindowLayout) {
        if (controlName != c.Name) continue;
        switch (c.Kind) {
            case ::ControlKind::MapView:
                return PictureFrom(pbSCREEN);
            case ::ControlKind::PaletteButton:
                return PictureFrom(Selector[c.Selector]);
            // A picture control whose name has no sprite gives an empty Picture, with a null Px,
            // as a frame or label does.
            case ::ControlKind::Picture:
                // The caption pictures are named as their controls are.
                if (const Surface* s = SpriteNamed(c.Name)) return PictureFrom(*s);
                return {};
            case ::ControlKind::Frame:
            case ::ControlKind::Label:
                return {};
        }
    }
    return {};
}

Picture WindowIcon() {
    return PictureFrom(GFX::AppIcon);
}

std::vector<uint8_t>& MapRowsChanged() {
    // Hands out the frame's own flags, not a copy, so the shell's clearing reaches the vector that
    // the next frames mark.
    return ScreenRowsChanged;
}

std::span<const Control> WindowControls() {
    // Kept for the whole run, because the span returned points into it.
    static const std::vector<Control> controls = ShellControls();
    return controls;
}

std::span<const int> LabelFontSteps(bool titleFont) {
    // The boxes were laid out for a narrower font than most desktops have:
    // a text that does not fit shrinks a pixel at a time, to 8 at the least.
    static constexpr int Plain[] = {11, 10, 9, 8};
    static constexpr int Title[] = {9, 8};
    // Both arrays are static so that the span outlives the call. A title has two sizes to try, 9
    // and then 8.
    if (titleFont) return Title;
    return Plain;
}

std::string SpokenLabel(std::string_view controlName, std::string_view text) {
    struct Named {
        std::string_view Control;
        const char* Caption;
    };
    // The Status panel's captions, and the city's figures under their pictures.
    static constexpr Named captions[] = {
        {"lblZone", "Zone"},
        {"lblZNum", "Zone title"},
        {"lblLV", "Land value"},
        {"lblSPOP", "Population"},
        {"lblGrowth", "Growth"},
        {"lblPOP", "City population"},
        {"lblINCOME", "Income this year"},
        {"lblINCOME2", "Income last year"},
    };
    for (const Named& n : captions) {
        if (n.Control != controlName) continue;
        std::string spoken = n.Caption;
        // An empty text leaves the caption alone, with no trailing space: lblPOP with "28" gives
        // "City population 28", and with "" just "City population".
        if (!text.empty()) spoken.append(" ").append(text);
        return spoken;
    }
    // A control not in the table is spoken as its text stands.
    return std::string(text);
}

const char* const NewCityQuestion =
    "Start a new city on fresh land?\nThe city in play is replaced, and its save file with it.";

void SetSavePlace(const std::string& path, const std::string& readFrom,
                  const std::string& blocked) {
    // All three are replaced together, so an empty blocked also lifts a reason set earlier by
    // BlockSaving.
    SaveFilePath = path;
    SaveReadPath = readFrom;
    ::SaveBlockedReason = blocked;
}

const std::string& SavePath() {
    return SaveFilePath;
}

const std::string& SaveBlockedReason() {
    return ::SaveBlockedReason;
}

void BlockSaving(const std::string& reason) {
    ::SaveBlockedReason = reason;
}

std::string ChooseSavePath(const std::string& exeDir, const std::string& userDataDir) {
    return ::ChooseSavePath(exeDir, userDataDir);
}

bool CanWriteIn(const std::string& dir) {
    return ::CanWriteIn(dir);
}

const int CityFileSize = SaveFileSize;

std::vector<uint8_t> ExportCity() {
    return ::ExportCity();
}

std::string BrokenCityRule() {
    return ::BrokenCityRule();
}

void TellPlayer(std::string_view sentence) {
    ::TellPlayer(sentence);
}

void SetEventPump(std::function<bool()> pump) {
    Platform.PumpEvents = std::move(pump);
}

void SetClock(std::function<uint32_t()> clock) {
    Platform.TimeGetTime = std::move(clock);
}

void SetFileHooks(WriteFileHook write, ReadFileHook read) {
    Platform.WriteFileAtomically = std::move(write);
    Platform.ReadFile = std::move(read);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // Runs the hook installed last; keeping a write whole or not at all is that hook's duty, as
    // nothing is checked here.
    return Platform.WriteFileAtomically(path, bytes, error);
}

bool ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
              std::string* error) {
    return Platform.ReadFile(path, maxBytes, bytes, error);
}

// These copy core's pointers, so the wording is kept in one place and a reason given by a shell
// matches the one the game compares with.
const char* const NoSuchFileReason = ::NoSuchFileReason;
const char* const IsAFolderReason = ::IsAFolderReason;
const char* const NotAPlainFileReason = ::NotAPlainFileReason;

}  // namespace Game

// The game as a platform shell sees it, and all of it a shell may see. A
// shell (the desktop window, the web page) includes this header only: it
// starts and closes the game, runs its three timers, reports raw pointer
// facts and keys, chooses tools, shows the texts and pictures the game
// hands out, asks the questions the game words, and supplies the platform.
// The game never asks which shell runs it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/texts.h"  // TakeChangedTexts, ForgetShownTexts, TextsChanged, TakeNotice, TakeRefusal

// The File menu's commands, the same in every shell. Each leaves the city in
// play as start-up would leave it (every layer redrawn, the season's land,
// the labels, the caption) and saves it; false with a reason in *error when
// the save failed (the city is in play all the same).
//
// New city, after the player said yes to Game::NewCityQuestion: fresh land
// and the new-city values.
bool OnNewCityCommand(std::string* error);
// Import as one flow: the shell reads the file (its name and at least its
// first Game::CityFileSize bytes) and offers it; the answer is a refusal, a
// sentence to show, or the question to ask. The shell asks and passes the
// answer on: yes brings the city in (false with a reason when the save
// failed), no changes nothing. An answer with no question open changes
// nothing either.
struct ImportOffer {
    bool Ask = false;      // false: the file is refused and Sentence says why
    std::string Sentence;  // the refusal, or the question
};
ImportOffer OfferImport(std::string_view fileName, std::span<const uint8_t> bytes);
bool AnswerImport(bool yes, std::string* error);

namespace Game {

// Start and close. Start makes the pictures and loads the city; a shell that
// would rather make the pictures on another core while its toolkit starts
// calls MakePictures there, then Start(true).
void MakePictures();
void Start(bool picturesMade = false);
// Saves the city; false with a reason when it could not.
bool Close(std::string* error);

// The three timers, in milliseconds. The bird timer starts at its first
// interval; each tick returns the interval to the next.
constexpr int MainDrawInterval = 50;
constexpr int MonthInterval = 5000;
constexpr int FirstBirdInterval = 500;
void DrawTick();
void MonthTick();
int BirdTick();
// How fast the months pass. The month timer's interval follows the speed:
// a shell runs it at MonthIntervalNow, stopped while that is 0, and sets it
// again whenever the speed changed (by its menu, a key, or a city brought
// into play, which starts at normal speed). The other timers never change.
enum class Speed { Paused, Normal, Fast, Fastest };
constexpr int SpeedCount = 4;
enum class SpeedCommand { TogglePause, Faster, Slower };
Speed CurrentSpeed();
void SetSpeed(Speed speed);
void RunSpeedCommand(SpeedCommand command);
int MonthIntervalNow();
// The speed's name as a menu item shows it ("Paused", "Normal"...), and the
// current speed in a sentence for a screen reader.
std::string SpeedName(Speed speed);
std::string SpeedSentence();
// The speed keys, by the names keyboards give them (P or Pause, + or =, -);
// with Ctrl, Alt or Meta held none is. SpeedKeys lists a command's keys,
// the one a menu shows first.
std::optional<SpeedCommand> SpeedKeyNamed(std::string_view name, bool ctrl, bool alt, bool meta);
std::span<const char* const> SpeedKeys(SpeedCommand command);

// Draws the map's picture at once (after a city was brought in), not at the
// next tick.
void DrawNow();

// The pointer over the map view, in its own coordinates, its frame included
// (the map's pixel (0, 0) lies at (MapFrame, MapFrame)). Buttons as the map
// knows them; Held is the sum of those down after the fact.
constexpr int16_t ButtonLeft = 1, ButtonRight = 2, ButtonMiddle = 4, ButtonOther = 8;
void PointerMoved(int16_t held, double x, double y);
void PointerPressed(int16_t button, int16_t held, double x, double y);
void PointerReleased(int16_t button, int16_t held, double x, double y);
void PointerLost();
// The pointer moved over a control whose layout row says it hides the cursor.
void PointerOverOtherControl();
// Whether a map-view position lies on the map rather than on its frame.
bool OnMap(double x, double y);
// Why the chosen tool would not be built with its top-left cell at (col,
// row), in a sentence; empty when it would be. A refused build says it once
// through TakeRefusal.
std::string BuildRefusal(int col, int row);

// The map's keys, by the names keyboards give them: "ArrowLeft" or "Left",
// "Enter", "Return", " " or "Space", "Delete" or "Del", "Backspace"... With
// Ctrl, Alt or Meta held a key is the window's (Alt+F opens the File menu),
// never the map's: nullopt, as for a key the map does not know.
std::optional<int> MapKeyNamed(std::string_view name, bool ctrl, bool alt, bool meta);
// A key from MapKeyNamed, with whether Shift is held; returns what it did in
// words, for a screen reader.
std::string PressMapKey(int key, bool shift);
// Shift came up: a paint stroke ends.
void ShiftReleased();
// The map lost the keys: a stroke still held by Shift ends with the focus
// (Shift may come up elsewhere, after Shift+Tab). True when that changed
// something.
bool MapLostFocus();
// The keyboard cell's ring, in the map view's coordinates (its frame
// included). While the map is played by keys a shell draws it over the map's
// picture, and only then: a dark line along the cell's edge and a light one
// just inside it, so that one of the two stands at 3:1 or more against any
// land, road or building under it. The pointer never sees it, and the mouse's
// cursor keeps its own colours. Colours as 0xRRGGBB.
struct Ring {
    int X, Y, W, H;  // the dark line's outer edge
    int Dark, Light;
};
Ring KeyboardRing();
// How assistive technology knows the map: its name, what its keys do, and
// both in one sentence for a reader that reads no description.
extern const char* const MapSpokenName;
extern const char* const MapKeysHelp;
extern const char* const MapSpokenNameWithKeys;

// The palette.
constexpr int ToolCount = 37;
void ChooseTool(int tool);
// Whether the tool is the chosen one: its button wears the border.
bool ToolChosen(int tool);
// The chosen tool, -1 for none.
int ChosenTool();
std::string ToolTip(int tool);
std::string ToolAccessibleName(int tool);
// The order the keys go through the palette, group by group (small zones,
// roads, big buildings, safety, free): rows of tools, each group a row or
// more, left to right. One row of the palette as the keys see it.
struct ToolGroup {
    const char* Name;        // "Small zones"...
    std::vector<int> Tools;  // in reading order
};
const std::vector<ToolGroup>& ToolGroups();
// The palette is one Tab stop, moved through by keys named as for
// MapKeyNamed ("ArrowLeft" or "Left", "Home", "End"): from the tool whose
// button has the focus, the tool a key goes to. Left and Right step through
// the groups in order, Up and Down go to the group before or after (the
// button at the same place in it, or its last), Home and End to the ends;
// none goes round. nullopt for a key that is not the palette's.
std::optional<int> PaletteStep(int tool, std::string_view keyName);

// A picture: W x H pixels, each 0x00BBGGRR, row by row.
struct Picture {
    int W = 0, H = 0;
    const uint32_t* Px = nullptr;
};
// The picture a control of the layout shows, by the control's name: the map
// view, a palette button, a caption picture; no pixels for any other.
Picture PictureOf(std::string_view controlName);
Picture WindowIcon();
// One flag per row of the map's picture: 1 where it changed since the shell
// last showed the row. The shell clears the flags of the rows it shows.
std::vector<uint8_t>& MapRowsChanged();

// The window: its content area below the menu, and each control in
// building order (a frame before what sits in it), from which a shell
// builds its window.
constexpr int ContentW = 545;
constexpr int ContentH = 431;
constexpr int MapFrame = 2;
constexpr int CellPx = 13;
constexpr int MapW = 29 * CellPx;
constexpr int MapH = 25 * CellPx;
enum class ControlKind { MapView, Frame, Label, Picture, PaletteButton };
struct Control {
    ControlKind Kind;
    const char* Name;     // unique in the window
    const char* Parent;   // the frame it sits in; "" for the content area
    const char* Caption;  // a frame's or label's fixed text
    int X, Y, W, H;
    bool HidesCursor;  // a pointer move over it: PointerOverOtherControl
    bool Bordered;     // a label's single-line box
    int Tool;          // a palette button's tool; -1 for the rest
    bool ShowsText;    // a label whose text the game writes (TakeChangedTexts)
    bool TitleFont;    // the small bold face of a zone's title
    int Colour;        // a label's text colour as 0xRRGGBB; -1: the window's own
};
std::span<const Control> WindowControls();
// The font sizes, in pixels, to try for a label's text until one fits its
// box: from the label's own size down. A shell measures.
std::span<const int> LabelFontSteps(bool titleFont);
// A label the game writes as assistive technology names it: its value
// with the caption the window shows beside or above it ("Population 28").
std::string SpokenLabel(std::string_view controlName, std::string_view text);

// The File menu's words. New city asks this first; the answer yes runs
// OnNewCityCommand.
extern const char* const NewCityQuestion;

// The save: where it is written, where it is read at start when elsewhere,
// and why the city is never saved ("" when it is).
void SetSavePlace(const std::string& path, const std::string& readFrom, const std::string& blocked);
const std::string& SavePath();
const std::string& SaveBlockedReason();
void BlockSaving(const std::string& reason);
// Where the save goes beside the game or in the player's data folder.
std::string ChooseSavePath(const std::string& exeDir, const std::string& userDataDir);
bool CanWriteIn(const std::string& dir);
// The size of a city file: a shell reads no more of a file to import.
extern const int CityFileSize;
std::vector<uint8_t> ExportCity();
// The first rule of the city that play since the last call broke, in words;
// empty while all hold (for a shell's tests of random play).
std::string BrokenCityRule();
// Tells the player a sentence with the game's next notice.
void TellPlayer(std::string_view sentence);

// The city's history for the History view: a point each month as the city
// read after it, and each ended year's income, oldest first. Changes counts
// every change, so an open view draws again when it moves.
struct HistoryPoint {
    int Year = 0;
    int Month = 0;
    int64_t Funds = 0;
    int64_t Population = 0;
    int Crime = 0;
};
struct HistoryIncome {
    int Year = 0;
    int64_t Income = 0;
};
std::vector<HistoryPoint> HistoryPoints();
std::vector<HistoryIncome> HistoryIncomes();
uint32_t HistoryChanges();
// The history in words: "Population 1,204, up 18% in the last year. ..."
std::string HistorySummary();
// Figures as the game writes them: "1,204" and "-$910,000".
std::string GroupedNumber(int64_t value);
std::string MoneyText(int64_t amount);

// A city shared as a link: the page's address, then CityLinkMark, then the
// city's text, the version tag and the save's bytes raw-deflated (by the
// shell: zlib, or the browser's streams) in base64url. Reading a link
// refuses one too long to be a city before decoding anything, and a shell
// inflates no more than CityLinkInflateLimit bytes, so a hostile link cannot
// take the memory.
extern const char* const CityLinkMark;  // "#city="
std::string CityLinkText(std::span<const uint8_t> deflated);
constexpr size_t CityLinkMaxChars = 48000;
struct CityLinkBytes {
    std::vector<uint8_t> Deflated;  // empty when refused
    std::string Refusal;
};
// From a whole link, "city=..." or the bare text, spaces around it ignored.
CityLinkBytes ReadCityLink(std::string_view linkOrText);
constexpr size_t CityLinkInflateLimit = 27561;
// The inflated bytes go through the import's own check and question;
// whole is false when the deflated stream broke off or was garbled. Yes and
// no go to AnswerImport.
ImportOffer OfferSharedCity(std::span<const uint8_t> inflated, bool whole);

// The platform. The pump lets the window handle its pending events once
// and returns false once the program is ending; the clock is a wrapping
// 32-bit millisecond count; the file hooks write a file whole or not at all
// and read the first bytes of a plain file (see core's PlatformHooks).
using WriteFileHook = std::function<bool(const std::string& path, const std::vector<uint8_t>& bytes,
                                         std::string* error)>;
using ReadFileHook = std::function<bool(const std::string& path, size_t maxBytes,
                                        std::vector<uint8_t>* bytes, std::string* error)>;
void SetEventPump(std::function<bool()> pump);
void SetClock(std::function<uint32_t()> clock);
void SetFileHooks(WriteFileHook write, ReadFileHook read);
// Through the hooks installed.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);
bool ReadFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
              std::string* error);
// The reasons a reader gives where one fits, so the game can tell a save
// that is not there from one it must not write over.
extern const char* const NoSuchFileReason;
extern const char* const IsAFolderReason;
extern const char* const NotAPlainFileReason;

}  // namespace Game

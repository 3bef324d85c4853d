// The main window: a thin Qt shell around the game logic. It owns the
// controls and the three timers, routes events to the logic's handlers and
// shows what the logic wrote (surfaces, caption, label texts).
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "desktop/file_menu.h"
#include "desktop/history_window.h"
#include "desktop/map_view.h"
#include "desktop/surface_view.h"

class QGroupBox;

// Where a window's frame goes to sit centred on the screen's free area: the
// top-left of a frame of that size (decorations included).
QPoint CentredFramePos(const QRect& available, const QSize& frame);

class Form1Window : public QMainWindow {
    Q_OBJECT
public:
    Form1Window();
    ~Form1Window() override;

    // Runs start-up (OnWindowLoad, or FinishWindowLoad when StartupBeforeLoad
    // has run already) and shows the window centred on the screen.
    enum class Pictures { ToMake, Made };
    void Start(Pictures pictures = Pictures::ToMake);
    // Brings every control up to date with the logic's texts and surfaces.
    void SyncFromLogic();

    MapView* MapViewWidget() const { return map_; }
    PaletteButton* ToolButton(int i) const { return buttons_[i]; }
    QLabel* LabelNamed(const QString& objectName) const;
    QTimer* MainDrawTimer() const { return drawTimer_; }
    QTimer* TILEDATAUPDATE() const { return monthTimer_; }
    QTimer* BirdTimer() const { return birdTimer_; }
    QAction* SpeedItem(int speed) const { return speedItems_[speed]; }
    bool Ending() const { return ending_; }
    void OnExitCommand();
    // The end a logout, a shutdown or kill asks for: saves the city if it can
    // and ends without asking anything; a failed save is written to standard
    // error. Also ends a window that is ending already but waits on a dialog.
    void EndBySignal();
    FileMenuDialogs& Dialogs() { return fileMenu_.Dialogs(); }
    FileMenuCommands& FileMenu() { return fileMenu_; }
    // File, City history: opens the window, or brings it up.
    void ShowHistory();
    HistoryWindow* History() const { return history_; }
    // Shows what the game has to tell the player (TakeNotice) without
    // stopping the game: a box beside the window, and standard error. Tests
    // answer in place.
    std::function<void(const QString&)> TellNotice;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    // The constructor's parts.
    void BuildMenu();
    void BuildSpeedMenu();
    // Brings the month timer and the Speed menu to the game's speed when it
    // changed, and says the new speed.
    void ApplySpeed();
    // Shows why a build was refused: beside the refused cell, and to
    // assistive technology.
    void ShowRefusal();
    void BuildControls();
    void StartTimers();
    void InstallHooks();
    QGroupBox* MakeFrame(QWidget* parent, const Game::Control& c);
    QLabel* MakeLabel(QWidget* parent, const Game::Control& c);
    void StopEverything();
    // Stops everything, hides the window and ends the event loop with status.
    void EndProgram(int status = 0);
    void AfterLogic();
    void SyncTexts();
    void ShowNotice();
    void TellChosenTool();
    // The palette's one Tab stop: the button of tool, focused when focus.
    void SetPaletteStop(int tool, bool focus);
    void KeyInPalette(int tool, int key);
    void Centre();

    QWidget* content_ = nullptr;
    MapView* map_ = nullptr;
    std::array<PaletteButton*, 37> buttons_{};
    QTimer* drawTimer_ = nullptr;
    QTimer* monthTimer_ = nullptr;
    QTimer* birdTimer_ = nullptr;
    // The labels that show a text of the game, by name, and the size of
    // their font before fitting.
    struct ShownLabel {
        QLabel* Label;
        bool TitleFont;
    };
    std::map<std::string, ShownLabel, std::less<>> labels_;
    bool ending_ = false;
    int toldChosen_ = -1;  // the palette button last told to be the chosen one
    FileMenuCommands fileMenu_;
    HistoryWindow* history_ = nullptr;
    std::array<QAction*, 4> speedItems_{};  // by Game::Speed
    int appliedSpeed_ = 1;                  // the speed the month timer runs at
    QString tip_;                           // a refusal's tooltip still to show
    QPoint tipAt_;
    // The frame size the window was centred for. The window manager's frame
    // is known only once the window is up; when it arrives (the size of a
    // fixed window changes for no other reason), the frame is centred again.
    QSize centredFor_;
    bool centred_ = false;
};

// The window of this run (the pump hook and the quit signals reach it here).
extern Form1Window* TheForm;

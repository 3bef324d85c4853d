// The main window: a thin Qt shell around the game logic. It owns the
// controls and the three timers, routes events to the logic's handlers and
// shows what the logic wrote (surfaces, caption, label texts).
#pragma once

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QGroupBox;
struct LayoutControl;
enum class PointerFact : int32_t;

// Shows a pixel surface at 1:1 logical pixels, scaled by nearest neighbour
// at any device pixel ratio.
class SurfaceView : public QWidget {
    Q_OBJECT
public:
    SurfaceView(QWidget* parent, int border);
    // Replaces the picture shown inside the border and repaints the parts
    // that changed. With rowsChanged, only rows flagged there are looked at
    // (and their flags cleared).
    void ShowPixels(const struct Surface& s, std::vector<uint8_t>* rowsChanged = nullptr);
    int Border() const { return border_; }
    QImage Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent*) override;
    int border_;
    QImage image_;
    std::vector<uint32_t> shown_;  // the surface's pixels as last shown
};

// The map view pbSCREEN: 377 x 325 drawable inside a 2-pixel sunken frame.
class MapView : public SurfaceView {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent);

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Report(PointerFact fact, QMouseEvent* e, int16_t button);
};

// One palette button Selector(i).
class PaletteButton : public SurfaceView {
    Q_OBJECT
public:
    PaletteButton(QWidget* parent, int index);
    int Index() const { return index_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    int index_;
};

// Where a window's frame goes to sit centred on the screen's free area: the
// top-left of a frame of that size (decorations included).
QPoint CentredFramePos(const QRect& available, const QSize& frame);

// The questions the File menu asks the player. The window shows dialogs;
// tests answer them in place.
struct FileMenuDialogs {
    std::function<bool()> ConfirmNewCity;               // true: go ahead
    std::function<QString()> ChooseImportPath;          // empty: cancelled
    std::function<bool(const QString&)> ConfirmImport;  // the question; true: go ahead
    std::function<QString()> ChooseExportPath;          // empty: cancelled
    std::function<void(const QString&)> TellFailure;
};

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
    PaletteButton* SelectorButton(int i) const { return buttons_[i]; }
    QLabel* LabelNamed(const QString& objectName) const;
    QTimer* MainDrawTimer() const { return drawTimer_; }
    QTimer* TILEDATAUPDATE() const { return monthTimer_; }
    QTimer* BirdTimer() const { return birdTimer_; }
    bool Ending() const { return ending_; }
    void OnExitCommand();
    // The File menu's city commands.
    void OnNewCityMenu();
    void OnImportMenu();
    void OnExportMenu();
    FileMenuDialogs& Dialogs() { return dialogs_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    // The constructor's parts.
    void BuildMenu();
    void BuildControls();
    void StartTimers();
    void InstallHooks();
    QGroupBox* MakeFrame(QWidget* parent, const LayoutControl& c);
    QLabel* MakeLabel(QWidget* parent, const LayoutControl& c);
    void StopEverything();
    void EndProgram();
    void SyncTexts();
    void SyncLabels();
    void Centre();
    void ShowCityBroughtIn(bool saved, const std::string& error);

    QWidget* content_ = nullptr;
    MapView* map_ = nullptr;
    std::array<PaletteButton*, 37> buttons_{};
    SurfaceView* lblPPop_ = nullptr;
    SurfaceView* lblLyi_ = nullptr;
    QTimer* drawTimer_ = nullptr;
    QTimer* monthTimer_ = nullptr;
    QTimer* birdTimer_ = nullptr;
    std::string shownCaption_;
    // A label the game writes, the text it shows, and that text as last shown.
    struct ShownText {
        QLabel* Label;
        const std::string* Text;
        int BasePixels;  // its font's size before fitting
        std::string Shown;
    };
    std::vector<ShownText> shownTexts_;
    bool ending_ = false;
    FileMenuDialogs dialogs_;
    // The frame size the window was centred for. The window manager's frame
    // is known only once the window is up; when it arrives (the size of a
    // fixed window changes for no other reason), the frame is centred again.
    QSize centredFor_;
    bool centred_ = false;
};

// The window of this run (the pump hook and the event handlers reach it here).
extern Form1Window* TheForm;

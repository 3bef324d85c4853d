#include "desktop/form1.h"

#include <QAccessible>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

#include "desktop/file_hooks.h"
#include "desktop/image.h"
#include "desktop/latin1.h"
#include "game/game.h"

Form1Window* TheForm = nullptr;

namespace {

// Marks a widget whose pointer moves hide the placement cursor, or that
// swallows them so they do not reach the frame behind it.
const char* const HidesCursor = "verdlowHidesCursor";

// Tries the game's font sizes for the label, largest first, until its text
// fits its fixed box.
void FitText(QLabel* label, bool titleFont) {
    QFont f = label->font();
    const int room = label->width() - 2 * label->frameWidth() - 2;
    for (int px : Game::LabelFontSteps(titleFont)) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(label->text()) <= room) break;
    }
    if (f != label->font()) label->setFont(f);
}

}  // namespace

Form1Window::Form1Window()
    : fileMenu_(
          this, [this] { return ending_; }, [this] { SyncFromLogic(); }) {
    TheForm = this;
    setObjectName("Form1");
    TellNotice = [this](const QString& text) {
        std::fprintf(stderr, "verdlow: %s\n", qPrintable(text));
        // Not modal: the city plays on while the player reads.
        auto* box = new QMessageBox(QMessageBox::Warning, "Verdlow", text, QMessageBox::Ok, this);
        box->setObjectName("noticeBox");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    };
    // A fixed dialog frame with only a close box, and no task-bar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    BuildMenu();
    BuildControls();
    StartTimers();
    InstallHooks();
    setFixedSize(Game::ContentW, Game::ContentH + menuBar()->sizeHint().height());
}

void Form1Window::BuildMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    file->setAccessibleName("File");
    const auto add = [&](const char* name, const char* text, auto run) {
        QAction* action = file->addAction(QString::fromUtf8(text));  // text: UTF-8
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
    };
    add("mnuNew", "&New city\u2026", [this] { fileMenu_.NewCity(); });
    add("mnuImport", "&Import city\u2026", [this] { fileMenu_.Import(); });
    add("mnuExport", "Ex&port city\u2026", [this] { fileMenu_.Export(); });
    file->addSeparator();
    add("mnuHistory", "City &history\u2026", [this] { ShowHistory(); });
    add("mnuShare", "&Share city", [this] { fileMenu_.ShareCity(); });
    add("mnuOpenShared", "&Open shared city\u2026", [this] { fileMenu_.OpenSharedCity(); });
    file->addSeparator();
    add("mnuExit", "&Exit", [this] { OnExitCommand(); });
    BuildSpeedMenu();
}

// The speeds as radio items, then the keys' commands with their shortcuts,
// all from the game's names and keys.
void Form1Window::BuildSpeedMenu() {
    QMenu* menu = menuBar()->addMenu("&Speed");
    menu->setObjectName("mnuSpeed");
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    static const char* const names[] = {"mnuPaused", "mnuNormal", "mnuFast", "mnuFastest"};
    static const int mnemonic[] = {0, 0, 0, 1};  // Fastest's F is Fast's
    for (int i = 0; i < Game::SpeedCount; ++i) {
        QString text = QString::fromStdString(Game::SpeedName(static_cast<Game::Speed>(i)));
        text.insert(mnemonic[i], '&');
        QAction* item = menu->addAction(text);
        item->setObjectName(names[i]);
        item->setCheckable(true);
        item->setChecked(i == appliedSpeed_);
        group->addAction(item);
        speedItems_[static_cast<size_t>(i)] = item;
        connect(item, &QAction::triggered, this, [this, i] {
            Game::SetSpeed(static_cast<Game::Speed>(i));
            AfterLogic();
        });
    }
    menu->addSeparator();
    const struct {
        const char* Name;
        const char* Text;
        Game::SpeedCommand Command;
    } commands[] = {
        {"mnuPause", "Pause or &resume", Game::SpeedCommand::TogglePause},
        {"mnuFaster", "Fas&ter", Game::SpeedCommand::Faster},
        {"mnuSlower", "Slo&wer", Game::SpeedCommand::Slower},
    };
    for (const auto& c : commands) {
        QAction* item = menu->addAction(c.Text);
        item->setObjectName(c.Name);
        QList<QKeySequence> keys;
        for (const char* key : Game::SpeedKeys(c.Command)) {
            keys.append(QKeySequence::fromString(key, QKeySequence::PortableText));
        }
        item->setShortcuts(keys);
        // Heard wherever the focus is in the window.
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
        connect(item, &QAction::triggered, this, [this, command = c.Command] {
            Game::RunSpeedCommand(command);
            AfterLogic();
        });
    }
}

void Form1Window::ApplySpeed() {
    const int now = static_cast<int>(Game::CurrentSpeed());
    if (now == appliedSpeed_ || ending_) return;
    appliedSpeed_ = now;
    // A new speed starts the month afresh.
    const int interval = Game::MonthIntervalNow();
    if (interval > 0) {
        monthTimer_->start(interval);
    } else {
        monthTimer_->stop();
    }
    speedItems_[static_cast<size_t>(now)]->setChecked(true);
    map_->Announce(Latin1(Game::SpeedSentence()));
}

void Form1Window::ShowRefusal() {
    const RefusalNote refusal = TakeRefusal();
    if (!refusal.Sentence.empty()) {
        const QString text = Latin1(refusal.Sentence);
        // A key's own sentence says it already.
        if (!map_->accessibleDescription().contains(text)) map_->Announce(text);
        // Beside the refused cell, under the pointer that pressed it or
        // where the keys are.
        tip_ = text;
        tipAt_ = QPoint(Game::MapFrame + (refusal.Col + 1) * Game::CellPx,
                        Game::MapFrame + (refusal.Row + 1) * Game::CellPx);
    }
    // A tooltip goes at the next press or release: it waits for the buttons
    // to come up.
    if (tip_.isEmpty() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
    QToolTip::showText(map_->mapToGlobal(tipAt_), tip_, map_, {}, 4000);
    tip_.clear();
}

// Every control from the game's table, frames before what sits in them.
void Form1Window::BuildControls() {
    // Small captions, so every text fits its fixed box at any screen scale.
    QFont base = font();
    base.setPixelSize(11);
    setFont(base);

    content_ = new QWidget(this);
    content_->setObjectName("Form1Content");
    content_->setFixedSize(Game::ContentW, Game::ContentH);
    content_->setMouseTracking(true);
    content_->installEventFilter(this);
    content_->setProperty(HidesCursor, true);
    setCentralWidget(content_);

    std::map<std::string, QWidget*> frames{{"", content_}};
    for (const Game::Control& c : Game::WindowControls()) {
        QWidget* parent = frames.at(c.Parent);
        switch (c.Kind) {
            case Game::ControlKind::MapView:
                map_ = new MapView(parent);
                map_->setObjectName(c.Name);
                map_->setGeometry(c.X, c.Y, c.W, c.H);
                connect(map_, &MapView::LogicRan, this, &Form1Window::AfterLogic);
                break;
            case Game::ControlKind::Frame:
                frames[c.Name] = MakeFrame(parent, c);
                break;
            case Game::ControlKind::Label:
                MakeLabel(parent, c);
                break;
            case Game::ControlKind::Picture: {
                auto* picture = new SurfaceView(parent, 2);
                picture->setObjectName(c.Name);
                picture->setGeometry(c.X, c.Y, c.W, c.H);
                picture->setMouseTracking(true);
                picture->installEventFilter(this);
                picture->setProperty(HidesCursor, c.HidesCursor);
                break;
            }
            case Game::ControlKind::PaletteButton: {
                auto* button = new PaletteButton(parent, c.Tool);
                button->setObjectName(c.Name);
                button->setFixedSize(c.W, c.H);
                button->move(c.X, c.Y);
                buttons_[c.Tool] = button;
                connect(button, &PaletteButton::KeyInPalette, this,
                        [this, tool = c.Tool](int key) { KeyInPalette(tool, key); });
                connect(button, &PaletteButton::Chosen, this, [this, tool = c.Tool] {
                    SetPaletteStop(tool, false);
                    for (PaletteButton* b : buttons_) b->update();
                    TellChosenTool();
                    AfterLogic();
                });
                break;
            }
        }
    }
    // Tab goes from the map to the palette, one stop, and back.
    QWidget::setTabOrder(map_, buttons_[0]);
    for (size_t i = 1; i < buttons_.size(); ++i) QWidget::setTabOrder(buttons_[i - 1], buttons_[i]);
    SetPaletteStop(Game::ToolGroups().front().Tools.front(), false);
    // New controls show every text of the game as it stands.
    ForgetShownTexts();
    SyncTexts();
}

// The timers run from the moment the window exists; start-up runs before the
// event loop can deliver any of their ticks.
void Form1Window::StartTimers() {
    drawTimer_ = new QTimer(this);
    drawTimer_->setObjectName("MainDrawTimer");
    drawTimer_->setInterval(Game::MainDrawInterval);
    connect(drawTimer_, &QTimer::timeout, this, [this] {
        Game::DrawTick();
        AfterLogic();
    });
    monthTimer_ = new QTimer(this);
    monthTimer_->setObjectName("TILEDATAUPDATE");
    monthTimer_->setInterval(Game::MonthInterval);
    connect(monthTimer_, &QTimer::timeout, this, [this] {
        Game::MonthTick();
        AfterLogic();
    });
    birdTimer_ = new QTimer(this);
    birdTimer_->setObjectName("BirdTimer");
    birdTimer_->setInterval(Game::FirstBirdInterval);
    connect(birdTimer_, &QTimer::timeout, this, [this] {
        const int next = Game::BirdTick();
        if (!ending_) birdTimer_->setInterval(next);
        AfterLogic();
    });
    drawTimer_->start();
    monthTimer_->start();
    birdTimer_->start();
}

// What the game asks of its platform.
void Form1Window::InstallHooks() {
    Game::SetEventPump([] {
        QCoreApplication::processEvents();
        return TheForm != nullptr && !TheForm->Ending();
    });
    // Start-up's save and the File menu's import alike.
    Game::SetFileHooks(QtWriteFileAtomically, ReadPlainFile);
}

Form1Window::~Form1Window() {
    ending_ = true;
    Game::SetEventPump([] { return false; });
    if (TheForm == this) TheForm = nullptr;
}

QGroupBox* Form1Window::MakeFrame(QWidget* parent, const Game::Control& c) {
    auto* frame = new QGroupBox(c.Caption, parent);
    frame->setObjectName(c.Name);
    frame->setGeometry(c.X, c.Y, c.W, c.H);
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    frame->setProperty(HidesCursor, c.HidesCursor);
    return frame;
}

QLabel* Form1Window::MakeLabel(QWidget* parent, const Game::Control& c) {
    auto* label = new QLabel(c.Caption, parent);
    label->setObjectName(c.Name);
    label->setGeometry(c.X, c.Y, c.W, c.H);
    label->setAlignment(Qt::AlignCenter);
    if (c.Bordered) {
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
    }
    label->setMouseTracking(true);
    label->installEventFilter(this);
    label->setProperty(HidesCursor, c.HidesCursor);
    if (c.TitleFont) {
        QFont small("Arial");
        small.setPixelSize(Game::LabelFontSteps(true).front());  // 6.75 pt at 96 dpi
        small.setBold(true);
        label->setFont(small);
    }
    if (c.Colour >= 0) {
        // Fixed whatever text colour the desktop gives the window.
        QPalette colour = label->palette();
        colour.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(c.Colour)));
        label->setPalette(colour);
    }
    if (c.ShowsText) labels_.emplace(c.Name, ShownLabel{label, c.TitleFont});
    FitText(label, c.TitleFont);
    return label;
}

QLabel* Form1Window::LabelNamed(const QString& objectName) const {
    return findChild<QLabel*>(objectName);
}

bool Form1Window::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        const QVariant hides = watched->property(HidesCursor);
        if (hides.isValid()) {
            if (hides.toBool()) Game::PointerOverOtherControl();
            return true;  // handled here: a frame behind it must not see it too
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void Form1Window::Start(Pictures pictures) {
    Game::Start(pictures == Pictures::Made);
    {
        const QImage img = ToQImage(Game::WindowIcon());
        QIcon qicon;
        for (int scale : {1, 2, 4, 8}) {
            qicon.addPixmap(QPixmap::fromImage(img.scaled(img.size() * scale)));
        }
        setWindowIcon(qicon);
    }
    // The map, the palette's faces and the caption pictures, each as the game
    // draws it for that control.
    for (SurfaceView* view : content_->findChildren<SurfaceView*>()) {
        view->ShowPixels(Game::PictureOf(view->objectName().toStdString()));
    }
    SyncTexts();
    TellChosenTool();
    // The keys play the map from the start.
    map_->setFocus(Qt::OtherFocusReason);
    // Centred once with the size known now (the client area), shown, then
    // centred again with the frame the window system reports.
    Centre();
    show();
    Centre();
    // What start-up found (a damaged save, a save it may not write), over the
    // window the player now sees.
    ShowNotice();
}

QPoint CentredFramePos(const QRect& available, const QSize& frame) {
    // A frame larger than the screen keeps its top-left corner (the title
    // bar and the menu) on the screen.
    const int x = available.left() + std::max(0, (available.width() - frame.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - frame.height()) / 2);
    return {x, y};
}

void Form1Window::Centre() {
    QScreen* screen = this->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    centredFor_ = frameGeometry().size();
    centred_ = true;
    move(CentredFramePos(screen->availableGeometry(), centredFor_));
}

bool Form1Window::event(QEvent* e) {
    const bool handled = QMainWindow::event(e);
    switch (e->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            if (centred_ && !ending_ && frameGeometry().size() != centredFor_) Centre();
            break;
        default:
            break;
    }
    return handled;
}

void Form1Window::SyncTexts() {
    TakeChangedTexts(
        [this](const std::string& caption) { setWindowTitle(Latin1(caption)); },
        [this](std::string_view name, const std::string& text) {
            const auto label = labels_.find(name);
            if (label == labels_.end()) return;
            label->second.Label->setText(Latin1(text));
            label->second.Label->setAccessibleName(Latin1(Game::SpokenLabel(name, text)));
            FitText(label->second.Label, label->second.TitleFont);
        });
}

// Assistive technology hears which palette button lost the chosen state and
// which one took it.
void Form1Window::TellChosenTool() {
    const int now = Game::ChosenTool();
    if (now == toldChosen_) return;
    QAccessible::State checked;
    checked.checked = true;
    for (int i : {toldChosen_, now}) {
        if (i < 0) continue;
        QAccessibleStateChangeEvent changed(buttons_[i], checked);
        QAccessible::updateAccessibility(&changed);
    }
    toldChosen_ = now;
}

void Form1Window::SetPaletteStop(int tool, bool focus) {
    if (tool < 0 || tool >= static_cast<int>(buttons_.size())) return;
    for (PaletteButton* b : buttons_) {
        b->setFocusPolicy(b == buttons_[tool] ? Qt::TabFocus : Qt::NoFocus);
    }
    if (focus) buttons_[tool]->setFocus(Qt::TabFocusReason);
}

// Escape gives the keys back to the map; the other keys move the palette's
// stop as the game's palette order says.
void Form1Window::KeyInPalette(int tool, int key) {
    if (key == Qt::Key_Escape) {
        map_->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    if (const std::optional<int> to = Game::PaletteStep(tool, name.toStdString())) {
        SetPaletteStop(*to, true);
    }
}

// A handler of the game ran: show what it changed.
void Form1Window::AfterLogic() {
    if (!ending_) SyncFromLogic();
}

void Form1Window::ShowHistory() {
    if (history_ == nullptr) history_ = new HistoryWindow(this);
    history_->Refresh();
    history_->show();
    history_->raise();
    history_->activateWindow();
}

void Form1Window::SyncFromLogic() {
    SyncTexts();
    ApplySpeed();
    ShowRefusal();
    map_->ShowPixels(Game::PictureOf(map_->objectName().toStdString()), &Game::MapRowsChanged());
    if (history_ != nullptr && history_->isVisible()) history_->Refresh();
    ShowNotice();
}

void Form1Window::ShowNotice() {
    const std::string notice = TakeNotice();
    if (!notice.empty() && TellNotice) TellNotice(Latin1(notice));
}

void Form1Window::StopEverything() {
    ending_ = true;
    drawTimer_->stop();
    monthTimer_->stop();
    birdTimer_->stop();
}

void Form1Window::EndProgram(int status) {
    StopEverything();
    hide();
    // Ends the event loop the program runs in. With none running (a window
    // driven by tests) there is nothing to end, and asking anyway would make
    // every later event loop return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(status);
}

void Form1Window::OnExitCommand() {
    if (ending_) return;
    EndProgram();
}

void Form1Window::EndBySignal() {
    if (ending_) {
        // The close box's message may be waiting for a click that nobody is
        // there to give; the city was saved, or said not to be, already.
        // Closed, it lets the close box's end go on.
        for (int i = 0; i < 8 && QApplication::activeModalWidget() != nullptr; ++i) {
            QApplication::activeModalWidget()->close();
        }
        return;
    }
    StopEverything();
    std::string error;
    const bool saved = Game::Close(&error);
    if (!saved) {
        std::fprintf(stderr, "verdlow: the city could not be saved to %s: %s\n",
                     Game::SavePath().c_str(), error.c_str());
    }
    EndProgram(saved ? 0 : 1);
}

void Form1Window::closeEvent(QCloseEvent* e) {
    if (!ending_) {
        // Nothing may run any more, not even while the message below waits:
        // the city saved is the city the player closed.
        StopEverything();
        std::string error;
        if (!Game::Close(&error)) {
            QMessageBox::warning(
                this, "Verdlow",
                QString("The city could not be saved to %1:\n%2")
                    .arg(QFile::decodeName(QByteArray::fromStdString(Game::SavePath())),
                         QString::fromStdString(error)));
        }
        EndProgram();
    }
    e->accept();
}

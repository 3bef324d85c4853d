#include "desktop/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <span>

#include "desktop/atomic_file.h"
#include "desktop/image.h"
#include "game/game.h"

Form1Window* TheForm = nullptr;

namespace {

// Marks a widget whose pointer moves hide the placement cursor, or that
// swallows them so they do not reach the frame behind it.
const char* const HidesCursor = "verdlowHidesCursor";

int16_t ButtonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return ButtonLeft;
        case Qt::RightButton:
            return ButtonRight;
        case Qt::MiddleButton:
            return ButtonMiddle;
        default:
            return ButtonOther;
    }
}

int16_t HeldButtons(Qt::MouseButtons b) {
    const Qt::MouseButtons known = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;
    return static_cast<int16_t>(
        ((b & Qt::LeftButton) ? ButtonLeft : 0) | ((b & Qt::RightButton) ? ButtonRight : 0) |
        ((b & Qt::MiddleButton) ? ButtonMiddle : 0) | ((b & ~known) ? ButtonOther : 0));
}

// Shrinks a label's font, a pixel at a time, until its text fits its fixed
// box: the boxes were laid out for a narrower font than most desktops have.
void FitText(QLabel* label, int basePixels) {
    QFont f = label->font();
    const int room = label->width() - 2 * label->frameWidth() - 2;
    for (int px = basePixels; px >= 8; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(label->text()) <= room) break;
    }
    if (f != label->font()) label->setFont(f);
}

// A logic handler ran: show what it changed.
void AfterLogic() {
    if (TheForm != nullptr && !TheForm->Ending()) TheForm->SyncFromLogic();
}

}  // namespace

SurfaceView::SurfaceView(QWidget* parent, int border) : QWidget(parent), border_(border) {
    setAttribute(Qt::WA_OpaquePaintEvent, border == 0);
}

void SurfaceView::ShowPixels(const Surface& s, std::vector<uint8_t>* rowsChanged) {
    const size_t count = static_cast<size_t>(s.W) * s.H;
    if (image_.width() != s.W || image_.height() != s.H || shown_.size() != count) {
        image_ = ToQImage(s);
        shown_ = s.Px;
        update();
        return;
    }
    // Repaint only the 16 x 16 blocks whose pixels changed: at rest that is
    // nothing, or just the birds' boxes. Unchanged rows cost one memcmp.
    constexpr int Block = 16;
    QRegion dirty;
    for (int by = 0; by < s.H; by += Block) {
        std::array<bool, 64> changed{};
        const int ymax = std::min(by + Block, s.H);
        for (int y = by; y < ymax; ++y) {
            if (rowsChanged != nullptr && static_cast<size_t>(y) < rowsChanged->size()) {
                if ((*rowsChanged)[y] == 0) continue;
                (*rowsChanged)[y] = 0;
            }
            const uint32_t* now = &s.Px[static_cast<size_t>(y) * s.W];
            uint32_t* old = &shown_[static_cast<size_t>(y) * s.W];
            if (std::memcmp(now, old, sizeof(uint32_t) * s.W) == 0) continue;
            auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
            for (int x = 0; x < s.W; ++x) {
                if (now[x] != old[x]) {
                    old[x] = now[x];
                    line[x] = ToQRgb(now[x]);
                    changed[std::min(x / Block, 63)] = true;
                }
            }
        }
        for (int b = 0; b * Block < s.W; ++b) {
            if (changed[std::min(b, 63)]) {
                dirty += QRect(b * Block + border_, by + border_, std::min(Block, s.W - b * Block),
                               ymax - by);
            }
        }
    }
    if (!dirty.isEmpty()) update(dirty);
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (border_ == 2) {
        // Sunken frame: shadow on the top and left, light on the bottom and right.
        const int w = width(), h = height();
        p.fillRect(0, 0, w, h, palette().window());
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, w - 2, 0);
        p.drawLine(0, 0, 0, h - 2);
        p.setPen(QColor(64, 64, 64));
        p.drawLine(1, 1, w - 3, 1);
        p.drawLine(1, 1, 1, h - 3);
        p.setPen(Qt::white);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
    }
    const QRect inside(border_, border_, width() - 2 * border_, height() - 2 * border_);
    p.setClipRect(inside);
    // No smooth transform: at a device pixel ratio above 1 pixels stay crisp.
    p.drawImage(QPoint(border_, border_), image_);
}

MapView::MapView(QWidget* parent) : SurfaceView(parent, MapFrame) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Raw facts only: the game's pointer rules decide what the map sees.
void MapView::Report(PointerFact fact, QMouseEvent* e, int16_t button) {
    e->accept();
    ReportPointer(fact, button, HeldButtons(e->buttons()), e->position().x(), e->position().y());
    AfterLogic();
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
    Report(PointerFact::Move, e, 0);
}

void MapView::mousePressEvent(QMouseEvent* e) {
    Report(PointerFact::ButtonDown, e, ButtonCode(e->button()));
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
    Report(PointerFact::ButtonUp, e, ButtonCode(e->button()));
}

PaletteButton::PaletteButton(QWidget* parent, int index) : SurfaceView(parent, 0), index_(index) {
    setMouseTracking(true);
    setToolTip(QString::fromLatin1(ToolTip(static_cast<int16_t>(index)).c_str()));
}

void PaletteButton::paintEvent(QPaintEvent* e) {
    SurfaceView::paintEvent(e);
    if (SelectorBorder[index_] == 1) {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void PaletteButton::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

// A click selects: the left button released over the button it went down on.
void PaletteButton::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    SelectTool(static_cast<int16_t>(index_));
    for (int i = 0; i < SelectorCount; ++i) TheForm->SelectorButton(i)->update();
    AfterLogic();
}

void PaletteButton::mouseMoveEvent(QMouseEvent* e) {
    OnOtherControlMouseMove();
    e->accept();
}

Form1Window::Form1Window() {
    TheForm = this;
    setObjectName("Form1");
    // A fixed dialog frame with only a close box, and no task-bar button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    BuildMenu();
    BuildControls();
    StartTimers();
    InstallHooks();
    setFixedSize(ContentW, ContentH + menuBar()->sizeHint().height());
}

void Form1Window::BuildMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    const struct {
        const char* Name;
        const char* Text;  // UTF-8
        void (Form1Window::*Run)();
    } items[] = {
        {"mnuNew", "&New city\u2026", &Form1Window::OnNewCityMenu},
        {"mnuImport", "&Import city\u2026", &Form1Window::OnImportMenu},
        {"mnuExport", "Ex&port city\u2026", &Form1Window::OnExportMenu},
        {"mnuExit", "&Exit", &Form1Window::OnExitCommand},
    };
    for (const auto& item : items) {
        if (item.Run == &Form1Window::OnExitCommand) file->addSeparator();
        QAction* action = file->addAction(QString::fromUtf8(item.Text));
        action->setObjectName(item.Name);
        connect(action, &QAction::triggered, this, item.Run);
    }
}

// Every control from the game's table, frames before what sits in them.
void Form1Window::BuildControls() {
    // Small captions, so every text fits its fixed box at any screen scale.
    QFont base = font();
    base.setPixelSize(11);
    setFont(base);

    content_ = new QWidget(this);
    content_->setObjectName("Form1Content");
    content_->setFixedSize(ContentW, ContentH);
    content_->setMouseTracking(true);
    content_->installEventFilter(this);
    content_->setProperty(HidesCursor, true);
    setCentralWidget(content_);

    std::map<std::string, QWidget*> frames{{"", content_}};
    for (const LayoutControl& c : WindowLayout) {
        QWidget* parent = frames.at(c.Parent);
        switch (c.Kind) {
            case ControlKind::MapView:
                map_ = new MapView(parent);
                map_->setObjectName(c.Name);
                map_->setGeometry(c.X, c.Y, c.W, c.H);
                break;
            case ControlKind::Frame:
                frames[c.Name] = MakeFrame(parent, c);
                break;
            case ControlKind::Label:
                MakeLabel(parent, c);
                break;
            case ControlKind::Picture: {
                auto* picture = new SurfaceView(parent, 2);
                picture->setObjectName(c.Name);
                picture->setGeometry(c.X, c.Y, c.W, c.H);
                picture->setMouseTracking(true);
                picture->installEventFilter(this);
                picture->setProperty(HidesCursor, c.HidesCursor);
                break;
            }
            case ControlKind::PaletteButton: {
                auto* button = new PaletteButton(parent, c.Selector);
                button->setObjectName(c.Name);
                button->setFixedSize(c.W, c.H);
                button->move(c.X, c.Y);
                buttons_[c.Selector] = button;
                break;
            }
        }
    }
    lblPPop_ = findChild<SurfaceView*>("LBLPPOP");
    lblLyi_ = findChild<SurfaceView*>("LBLLYI");
    SyncLabels();  // the game's texts as they stand
}

// The timers run from the moment the window exists; start-up runs before the
// event loop can deliver any of their ticks.
void Form1Window::StartTimers() {
    drawTimer_ = new QTimer(this);
    drawTimer_->setObjectName("MainDrawTimer");
    drawTimer_->setInterval(MainDrawInterval);
    connect(drawTimer_, &QTimer::timeout, this, [] {
        OnMainDrawTimer();
        AfterLogic();
    });
    monthTimer_ = new QTimer(this);
    monthTimer_->setObjectName("TILEDATAUPDATE");
    monthTimer_->setInterval(MonthInterval);
    connect(monthTimer_, &QTimer::timeout, this, [] {
        MonthlyUpdate();
        AfterLogic();
    });
    birdTimer_ = new QTimer(this);
    birdTimer_->setObjectName("BirdTimer");
    birdTimer_->setInterval(FirstBirdInterval);
    connect(birdTimer_, &QTimer::timeout, this, [this] {
        OnBirdTimer();
        if (!ending_) birdTimer_->setInterval(BirdTimerInterval);
        AfterLogic();
    });
    drawTimer_->start();
    monthTimer_->start();
    birdTimer_->start();
}

// What the game asks of its platform, and the File menu's questions.
void Form1Window::InstallHooks() {
    Platform.PumpEvents = [] {
        QCoreApplication::processEvents();
        return TheForm != nullptr && !TheForm->Ending();
    };
    Platform.WriteFileAtomically = QtWriteFileAtomically;

    dialogs_.ConfirmNewCity = [this] {
        return QMessageBox::question(
                   this, "Verdlow",
                   "Start a new city on fresh land?\nThe city in play is replaced, and "
                   "its save file with it.",
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs_.ChooseImportPath = [this] {
        return QFileDialog::getOpenFileName(this, "Import city", QString(),
                                            "Cities (*.bin);;All files (*)");
    };
    dialogs_.ConfirmImport = [this](const QString& question) {
        return QMessageBox::question(this, "Verdlow", question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs_.ChooseExportPath = [this] {
        return QFileDialog::getSaveFileName(this, "Export city", "city.bin",
                                            "Cities (*.bin);;All files (*)");
    };
    dialogs_.TellFailure = [this](const QString& text) {
        QMessageBox::warning(this, "Verdlow", text);
    };
}

Form1Window::~Form1Window() {
    ending_ = true;
    Platform.PumpEvents = [] { return false; };
    if (TheForm == this) TheForm = nullptr;
}

QGroupBox* Form1Window::MakeFrame(QWidget* parent, const LayoutControl& c) {
    auto* frame = new QGroupBox(c.Caption, parent);
    frame->setObjectName(c.Name);
    frame->setGeometry(c.X, c.Y, c.W, c.H);
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    frame->setProperty(HidesCursor, c.HidesCursor);
    return frame;
}

QLabel* Form1Window::MakeLabel(QWidget* parent, const LayoutControl& c) {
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
    int basePixels = label->font().pixelSize();
    if (c.TitleFont) {
        QFont small("Arial");
        basePixels = 9;  // 6.75 pt at 96 dpi
        small.setPixelSize(basePixels);
        small.setBold(true);
        label->setFont(small);
    }
    if (c.Colour >= 0) {
        // Fixed whatever text colour the desktop gives the window.
        QPalette colour = label->palette();
        colour.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(c.Colour)));
        label->setPalette(colour);
    }
    if (c.Shows != nullptr) shownTexts_.push_back({label, &(Form1.*c.Shows), basePixels, {}});
    FitText(label, basePixels);
    return label;
}

QLabel* Form1Window::LabelNamed(const QString& objectName) const {
    return findChild<QLabel*>(objectName);
}

bool Form1Window::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        const QVariant hides = watched->property(HidesCursor);
        if (hides.isValid()) {
            if (hides.toBool()) OnOtherControlMouseMove();
            return true;  // handled here: a frame behind it must not see it too
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void Form1Window::Start(Pictures pictures) {
    if (pictures == Pictures::Made) {
        FinishWindowLoad();
    } else {
        OnWindowLoad();
    }
    lblPPop_->ShowPixels(GFX::LBLPPOP);
    lblLyi_->ShowPixels(GFX::LBLLYI);
    {
        const QImage img = ToQImage(GFX::AppIcon);
        QIcon qicon;
        for (int scale : {1, 2, 4, 8}) {
            qicon.addPixmap(QPixmap::fromImage(img.scaled(img.size() * scale)));
        }
        setWindowIcon(qicon);
    }
    for (int i = 0; i < SelectorCount; ++i) buttons_[i]->ShowPixels(Selector[i]);
    map_->ShowPixels(pbSCREEN);
    SyncTexts();
    // Centred once with the size known now (the client area), shown, then
    // centred again with the frame the window system reports.
    Centre();
    show();
    Centre();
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
    if (shownCaption_ != Form1.Caption) {
        shownCaption_ = Form1.Caption;
        setWindowTitle(QString::fromLatin1(shownCaption_.c_str()));
    }
    SyncLabels();
}

void Form1Window::SyncLabels() {
    for (ShownText& t : shownTexts_) {
        // Labels change only when their text does; most ticks change none.
        if (t.Shown == *t.Text) continue;
        t.Shown = *t.Text;
        // Titles are single bytes; show them as Latin-1.
        t.Label->setText(
            QString::fromLatin1(t.Shown.data(), static_cast<qsizetype>(t.Shown.size())));
        FitText(t.Label, t.BasePixels);
    }
}

void Form1Window::SyncFromLogic() {
    SyncTexts();
    map_->ShowPixels(pbSCREEN, &ScreenRowsChanged);
}

void Form1Window::StopEverything() {
    ending_ = true;
    drawTimer_->stop();
    monthTimer_->stop();
    birdTimer_->stop();
}

void Form1Window::EndProgram() {
    StopEverything();
    hide();
    // Ends the event loop the program runs in. With none running (a window
    // driven by tests) there is nothing to end, and asking anyway would make
    // every later event loop return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void Form1Window::OnExitCommand() {
    if (ending_) return;
    EndProgram();
}

// A city brought in by New or Import: show all of it at once, not at the
// next tick, and say so when it could not be saved.
void Form1Window::ShowCityBroughtIn(bool saved, const std::string& error) {
    ComposeFrame();
    SyncFromLogic();
    if (!saved) {
        dialogs_.TellFailure(QString("The city is in play, but it could not be saved to %1:\n%2")
                                 .arg(QFile::decodeName(QByteArray::fromStdString(SaveFilePath)),
                                      QString::fromStdString(error)));
    }
}

void Form1Window::OnNewCityMenu() {
    if (ending_ || !dialogs_.ConfirmNewCity()) return;
    std::string error;
    const bool saved = OnNewCityCommand(&error);
    ShowCityBroughtIn(saved, error);
}

void Form1Window::OnImportMenu() {
    if (ending_) return;
    const QString path = dialogs_.ChooseImportPath();
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.TellFailure(
            QString("The city could not be read from %1:\n%2").arg(path, file.errorString()));
        return;
    }
    // A city file is SaveFileSize bytes; whatever follows is not read at all,
    // so a huge or endless file cannot take the memory.
    const QByteArray bytes = file.read(SaveFileSize);
    if (file.error() != QFileDevice::NoError) {
        dialogs_.TellFailure(
            QString("The city could not be read from %1:\n%2").arg(path, file.errorString()));
        return;
    }
    const auto city = std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                static_cast<size_t>(bytes.size()));
    const std::string name = QFileInfo(path).fileName().toStdString();
    if (const std::string fault = CityFileFault(name, city); !fault.empty()) {
        dialogs_.TellFailure(QString::fromStdString(fault));
        return;
    }
    if (!dialogs_.ConfirmImport(QString::fromStdString(ImportQuestion(name, city)))) return;
    std::string error;
    const bool saved = OnImportCommand(city, &error);
    ShowCityBroughtIn(saved, error);
}

void Form1Window::OnExportMenu() {
    if (ending_) return;
    const QString path = dialogs_.ChooseExportPath();
    if (path.isEmpty()) return;
    std::string error;
    if (!Platform.WriteFileAtomically(QFile::encodeName(path).toStdString(), ExportCity(),
                                      &error)) {
        dialogs_.TellFailure(QString("The city could not be exported to %1:\n%2")
                                 .arg(path, QString::fromStdString(error)));
    }
}

void Form1Window::closeEvent(QCloseEvent* e) {
    if (!ending_) {
        // Nothing may run any more, not even while the message below waits:
        // the city saved is the city the player closed.
        StopEverything();
        std::string error;
        if (!OnWindowClose(&error)) {
            QMessageBox::warning(
                this, "Verdlow",
                QString("The city could not be saved to %1:\n%2")
                    .arg(QFile::decodeName(QByteArray::fromStdString(SaveFilePath)),
                         QString::fromStdString(error)));
        }
        EndProgram();
    }
    e->accept();
}

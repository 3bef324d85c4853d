#include "desktop/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QThread>
#include <array>
#include <cstring>

#include "core/game.h"
#include "desktop/atomic_file.h"
#include "desktop/image.h"

Form1Window* TheForm = nullptr;

namespace {

constexpr int ContentW = 545;
constexpr int ContentH = 431;

// Marks a widget whose pointer moves hide the placement cursor, or that
// swallows them so they do not reach the frame behind it.
const char* const HidesCursor = "verdlowHidesCursor";

int16_t ButtonCode(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton:
            return 1;
        case Qt::RightButton:
            return 2;
        case Qt::MiddleButton:
            return 4;
        default:
            return 0;
    }
}

int16_t HeldButtons(Qt::MouseButtons b) {
    return static_cast<int16_t>(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                                ((b & Qt::MiddleButton) ? 4 : 0));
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

MapView::MapView(QWidget* parent) : SurfaceView(parent, 2) {
    setObjectName("pbSCREEN");
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The 2-pixel frame is not part of the map: moves and presses over it are not
// the map's, unless a press on the map holds the pointer captured.
bool MapView::OverMap(QPointF p) const {
    return p.x() >= 0 && p.y() >= 0 && p.x() < width() - 2 * border_ &&
           p.y() < height() - 2 * border_;
}

void MapView::mouseMoveEvent(QMouseEvent* e) {
    const QPointF p = e->position() - QPointF(border_, border_);
    e->accept();
    if (!captured_ && !OverMap(p)) return;
    OnMapMouseMove(HeldButtons(e->buttons()), 0, static_cast<float>(p.x()),
                   static_cast<float>(p.y()));
    AfterLogic();
}

void MapView::mousePressEvent(QMouseEvent* e) {
    const QPointF p = e->position() - QPointF(border_, border_);
    e->accept();
    // A press on the frame is not the map's, but it holds the pointer as one
    // on the map does: what the drag does on the map, and its release, are
    // the map's, so the drag ends when the button comes up.
    const bool wasCaptured = captured_;
    captured_ = true;
    if (!wasCaptured && !OverMap(p)) return;
    OnMapMouseDown(ButtonCode(e->button()), 0, static_cast<float>(p.x()),
                   static_cast<float>(p.y()));
    AfterLogic();
}

void MapView::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF p = e->position() - QPointF(border_, border_);
    e->accept();
    if (!captured_) return;
    if (e->buttons() == Qt::NoButton) captured_ = false;
    OnMapMouseUp(ButtonCode(e->button()), 0, static_cast<float>(p.x()), static_cast<float>(p.y()));
    AfterLogic();
}

PaletteButton::PaletteButton(QWidget* parent, int index) : SurfaceView(parent, 0), index_(index) {
    setObjectName(QString("Selector%1").arg(index));
    setMouseTracking(true);
    const int size = IsBigKind(index) ? 30 : 17;
    setFixedSize(size, size);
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

    QMenu* file = menuBar()->addMenu("&File");
    file->setObjectName("mnuFile");
    QAction* exit = file->addAction("&Exit");
    exit->setObjectName("mnuExit");
    connect(exit, &QAction::triggered, this, &Form1Window::OnExitCommand);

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

    map_ = new MapView(content_);
    map_->setGeometry(8, 8, 377 + 4, 325 + 4);

    QGroupBox* frame4 = MakeFrame("Frame4", "Status", 392, 2, 145, 161);
    MakeLabel(frame4, "Label2_0", "Zone", 8, 16, 49, 17, true, true);
    lblZone_ = MakeLabel(frame4, "lblZone", Form1.lblZone.c_str(), 64, 16, 73, 17, true, true);
    MakeLabel(frame4, "Label2_4", "Zone Title", 8, 40, 129, 17, true, true);
    lblZNum_ = MakeLabel(frame4, "lblZNum", Form1.lblZNum.c_str(), 8, 56, 129, 17, true, true);
    QFont small("Arial");
    small.setPixelSize(9);  // 6.75 pt at 96 dpi
    small.setBold(true);
    lblZNum_->setFont(small);
    FitText(lblZNum_, 9);
    MakeLabel(frame4, "Label2_3", "$ Land Value $", 8, 80, 129, 17, true, true);
    lblLV_ = MakeLabel(frame4, "lblLV", Form1.lblLV.c_str(), 8, 96, 129, 17, true, true);
    MakeLabel(frame4, "Label2_2", "Pop.", 8, 120, 49, 17, true, true);
    lblSPOP_ = MakeLabel(frame4, "lblSPOP", Form1.lblSPOP.c_str(), 64, 120, 73, 17, true, true);
    MakeLabel(frame4, "Label2_1", "Growth", 8, 136, 49, 17, true, true);
    lblGrowth_ =
        MakeLabel(frame4, "lblGrowth", Form1.lblGrowth.c_str(), 64, 136, 73, 17, true, true);

    // The two caption pictures sit in framed boxes; moves over them do nothing.
    lblPPop_ = new SurfaceView(content_, 2);
    lblPPop_->setObjectName("LBLPPOP");
    lblPPop_->setGeometry(392, 168, 143, 16);
    lblLyi_ = new SurfaceView(content_, 2);
    lblLyi_->setObjectName("LBLLYI");
    lblLyi_->setGeometry(392, 208, 143, 32);
    for (QWidget* w : {static_cast<QWidget*>(lblPPop_), static_cast<QWidget*>(lblLyi_)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
        w->setProperty(HidesCursor, false);
    }

    lblPOP_ = MakeLabel(content_, "lblPOP", Form1.lblPOP.c_str(), 392, 184, 143, 17, true, true);
    lblINCOME_ =
        MakeLabel(content_, "lblINCOME", Form1.lblINCOME.c_str(), 392, 240, 143, 17, true, true);
    lblINCOME2_ =
        MakeLabel(content_, "lblINCOME2", Form1.lblINCOME2.c_str(), 392, 256, 143, 17, true, true);
    QPalette grey = lblINCOME2_->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lblINCOME2_->setPalette(grey);

    struct Place {
        int Index, X, Y;
    };
    QGroupBox* frame3 = MakeFrame("Frame3", "Road $2000", 8, 337, 73, 89);
    for (Place p : {Place{10, 8, 16},
                    {11, 24, 16},
                    {20, 48, 16},
                    {15, 8, 32},
                    {16, 24, 32},
                    {14, 48, 40},
                    {12, 8, 48},
                    {13, 24, 48},
                    {17, 8, 64},
                    {18, 24, 64},
                    {19, 48, 64}}) {
        buttons_[p.Index] = new PaletteButton(frame3, p.Index);
        buttons_[p.Index]->move(p.X, p.Y);
    }
    QGroupBox* frame1 = MakeFrame("Frame1", "Buy Small $90,000", 84, 337, 105, 89);
    MakeLabel(frame1, "Label1_0", "Res.", 8, 16, 25, 17, false, false);
    MakeLabel(frame1, "Label1_1", "Com.", 8, 40, 25, 17, false, false);
    MakeLabel(frame1, "Label1_2", "Ind.", 8, 64, 25, 17, false, false);
    for (Place p : {Place{0, 32, 16},
                    {1, 48, 16},
                    {2, 32, 40},
                    {3, 48, 40},
                    {4, 64, 40},
                    {5, 80, 40},
                    {6, 32, 64},
                    {7, 48, 64},
                    {8, 64, 64},
                    {9, 80, 64}}) {
        buttons_[p.Index] = new PaletteButton(frame1, p.Index);
        buttons_[p.Index]->move(p.X, p.Y);
    }
    QGroupBox* frame2 = MakeFrame("Frame2", "Buy BIG $300,000", 192, 337, 345, 89);
    MakeLabel(frame2, "Label1_3", "Residential", 8, 20, 54, 17, false, false);
    MakeLabel(frame2, "Label1_4", "Commercial", 8, 52, 54, 17, false, false);
    MakeLabel(frame2, "Label1_5", "Industrial", 192, 20, 46, 17, false, false);
    MakeLabel(frame2, "Label1_8", "Safety", 192, 52, 51, 17, false, false);
    for (Place p : {Place{21, 64, 20},
                    {22, 96, 20},
                    {23, 128, 20},
                    {24, 160, 20},
                    {25, 64, 52},
                    {26, 96, 52},
                    {27, 128, 52},
                    {28, 240, 20},
                    {29, 272, 20},
                    {30, 304, 20},
                    {31, 240, 52},
                    {32, 272, 52}}) {
        buttons_[p.Index] = new PaletteButton(frame2, p.Index);
        buttons_[p.Index]->move(p.X, p.Y);
    }
    QGroupBox* frame5 = MakeFrame("Frame5", "FreeBes", 392, 273, 145, 64);
    for (Place p : {Place{33, 8, 16}, {34, 24, 16}, {35, 40, 16}, {36, 56, 16}}) {
        buttons_[p.Index] = new PaletteButton(frame5, p.Index);
        buttons_[p.Index]->move(p.X, p.Y);
    }

    // The timers run from the moment the window exists; start-up runs before
    // the event loop can deliver any of their ticks.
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

    Platform.PumpEvents = [] {
        QCoreApplication::processEvents();
        return TheForm != nullptr && !TheForm->Ending();
    };
    Platform.WriteFileAtomically = QtWriteFileAtomically;

    setFixedSize(ContentW, ContentH + menuBar()->sizeHint().height());
}

Form1Window::~Form1Window() {
    ending_ = true;
    Platform.PumpEvents = [] { return false; };
    if (TheForm == this) TheForm = nullptr;
}

QGroupBox* Form1Window::MakeFrame(const char* name, const QString& caption, int x, int y, int w,
                                  int h) {
    auto* frame = new QGroupBox(caption, content_);
    frame->setObjectName(name);
    frame->setGeometry(x, y, w, h);
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    frame->setProperty(HidesCursor, true);
    return frame;
}

QLabel* Form1Window::MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y,
                               int w, int h, bool hidesCursor, bool bordered) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, h);
    label->setAlignment(Qt::AlignCenter);
    if (bordered) {
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
    }
    label->setMouseTracking(true);
    label->installEventFilter(this);
    label->setProperty(HidesCursor, hidesCursor);
    FitText(label, label->font().pixelSize());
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

void Form1Window::Start() {
    OnWindowLoad();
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
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize size = frameGeometry().size();
        move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    show();
}

void Form1Window::SyncTexts() {
    if (shownCaption_ != Form1.Caption) {
        shownCaption_ = Form1.Caption;
        setWindowTitle(QString::fromLatin1(shownCaption_.c_str()));
    }
    const std::pair<QLabel*, const std::string*> pairs[] = {
        {lblZone_, &Form1.lblZone},     {lblZNum_, &Form1.lblZNum},       {lblLV_, &Form1.lblLV},
        {lblSPOP_, &Form1.lblSPOP},     {lblGrowth_, &Form1.lblGrowth},   {lblPOP_, &Form1.lblPOP},
        {lblINCOME_, &Form1.lblINCOME}, {lblINCOME2_, &Form1.lblINCOME2},
    };
    for (size_t i = 0; i < std::size(pairs); ++i) {
        const auto& [label, text] = pairs[i];
        // Labels change only when their text does; most ticks change none.
        if (shownTexts_[i] == *text) continue;
        shownTexts_[i] = *text;
        // Titles are single bytes; show them as Latin-1.
        label->setText(QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
        FitText(label, label == lblZNum_ ? 9 : 11);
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

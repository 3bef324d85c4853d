// Measuring sticks, not part of the game: the least a Qt program can do to show
// a 377 x 325 picture at 20 frames a second (a timer and a full repaint of one
// image each tick). bench/idle_cpu.sh compares the game with it, and with two
// floors that no window of the game's kind can go below:
//   --text    the same window under a File menu, with one label: the least a
//             window that shows text does at start-up
//   --boxes   only two 16 x 16 boxes repainted each tick: the least a window
//             does at rest while something moves on it, as the birds do
//   --still   the timer ticks and nothing is repainted: what waking 20 times
//             a second costs by itself
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

class BareView : public QWidget {
public:
    enum class Ticks { Whole, Boxes, Still };
    BareView(QWidget* parent, Ticks ticks)
        : QWidget(parent), image_(377, 325, QImage::Format_RGB32), ticks_(ticks) {
        image_.fill(Qt::darkGreen);
        setFixedSize(image_.size());
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    void Tick() {
        switch (ticks_) {
            case Ticks::Whole:
                update();
                break;
            case Ticks::Boxes:
                // Two boxes that move a pixel a tick, as two birds would.
                step_ = (step_ + 1) % 300;
                update(QRegion(step_, 100, 16, 16) + QRegion(step_ + 30, 150, 16, 16));
                break;
            case Ticks::Still:
                break;
        }
    }

    QImage image_;
    QTimer timer_;
    Ticks ticks_;
    int step_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    bool text = false;
    BareView::Ticks ticks = BareView::Ticks::Whole;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--text") == 0) text = true;
        if (std::strcmp(argv[i], "--boxes") == 0) ticks = BareView::Ticks::Boxes;
        if (std::strcmp(argv[i], "--still") == 0) ticks = BareView::Ticks::Still;
    }
    QApplication app(argc, argv);
    if (!text) {
        BareView view(nullptr, ticks);
        view.show();
        return app.exec();
    }
    QMainWindow window;
    window.menuBar()->addMenu("&File")->addAction("E&xit", &app, &QApplication::quit);
    auto* content = new QWidget(&window);
    auto* view = new BareView(content, ticks);
    auto* label = new QLabel("Population", content);
    label->setGeometry(view->width() + 4, 4, 96, 20);
    content->setFixedSize(view->width() + 104, view->height());
    window.setCentralWidget(content);
    window.show();
    return app.exec();
}

// Measuring stick, not part of the game: the least a Qt program can do to show
// a 377 x 325 picture at 20 frames a second (a timer and a full repaint of one
// image each tick). bench/idle_cpu.sh compares the game's CPU time with it.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class BareView : public QWidget {
public:
    BareView() : image_(377, 325, QImage::Format_RGB32) {
        image_.fill(Qt::darkGreen);
        setFixedSize(image_.size());
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] { update(); });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    QImage image_;
    QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareView view;
    view.show();
    return app.exec();
}

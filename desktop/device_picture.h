// A game picture at a fractional device pixel ratio. Nearest neighbour there
// makes some game pixels one device pixel wide and their neighbours two.
// Instead every game pixel covers the same share of device pixels, and a
// device pixel on the edge between two game pixels mixes them by how much of
// each it covers: the picture drawn a whole step larger and shrunk smoothly
// comes out the same, but this can redo only the part that changed.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

class DevicePicture {
public:
    // Remakes the whole device picture of source at the given device size.
    void Fit(const QImage& source, QSize device);
    // Redoes the device pixels that show the source pixels in changed.
    void Refit(const QImage& source, const QRect& changed);
    // Forgets the picture: the next Fit makes it anew.
    void Clear() { image_ = QImage(); }
    bool Fitted() const { return !image_.isNull(); }
    QSize Size() const { return image_.size(); }
    const QImage& Image() const { return image_; }

private:
    // How each device pixel along one axis mixes the source pixels it covers:
    // Taps[Start[d]] to Taps[Start[d + 1] - 1], weights adding up to 256.
    struct Tap {
        int Source;
        int Weight;
    };
    struct Axis {
        std::vector<int> Start;
        std::vector<Tap> Taps;
        int SourceSize = 0;
        // The device pixels [first, last) that show source pixels [from, to).
        void Showing(int from, int to, int* first, int* last) const;
    };
    static Axis MakeAxis(int source, int device);
    void Redo(const QImage& source, int x0, int x1, int y0, int y1);

    Axis cols_, rows_;
    QImage image_;
};

/*
 * Scales a picture to a device size by averaging areas, with whole-number weights worked out
 * separately for columns and rows. Fit builds both axes and draws the full image; Refit reuses
 * those axes and redraws only the device pixels that a changed source rectangle touches. Both end
 * in Redo, so Refit depends on an earlier Fit from a source of the same size.
 */
#include "desktop/device_picture.h"

#include <algorithm>

// Counted in 1/device of a source pixel along the axis, device pixel d spans
// [d * source, (d + 1) * source) and source pixel g spans [g * device,
// (g + 1) * device): whole numbers, so no rounding can tell two equal game
// pixels apart.
DevicePicture::Axis DevicePicture::MakeAxis(int source, int device) {
    // Both sizes must be above zero, as both are divisors below; Fit sees to that.
    Axis axis;
    axis.SourceSize = source;
    axis.Start.reserve(static_cast<size_t>(device) + 1);
    for (int d = 0; d < device; ++d) {
        axis.Start.push_back(static_cast<int>(axis.Taps.size()));
        const long long lo = static_cast<long long>(d) * source;
        const long long hi = lo + source;
        int left = 256;
        const int first = static_cast<int>(lo / device);
        // hi is exclusive: with source 2 and device 3 the last device pixel has hi 6, and 6 / 3
        // would name source pixel 2, past the end.
        const int last = static_cast<int>((hi - 1) / device);
        for (int g = first; g <= last; ++g) {
            const long long from = std::max(lo, static_cast<long long>(g) * device);
            const long long to = std::min(hi, static_cast<long long>(g + 1) * device);
            // With source 2 and device 3, device pixel 1 spans 2 to 4 and takes 128 from each
            // source pixel.
            int weight = static_cast<int>(((to - from) * 256 + source / 2) / source);
            if (g == last) weight = left;  // the rounding's remainder
            weight = std::min(weight, left);
            left -= weight;
            axis.Taps.push_back({g, weight});
        }
    }
    // One entry past the last device pixel, so that Start[d + 1] holds for it too and Showing can
    // tell the device size.
    axis.Start.push_back(static_cast<int>(axis.Taps.size()));
    return axis;
}

// Rounds the start down and the end up to keep partly covered pixels: with source 2 and device 3,
// source pixel 0 gives [0, 2).
void DevicePicture::Axis::Showing(int from, int to, int* first, int* last) const {
    const long long device = static_cast<long long>(Start.size()) - 1;
    *first = static_cast<int>(std::clamp(from * device / SourceSize, 0LL, device));
    *last = static_cast<int>(std::clamp((to * device + SourceSize - 1) / SourceSize, 0LL, device));
}

void DevicePicture::Fit(const QImage& source, QSize device) {
    if (source.isNull() || device.isEmpty()) {
        image_ = QImage();
        return;
    }
    cols_ = MakeAxis(source.width(), device.width());
    rows_ = MakeAxis(source.height(), device.height());
    image_ = QImage(device, QImage::Format_RGB32);
    Redo(source, 0, device.width(), 0, device.height());
}

void DevicePicture::Refit(const QImage& source, const QRect& changed) {
    if (!Fitted() || source.width() != cols_.SourceSize || source.height() != rows_.SourceSize) {
        return;
    }
    const QRect r = changed.intersected(source.rect());
    if (r.isEmpty()) return;
    int x0, x1, y0, y1;
    // QRect's right() and bottom() are the last pixel inside, hence the + 1.
    cols_.Showing(r.left(), r.right() + 1, &x0, &x1);
    rows_.Showing(r.top(), r.bottom() + 1, &y0, &y1);
    Redo(source, x0, x1, y0, y1);
}

void DevicePicture::Redo(const QImage& source, int x0, int x1, int y0, int y1) {
    const QImage rgb = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(QImage::Format_RGB32);
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            // Weights of a row tap times a column tap add up to 256 * 256.
            unsigned r = 0, g = 0, b = 0;
            for (int ty = rows_.Start[y]; ty < rows_.Start[y + 1]; ++ty) {
                const Tap row = rows_.Taps[ty];
                const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(row.Source));
                for (int tx = cols_.Start[x]; tx < cols_.Start[x + 1]; ++tx) {
                    const Tap col = cols_.Taps[tx];
                    const QRgb c = in[col.Source];
                    const unsigned w = static_cast<unsigned>(row.Weight * col.Weight);
                    r += qRed(c) * w;
                    g += qGreen(c) * w;
                    b += qBlue(c) * w;
                }
            }
            // Rounds to nearest: 0 and 255 mixed half and half give 127.5, stored as 128.
            constexpr unsigned Half = 1u << 15;
            out[x] = qRgb(static_cast<int>((r + Half) >> 16), static_cast<int>((g + Half) >> 16),
                          static_cast<int>((b + Half) >> 16));
        }
    }
}

// Build step, not part of the game: writes the window icon as PNG files for
// the desktop's icon theme, scaled up by whole steps with nearest neighbour so
// the pixel art stays crisp.
//
// Usage: icon_export <output-folder>   (writes <size>/org.verdlow.Verdlow.png)
#include <QDir>
#include <QImage>
#include <cstdio>

#include "desktop/image.h"
#include "render/sprites.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: icon_export <output-folder>\n");
        return 2;
    }
    if (!LoadSprites().empty()) {
        std::fprintf(stderr, "icon_export: the pictures did not load\n");
        return 1;
    }
    const QImage img =
        ToQImage(Game::Picture{GFX::AppIcon.W, GFX::AppIcon.H, GFX::AppIcon.Px.data()});
    for (int scale : {1, 2, 4, 8}) {
        const int size = img.width() * scale;
        const QString dir = QString("%1/%2x%2").arg(argv[1]).arg(size);
        QDir().mkpath(dir);
        const QImage scaled = img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(dir + "/org.verdlow.Verdlow.png")) {
            std::fprintf(stderr, "icon_export: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include "core/game.h"
#include "desktop/command_line.h"
#include "desktop/form1.h"
#include "desktop/save_location.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = HandleCommandLine(argc, argv)) return *status;
    QApplication app(argc, argv);
    app.setApplicationName("verdlow");
    app.setQuitOnLastWindowClosed(false);
    SaveFilePath = DesktopSavePath(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .toStdString(),
        VERDLOW_PACKAGED);
    Form1Window window;
    window.Start();
    return app.exec();
}

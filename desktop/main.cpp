#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include "core/game.h"
#include "desktop/form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("verdlow");
    app.setQuitOnLastWindowClosed(false);
    SaveFilePath = ChooseSavePath(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .toStdString());
    Form1Window window;
    window.Start();
    return app.exec();
}

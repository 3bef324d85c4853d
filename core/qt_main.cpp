/*
 * Sets up the Qt application and the save path, then runs the window's event loop.
 */
#include <QApplication>
#include <QDir>

#include "core/qt_form1.h"
#include "core/savefile.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("verdlow");
    app.setQuitOnLastWindowClosed(false);
    // applicationDirPath needs app to exist first; the full path keeps saves independent of the
    // working directory.
    SaveFilePath = QDir(QCoreApplication::applicationDirPath())
                       .filePath("save.bin")
                       .toStdString();
    Form1Window window;
    window.Start();
    return app.exec();
}

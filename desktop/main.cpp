#include <QApplication>
#include <QFile>
#include <QTimer>
#include <cstdlib>
#include <thread>

#include "desktop/command_line.h"
#include "desktop/form1.h"
#include "desktop/save_location.h"
#include "desktop/signals.h"
#include "desktop/single_instance.h"
#include "game/game.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = HandleCommandLine(argc, argv)) return *status;
    // At rest the game repaints a few bird-sized boxes 20 times a second. With
    // the X server's shared memory each repaint waits for a round trip to the
    // server before the toolkit may write the segment again; sending the few
    // changed pixels down the socket costs far less (whole-window repaints
    // are rare: a build, a new month). A value set already is left alone.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    // The game's pictures need neither the toolkit nor the save: they are made
    // on a second core while the toolkit reaches the display. Nothing reads
    // them before the join below.
    std::jthread pictures(Game::MakePictures);
    QApplication app(argc, argv);
    app.setApplicationName("verdlow");
    app.setQuitOnLastWindowClosed(false);
    const SavePlace place = DesktopSavePlace(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
        PlayerDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")), VERDLOW_PACKAGED);
    Game::SetSavePlace(place.Path, place.ReadFrom, place.Blocked);
    if (!place.Notice.empty()) Game::TellPlayer(place.Notice);
    // A logout, a shutdown or kill ends the game like its close box; before
    // the window exists it only ends the message below.
    CatchQuitSignals([] {
        if (TheForm != nullptr) {
            TheForm->EndBySignal();
        } else {
            QApplication::exit(1);
        }
    });
    // A city that cannot be saved needs no lock: nothing is written.
    const SaveClaim saveLock =
        Game::SaveBlockedReason().empty() ? ClaimSaveFile(Game::SavePath()) : SaveClaim{};
    if (saveLock.Result == SaveLockResult::HeldByAnother) return 1;
    // Never saved unlocked: a second copy could not be ruled out.
    if (Game::SaveBlockedReason().empty() && saveLock.Result == SaveLockResult::Unavailable) {
        Game::BlockSaving(saveLock.Why);
    }
    pictures.join();
    Form1Window window;
    window.Start(Form1Window::Pictures::Made);
    if (!CommandLineCityLink.empty()) {
        QTimer::singleShot(0, &window, [&window] {
            window.FileMenu().OpenSharedCity(QString::fromStdString(CommandLineCityLink));
        });
    }
    return app.exec();
}

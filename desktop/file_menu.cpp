#include "desktop/file_menu.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

#include "desktop/file_hooks.h"
#include "game/game.h"

FileMenuCommands::FileMenuCommands(QWidget* window, std::function<bool()> ending,
                                   std::function<void()> showCity)
    : ending_(std::move(ending)), showCity_(std::move(showCity)) {
    dialogs_.ConfirmNewCity = [window] {
        return QMessageBox::question(window, "Verdlow", QString::fromUtf8(Game::NewCityQuestion),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs_.ChooseImportPath = [window] {
        return QFileDialog::getOpenFileName(window, "Import city", QString(),
                                            "Cities (*.bin);;All files (*)");
    };
    dialogs_.ConfirmImport = [window](const QString& question) {
        return QMessageBox::question(window, "Verdlow", question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    dialogs_.ChooseExportPath = [window] {
        return QFileDialog::getSaveFileName(window, "Export city", "city.bin",
                                            "Cities (*.bin);;All files (*)");
    };
    dialogs_.TellFailure = [window](const QString& text) {
        QMessageBox::warning(window, "Verdlow", text);
    };
}

// A city brought in by New or Import: show all of it at once, not at the
// next tick, and say so when it could not be saved.
void FileMenuCommands::ShowCityBroughtIn(bool saved, const std::string& error) {
    Game::DrawNow();
    showCity_();
    if (!saved) {
        dialogs_.TellFailure(
            QString("The city is in play, but it could not be saved to %1:\n%2")
                .arg(QFile::decodeName(QByteArray::fromStdString(Game::SavePath())),
                     QString::fromStdString(error)));
    }
}

void FileMenuCommands::NewCity() {
    if (ending_() || !dialogs_.ConfirmNewCity()) return;
    std::string error;
    const bool saved = OnNewCityCommand(&error);
    ShowCityBroughtIn(saved, error);
}

void FileMenuCommands::Import() {
    if (ending_()) return;
    const QString path = dialogs_.ChooseImportPath();
    if (path.isEmpty()) return;
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string name = QFileInfo(path).fileName().toStdString();
    // Refused before it is opened: the window must not wait on a FIFO, nor
    // read a device that never ends.
    const PathKind kind = WhatIsAt(file);
    if (kind == PathKind::NotAPlainFile || kind == PathKind::Folder) {
        dialogs_.TellFailure(QString::fromStdString(
            name + " is not a Verdlow city: " + Game::NotAPlainFileReason + "."));
        return;
    }
    // Whatever follows a city's bytes is not read at all.
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Game::ReadFile(file, static_cast<size_t>(Game::CityFileSize), &bytes, &error)) {
        dialogs_.TellFailure(QString("The city could not be read from %1:\n%2")
                                 .arg(path, QString::fromStdString(error)));
        return;
    }
    const ImportOffer offer = OfferImport(name, bytes);
    if (!offer.Ask) {
        dialogs_.TellFailure(QString::fromStdString(offer.Sentence));
        return;
    }
    // A window that ended while the question was up (a logout) has saved its
    // city already: no answer brings another in.
    const bool yes = dialogs_.ConfirmImport(QString::fromStdString(offer.Sentence)) && !ending_();
    const bool saved = AnswerImport(yes, &error);
    if (yes) ShowCityBroughtIn(saved, error);
}

void FileMenuCommands::Export() {
    if (ending_()) return;
    const QString path = dialogs_.ChooseExportPath();
    if (path.isEmpty()) return;
    std::string error;
    if (!Game::WriteFile(QFile::encodeName(path).toStdString(), Game::ExportCity(), &error)) {
        dialogs_.TellFailure(QString("The city could not be exported to %1:\n%2")
                                 .arg(path, QString::fromStdString(error)));
    }
}

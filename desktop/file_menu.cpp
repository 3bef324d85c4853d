/*
 * Runs the city commands of a menu: each asks the player through a replaceable set of dialog
 * functions, calls the game, and reports a failure. A file and a shared link both become an
 * ImportOffer and meet in AskAndBringIn, which puts the question and passes the answer on. New and
 * accepted imports finish in ShowCityBroughtIn, which redraws before it speaks of a failed save.
 * Each command first checks that the window is not ending.
 */
#include "desktop/file_menu.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

#include "desktop/city_link.h"
#include "desktop/file_hooks.h"
#include "game/game.h"

// Fills dialogs_ with real dialogs, which a caller can replace one by one through Dialogs(). The
// lambdas keep window as a bare pointer, so it must outlive their use.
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
    dialogs_.AskCityLink = [window] {
        // The clipboard's text is offered when it looks like a city's.
        QString pasted = QGuiApplication::clipboard()->text().trimmed();
        // Text without the mark, or longer than the limit plus 2000 characters of room, leaves the
        // field empty rather than offering unrelated clipboard content.
        if (!pasted.contains("v1.") ||
            pasted.size() > static_cast<qsizetype>(Game::CityLinkMaxChars) + 2000)
            pasted.clear();
        // Cancelling returns an empty string, which OpenSharedCity treats like an empty entry.
        return QInputDialog::getText(
            window, "Open shared city",
            "Paste a shared city's link, or its text after #city=:", QLineEdit::Normal, pasted);
    };
    dialogs_.TellShared = [window](const QString& text) {
        QMessageBox::information(window, "Verdlow", text);
    };
    dialogs_.PutOnClipboard = [](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
    };
}

// A city brought in by New or Import: show all of it at once, not at the
// next tick, and say so when it could not be saved.
void FileMenuCommands::ShowCityBroughtIn(bool saved, const std::string& error) {
    // Drawn first, because showCity_ then puts the game's picture on the window.
    Game::DrawNow();
    showCity_();
    if (!saved) {
        // Both values go into one arg call: chained calls would take a %2 inside the path for the
        // place of the error text.
        dialogs_.TellFailure(
            QString("The city is in play, but it could not be saved to %1:\n%2")
                .arg(QFile::decodeName(QByteArray::fromStdString(Game::SavePath())),
                     QString::fromStdString(error)));
    }
}

void FileMenuCommands::NewCity() {
    // The ending check comes first, so an ending window puts up no question.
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
    // Unreachable goes on to the read below, whose error then tells the player the reason.
    if (kind == PathKind::NotAPlainFile || kind == PathKind::Folder) {
        dialogs_.TellFailure(QString::fromStdString(
            name + " is not a Verdlow city: " + Game::NotAPlainFileReason + "."));
        return;
    }
    // Whatever follows a city's bytes is not read at all.
    std::vector<uint8_t> bytes;
    std::string error;
    // CityFileSize is an upper limit, not a demand: a shorter file can still be read, and
    // OfferImport then gets fewer bytes.
    if (!Game::ReadFile(file, static_cast<size_t>(Game::CityFileSize), &bytes, &error)) {
        dialogs_.TellFailure(QString("The city could not be read from %1:\n%2")
                                 .arg(path, QString::fromStdString(error)));
        return;
    }
    AskAndBringIn(OfferImport(name, bytes));
}

void FileMenuCommands::AskAndBringIn(const ImportOffer& offer) {
    // Without Ask there is nothing to answer: Sentence is then told as a failure instead of being
    // put as a question, and AnswerImport is not called.
    if (!offer.Ask) {
        dialogs_.TellFailure(QString::fromStdString(offer.Sentence));
        return;
    }
    // A window that ended while the question was up (a logout) has saved its
    // city already: no answer brings another in.
    const bool yes = dialogs_.ConfirmImport(QString::fromStdString(offer.Sentence)) && !ending_();
    std::string error;
    // Called for a no as well, so the game hears the answer to its offer either way; saved and
    // error count only after a yes.
    const bool saved = AnswerImport(yes, &error);
    if (yes) ShowCityBroughtIn(saved, error);
}

void FileMenuCommands::ShareCity() {
    if (ending_()) return;
    const QString text = QString::fromStdString(SharedCityText());
    // Copied before the message, which tells the player that the text is already on the clipboard.
    dialogs_.PutOnClipboard(text);
    dialogs_.TellShared(QString("The city's text is on the clipboard (%1 characters). Put it after "
                                "%2 in the game's web address, or open it here with File, Open "
                                "shared city.")
                            .arg(QString::fromStdString(Game::GroupedNumber(text.size())),
                                 QString::fromLatin1(Game::CityLinkMark)));
}

void FileMenuCommands::OpenSharedCity(const QString& given) {
    if (ending_()) return;
    // A given text skips the paste dialog but not the import question. Trimming serves only the
    // test for blank input; the text goes on as it was entered.
    const QString text = given.isEmpty() ? dialogs_.AskCityLink() : given;
    if (text.trimmed().isEmpty()) return;
    AskAndBringIn(OfferCityLink(text.toStdString()));
}

void FileMenuCommands::Export() {
    if (ending_()) return;
    const QString path = dialogs_.ChooseExportPath();
    if (path.isEmpty()) return;
    std::string error;
    // ExportCity runs after the path is chosen, so the file holds the city as it stands then, not
    // as it was when the dialog opened. Success is silent.
    if (!Game::WriteFile(QFile::encodeName(path).toStdString(), Game::ExportCity(), &error)) {
        dialogs_.TellFailure(QString("The city could not be exported to %1:\n%2")
                                 .arg(path, QString::fromStdString(error)));
    }
}

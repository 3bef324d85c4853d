// The File menu's city commands: New, Import and Export. They ask the player
// through FileMenuDialogs, run the game's commands and say what went wrong.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "game/game.h"

class QWidget;

// The questions the File menu asks the player. The window shows dialogs;
// tests answer them in place.
struct FileMenuDialogs {
    std::function<bool()> ConfirmNewCity;               // true: go ahead
    std::function<QString()> ChooseImportPath;          // empty: cancelled
    std::function<bool(const QString&)> ConfirmImport;  // the question; true: go ahead
    std::function<QString()> ChooseExportPath;          // empty: cancelled
    std::function<void(const QString&)> TellFailure;
    std::function<QString()> AskCityLink;            // a pasted link; empty: cancelled
    std::function<void(const QString&)> TellShared;  // the city's text is on the clipboard
    std::function<void(const QString&)> PutOnClipboard;
};

class FileMenuCommands {
public:
    // The dialogs show over window. No command runs while ending() says the
    // window is ending; showCity brings the window up to date with the city
    // in play.
    FileMenuCommands(QWidget* window, std::function<bool()> ending, std::function<void()> showCity);

    void NewCity();
    void Import();
    void Export();
    // Copies the city's text for a link; opens one pasted, or given (the
    // command line), through the import's check and question.
    void ShareCity();
    void OpenSharedCity(const QString& given = {});
    FileMenuDialogs& Dialogs() { return dialogs_; }

private:
    void ShowCityBroughtIn(bool saved, const std::string& error);
    void AskAndBringIn(const ImportOffer& offer);

    std::function<bool()> ending_;
    std::function<void()> showCity_;
    FileMenuDialogs dialogs_;
};

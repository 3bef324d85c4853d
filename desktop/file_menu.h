// The File menu's city commands: New, Import and Export. They ask the player
// through FileMenuDialogs, run the game's commands and say what went wrong.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

// The questions the File menu asks the player. The window shows dialogs;
// tests answer them in place.
struct FileMenuDialogs {
    std::function<bool()> ConfirmNewCity;               // true: go ahead
    std::function<QString()> ChooseImportPath;          // empty: cancelled
    std::function<bool(const QString&)> ConfirmImport;  // the question; true: go ahead
    std::function<QString()> ChooseExportPath;          // empty: cancelled
    std::function<void(const QString&)> TellFailure;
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
    FileMenuDialogs& Dialogs() { return dialogs_; }

private:
    void ShowCityBroughtIn(bool saved, const std::string& error);

    std::function<bool()> ending_;
    std::function<void()> showCity_;
    FileMenuDialogs dialogs_;
};

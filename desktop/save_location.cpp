/*
 * Decides where the city is saved. PlayerDataFolder gives the player's data folder or the reason
 * there is none; DesktopSavePlace turns that into a path, a reason when saving is blocked, and
 * sometimes an older file to read from.
 */
#include "desktop/save_location.h"

#include <filesystem>
#include <system_error>

#include "game/game.h"

namespace fs = std::filesystem;

DataFolder PlayerDataFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is no folder of the player's (it would
    // depend on where the game was started): it counts as unset.
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        return {(fs::path(xdgDataHome) / "verdlow").string(), {}};
    }
    if (home == nullptr || home[0] == '\0') return {{}, "HOME is not set"};
    std::error_code ec;
    if (home[0] != '/' || !fs::is_directory(home, ec)) {
        return {{}, std::string("HOME names no folder (") + home + ")"};
    }
    return {(fs::path(home) / ".local/share/verdlow").string(), {}};
}

SavePlace DesktopSavePlace(const std::string& exeDir, const DataFolder& data, bool packaged) {
    const std::string beside = (fs::path(exeDir) / "save.bin").string();
    SavePlace place;
    // Without a data folder, only an unpackaged game in a writable folder can still save.
    if (data.Path.empty()) {
        place.Path = packaged ? std::string("save.bin") : beside;
        if (packaged) {
            place.Blocked = "there is no folder to keep it in: " + data.Missing;
        } else if (!Game::CanWriteIn(exeDir)) {
            place.Blocked =
                "the game's folder " + exeDir +
                " cannot be written, and there is no folder for your data: " + data.Missing;
        }
        return place;
    }
    place.Path = packaged ? (fs::path(data.Path) / "save.bin").string()
                          : Game::ChooseSavePath(exeDir, data.Path);
    if (place.Path == beside) return place;
    std::error_code ec;
    // The error is not looked at here: the check below decides, and also catches a plain file of
    // that name.
    fs::create_directories(data.Path, ec);
    if (!fs::is_directory(data.Path, ec)) {
        place.Blocked = "its folder " + data.Path + " cannot be made";
        return place;
    }
    // The city beside the program is read only while nothing stands at the new path.
    // symlink_status does not follow links, so even a dangling link there counts as something.
    if (!packaged && !fs::exists(fs::symlink_status(place.Path, ec)) &&
        fs::is_regular_file(beside, ec)) {
        place.ReadFrom = beside;
        place.Notice = "The game's folder " + exeDir +
                       " cannot be written: the city saved there plays on, and from now on it "
                       "is saved in " +
                       place.Path + ".";
    }
    return place;
}

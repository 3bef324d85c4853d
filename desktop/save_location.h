// Where the desktop game keeps its city.
#pragma once

#include <string>

// The player's data folder for the game, or why there is none. It is
// $XDG_DATA_HOME/verdlow when that names a folder by its full path, else
// $HOME/.local/share/verdlow when HOME names a folder that exists: the game
// never makes a home folder, nor anything outside it.
struct DataFolder {
    std::string Path;     // empty when there is none
    std::string Missing;  // why there is none
};
DataFolder PlayerDataFolder(const char* xdgDataHome, const char* home);

// Where the city is saved and read, and what the player must hear of it.
struct SavePlace {
    std::string Path;      // where the city is saved
    std::string ReadFrom;  // where start-up reads it, when not from Path
    std::string Blocked;   // why it cannot be saved at all, or empty
    std::string Notice;    // a sentence for the player, or empty
};

// A game built from source keeps save.bin beside its program when that
// folder can be written (ChooseSavePath); else in the player's data folder,
// bringing along a city saved beside the program before: start-up reads it
// there until the first save in the data folder, and the player is told.
// A packaged game never writes where it is installed, even when it could
// (run as root, say): its city is always in the data folder. The data
// folder is made when it is missing. With no folder to save in, the city is
// read where it would be and Blocked says why it cannot be saved.
SavePlace DesktopSavePlace(const std::string& exeDir, const DataFolder& data, bool packaged);

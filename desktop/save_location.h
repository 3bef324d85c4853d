// Where the desktop game keeps its city.
#pragma once

#include <string>

// A game built from source keeps save.bin beside its program when that folder
// can be written (ChooseSavePath). A packaged game never writes where it is
// installed, even when it could (run as root, say): its city is always
// userDataDir/save.bin, and the folder is created.
std::string DesktopSavePath(const std::string& exeDir, const std::string& userDataDir,
                            bool packaged);

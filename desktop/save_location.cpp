#include "desktop/save_location.h"

#include <filesystem>
#include <system_error>

#include "game/game.h"

std::string DesktopSavePath(const std::string& exeDir, const std::string& userDataDir,
                            bool packaged) {
    if (!packaged) return ChooseSavePath(exeDir, userDataDir);
    // A failure shows later, when the first save reports that it cannot write.
    std::error_code ec;
    std::filesystem::create_directories(userDataDir, ec);
    return (std::filesystem::path(userDataDir) / "save.bin").string();
}

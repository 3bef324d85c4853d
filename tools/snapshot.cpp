// Developer tool, not part of the game: writes the map view of a city in each
// season to PNG, composed exactly as the game's frame composes it (without
// birds and without the placement cursor).
//
// Takes no command line. Loads save.bin from the current folder when there is
// one, else builds a demo town, and writes verdlow-winter.png,
// verdlow-spring.png, verdlow-summer.png and verdlow-fall.png there.
#include <cstdio>
#include <filesystem>

#include "birds/birds.h"
#include "core/calendar.h"
#include "core/savefile.h"
#include "core/state.h"
#include "desktop/image.h"
#include "game/frame.h"
#include "game/startup.h"
#include "render/surfaces.h"
#include "render/tiles.h"
#include "tests/demo_city.h"

int main() {
    SaveFilePath = "save.bin";
    const bool saved = std::filesystem::exists(SaveFilePath);
    OnWindowLoad();
    if (!saved) BuildDemoCity();

    // The first month of each season; the frame derives Season from Month.
    const struct {
        int16_t Month;
        const char* File;
    } seasons[] = {{1, "verdlow-winter.png"},
                   {4, "verdlow-spring.png"},
                   {7, "verdlow-summer.png"},
                   {10, "verdlow-fall.png"}};
    CursorHidden = FlagTrue;
    for (Bird& b : Birds) b = Bird{};
    for (const auto& s : seasons) {
        Month = s.Month;
        Season = SeasonOf(Month);
        RenderTiles();  // trees follow the season
        ComposeFrame();
        if (!ToQImage(Game::Picture{pbSCREEN.W, pbSCREEN.H, pbSCREEN.Px.data()}).save(s.File)) {
            std::fprintf(stderr, "snapshot: cannot write %s\n", s.File);
            return 1;
        }
        std::printf("%s\n", s.File);
    }
    return 0;
}

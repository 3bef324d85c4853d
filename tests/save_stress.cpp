// Saves two cities over each other in a loop, the way the game saves, until it
// is killed; writes one '.' to its output after each save. The kill test (qt_kill_test.cpp)
// checks what that leaves on disk.
//
// Usage: save_stress <path-of-save.bin>
#include "tests/save_stress.h"

#include <cstdio>

#include "core/platform.h"
#include "core/savefile.h"
#include "core/state.h"
#include "desktop/file_hooks.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_stress <path>\n");
        return 2;
    }
    SaveFilePath = argv[1];
    Platform.WriteFileAtomically = QtWriteFileAtomically;
    for (int i = 0;; ++i) {
        CityHeader h;
        MakeStressCity(1 + i % 2, h, Map);
        Money = h.Money;
        Season = h.Season;
        Year = h.Year;
        Month = h.Month;
        std::string error;
        if (!SaveCity(&error)) {
            std::fprintf(stderr, "save_stress: %s\n", error.c_str());
            return 1;
        }
        // One byte per finished save, so the test can kill at a chosen point
        // whatever the speed of the disk.
        std::fputc('.', stdout);
        std::fflush(stdout);
    }
}

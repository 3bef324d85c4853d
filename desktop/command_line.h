// The game's command line: --help and --version answer and leave before any
// window or display is needed; anything else it does not know is refused.
#pragma once

#include <optional>
#include <string>

// Handles argv before the application object exists. Returns the exit status
// when the program should leave at once (0 after --help or --version, 2 after
// a wrong argument, with a message on stderr), or nothing to start the game.
std::optional<int> HandleCommandLine(int argc, char** argv);

// The shared city --open-city gave (a link or its text), to open once the
// window is up; empty when none.
extern std::string CommandLineCityLink;

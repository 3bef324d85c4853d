// The signals a logout, a shutdown, a terminal or kill send to end a program.
#pragma once

#include <functional>

// From now on SIGTERM, SIGINT and SIGHUP no longer end the program at once:
// each one calls onSignal from the event loop, where anything may be done,
// and the program ends within QuitWithinSeconds of the first whatever
// onSignal does (SIGALRM's default action).
// A signal ignored when the program started (nohup) stays ignored. Call once,
// after the application object exists.
inline constexpr unsigned QuitWithinSeconds = 4;
void CatchQuitSignals(std::function<void()> onSignal);

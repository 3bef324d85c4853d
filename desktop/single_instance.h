// One game per save file. Two copies playing the same city would each save
// their own, and the one closed last would silently undo the other's play.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <string>

// The lock file beside a save: "save.bin.lock".
QString SaveLockPath(const std::string& savePath);

enum class SaveLockResult {
    Taken,          // this copy plays the city; a lock a crashed game left is taken over
    HeldByAnother,  // a running copy plays it
    Unavailable,    // no lock can be made there (an unwritable folder): play unguarded
};

// Tries once, without waiting.
SaveLockResult TakeSaveLock(QLockFile& lock);

// For the program's start: takes the lock of the save and holds it as long as
// the returned object lives. When another copy holds it, tells the player in
// a message box and returns null: this copy must end without touching the save.
std::unique_ptr<QLockFile> ClaimSaveFile(const std::string& savePath);

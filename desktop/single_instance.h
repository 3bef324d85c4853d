// One game per save file. Two copies playing the same city would each save
// their own, and the one closed last would silently undo the other's play.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <string>

// The file a save really is: its path with every symbolic link followed, its
// own included, whether or not the file is there yet. Two folders whose
// save.bin links to one file share it.
std::string ResolvedSavePath(const std::string& savePath);

// The lock file beside the save a path resolves to: "save.bin.lock".
QString SaveLockPath(const std::string& savePath);

enum class SaveLockResult {
    Taken,          // this copy plays the city; a lock a crashed game left is taken over
    HeldByAnother,  // a running copy plays it
    Unavailable,    // no lock can be made there
};

// Tries once, without waiting.
SaveLockResult TakeSaveLock(QLockFile& lock);

// What the program holds while it plays a save: the lock file beside the
// resolved save (which says which process plays it), and a lock on the
// save's folder, which needs no free space and no write permission, so that
// a full disk or a read-only place still lets only one copy play.
struct SaveClaim {
    SaveLockResult Result = SaveLockResult::Unavailable;
    std::string Why;  // for Unavailable: why no lock could be made
    std::unique_ptr<QLockFile> LockFile;
    int Folder = -1;  // the open folder that holds its lock, or -1
    SaveClaim() = default;
    SaveClaim(SaveClaim&& other) noexcept;
    SaveClaim& operator=(SaveClaim&&) = delete;
    ~SaveClaim();
};

// Takes both locks of the save once, without waiting. Taken when either is
// had and neither is held by another copy.
SaveClaim TakeSaveClaim(const std::string& savePath);

// For the program's start: takes the save's locks and returns them, to be
// held as long as the game plays. When another copy holds them, tells the
// player in a message box and returns Result HeldByAnother: this copy must
// end without touching the save. When none can be made, returns Unavailable
// with the reason: the game must not save.
SaveClaim ClaimSaveFile(const std::string& savePath);

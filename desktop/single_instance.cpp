#include "desktop/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ResolvedSavePath(const std::string& savePath) {
    std::error_code ec;
    fs::path path = fs::absolute(savePath, ec);
    if (ec) path = savePath;
    // A link that points nowhere yet still names the file a save will make
    // (the writer follows it too); a loop of links stops somewhere.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(path, ec);
    return (ec ? path : resolved).string();
}

QString SaveLockPath(const std::string& savePath) {
    return QFile::decodeName(QByteArray::fromStdString(ResolvedSavePath(savePath) + ".lock"));
}

SaveLockResult TakeSaveLock(QLockFile& lock) {
    // A game runs for hours: only a lock whose process is gone counts as
    // stale, never an old one.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) return SaveLockResult::Taken;
    return lock.error() == QLockFile::LockFailedError ? SaveLockResult::HeldByAnother
                                                      : SaveLockResult::Unavailable;
}

SaveClaim::SaveClaim(SaveClaim&& other) noexcept
    : Result(other.Result),
      Why(std::move(other.Why)),
      LockFile(std::move(other.LockFile)),
      Folder(other.Folder) {
    other.Folder = -1;
}

SaveClaim::~SaveClaim() {
    if (Folder >= 0) ::close(Folder);  // lets go of the folder's lock
}

SaveClaim TakeSaveClaim(const std::string& savePath) {
    SaveClaim claim;
    const fs::path resolved = ResolvedSavePath(savePath);

    // The folder's lock is the kernel's: it goes with the process, crashed or
    // not, and taking it writes nothing.
    bool folderTaken = false, folderHeld = false;
    std::string folderWhy;
    const std::string folder = resolved.parent_path().string();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        folderWhy = std::strerror(errno);
    } else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        folderTaken = true;
        claim.Folder = fd;
    } else {
        folderHeld = errno == EWOULDBLOCK;
        folderWhy = std::strerror(errno);
        ::close(fd);
    }

    claim.LockFile = std::make_unique<QLockFile>(SaveLockPath(savePath));
    const SaveLockResult file = TakeSaveLock(*claim.LockFile);
    if (folderHeld || file == SaveLockResult::HeldByAnother) {
        claim.Result = SaveLockResult::HeldByAnother;
    } else if (folderTaken || file == SaveLockResult::Taken) {
        claim.Result = SaveLockResult::Taken;
    } else {
        claim.Result = SaveLockResult::Unavailable;
        claim.Why = "its lock could not be made in " + folder + " (" + folderWhy + ")";
    }
    if (claim.Result != SaveLockResult::Taken) {
        claim.LockFile.reset();  // a lock file this copy took goes again
        if (claim.Folder >= 0) ::close(claim.Folder);
        claim.Folder = -1;
    }
    return claim;
}

SaveClaim ClaimSaveFile(const std::string& savePath) {
    SaveClaim claim = TakeSaveClaim(savePath);
    if (claim.Result != SaveLockResult::HeldByAnother) return claim;
    const QString save = QFile::decodeName(QByteArray::fromStdString(savePath));
    // Also on the terminal, for a copy started from a script or a shell.
    std::fprintf(stderr, "verdlow: another copy is playing %s\n", savePath.c_str());
    QMessageBox::warning(nullptr, "Verdlow",
                         QString("Verdlow is already running with the city in %1.\n"
                                 "This copy ends without touching it.")
                             .arg(save));
    return claim;
}

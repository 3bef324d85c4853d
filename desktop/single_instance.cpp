#include "desktop/single_instance.h"

#include <QFile>
#include <QMessageBox>
#include <cstdio>

QString SaveLockPath(const std::string& savePath) {
    return QFile::decodeName(QByteArray::fromStdString(savePath + ".lock"));
}

SaveLockResult TakeSaveLock(QLockFile& lock) {
    // A game runs for hours: only a lock whose process is gone counts as
    // stale, never an old one.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) return SaveLockResult::Taken;
    return lock.error() == QLockFile::LockFailedError ? SaveLockResult::HeldByAnother
                                                      : SaveLockResult::Unavailable;
}

std::unique_ptr<QLockFile> ClaimSaveFile(const std::string& savePath) {
    auto lock = std::make_unique<QLockFile>(SaveLockPath(savePath));
    if (TakeSaveLock(*lock) != SaveLockResult::HeldByAnother) return lock;
    const QString save = QFile::decodeName(QByteArray::fromStdString(savePath));
    // Also on the terminal, for a copy started from a script or a shell.
    std::fprintf(stderr, "verdlow: another copy is playing %s\n", savePath.c_str());
    QMessageBox::warning(nullptr, "Verdlow",
                         QString("Verdlow is already running with the city in %1.\n"
                                 "This copy ends without touching it.")
                             .arg(save));
    return nullptr;
}

#include "desktop/file_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "game/game.h"

namespace {

bool Fail(std::string* error, const QString& reason) {
    if (error != nullptr) *error = reason.toStdString();
    return false;
}

// After a rename the folder's entry is what must reach the disk; without it a
// power cut may bring back the old name or none.
void SyncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool QtWriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                           std::string* error) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(path));
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return Fail(error, file.errorString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        return Fail(error, file.errorString());  // the destructor drops the temporary file
    }
    if (!file.commit()) return Fail(error, file.errorString());
    SyncDirectory(QFileInfo(name).absolutePath());
    return true;
}

PathKind WhatIsAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return PathKind::Unreachable;
    if (S_ISREG(st.st_mode)) return PathKind::PlainFile;
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::NotAPlainFile;
}

bool ReadPlainFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes,
                   std::string* error) {
    bytes->clear();
    const auto fail = [error](const char* reason) {
        if (error != nullptr) *error = reason;
        return false;
    };
    // A device is not even opened: opening some has effects of its own.
    switch (WhatIsAt(path)) {
        case PathKind::Folder:
            return fail(Game::IsAFolderReason);
        case PathKind::NotAPlainFile:
            return fail(Game::NotAPlainFileReason);
        case PathKind::Unreachable:
        case PathKind::PlainFile:
            break;
    }
    // Should a FIFO take the file's place after the look, O_NONBLOCK keeps the
    // open from waiting for a writer; on a plain file it changes nothing. What
    // was opened is looked at again before a byte is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(errno == ENOENT ? Game::NoSuchFileReason : std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(Game::NotAPlainFileReason);
    }
    bytes->resize(maxBytes);
    size_t got = 0;
    int err = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, bytes->data() + got, maxBytes - got);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            err = errno;
            break;
        }
    }
    ::close(fd);
    bytes->resize(err == 0 ? got : 0);
    return err == 0 || fail(std::strerror(err));
}

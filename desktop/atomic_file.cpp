#include "desktop/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

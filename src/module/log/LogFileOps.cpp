/*
 * Works out the paths the file log writer uses and does its file access with plain POSIX calls.
 * The settings file and log folder derive from the executable's path unless the caller supplies
 * them. Files are opened and closed for each append, so no descriptor is held between passes and a
 * log can be renamed in between.
 */
#include "module/log/LogFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "module/log/HostPaths.h"

namespace otc::log {

namespace {

// The host's executables carry a four-character ".exe"; ours have none.
QString withIniExtension(const QString& fileName) {
    if (fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 4) + ".ini";
    return fileName + ".ini";
}

}  // namespace

QString writerSettingsFile(const QString& hostExePath, const QString& settingsPath) {
    const QString exeFolder = folderOf(hostExePath);
    const QString given = settingsPath.trimmed();
    if (!given.isEmpty()) return exeFolder + "/" + given;
    const QString name = QFileInfo(hostExePath).fileName().toLower();
    // Only the file name is tested here, already in lower case; the first two names must match in
    // full, the third text may occur anywhere in it.
    if (name == QLatin1String("reradidu.exe") || name == QLatin1String("procreradidu.exe") ||
        name.contains(QLatin1String("proctran"))) {
        return exeFolder + "/KwServerInfo.ini";
    }
    return exeFolder + "/" + withIniExtension(name);
}

QString writerFolder(const QString& hostExePath, const QString& folder) {
    QString dir = folder.trimmed();
    if (dir.isEmpty()) dir = folderOf(hostExePath) + "/Logs/";
    // The writer joins folder and log name directly, so without this slash "logs" and "app" would
    // become "logsapp".
    if (!dir.endsWith('/')) dir += '/';
    return dir;
}

QString rolledName(const QString& key, const QString& date, int n) {
    return key + "_" + date + "_" + QString::number(n) + ".log";
}

void createIfMissing(const QString& path) {
    // Without O_TRUNC an existing log keeps its contents.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

qint64 fileSize(const QString& path) {
    struct stat st {};
    // Any failure of stat gives -1, which never exceeds a non-negative size limit.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return qint64(st.st_size);
}

qsizetype appendToFile(const QString& path, const QByteArray& bytes) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    qsizetype done = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        done += n;
    }
    ::close(fd);
    // After an error this is less than bytes.size(), and the writer removes just that many bytes
    // from its buffer before trying again.
    return done;
}

}  // namespace otc::log

/*
 * Handles the files attachments leave on this machine: where temporary copies go, what they may be
 * called, and whether one can be removed. Database texts are reduced to one plain file name before
 * they are used in a path. Clearing a folder asks isFileInUse about each file first, so a copy
 * still open in a viewer survives.
 */
#include "module/attachments/LocalFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace otc::attachments {

namespace {
// A static inside a function is built on first use, so the override can be set or read from other
// static initialisers too.
QString& tempFolderOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString tempFolder() {
    if (!tempFolderOverride().isEmpty()) return tempFolderOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Temp");
}

void setTempFolder(const QString& folder) { tempFolderOverride() = folder; }

void clearFolderFiles(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) return;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isFileInUse(file.absoluteFilePath())) continue;
        QFile::remove(file.absoluteFilePath());
    }
}

namespace {

QString cleaned(const QString& text) {
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    QString out;
    out.reserve(text.size());
    // Replacing one character by one keeps the length: "a/b:c" becomes "a_b_c".
    for (const QChar c : text)
        out += (c.unicode() < 0x20 || c == QChar(0x7f) || forbidden.contains(c)) ? u'_' : c;
    return out;
}

}  // namespace

QString safeExtension(const QString& extension) {
    // A lone "." is too short to count as an extension.
    if (extension.size() < 2 || !extension.startsWith(QLatin1Char('.'))) return QString();
    const QString rest = extension.mid(1);
    // A second dot or a character that cleaning would change drops the extension altogether:
    // ".tar.gz" and ".t?t" both give "".
    if (rest.contains(QLatin1Char('.')) || cleaned(rest) != rest) return QString();
    return extension;
}

QString safeFileName(const QString& name, const QString& extension, const QString& fallback) {
    QString base = cleaned(name).trimmed();
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = cleaned(fallback).trimmed();
    // The fallback is checked by the same rule, since it may be unusable as well; the fixed name
    // then guarantees a non-empty base.
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("附件");
    return base + safeExtension(extension);
}

bool isFileInUse(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    // The links under /proc show resolved paths, so the comparison below needs the path with its
    // symbolic links followed.
    const QString target = info.canonicalFilePath();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // LOCK_NB makes this a test that does not wait: it fails at once when another open
        // descriptor holds a lock. Our own lock is released and the descriptor closed before the
        // scan below, which covers this process too and would otherwise find it.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!locked) ::flock(fd, LOCK_UN);
        ::close(fd);
        if (locked) return true;
    }
    // An open descriptor in any process we may look at.
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!pid.front().isDigit()) continue;
        const QDir fds(QStringLiteral("/proc/") + pid + QStringLiteral("/fd"));
        // For a process whose descriptors we may not read the list is empty, so a file open there
        // counts as not in use.
        for (const QFileInfo& link : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            if (link.symLinkTarget() == target) return true;
        }
    }
    return false;
}

// An empty file also gives 0, so the result alone does not tell it from an unreadable one.
qint64 readableFileSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return file.size();
}

}  // namespace otc::attachments

#include "hostlog/HostLog.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <mutex>

namespace {

std::mutex g_mutex;

QString logFolder() {
    const QString dir = qEnvironmentVariable("OTC_LOG_DIR").trimmed();
    if (!dir.isEmpty()) return dir;
    QString base = qEnvironmentVariable("XDG_DATA_HOME").trimmed();
    if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
    return base + "/otcoption/log";
}

// Sub-names become part of a file name: keep only harmless characters.
QString safeSubName(const char* subName) {
    QString out;
    for (const QChar c : QString::fromUtf8(subName ? subName : "")) {
        out += (c.isLetterOrNumber() || c == '_' || c == '-') ? c : QChar('_');
    }
    return out;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

extern "C" void kwwritelog(const char* text, const char* subName, int level) {
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QString sub = safeSubName(subName);
        const QString folder = logFolder();
        const QString file = folder + "/otcoption" + (sub.isEmpty() ? QString() : "_" + sub) + "_" +
                             now.toString("yyyyMMdd") + ".log";
        QByteArray line = now.toString("yyyy-MM-dd HH:mm:ss.zzz").toUtf8();
        line += " [" + QByteArray::number(level) + "][" + QByteArray::number(qint64(::syscall(SYS_gettid))) +
                "] ";
        line += text ? text : "";
        line += '\n';

        // One line per call, appended with a single write; the file is open only
        // for that write, so rotating or deleting it from outside is harmless.
        std::lock_guard lock(g_mutex);
        QDir().mkpath(folder);
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        writeAll(fd, line);
        ::close(fd);
    } catch (...) {
        // A log call must never take the caller down.
    }
}

/*
 * Finds the running executable through /proc, cuts folders out of paths and reads single integers
 * from ini files. The ini reader opens and scans the file afresh on each call, so an edited
 * setting is seen at the next read.
 */
#include "module/log/HostPaths.h"

#include <QFile>
#include <QFileInfo>

namespace otc::log {

QString hostExecutablePath() {
    const QString target = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return target;
}

QString folderOf(const QString& filePath) {
    const qsizetype slash = filePath.lastIndexOf('/');
    // "/opt/app/host" gives "/opt/app", while "/host" gives an empty text just as "host" does.
    return slash < 0 ? QString() : filePath.left(slash);
}

int readIniInt(const QString& iniPath, const QString& section, const QString& key, int fallback) {
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return fallback;
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            // A header without its closing bracket ends the current section and starts none.
            inSection =
                close > 0 && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        // The first matching key decides, even when its value is unusable: "LogLevel=5 ; x" gives
        // the fallback.
        return ok ? value : fallback;
    }
    return fallback;
}

}  // namespace otc::log

// Workstation information: network address, adapter address and the disk
// volume serial, read once per process (they do not change while it runs).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>
#include <mutex>
#include <optional>

#include "host/core/HostFunctions.h"

namespace {

std::mutex g_mutex;
std::optional<ComputerInfo> g_info;

// The first interface that is up and not the loopback, preferring one with an IPv4 address.
void readNetwork(ComputerInfo& info) {
    const auto interfaces = QNetworkInterface::allInterfaces();
    const QNetworkInterface* fallback = nullptr;
    for (const auto& nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const auto& entry : nic.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                info.ipAddress = entry.ip().toString();
                info.mac = nic.hardwareAddress();
                return;
            }
        }
        if (!fallback) fallback = &nic;
    }
    if (fallback) {
        info.mac = fallback->hardwareAddress();
        const auto entries = fallback->addressEntries();
        if (!entries.isEmpty()) info.ipAddress = entries.front().ip().toString();
    }
}

// The UUID of the file system mounted at "/", from /proc/mounts and /dev/disk/by-uuid.
QString rootVolumeSerial() {
    QFile mounts(QStringLiteral("/proc/mounts"));
    if (!mounts.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QString device;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 2 && fields[1] == "/")
            device = QString::fromLocal8Bit(fields[0]);  // last mount wins
    }
    if (device.startsWith(QStringLiteral("UUID="))) return device.mid(5);
    if (!device.startsWith(QLatin1Char('/'))) return {};  // overlay, tmpfs, ...: no volume serial
    const QString target = QFileInfo(device).canonicalFilePath();
    QDir byUuid(QStringLiteral("/dev/disk/by-uuid"));
    for (const QFileInfo& link : byUuid.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (link.canonicalFilePath() == target) return link.fileName();
    }
    return {};
}

ComputerInfo computerInfo() {
    std::lock_guard lock(g_mutex);
    if (!g_info) {
        ComputerInfo info;
        readNetwork(info);
        info.volSerialNo = rootVolumeSerial();
        g_info = info;
    }
    return *g_info;
}

}  // namespace

namespace otc::host {
void clearWorkstationCache() {
    std::lock_guard lock(g_mutex);
    g_info.reset();
}
}  // namespace otc::host

void kwGetComputerInfo(ComputerInfo& info) { info = computerInfo(); }

QString kwGetTerminalInfo() {
    const ComputerInfo info = computerInfo();
    // Stable "key=value;" form; values never hold ';' or '='.
    auto clean = [](QString v) {
        return v.replace(QLatin1Char(';'), QLatin1Char(',')).replace(QLatin1Char('='), QLatin1Char(':'));
    };
    return QStringLiteral("hostname=%1;os=%2;ip=%3;mac=%4;volserial=%5;")
        .arg(clean(QHostInfo::localHostName()), clean(QSysInfo::prettyProductName()), clean(info.ipAddress),
             clean(info.mac), clean(info.volSerialNo));
}

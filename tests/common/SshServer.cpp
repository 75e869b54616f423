/*
 * Runs a real sshd on a loopback port that offers nothing but SFTP to one password account.
 * start() prepares the account, the store folder, the keys and the configuration, then launches
 * sshd and polls until it accepts connections. The chosen port goes into both the known-hosts
 * files and the configuration, so these are written again on each attempt. stop() kills the
 * listener and its sessions but keeps port and keys, so a later start() can bring back the same
 * server. Failures return false and leave their reason in error_. Creating the account and handing
 * over its folder need root.
 */
#include "common/SshServer.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace otc::test {

namespace {

const QString kSshd = QStringLiteral("/usr/sbin/sshd");

bool runTool(const QString& program, const QStringList& args, QString* output, const QByteArray& input = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        *output = program + QStringLiteral(": cannot start");
        return false;
    }
    if (!input.isEmpty()) p.write(input);
    // Closing the input tells the program that nothing more comes; chpasswd reads to the end of
    // its input and would otherwise keep waiting.
    p.closeWriteChannel();
    p.waitForFinished(30000);
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Returns 0 when no port can be had, which start() reports as a failure.
int freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// A completed TCP connection is proof enough that something listens; no SSH exchange takes place
// and abort() drops the connection at once.
bool accepts(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    const bool ok = socket.waitForConnected(200);
    socket.abort();
    return ok;
}

// Every process descending from pid (the sessions the listener forked).
QList<pid_t> descendants(pid_t root) {
    QHash<pid_t, pid_t> parent;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may end between the listing and this read; it is then simply left out.
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = stat.readAll();
        // The program name stands in brackets and may itself hold spaces or brackets, so the last
        // one marks its end. From "812 (a) b) S 790 1" the rest is "S 790 1", and fields[1] is the
        // parent, 790.
        const int close = text.lastIndexOf(')');
        if (close < 0) continue;
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1) parent.insert(pid, fields[1].toInt());
    }
    QList<pid_t> found;
    QSet<pid_t> tree{root};
    bool grew = true;
    // The hash has no useful order, so a child can turn up before its parent. With root 790, 812
    // below it and 815 below 812, a pass that meets 815 first skips it and adds 812; the next pass
    // adds 815. The loop ends after a pass that adds nothing, and root itself is not in the
    // result.
    while (grew) {
        grew = false;
        for (auto it = parent.cbegin(); it != parent.cend(); ++it) {
            if (!tree.contains(it.key()) && tree.contains(it.value())) {
                tree.insert(it.key());
                found << it.key();
                grew = true;
            }
        }
    }
    return found;
}

}  // namespace

SshServer::SshServer() = default;

SshServer::~SshServer() { stop(); }

QString SshServer::password() { return QStringLiteral("otc-sftp-test-1"); }

bool SshServer::fail(const QString& message) {
    error_ = message;
    return false;
}

bool SshServer::ensureAccount() {
    // Test executables run in parallel: one of them makes the account at a time.
    const int lock = ::open("/tmp/otc-sshserver.lock", O_CREAT | O_RDWR, 0666);
    // Held across the check and the creation; otherwise two processes could both find no account
    // and the second useradd would fail. If the lock file cannot be opened, the work goes on
    // without the lock.
    if (lock >= 0) flock(lock, LOCK_EX);
    QString out;
    bool ok = true;
    if (!getpwnam(user().toLocal8Bit().constData())) {
        ok = runTool(QStringLiteral("useradd"),
                     {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                      QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), user()},
                     &out);
        if (!ok)
            error_ = QStringLiteral("cannot create the test account %1 (root needed): %2").arg(user(), out);
    }
    if (ok) {
        // Done for an existing account too, so that its password matches password() whoever
        // created it.
        ok = runTool(QStringLiteral("chpasswd"), {}, &out, (user() + ":" + password() + "\n").toUtf8());
        if (!ok) error_ = QStringLiteral("cannot set the test account's password: %1").arg(out);
    }
    if (lock >= 0) {
        flock(lock, LOCK_UN);
        ::close(lock);
    }
    return ok;
}

// Needs port_ to be set, because the known-hosts lines name it. The second file lists a different
// key for the same address, so a client that checks against it must refuse this server.
bool SshServer::writeKeys() {
    QString out;
    const QString key = dir_.path() + QStringLiteral("/host_key");
    const QString other = dir_.path() + QStringLiteral("/other_key");
    for (const QString& file : {key, other}) {
        if (QFile::exists(file)) continue;  // a restarted server keeps its key
        if (!runTool(QStringLiteral("ssh-keygen"),
                     {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                      QStringLiteral("-N"), QString(), QStringLiteral("-f"), file},
                     &out))
            return fail(QStringLiteral("ssh-keygen failed: ") + out);
    }
    // A .pub file holds key type, key and comment; a known-hosts line needs just the first two.
    auto publicKey = [](const QString& file) {
        QFile f(file + QStringLiteral(".pub"));
        f.open(QIODevice::ReadOnly);
        return f.readAll().split(' ').mid(0, 2).join(' ');
    };
    const QByteArray host = QStringLiteral("[127.0.0.1]:%1 ").arg(port_).toUtf8();
    QFile known(knownHostsFile());
    QFile otherKnown(otherKnownHostsFile());
    if (!known.open(QIODevice::WriteOnly) || !otherKnown.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write the known-hosts files"));
    known.write(host + publicKey(key) + "\n");
    otherKnown.write(host + publicKey(other) + "\n");
    return true;
}

bool SshServer::writeConfig() {
    QFile config(dir_.path() + QStringLiteral("/sshd_config"));
    if (!config.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write sshd_config"));
    // ForceCommand puts each login into sshd's built-in SFTP server, so the account's nologin
    // shell does not get in the way. MaxStartups leaves room for many clients that are still
    // logging in, since sshd turns away connections beyond it.
    const QString text = QStringLiteral(
                             "Port %1\n"
                             "ListenAddress 127.0.0.1\n"
                             "HostKey %2/host_key\n"
                             "PidFile %2/sshd.pid\n"
                             "UsePAM no\n"
                             "PasswordAuthentication yes\n"
                             "KbdInteractiveAuthentication no\n"
                             "PubkeyAuthentication no\n"
                             "PermitRootLogin no\n"
                             "AllowUsers %3\n"
                             "AuthorizedKeysFile none\n"
                             "StrictModes no\n"
                             "X11Forwarding no\n"
                             "AllowTcpForwarding no\n"
                             "MaxStartups 100\n"
                             "Subsystem sftp internal-sftp\n"
                             "ForceCommand internal-sftp\n")
                             .arg(port_)
                             .arg(dir_.path(), user());
    config.write(text.toUtf8());
    return true;
}

bool SshServer::start() {
    if (!dir_.isValid()) return fail(QStringLiteral("no temporary folder"));
    if (!QFile::exists(kSshd))
        return fail(QStringLiteral("%1 is missing (package openssh-server)").arg(kSshd));
    if (!ensureAccount()) return false;
    // The account reaches its store through the temporary folder.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ExeGroup | QFile::ExeOther);
    // The folder is created by the user running the test, so it has to be given to the account
    // before clients can write there.
    QDir().mkpath(storeFolder());
    if (const passwd* account = getpwnam(user().toLocal8Bit().constData()))
        if (chown(storeFolder().toLocal8Bit().constData(), account->pw_uid, account->pw_gid) != 0)
            return fail(QStringLiteral("cannot hand the store folder to %1").arg(user()));
    QDir().mkpath(QStringLiteral("/run/sshd"));  // sshd's privilege separation folder

    for (int attempt = 0; attempt < 5; ++attempt) {
        // A restarted server comes back on its port; a port that fails is replaced.
        if (!port_ || attempt > 0) port_ = freeLoopbackPort();
        if (!port_) return fail(QStringLiteral("no free loopback port"));
        if (!writeKeys() || !writeConfig()) return false;
        const QString log = dir_.path() + QStringLiteral("/sshd.log");
        sshd_.setProcessChannelMode(QProcess::MergedChannels);
        // -D keeps sshd in the foreground, so sshd_ follows the listener itself and stop() gets
        // the right process id. -e sends its log to standard error, which is read below when the
        // start fails.
        sshd_.start(kSshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
                            dir_.path() + QStringLiteral("/sshd_config")});
        if (!sshd_.waitForStarted(10000)) return fail(QStringLiteral("sshd does not start"));
        QElapsedTimer waited;
        waited.start();
        // Ends early when sshd exits, for instance because the port was taken in the meantime, and
        // gives up after 10 seconds.
        while (waited.elapsed() < 10000 && sshd_.state() == QProcess::Running && !accepts(port_))
            QThread::msleep(50);
        // Both checks are needed: if another program holds the port, it may accept the connection
        // although our sshd has gone.
        if (sshd_.state() == QProcess::Running && accepts(port_)) return true;
        // Gives an sshd that is going down time to finish, so that its last messages get into
        // error_.
        sshd_.waitForFinished(2000);
        error_ = QStringLiteral("sshd did not come up on port %1: %2")
                     .arg(port_)
                     .arg(QString::fromLocal8Bit(sshd_.readAll()));
        // An sshd that runs but does not answer must be gone before the next attempt, as a
        // QProcess cannot be started while it is still running.
        stop();
    }
    return false;
}

bool SshServer::running() const { return sshd_.state() == QProcess::Running; }

void SshServer::stop() {
    if (sshd_.state() == QProcess::NotRunning) return;
    const pid_t listener = static_cast<pid_t>(sshd_.processId());
    // The sessions are found and killed while the listener still lives. Once it is dead they get a
    // new parent and can no longer be traced from its process id, and clients would stay connected
    // to a server that counts as stopped.
    for (pid_t session : descendants(listener)) ::kill(session, SIGKILL);
    sshd_.kill();
    sshd_.waitForFinished(5000);
}

}  // namespace otc::test

#pragma once
// The back-end server as the tests and benchmarks run it: a test CA and a
// server certificate made with openssl in a folder, and otc-backend started on
// a free loopback port over a database, stopped when the object goes.

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace otc::test {

// Certificates in a folder: ca.pem signs server.pem (key server.key) for
// localhost and 127.0.0.1; other-ca.pem is a CA that signed nothing of ours.
struct TestPki {
    QString dir;
    QString ca() const { return dir + "/ca.pem"; }
    QString otherCa() const { return dir + "/other-ca.pem"; }
    QString cert() const { return dir + "/server.pem"; }
    QString key() const { return dir + "/server.key"; }

    // Empty on success, else what openssl said.
    static QString make(const QString& dir, TestPki& out) {
        QDir().mkpath(dir);
        out.dir = dir;
        auto run = [&](const QStringList& args) -> QString {
            QProcess p;
            p.setWorkingDirectory(dir);
            p.start("openssl", args);
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                return "openssl " + args.join(' ') + ": " + QString::fromUtf8(p.readAllStandardError());
            return {};
        };
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        QFile ext(dir + "/ext.cnf");
        ext.open(QIODevice::WriteOnly);
        ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n");
        ext.close();
        for (const QStringList& args : {
                 QStringList{"req", "-x509"} + ec +
                     QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "3", "-subj",
                                 "/CN=desk test CA"},
                 QStringList{"req", "-x509"} + ec +
                     QStringList{"-keyout", "other-ca.key", "-out", "other-ca.pem", "-days", "3", "-subj",
                                 "/CN=some other CA"},
                 QStringList{"req"} + ec +
                     QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"},
                 QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                             "-CAcreateserial", "-out", "server.pem", "-days", "3", "-extfile", "ext.cnf"},
             }) {
            const QString error = run(args);
            if (!error.isEmpty()) return error;
        }
        return {};
    }
};

class BackendServerProcess {
  public:
    ~BackendServerProcess() {
        stop();
        if (!logFile_.isEmpty()) QFile::remove(logFile_);
    }

    // Starts otc-backend (from binDir) on 127.0.0.1 and a free port; empty on
    // success, else what went wrong with the server's own output.
    QString start(const QString& binDir, const QString& db, const TestPki& pki,
                  const QStringList& extra = {}) {
        process_.setProgram(binDir + "/otc-backend");
        process_.setArguments(
            QStringList{"--db", db, "--listen", "127.0.0.1:0", "--cert", pki.cert(), "--key", pki.key()} +
            extra);
        // The log goes to a file, so that a chatty server never waits on a full pipe.
        static int started = 0;
        if (!logFile_.isEmpty()) QFile::remove(logFile_);
        logFile_ = QDir::temp().filePath(
            QString("otc-backend-%1-%2.log").arg(QCoreApplication::applicationPid()).arg(++started));
        process_.setStandardErrorFile(logFile_);
        process_.start();
        if (!process_.waitForStarted(10000)) return "otc-backend did not start: " + process_.errorString();
        static const QRegularExpression listening("listening [0-9.]+:([0-9]+)");
        QElapsedTimer t;
        t.start();
        QString out;
        while (t.elapsed() < 30000) {
            process_.waitForReadyRead(200);
            out += QString::fromUtf8(process_.readAllStandardOutput());
            const auto m = listening.match(out);
            if (m.hasMatch()) {
                port_ = quint16(m.captured(1).toUInt());
                return {};
            }
            if (process_.state() != QProcess::Running) break;
        }
        return "otc-backend did not come up: " + out + log();
    }

    // The server's environment (a database password in PGPASSWORD, say); set before start().
    void setEnvironment(const QProcessEnvironment& env) { process_.setProcessEnvironment(env); }

    quint16 port() const { return port_; }
    qint64 pid() const { return process_.processId(); }

    // SIGKILL: the server dies where it stands.
    void kill() {
        if (process_.state() == QProcess::NotRunning) return;
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }
    // SIGTERM: sessions are told and running requests finish.
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) kill();
    }
    // What the server wrote to its log (standard error) so far.
    QString log() const {
        QFile f(logFile_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

  private:
    QProcess process_;
    quint16 port_ = 0;
    QString logFile_;
};

}  // namespace otc::test

#pragma once
// A real OpenSSH server for the file-transfer tests: sshd on a free loopback
// port, with a host key, configuration and log of its own in a temporary
// folder, serving only SFTP to one test account ("otcsftp", created when the
// machine lacks it; that needs root, as CI runs). A test that cannot start
// it must fail: call start() through ASSERT_TRUE and print error().
//
//     SshServer server;
//     ASSERT_TRUE(server.start()) << server.error().toStdString();
//     qputenv("OTC_SSH_KNOWN_HOSTS", server.knownHostsFile().toUtf8());

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace otc::test {

class SshServer {
  public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    bool start();
    // Stops the listener and every session it serves (the server "goes down").
    void stop();
    bool running() const;
    QString error() const { return error_; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    static QString user() { return QStringLiteral("otcsftp"); }
    static QString password();
    // A known-hosts file that lists this server's host key.
    QString knownHostsFile() const { return dir_.path() + QStringLiteral("/known_hosts"); }
    // A known-hosts file with some other key for this server.
    QString otherKnownHostsFile() const { return dir_.path() + QStringLiteral("/other_known_hosts"); }
    // A folder the test account owns: the store's root folder for the tests.
    QString storeFolder() const { return dir_.path() + QStringLiteral("/store"); }

  private:
    bool fail(const QString& message);
    bool ensureAccount();
    bool writeKeys();
    bool writeConfig();

    QTemporaryDir dir_;
    QProcess sshd_;
    int port_ = 0;
    QString error_;
};

}  // namespace otc::test

#pragma once
// Attachment tests: the test environment with the file server as the local
// folder store (the test's own folder) or a real sshd, a recorder instead of
// the system's file opener, and helpers for local and stored files.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>

#include "common/SshServer.h"
#include "common/TestEnv.h"
#include "host/core/HostFunctions.h"
#include "module/attachments/LocalFiles.h"
#include "module/attachments/TfrmModifyAdjunct.h"

namespace otc::attachments::testing {

class AttachmentsTest : public otc::test::TestEnv {
  protected:
    void SetUp() override {
        TestEnv::SetUp();
        setTempFolder(env().dir() + QStringLiteral("/Temp"));
        TfrmModifyAdjunct::setFileOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override {
        TfrmModifyAdjunct::setFileOpener({});
        setTempFolder(QString());
        TestEnv::TearDown();
    }

    // The folder the server's files lie in (the root folder of system parameter 60621).
    virtual QString storeFolder() const { return const_cast<AttachmentsTest*>(this)->env().fileServerDir(); }

    QString localFile(const QString& name, const QByteArray& data) {
        QDir().mkpath(env().dir() + "/local");
        const QString path = env().dir() + "/local/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Every file below the store's folder, as paths relative to it.
    QStringList storedFiles() const {
        QStringList found;
        const QDir root(storeFolder());
        std::function<void(const QString&)> walk = [&](const QString& folder) {
            for (const QFileInfo& info :
                 QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (info.isDir())
                    walk(info.filePath());
                else
                    found << root.relativeFilePath(info.filePath());
            }
        };
        walk(storeFolder());
        return found;
    }

    qint64 count(const QString& sql) {
        const auto rs = db()->query(sql);
        return rs.rows.empty() ? -1 : rs.rows[0][0].toLongLong();
    }

    QStringList opened;
};

// The same with a real OpenSSH server on a loopback port; a test that cannot
// start it fails.
class SftpAttachmentsTest : public AttachmentsTest {
  protected:
    void SetUp() override {
        AttachmentsTest::SetUp();
        server_ = std::make_unique<otc::test::SshServer>();
        ASSERT_TRUE(server_->start()) << server_->error().toStdString();
        qputenv("OTC_SSH_KNOWN_HOSTS", server_->knownHostsFile().toUtf8());
        SetSysParameter(60616, server_->host());
        SetSysParameter(60617, QString::number(server_->port()));
        SetSysParameter(60618, otc::test::SshServer::user());
        SetSysParameter(60619, otc::test::SshServer::password());
        SetSysParameter(60621, server_->storeFolder());
    }
    void TearDown() override {
        qunsetenv("OTC_SSH_KNOWN_HOSTS");
        server_.reset();
        AttachmentsTest::TearDown();
    }
    QString storeFolder() const override { return server_->storeFolder(); }
    otc::test::SshServer& server() { return *server_; }

  private:
    std::unique_ptr<otc::test::SshServer> server_;
};

}  // namespace otc::attachments::testing

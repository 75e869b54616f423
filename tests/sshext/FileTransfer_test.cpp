// The file-transfer library through the host's binding: SFTP against a real
// OpenSSH server on a loopback port, and the local folder store.

#include "host/core/FileTransfer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/SshServer.h"

using otc::host::FileTransfer;
using otc::host::TransferOutcome;
using otc::host::TransferServer;
using otc::test::SshServer;

namespace {

// Byte i is (i * 31 + i / 7) % 251, so i = 8 gives 248 + 1 = 249 and i = 9 gives 280 % 251 = 29.
// The same size gives the same bytes each time, and a dropped or shifted block shows up in a
// comparison. The product must fit an int, which holds for the few megabytes used here.
QByteArray sample(int size) {
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + i / 7) % 251);
    return data;
}

// Replaces a file that exists. The parent folder must already be there, since open() does not make
// it.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened reads as empty, just like an empty one, so callers compare with
// data that is not empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files (also hidden ones) anywhere below a folder.
QStringList filesBelow(const QString& folder) {
    QStringList found;
    // A folder that does not exist gives an empty list, not an error.
    const QDir dir(folder);
    // Hidden entries are included so that a leftover under a dot name is found too. Without
    // NoDotAndDotDot the recursion would follow "." without end.
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir())
            found << filesBelow(info.filePath());
        else
            found << info.filePath();
    }
    return found;
}

// GoogleTest builds a new fixture for each test, so no test sees the server object or local folder
// of another.
class SftpTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // Set after start(), because the file's path is asked of the running server.
        qputenv("OTC_SSH_KNOWN_HOSTS", server.knownHostsFile().toUtf8());
        ASSERT_TRUE(local.isValid());
    }
    // The environment belongs to the whole process, so the setting would otherwise reach later
    // tests.
    void TearDown() override { qunsetenv("OTC_SSH_KNOWN_HOSTS"); }

    // Host and port are read at each call, so a record made after a restart follows the server's
    // current address.
    TransferServer record(const QString& password = SshServer::password()) const {
        return {QStringLiteral("%1:%2").arg(server.host()).arg(server.port()), SshServer::user(), password,
                10};
    }
    // Ends in a slash, so a name can be appended directly. The path serves both as the SFTP path
    // and as a local one, which lets the tests look at the stored files on disk.
    QString remoteFolder() const { return server.storeFolder() + QStringLiteral("/1/20240105/1001/"); }

    SshServer server;
    QTemporaryDir local;
};

TEST_F(SftpTransfer, UploadDownloadEraseRoundTrip) {
    const QByteArray data = sample(300 * 1024);
    const QString source = local.filePath(QStringLiteral("合同 正本.pdf"));
    ASSERT_TRUE(writeFile(source, data));

    qint64 lastDone = 0, lastTotal = 0;
    int reports = 0;
    {
        // The callback holds references to the locals above. The block ends the scope as soon as
        // the upload is over.
        FileTransfer::ProgressScope progress([&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
            ++reports;
        });
        const TransferOutcome up = FileTransfer::upload(record(), source, remoteFolder(), "guid-1", 60);
        ASSERT_TRUE(up.ok()) << up.error.toStdString();
    }
    // More than one report shows that progress arrives during the transfer. The last must give the
    // full 307200 bytes as both done and total.
    EXPECT_GT(reports, 1);
    EXPECT_EQ(lastDone, data.size());
    EXPECT_EQ(lastTotal, data.size());
    // Read from disk and not through download(), so matching faults in both directions cannot hide
    // each other.
    EXPECT_EQ(readFile(remoteFolder() + "guid-1"), data);
    EXPECT_EQ(filesBelow(server.storeFolder()),
              QStringList{remoteFolder() + "guid-1"});  // no partial copy left

    const QString target = local.filePath(QStringLiteral("下载"));
    // The added slash makes the path end in "1001//guid-1", which must still find the file. The
    // target folder does not exist yet, so the download has to create it.
    const TransferOutcome down =
        FileTransfer::download(record(), remoteFolder() + "/guid-1", target, "a.pdf", 120);
    ASSERT_TRUE(down.ok()) << down.error.toStdString();
    EXPECT_EQ(readFile(target + "/a.pdf"), data);

    ASSERT_TRUE(FileTransfer::erase(record(), remoteFolder() + "/guid-1").ok());
    EXPECT_FALSE(QFile::exists(remoteFolder() + "guid-1"));
    // Erasing a file that is gone counts as a failure with a reason, not as a silent success.
    const TransferOutcome again = FileTransfer::erase(record(), remoteFolder() + "/guid-1");
    EXPECT_FALSE(again.ok());
    EXPECT_FALSE(again.error.isEmpty());
}

TEST_F(SftpTransfer, RefusalsNameTheReasonAndNeverThePassword) {
    const QString source = local.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeFile(source, "abc"));
    // A distinctive value, so finding it in the message could only mean that the password was
    // copied there.
    const QString wrong = QStringLiteral("wrong-secret-60619");

    const TransferOutcome badPassword = FileTransfer::upload(record(wrong), source, remoteFolder(), "x", 60);
    EXPECT_FALSE(badPassword.ok());
    EXPECT_TRUE(badPassword.error.contains(QStringLiteral("密码"))) << badPassword.error.toStdString();
    EXPECT_FALSE(badPassword.error.contains(wrong));

    // A host the known-hosts file does not list, and one listed with another key.
    QTemporaryDir empty;
    // This file is never created, so no host is listed. The variable changes between calls in one
    // process, so each call has to use its current value.
    qputenv("OTC_SSH_KNOWN_HOSTS", (empty.path() + "/known_hosts").toUtf8());
    const TransferOutcome unknown = FileTransfer::upload(record(), source, remoteFolder(), "x", 60);
    EXPECT_FALSE(unknown.ok());
    EXPECT_TRUE(unknown.error.contains(QStringLiteral("未登记"))) << unknown.error.toStdString();
    qputenv("OTC_SSH_KNOWN_HOSTS", server.otherKnownHostsFile().toUtf8());
    // No file "x" was ever stored, yet the error must be about the host key, so that check has to
    // come before the file is looked up.
    const TransferOutcome changed =
        FileTransfer::download(record(), remoteFolder() + "x", local.path(), "x", 120);
    EXPECT_FALSE(changed.ok());
    EXPECT_TRUE(changed.error.contains(QStringLiteral("不符"))) << changed.error.toStdString();
    EXPECT_TRUE(filesBelow(server.storeFolder()).isEmpty());

    // The right key file is put back so that the stopped server is the only reason left for the
    // failure.
    qputenv("OTC_SSH_KNOWN_HOSTS", server.knownHostsFile().toUtf8());
    server.stop();
    const TransferOutcome down = FileTransfer::erase(record(), remoteFolder() + "x");
    EXPECT_FALSE(down.ok());
    EXPECT_TRUE(down.error.contains(QStringLiteral("无法连接"))) << down.error.toStdString();
}

TEST_F(SftpTransfer, ServerGoingDownMidwayLeavesNoFileUnderItsName) {
    const QByteArray data = sample(4 * 1024 * 1024);
    const QString source = local.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(writeFile(source, data));
    // Stored while the server is up, to give the download half a complete file to start from.
    ASSERT_TRUE(FileTransfer::upload(record(), source, remoteFolder(), "whole", 60).ok());

    {
        // Stops the server from inside the running upload. The file must be large enough that data
        // is still outstanding at the first report.
        FileTransfer::ProgressScope progress([&](qint64, qint64) { server.stop(); });
        const TransferOutcome up = FileTransfer::upload(record(), source, remoteFolder(), "cut", 60);
        EXPECT_FALSE(up.ok());
        EXPECT_FALSE(up.error.isEmpty());
    }
    // Only the final name is checked here, unlike the local side below, where no file at all may
    // remain.
    EXPECT_FALSE(QFile::exists(remoteFolder() + "cut"));

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // Set again for the restarted server, so that an outdated host entry is not what makes the
    // download fail.
    qputenv("OTC_SSH_KNOWN_HOSTS", server.knownHostsFile().toUtf8());
    const QString target = local.filePath(QStringLiteral("dl"));
    {
        FileTransfer::ProgressScope progress([&](qint64, qint64) { server.stop(); });
        const TransferOutcome down =
            FileTransfer::download(record(), remoteFolder() + "whole", target, "w.bin", 120);
        EXPECT_FALSE(down.ok());
    }
    EXPECT_TRUE(filesBelow(target).isEmpty());  // neither the file nor a partial copy
}

// The local folder store behind "file://" addresses, as the demo uses it.
TEST(LocalStoreTransfer, RoundTripAndPathsThatWouldLeaveTheStore) {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("store"));
    // The store folder is written inside the brackets of the address. The test does not create it,
    // so the first upload must.
    const TransferServer server{QStringLiteral("[file://%1]:111").arg(store), QStringLiteral("username"),
                                QString(), 10};
    const QString source = dir.filePath(QStringLiteral("报告.docx"));
    const QByteArray data = sample(200 * 1024);
    ASSERT_TRUE(writeFile(source, data));

    ASSERT_TRUE(FileTransfer::upload(server, source, QStringLiteral("/1/20240105/1001/"), "g1", 60).ok());
    EXPECT_EQ(readFile(store + "/1/20240105/1001/g1"), data);
    ASSERT_TRUE(
        FileTransfer::download(server, "/1/20240105/1001//g1", dir.filePath("out"), "r.docx", 120).ok());
    EXPECT_EQ(readFile(dir.filePath("out/r.docx")), data);
    ASSERT_TRUE(FileTransfer::erase(server, "/1/20240105/1001//g1").ok());
    EXPECT_FALSE(FileTransfer::erase(server, "/1/20240105/1001//g1").ok());
    EXPECT_FALSE(FileTransfer::download(server, "/1/20240105/1001//g1", dir.filePath("out"), "r2", 120).ok());

    // Nothing outside the store's folder is read, written or removed.
    ASSERT_TRUE(writeFile(dir.filePath("outside"), "keep"));
    // Resolves to the file "outside" next to the store. That file exists, so the refusal cannot be
    // put down to a missing file.
    EXPECT_FALSE(FileTransfer::erase(server, "/../outside").ok());
    // From the store, "a/../../outside" also ends at that file. Here the climb is in the folder
    // argument, in the next call it is in the file name.
    EXPECT_FALSE(FileTransfer::upload(server, source, "/a/../../", "outside", 60).ok());
    EXPECT_FALSE(FileTransfer::upload(server, source, "/a/", "../../outside", 60).ok());
    EXPECT_FALSE(FileTransfer::download(server, "/../outside", dir.filePath("out"), "o", 120).ok());
    // An upload that got through would have replaced "keep" with the sample bytes.
    EXPECT_EQ(readFile(dir.filePath("outside")), QByteArray("keep"));
}

TEST(FileTransferLoading, MissingLibraryOrFunctionRaisesTheHostsMessages) {
    QTemporaryDir dir;
    // reset() stands outside the try block, so it must accept a missing library. The error is
    // expected from the first transfer call.
    FileTransfer::reset(dir.filePath(QStringLiteral("libssh_ext_lib.so")));
    try {
        FileTransfer::erase({}, "x");
        ADD_FAILURE() << "no error raised";
    } catch (const otc::host::FileTransferLoadError& e) {
        // The message carries a fixed library name, not the path given to reset().
        EXPECT_EQ(e.message(), QStringLiteral("DLL [ ssh_ext_lib.dll ] 加载失败！"));
    }
    // A library without the transfer functions (the host's log library).
    FileTransfer::reset(QCoreApplication::applicationDirPath() + QStringLiteral("/libpubfunmodel.so"));
    // This library must lie beside the test program. It loads, so the error now names the function
    // the call needed.
    try {
        FileTransfer::upload({}, "a", "b", "c", 60);
        ADD_FAILURE() << "no error raised";
    } catch (const otc::host::FileTransferLoadError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("DLL [ ssh_ext_lib.dll ] 函数 [ ftp_upload_file ] 加载失败！"));
    }
    // Drops the test's library path, so this call and later ones use the default library. An
    // unusable address then comes back as a failed outcome, not as an exception.
    FileTransfer::reset();
    const TransferOutcome bad = FileTransfer::erase({QStringLiteral("[]:0"), QString(), QString(), 10}, "x");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(bad.error.isEmpty());
}

}  // namespace

// A database file the user may only read, or one in a folder the user may only
// read (where the engine cannot make its journal files), opens for reading;
// writes are refused with a clear message and change nothing.
//
// File modes do not bind root. Run as root (CI runs the tests so), the test
// runs itself once more as the unprivileged user nobody and reports that run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "host/db/Connection.h"

using namespace otc::db;

namespace {

constexpr const char* kTestName = "ReadOnlyDatabase.OpensForReadingAndRefusesWrites";

// Runs this test in this executable as nobody; false (with why) when the
// machine has no way to do that.
bool runAsNobody(QString& output, int& exitCode, QString& why) {
    QProcess probe;
    probe.start(QStringLiteral("runuser"), {"-u", "nobody", "--", "true"});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        why = QStringLiteral("cannot run as the user nobody (runuser): ") +
              QString::fromLocal8Bit(probe.readAllStandardError());
        return false;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("runuser"), {"-u", "nobody", "--", QCoreApplication::applicationFilePath(),
                                        QStringLiteral("--gtest_filter=") + kTestName});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        why = QStringLiteral("the run as nobody did not finish");
        return false;
    }
    output = QString::fromLocal8Bit(p.readAll());
    exitCode = p.exitCode();
    return true;
}

QString errorOf(Connection& db, const QString& sql) {
    try {
        db.execute(sql);
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

void makeDatabase(const QString& path) {
    auto db = openSqlite(path);
    db->execute("create table t (n integer); insert into t values (1); insert into t values (2);");
}

void chmodOrFail(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

TEST(ReadOnlyDatabase, OpensForReadingAndRefusesWrites) {
    if (geteuid() == 0) {
        QString output, why;
        int exitCode = 0;
        if (!runAsNobody(output, exitCode, why)) GTEST_SKIP() << why.toStdString();
        EXPECT_EQ(exitCode, 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file the user may only read, in a folder the user may write.
    const QString readOnlyFile = dir.filePath(QStringLiteral("file.db"));
    makeDatabase(readOnlyFile);
    chmodOrFail(readOnlyFile, 0444);
    // A file the user may write, in a folder the user may only read.
    const QString folder = dir.filePath(QStringLiteral("shut"));
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    const QString inShutFolder = folder + QStringLiteral("/folder.db");
    makeDatabase(inShutFolder);
    chmodOrFail(folder, 0555);

    for (const QString& path : {readOnlyFile, inShutFolder}) {
        SCOPED_TRACE(path.toStdString());
        std::shared_ptr<Connection> db;
        ASSERT_NO_THROW(db = openSqlite(path));
        EXPECT_EQ(db->query("select sum(n) from t").rows.at(0).at(0).toInt(), 3);
        for (const char* write : {"insert into t values (3)", "update t set n = 5",
                                  "begin insert into t values (4); delete from t; end;"}) {
            const QString error = errorOf(*db, QString::fromLatin1(write));
            EXPECT_TRUE(error.startsWith(QLatin1String("ORA-16000"))) << write << ": " << error.toStdString();
        }
        EXPECT_EQ(db->query("select count(*), sum(n) from t").rows.at(0).at(1).toInt(), 3);
    }
    chmodOrFail(folder, 0755);
    chmodOrFail(readOnlyFile, 0644);
}

}  // namespace

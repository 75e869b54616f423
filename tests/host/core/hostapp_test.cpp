// The host client as a user starts it.
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "common/TestEnv.h"

namespace {

// Starts the host program as a separate process and judges it from outside, by its exit code, its
// output and the files it leaves. runHost() does the launching for the screenshot and start-up
// tests. The entry points named here are first looked up in the module, so the expected pictures
// follow what it really exports. A last test reads the program's own symbol table.
const char* const kEntryPoints[] = {"OtcoptionTrade", "OtcoptionRegisterMgt", "OtcoptionTypeset",
                                    "OtcoptionPapamset", "OtcoptionReport"};

// An exit code of -1 stands for a run without a normal end, so it matches neither the 0 nor the 1
// that the tests expect.
struct HostRun {
    int exitCode = -1;
    QString output;
};

HostRun runHost(const QStringList& args, const QString& logDir) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // With the offscreen platform Qt needs no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("OTC_LOG_DIR", logDir);
    p.setProcessEnvironment(env);
    // Both output streams are merged, so a message is found whichever one it went to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(otc::test::binPath("otc-host"), args);
    // After two minutes the process is killed. The second wait lets it really end, so that
    // exitStatus() below reports the kill and the result becomes -1.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

class HostClient : public otc::test::TestEnv {};

TEST_F(HostClient, ScreenshotsOfEveryAvailableWorkspace) {
    QStringList exported;
    QLibrary module(otc::test::binPath("libotcoption.so"));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    // resolve() returns null for a name the module does not export, so the list keeps just the
    // workspaces that can have a picture.
    for (const char* name : kEntryPoints)
        if (module.resolve(name)) exported << name;

    QTemporaryDir shots;
    // Without --operator the unattended run must not wait for a log-in.
    const HostRun r = runHost({"--db", env().dbPath(), "--screenshots", shots.path()}, env().logDir());
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(shots.path() + "/otc-host.png")) << r.output.toStdString();
    for (const char* name : kEntryPoints) {
        const bool made = QFileInfo::exists(shots.path() + "/" + name + ".png");
        // This works in both directions: a missing picture for an exported workspace fails, and so
        // does a picture for one that is not exported.
        EXPECT_EQ(made, exported.contains(name)) << name << "\n" << r.output.toStdString();
    }
    // The skip comes last, so the start and the main window's picture are checked even without a
    // workspace.
    if (exported.isEmpty()) GTEST_SKIP() << "the module exports no workspace yet";
}

TEST_F(HostClient, StartUpFailuresExitWithAMessage) {
    const HostRun noDb =
        runHost({"--db", env().dir() + "/missing.db", "--operator", "1", "--screenshots", env().dir()},
                env().logDir());
    EXPECT_EQ(noDb.exitCode, 1);
    EXPECT_TRUE(noDb.output.contains("missing.db")) << noDb.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(env().dir() + "/missing.db"));  // not created behind the user's back

    // The database is a good one this time, which leaves the unknown operator number as the reason
    // to fail.
    const HostRun noOperator = runHost(
        {"--db", env().dbPath(), "--operator", "987654", "--screenshots", env().dir()}, env().logDir());
    EXPECT_EQ(noOperator.exitCode, 1);
    EXPECT_TRUE(noOperator.output.contains("987654")) << noOperator.output.toStdString();
}

TEST(HostClientExports, NamedFunctionsAreExportedWithCLinkage) {
    const QString nm = QStandardPaths::findExecutable("nm");
    if (nm.isEmpty()) GTEST_SKIP() << "nm not available";
    QProcess p;
    p.start(nm, {"-D", "--defined-only", otc::test::binPath("otc-host")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
    for (const char* name : {"GetMainWindowHandle", "GetAppFrame", "GetActiveFormHandle", "KwGetActiveWindow",
                             "kwGetSkinValues", "running_log"}) {
        bool found = false;
        // nm marks a global function with T. The blanks around it make the whole name count, and a
        // C++ function would be listed under its mangled name and not match.
        for (const QString& l : lines)
            if (l.endsWith(QStringLiteral(" T ") + name)) found = true;
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace

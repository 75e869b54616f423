// The module log through the host's log library, and the load/unload lines.
#include "module/log/Log.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

#include "QtPrinters.h"
#include "module/log/HostPaths.h"

using namespace otc::log;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so a missing
// log makes the contains() checks fail.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Must return void because ASSERT_TRUE returns from the enclosing function. A failed open leaves
// only this helper, and the calling test goes on. The data is on disk on return, since the QFile
// destructor closes the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An empty result means the write did not throw. Only runtime_error is caught, so any other
// exception type still fails the test.
QString errorOf(HostLogLink& link, const QString& text) {
    try {
        link.write(5, text);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The host library writes to $OTC_LOG_DIR; each test gets its own folder.
class HostLogDir : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("OTC_LOG_DIR", dir.path().toUtf8());
    }
    void TearDown() override { qunsetenv("OTC_LOG_DIR"); }
    // Built anew on each call from the current local date.
    QString todaysFile() const {
        return dir.path() + "/otcoption_" + QDate::currentDate().toString("yyyyMMdd") + ".log";
    }
    QTemporaryDir dir;
};

const QString kBinFolder = folderOf(hostExecutablePath());

}  // namespace

TEST_F(HostLogDir, MissingLibraryRaisesAtEveryCallUntilItAppears) {
    QTemporaryDir libDir;
    // The folder is still empty, and the library name differs from the libpubfunmodel.so in
    // kBinFolder, so the first calls find nothing to load.
    HostLogLink link({libDir.path()}, "libpubfunmodel_h4_test.so");
    EXPECT_EQ(errorOf(link, "one"), QString::fromUtf8("pubfunmodel.dll不存在"));
    EXPECT_EQ(errorOf(link, "two"), QString::fromUtf8("pubfunmodel.dll不存在"));

    // Once the library is there, the next call loads it.
    ASSERT_TRUE(QFile::copy(kBinFolder + "/libpubfunmodel.so", libDir.path() + "/libpubfunmodel_h4_test.so"));
    EXPECT_EQ(errorOf(link, "three"), QString());
    const QString written = readAll(todaysFile());
    EXPECT_TRUE(written.contains("three"));
    // The text of a failed call is not kept for later: after "three" succeeds, "two" is still
    // absent.
    EXPECT_FALSE(written.contains("two"));
}

TEST(HostLogLinkTest, LibraryWithoutTheFunctionRaises) {
    // The C maths library loads but has no kwwritelog, which separates a missing function from a
    // missing library. The second call shows that the error is raised again.
    HostLogLink link({}, "libm.so.6");
    EXPECT_EQ(errorOf(link, "x"), QString::fromUtf8("kwwritelog函数不存在"));
    EXPECT_EQ(errorOf(link, "x"), QString::fromUtf8("kwwritelog函数不存在"));
}

TEST_F(HostLogDir, ModuleLogReachesTheHostsDailyFile) {
    Log(5, QString::fromUtf8("调用服务svc_x请求数据:<a>1</a>"));
    LogError("failed");
    const QString written = readAll(todaysFile());
    EXPECT_TRUE(written.contains(QString::fromUtf8("[5]")));
    EXPECT_TRUE(written.contains(QString::fromUtf8("调用服务svc_x请求数据:<a>1</a>\n")));
    EXPECT_TRUE(written.contains(QRegularExpression("\\[0\\]\\[\\d+\\] failed\n")));
}

TEST(LoadLineSettings, FileChosenByTheHostExecutablePath) {
    const struct {
        const char* exe;
        const char* ini;
    } cases[] = {
        {"/opt/kw/RERADIDU.EXE", "/opt/kw/KwServerInfo.ini"},
        {"/opt/kw/reradidu.exe", "/opt/kw/KwServerInfo.ini"},
        {"/opt/kw/ProcTrade", "/opt/kw/KwServerInfo.ini"},
        {"/srv/process/otc-host", "/srv/process/KwServerInfo.ini"},  // "PROC" anywhere in the path
        {"/opt/kw/Trader.exe", "/opt/kw/Trader.ini"},
        {"/opt/kw/otc-host", "/opt/kw/otc-host.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(loadLineSettingsFile(c.exe), QString(c.ini)) << c.exe;
}

TEST(LoadLineSettings, LevelFromCommonLogLevel) {
    QTemporaryDir dir;
    const QString exe = dir.path() + "/host";
    EXPECT_EQ(loadLineLogLevel(exe), 0);  // no settings file
    // Section and key match in either case and blanks around key and value are dropped. The 9
    // under [other] must not be picked up.
    writeFile(exe + ".ini", "[other]\nLogLevel=9\n[Common]\n loglevel = 4 \n");
    EXPECT_EQ(loadLineLogLevel(exe), 4);
    // A value that is not a number gives 0, the same as a missing file.
    writeFile(exe + ".ini", "[common]\nLogLevel=abc\n");
    EXPECT_EQ(loadLineLogLevel(exe), 0);
}

TEST_F(HostLogDir, LoadAndUnloadLinesOnlyFromLevelThree) {
    const QString ini = loadLineSettingsFile(hostExecutablePath());
    // This settings file belongs to the running test executable, outside the temporary folder. The
    // check keeps the test from overwriting one that is already there.
    ASSERT_FALSE(QFile::exists(ini)) << "leftover " << ini.toStdString();

    writeFile(ini, "[common]\nLogLevel=2\n");
    // True does not mean that a line was written: at level 2 the call succeeds and no log file
    // appears.
    EXPECT_TRUE(writeLoadLine());
    EXPECT_FALSE(QFile::exists(todaysFile()));

    // The new level counts at the next call, without anything being reloaded by the test.
    writeFile(ini, "[common]\nLogLevel=3\n");
    EXPECT_TRUE(writeLoadLine());
    EXPECT_TRUE(writeUnloadLine());
    // Nothing else deletes this file, and one left behind would stop the next run at the assertion
    // above.
    QFile::remove(ini);

    const QString written = readAll(todaysFile());
    EXPECT_TRUE(written.contains(QRegularExpression("\\[0\\]\\[\\d+\\] KwSyncBar Enter\n")));
    EXPECT_TRUE(written.contains(QRegularExpression("\\[0\\]\\[\\d+\\] KwSyncBar Leave\n")));
    EXPECT_LT(written.indexOf("Enter"), written.indexOf("Leave"));
}

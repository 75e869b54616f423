// The database commands of otcctl, run as a user runs them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The code starts at -1, which lies outside the exit codes 0, 1 and 2 that the tests compare with.
// A program that did not start or that crashed thus cannot pass for an ordinary result.
struct CtlResult {
    int code = -1;
    QString out;
    QString err;
};

// OTC_BIN_DIR names the folder of the program when it is set. Otherwise the program is looked for
// beside the test executable.
QString otcctlPath() {
    const QString dir = qEnvironmentVariable("OTC_BIN_DIR", QCoreApplication::applicationDirPath());
    return QDir(dir).filePath("otcctl");
}

// Runs the program as a separate process and collects its exit code and both output streams,
// decoded as UTF-8. The input, if there is some, becomes its standard input.
CtlResult otcctl(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Qt start on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // In a build with AddressSanitizer, a leak report at exit would change the exit code and add
    // text to the error stream, and both are checked by the tests.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(otcctlPath(), args);
    if (!p.waitForStarted(10000)) return {};
    if (!input.isEmpty()) p.write(input);
    // Closing the channel gives the program an end of file, so a command that reads standard input
    // does not wait for more.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // exitCode() has a meaning only after a normal exit, so a crash is mapped to -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The tests share one demo database, so what one of them writes is visible to those that run
// later. They write under keys of their own, such as 70001 or 80001, to stay out of each other's
// way.
class Otcctl : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(QFileInfo::exists(otcctlPath())) << otcctlPath().toStdString();
        // Held by pointer so that the folder is removed in TearDownTestSuite, at a known moment,
        // and not during static destruction.
        dir_ = new QTemporaryDir;
        db_ = dir_->filePath("demo.db");
        const CtlResult r = otcctl({"db", "init", "--demo", db_});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    // The second prepend lands in front of the first, so {"sql"} becomes --db, the path, sql.
    static CtlResult onDb(QStringList args, const QByteArray& input = {}) {
        args.prepend(db_);
        args.prepend("--db");
        return otcctl(args, input);
    }
    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString db_;
};

// The exit codes follow one pattern: 1 when a well-formed command fails, as with an existing or
// missing file, and 2 when the command line itself is wrong, as with no path or an unknown
// subcommand.
TEST_F(Otcctl, DbInitRefusesAnExistingDatabaseAndUpgradeIsIdempotent) {
    CtlResult r = otcctl({"db", "init", db_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(db_)) << r.err.toStdString();

    r = otcctl({"db", "upgrade", db_});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const CtlResult again = otcctl({"db", "upgrade", db_});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out, r.out);

    EXPECT_EQ(otcctl({"db", "upgrade", dir_->filePath("missing.db")}).code, 1);
    EXPECT_EQ(otcctl({"db", "init"}).code, 2);
    EXPECT_EQ(otcctl({"db", "frobnicate", db_}).code, 2);
}

TEST_F(Otcctl, SqlPrintsHeaderAndTabSeparatedRows) {
    const CtlResult r =
        onDb({"sql",
              "select c_lemma_item, vc_item_name from TDICTIONARY where L_dictionary_no = 61187 "
              "and c_lemma_item in ('0', '1') order by c_lemma_item"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("c_lemma_item\tvc_item_name\n0\t未复核\n1\t有效\n"));

    // No rows: the header alone. NULL prints as an empty field.
    const CtlResult none =
        onDb({"sql", "select l_param_no, vc_describe from tsysparameter where l_param_no = -5"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, QStringLiteral("l_param_no\tvc_describe\n"));
    const CtlResult nul =
        onDb({"sql", "select vc_param_no, l_param_no from totcoptionparam where l_param_no = 1"});
    // The NULL comes first in the row, so the line begins with the tab that separates it from the
    // 1. Without that tab the 1 would move into the wrong column.
    EXPECT_EQ(nul.out, QStringLiteral("vc_param_no\tl_param_no\n\t1\n"));

    // Tabs, line breaks and backslashes inside a value keep the row in its one line and field.
    const CtlResult esc = onDb({"sql", "select 'a\tb\r\nc\\d' v, 'e' w from dual"});
    ASSERT_EQ(esc.code, 0) << esc.err.toStdString();
    // The value holds a real tab, carriage return, line feed and backslash. They are printed as
    // the two-character forms \t, \r, \n and \\, so the one real tab in the row is the separator
    // before e.
    EXPECT_EQ(esc.out, QStringLiteral("v\tw\na\\tb\\r\\nc\\\\d\te\n"));
}

TEST_F(Otcctl, SqlChangesPrintTheCountAndErrorsExitWithOne) {
    // Setting the column to itself touches the matching rows without changing the data the other
    // tests read.
    CtlResult r =
        onDb({"sql", "update TDICTIONARY set vc_item_name = vc_item_name where L_dictionary_no = 61190"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed().toInt(), 4);

    r = onDb({"sql", "select * from no_such_table"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("no_such_table")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    // A failing statement inside a block leaves nothing of the block behind.
    r = onDb({"sql",
              "begin insert into tsysparameter (l_param_no, vc_value) values (80001, 'a'); "
              "insert into no_such_table values (1); commit; "
              "exception when others then rollback; raise; end;"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("no_such_table")) << r.err.toStdString();
    // Asked by a new process, so the answer comes from the database file and not from the state of
    // the connection that failed.
    EXPECT_EQ(onDb({"sql", "select count(*) n from tsysparameter where l_param_no = 80001"}).out, "n\n0\n");

    EXPECT_EQ(otcctl({"--db", dir_->filePath("absent.db"), "sql", "select 1 from tsysparameter"}).code, 1);
    EXPECT_EQ(onDb({"sql"}).code, 2);
}

TEST_F(Otcctl, SysparamGetAndSet) {
    CtlResult r = onDb({"sysparam", "get", "63166"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "1\n");

    EXPECT_EQ(onDb({"sysparam", "set", "70001", "新值 with blanks"}).code, 0);
    EXPECT_EQ(onDb({"sysparam", "get", "70001"}).out, QStringLiteral("新值 with blanks\n"));
    EXPECT_EQ(onDb({"sysparam", "set", "70001", "second"}).code, 0);  // replaces, no second row
    EXPECT_EQ(onDb({"sysparam", "get", "70001"}).out, "second\n");

    // A number without a row is an error with a message, not an empty line, so a script can tell
    // it from an empty value.
    r = onDb({"sysparam", "get", "70002"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(onDb({"sysparam", "get", "abc"}).code, 2);
    EXPECT_EQ(onDb({"sysparam", "set", "1"}).code, 2);
}

TEST_F(Otcctl, FileServerPasswordIsReadFromStdinAndShownMasked) {
    // The value "-" means that the real one comes from standard input. The line break that ends
    // the input is not stored, as the revealed output below has just one.
    EXPECT_EQ(onDb({"sysparam", "set", "60619", "-"}, "s3cret pass\n").code, 0);
    // Six stars stand for a value of eleven characters, so the mask does not give the length away.
    EXPECT_EQ(onDb({"sysparam", "get", "60619"}).out, "******\n");
    EXPECT_EQ(onDb({"sysparam", "get", "--reveal", "60619"}).out, "s3cret pass\n");
}

TEST_F(Otcctl, PrefGetAndSet) {
    EXPECT_EQ(onDb({"pref", "set", "1", "OtcOption", "TypeQuery", "VAN-CALL"}).code, 0);
    EXPECT_EQ(onDb({"pref", "set", "1", "OtcOption", "TypeQuery", "VAN-PUT"}).code, 0);
    EXPECT_EQ(onDb({"pref", "get", "1", "OtcOption", "TypeQuery"}).out, "VAN-PUT\n");
    // Preferences are per operator.
    EXPECT_EQ(onDb({"pref", "get", "2", "OtcOption", "TypeQuery"}).code, 1);

    // Operator 99 does not exist, which is a failure (1). An operator that is not a number, or a
    // missing key, is wrong usage (2).
    const CtlResult unknown = onDb({"pref", "set", "99", "OtcOption", "TypeQuery", "x"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains("99")) << unknown.err.toStdString();
    EXPECT_EQ(onDb({"pref", "get", "x", "a", "b"}).code, 2);
    EXPECT_EQ(onDb({"pref", "get", "1", "a"}).code, 2);
}

}  // namespace

// The file log writer, with its clock, tick and host executable injected.
#include "module/log/TkwWriteLogEx.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <thread>

#include "QtPrinters.h"
#include "module/log/LogFileOps.h"

using namespace otc::log;

namespace {

// Reads the parts as local time, so the dates in file names and line stamps come out the same in
// whichever time zone the tests run.
qint64 localMs(int y, int mo, int d, int h, int mi, int s, int ms) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
}

// Splits at CRLF and drops the empty piece after the last one: "a\r\nb\r\n" gives a and b. A
// missing file and an empty file both give an empty list.
QStringList linesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Text after the "]: " that ends a line's prefix.
QStringList textsOf(const QString& path) {
    QStringList out;
    for (const QString& l : linesOf(path)) {
        // The first "]: " closes the prefix, so one inside the text does no harm. A line without
        // it is kept whole, which makes a broken prefix show up in the comparison.
        const qsizetype end = l.indexOf("]: ");
        out << (end < 0 ? l : l.mid(end + 3));
    }
    return out;
}

// Gives each test its own folder, settings file and two hand-driven clocks. now sets the date in
// file names and the stamp in lines; tick sets when the size check and the re-reading of the level
// are due. Tests move them separately to tell the two effects apart.
class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // Needed before setLevel, since QFile does not create folders. The log folder is left out
        // on purpose of the setup, as the writer creates its own.
        QDir().mkpath(root.path() + "/bin");
        exe = root.path() + "/bin/host";
        logs = root.path() + "/logs/";
        setLevel(5);
    }

    // Writes the settings file that belongs to exe. Call it before make() to set the starting
    // level; a change made later is seen only once tick has moved far enough.
    void setLevel(int level) {
        QFile f(root.path() + "/bin/host.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[common]\nLogLevel=" + QByteArray::number(level) + "\n");
    }

    // The hooks capture the fixture, so a writer must not outlive the test body. The default limit
    // of 200 MB keeps roll-over out of tests that are not about it.
    std::unique_ptr<TkwWriteLogEx> make(double limitMb = 200, const QString& name = "Svc",
                                        std::function<void(const QString&)> beforeFormat = {},
                                        qint64 queueLimitBytes = 0) {
        TkwWriteLogEx::Hooks hooks;
        hooks.nowMs = [this] { return now.load(); };
        hooks.tickMs = [this] { return tick.load(); };
        hooks.hostExePath = exe;
        hooks.beforeFormat = std::move(beforeFormat);
        hooks.queueLimitBytes = queueLimitBytes;
        return std::make_unique<TkwWriteLogEx>(name, "", limitMb, logs, hooks);
    }

    QString file(const QString& stem) const { return logs + stem + ".log"; }

    QTemporaryDir root;
    QString exe;
    QString logs;
    // Both clocks are atomic because the test moves them while the writer's own thread may be
    // reading them through the hooks.
    std::atomic<qint64> now{localMs(2026, 12, 22, 10, 11, 12, 345)};
    std::atomic<qint64> tick{1'000'000};
};

}  // namespace

TEST_F(WriterTest, LineFormat) {
    auto log = make();
    log->write("hello 中文", "", 3);
    ASSERT_TRUE(log->flush(2000));
    const QStringList lines = linesOf(file("Svc_2026-12-22"));
    ASSERT_EQ(lines.size(), 1);
    // The order is process id, time, level, thread id, text. The thread id is that of the caller,
    // here the test thread, not of the thread that writes the file.
    const QString expected = QString("[%1]2026-12-22 10:11:12.345[3][%2]: hello 中文")
                                 .arg(qint64(::getpid()))
                                 .arg(qint64(::syscall(SYS_gettid)));
    EXPECT_EQ(lines[0], expected);
}

TEST_F(WriterTest, LevelFiltering) {
    for (int logLevel : {0, 5}) {
        setLevel(logLevel);
        auto log = make(200, QString("L%1").arg(logLevel));
        EXPECT_EQ(log->logLevel(), logLevel);
        for (int level : {-1, 0, 1, 3, 5, 6}) log->write(QString("at %1").arg(level), "", level);
        ASSERT_TRUE(log->flush(2000));
        const QStringList lines = linesOf(file(QString("L%1_2026-12-22").arg(logLevel)));
        QStringList levels;
        // The level is the bracketed number directly followed by another bracket. In
        // "[77]2026-12-22 10:11:12.345[3][78]: at 3" the 77 is followed by the date, so 3 is
        // captured.
        for (const QString& l : lines) levels << QRegularExpression("\\[(\\d+)\\]\\[").match(l).captured(1);
        if (logLevel == 0) {
            EXPECT_EQ(levels, QStringList({"0", "0"}));  // a negative level counts as 0
        } else {
            // Of the six entries only level 6 is above 5 and dropped; -1 appears as 0, which gives
            // the two zeros.
            EXPECT_EQ(levels, QStringList({"0", "0", "1", "3", "5"}));
        }
    }
}

TEST_F(WriterTest, SelectFilterUsesTheLevelAtQueueing) {
    // Below level 5 a text with a lower-case "select" is dropped, unless it carries the
    // vc_select_sql tag as in the fourth row. At level 5 it is written.
    const struct {
        int logLevel;
        const char* text;
        bool written;
    } cases[] = {
        {5, "select 1 from dual", true},  {4, "select 1 from dual", false},
        {0, "select 1 from dual", false}, {0, "<vc_select_sql>select 1</vc_select_sql>", true},
        {4, "SELECT 1 FROM DUAL", true},  // only the lower-case word
        {4, "no query here", true},
    };
    int i = 0;
    for (const auto& c : cases) {
        setLevel(c.logLevel);
        auto log = make(200, QString("S%1").arg(i));
        // Entry level 0 passes the level filter at each log level in the table, so a missing line
        // can only be due to the select rule.
        log->write(c.text, "", 0);
        ASSERT_TRUE(log->flush(2000));
        const QStringList texts = textsOf(file(QString("S%1_2026-12-22").arg(i++)));
        EXPECT_EQ(texts, c.written ? QStringList{c.text} : QStringList{}) << c.logLevel << " " << c.text;
    }
}

TEST(SessionMasking, OnlyATagAtTheVeryStart) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"<vc_session_id>abc</vc_session_id><x>1</x>", "<vc_session_id>   </vc_session_id><x>1</x>"},
        {" <vc_session_id>abc</vc_session_id>", " <vc_session_id>abc</vc_session_id>"},
        {"<a/><vc_session_id>abc</vc_session_id>", "<a/><vc_session_id>abc</vc_session_id>"},
        {"<vc_session_id></vc_session_id>x", "<vc_session_id></vc_session_id>x"},
        {"<vc_session_id>abc", "<vc_session_id>abc"},
        {"<vc_session_id>a</vc_session_id>b</vc_session_id>",
         "<vc_session_id> </vc_session_id>b</vc_session_id>"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskSessionId(c.in), QString(c.out)) << c.in;
}

TEST_F(WriterTest, SessionIdIsBlankedInTheFile) {
    auto log = make();
    // Checks that write() itself applies the masking: the six characters of the id become six
    // blanks in the file.
    log->write("<vc_session_id>s3cr3t</vc_session_id><a>1</a>", "", 5);
    ASSERT_TRUE(log->flush(2000));
    EXPECT_EQ(textsOf(file("Svc_2026-12-22")), QStringList{"<vc_session_id>      </vc_session_id><a>1</a>"});
}

TEST_F(WriterTest, SubNamesWriteToTheirOwnFiles) {
    auto log = make(200, "");  // empty name means "WriteLog"
    log->write("plain", "", 0);
    log->write("a1", "A", 0);
    log->write("b1", "B", 0);
    log->write("a2", " A ", 0);  // trimmed: same file as "A"
    ASSERT_TRUE(log->flush(2000));
    // File names join name, sub-name and date with underscores; an empty sub-name leaves out its
    // part together with the underscore.
    EXPECT_EQ(textsOf(file("WriteLog_2026-12-22")), QStringList{"plain"});
    EXPECT_EQ(textsOf(file("WriteLog_A_2026-12-22")), QStringList({"a1", "a2"}));
    EXPECT_EQ(textsOf(file("WriteLog_B_2026-12-22")), QStringList{"b1"});
}

TEST_F(WriterTest, RollOverToTheFirstFreeNumberAtMostOnceAMinute) {
    // The limit is given in units of 1048576 bytes, so this fraction comes to 100 bytes and one
    // entry with the 120-character text exceeds it.
    const double limitMb = 100.0 / 1048576.0;  // 100 bytes
    const QString longText(120, 'x');
    const QString current = file("Svc_2026-12-22");
    // A numbered file from earlier is skipped over, never overwritten.
    QDir().mkpath(logs);
    QFile old(file("Svc_2026-12-22_1"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier\r\n");
    old.close();

    auto log = make(limitMb);
    log->write("first " + longText);  // first entry checks: file empty, no roll-over
    ASSERT_TRUE(log->flush(2000));
    log->write("second");  // over the limit, but the last check is not a minute old
    ASSERT_TRUE(log->flush(2000));
    EXPECT_EQ(textsOf(current).size(), 2);

    // One millisecond past the minute since the first check. The size is checked before the entry
    // is written, so the two earlier lines move to _2, as _1 is taken, and "third" opens a fresh
    // file.
    tick += 60001;
    log->write("third");
    ASSERT_TRUE(log->flush(2000));
    EXPECT_EQ(textsOf(file("Svc_2026-12-22_1")), QStringList{"earlier"});
    EXPECT_EQ(textsOf(file("Svc_2026-12-22_2")), QStringList({"first " + longText, "second"}));
    EXPECT_EQ(textsOf(current), QStringList{"third"});

    // The next roll-over goes on from the number after the last one.
    log->write(longText);
    ASSERT_TRUE(log->flush(2000));
    tick += 60001;
    log->write("fifth");
    ASSERT_TRUE(log->flush(2000));
    EXPECT_EQ(textsOf(file("Svc_2026-12-22_3")), QStringList({"third", longText}));
    EXPECT_EQ(textsOf(current), QStringList{"fifth"});
}

TEST_F(WriterTest, MidnightStartsTheNextDatesFilesNumberedFromOne) {
    const double limitMb = 100.0 / 1048576.0;
    const QString longText(120, 'y');
    // A tenth of a second before midnight, so that the later step to 00:00:00.100 crosses the date
    // with hardly any time between.
    now = localMs(2026, 12, 22, 23, 59, 59, 900);
    auto log = make(limitMb);
    log->write("d1 " + longText);
    ASSERT_TRUE(log->flush(2000));
    // Only tick moves, so a size check falls due while the date stays on the 22nd.
    tick += 60001;
    log->write("d1 late");  // rolls the first file over to _1
    ASSERT_TRUE(log->flush(2000));

    // Only the date changes here. The entry goes to a new file because of its name, not because of
    // a size check.
    now = localMs(2026, 12, 23, 0, 0, 0, 100);
    log->write("d2 " + longText);
    ASSERT_TRUE(log->flush(2000));
    tick += 60001;
    log->write("d2 late");
    ASSERT_TRUE(log->flush(2000));

    EXPECT_EQ(textsOf(file("Svc_2026-12-22_1")), QStringList{"d1 " + longText});
    EXPECT_EQ(textsOf(file("Svc_2026-12-22")), QStringList{"d1 late"});
    // The number starts again at 1 for the new date, although the 22nd already has a _1.
    EXPECT_EQ(textsOf(file("Svc_2026-12-23_1")), QStringList{"d2 " + longText});
    EXPECT_EQ(textsOf(file("Svc_2026-12-23")), QStringList{"d2 late"});
    // value(0) gives an empty string if the file has no lines, so the check fails instead of
    // reading past the end of the list.
    EXPECT_TRUE(linesOf(file("Svc_2026-12-23_1")).value(0).contains("]2026-12-23 00:00:00.100["));
}

TEST_F(WriterTest, LevelIsReReadAfterTenSeconds) {
    setLevel(0);
    auto log = make();
    // Changing the file after construction has no effect by itself; the writer goes on with level
    // 0 until a re-read is due.
    setLevel(5);
    tick += 9000;
    // Real time for the writer's thread to run, so that a re-read made too early would show in the
    // next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_EQ(log->logLevel(), 0);
    log->write("dropped", "", 5);

    // Together with the 9000 above this makes 10001 ms, just past the ten seconds.
    tick += 1001;
    // The new level does not have to be there at once, so this polls for up to 200 times 5 ms,
    // about a second of real time.
    for (int i = 0; i < 200 && log->logLevel() != 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(log->logLevel(), 5);
    log->write("kept", "", 5);
    ASSERT_TRUE(log->flush(2000));
    EXPECT_EQ(textsOf(file("Svc_2026-12-22")), QStringList{"kept"});
}

TEST_F(WriterTest, FailedFormattingIsTriedAtMostTwentyTimes) {
    // Declared before the writer, because the hook refers to it and may run until the writer is
    // destroyed.
    std::map<QString, int> attempts;  // only the writer thread touches it
    auto log = make(200, "Svc", [&](const QString& text) {
        const int n = ++attempts[text];
        if (text == "never") throw std::runtime_error("format");
        if (text == "twice" && n <= 2) throw std::runtime_error("format");
    });
    log->write("a");
    log->write("twice");
    log->write("never");
    log->write("b");
    ASSERT_TRUE(log->flush(5000));
    // "twice" still comes before "b", so a retried entry keeps its place. "never" is given up
    // without holding back what follows.
    EXPECT_EQ(textsOf(file("Svc_2026-12-22")), QStringList({"a", "twice", "b"}));
    // Ends the writer before the counts are read, so the test and the hook do not use the map at
    // the same time.
    log.reset();
    EXPECT_EQ(attempts["never"], 20);
    // Two failures and then the attempt that succeeds.
    EXPECT_EQ(attempts["twice"], 3);
}

TEST_F(WriterTest, DestructionWritesWhatIsStillQueued) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    {
        auto log = make();
        std::vector<std::thread> callers;
        for (int t = 0; t < kThreads; ++t) {
            callers.emplace_back([&log, t] {
                for (int i = 0; i < kPerThread; ++i) log->write(QString("%1-%2").arg(t).arg(i));
            });
        }
        // The callers use the writer by reference, so all of them must have finished before the
        // scope ends and destroys it. There is no flush here: the destructor alone has to write
        // the queue out.
        for (auto& c : callers) c.join();
    }  // destroyed with most entries still queued
    const QStringList texts = textsOf(file("Svc_2026-12-22"));
    EXPECT_EQ(texts.size(), kThreads * kPerThread);
    // The line count alone would miss one lost entry made up for by one written twice. The set
    // holds 12000 different texts only if each entry arrived once.
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), kThreads * kPerThread);
    // Each caller's entries keep their order.
    std::map<int, int> next;
    for (const QString& t : texts) {
        const int thread = t.section('-', 0, 0).toInt();
        // Lines of different callers may mix, but within one caller the numbers must run 0, 1, 2
        // and so on. A caller not seen before starts at 0 in the map.
        EXPECT_EQ(t.section('-', 1).toInt(), next[thread]++) << t.toStdString();
    }
}

// While the writer thread is held at its first entry, `count` lines go to
// sub-file "A" under a small queue limit; then the writer is let go.
struct StalledBurst {
    QStringList lines;  // of the sub-file
    QStringList notes;  // of the file without sub-name
};

// Each line is 90 characters: 5 for "line ", 4 digits, a blank and 80 times x. Equal sizes take
// equal room in the queue, so the number that fits can be carried over from one run to the next.
static QString burstLine(int i) { return QString("line %1 ").arg(i, 4, 10, QChar('0')) + QString(80, 'x'); }

TEST_F(WriterTest, PastTheQueueLimitLinesAreDroppedAndCountedInOneLine) {
    constexpr qint64 kLimit = 16 * 1024;
    int run = 0;
    auto burst = [&](int count, auto&& afterwards) {
        // Declared before the writer so that it outlives it, since the hook reads it on the
        // writer's thread.
        std::atomic<bool> released{false};
        const QString name = QString("B%1").arg(run++);
        auto log = make(
            200, name,
            [&](const QString&) {
                while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            kLimit);
        // Callers never wait for room: this returns with the writer still held.
        for (int i = 0; i < count; ++i) log->write(burstLine(i), "A", 0);
        released = true;
        EXPECT_TRUE(log->flush(5000));
        // Runs only after the queue has drained, so an entry written here finds room again. The
        // second flush is for that entry, as the files are read while the writer still exists.
        afterwards(*log);
        EXPECT_TRUE(log->flush(5000));
        return StalledBurst{textsOf(file(name + "_A_2026-12-22")), textsOf(file(name + "_2026-12-22"))};
    };

    const StalledBurst over = burst(500, [](TkwWriteLogEx& log) { log.write("after", "A", 0); });
    // Takes off the "after" line, which leaves the lines of the burst that were accepted. How many
    // fit is measured, not fixed in the test; it only has to lie between none and all.
    const qsizetype kept = over.lines.size() - 1;
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, 500);
    QStringList expected;
    // The accepted lines are the first ones without gaps: once the limit is reached, the rest of
    // the burst is dropped.
    for (int i = 0; i < kept; ++i) expected << burstLine(i);
    expected << "after";  // taken again once the queue has drained
    EXPECT_EQ(over.lines, expected);
    // One note covers the whole burst and goes to the file without sub-name, although the lost
    // lines were meant for "A". If 120 lines were kept, it would report 380.
    EXPECT_EQ(over.notes, QStringList{QString("[E] 日志队列已满, 丢弃了 %1 行日志").arg(500 - kept)});

    // As many lines as fitted before all fit again: nothing is lost below the limit.
    const StalledBurst under = burst(int(kept), [](TkwWriteLogEx&) {});
    expected.removeLast();
    EXPECT_EQ(under.lines, expected);
    EXPECT_EQ(under.notes, QStringList{});
}

TEST_F(WriterTest, BurstsOfManyPassesArriveWholeAndInOrder) {
    const struct {
        int callers;
        int perCaller;
    } cases[] = {{1, 25000}, {4, 6000}, {16, 1500}};
    int run = 0;
    for (const auto& c : cases) {
        const QString name = QString("M%1").arg(run++);
        auto log = make(200, name);
        std::vector<std::thread> callers;
        for (int t = 0; t < c.callers; ++t) {
            callers.emplace_back([&log, &c, t] {
                for (int i = 0; i < c.perCaller; ++i) log->write(QString("%1-%2").arg(t).arg(i));
            });
        }
        for (auto& t : callers) t.join();
        ASSERT_TRUE(log->flush(20000));
        const QStringList texts = textsOf(file(name + "_2026-12-22"));
        EXPECT_EQ(texts.size(), c.callers * c.perCaller) << c.callers;
        std::vector<int> next(size_t(c.callers), 0);
        // Counted and checked once per case, so a disturbed order gives one failure with its
        // number instead of one for each line.
        int outOfOrder = 0;
        for (const QString& t : texts) {
            const int caller = t.section('-', 0, 0).toInt();
            if (t.section('-', 1).toInt() != next[size_t(caller)]++) ++outOfOrder;
        }
        EXPECT_EQ(outOfOrder, 0) << c.callers;
    }
}

TEST(WriterPaths, SettingsFileAndFolder) {
    const struct {
        const char* exe;
        const char* given;
        const char* ini;
    } cases[] = {
        {"/k/reradidu.exe", "", "/k/KwServerInfo.ini"},
        {"/k/ProcReradidu.EXE", "", "/k/KwServerInfo.ini"},
        {"/k/xProcTranY", "", "/k/KwServerInfo.ini"},
        {"/k/Trader.EXE", "", "/k/trader.ini"},
        {"/k/otc-host", "", "/k/otc-host.ini"},
        {"/k/otc-host", " conf/call.ini ", "/k/conf/call.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(writerSettingsFile(c.exe, c.given), QString(c.ini)) << c.exe;
    // Without a given folder the logs go to Logs beside the executable. The result ends in exactly
    // one slash, whether or not the given folder had one, so file names can be appended directly.
    EXPECT_EQ(writerFolder("/k/otc-host", ""), QString("/k/Logs/"));
    EXPECT_EQ(writerFolder("/k/otc-host", " /var/x "), QString("/var/x/"));
    EXPECT_EQ(writerFolder("/k/otc-host", "/var/x/"), QString("/var/x/"));
}

TEST_F(WriterTest, FolderIsCreatedWithItsParents) {
    TkwWriteLogEx::Hooks hooks;
    hooks.hostExePath = exe;
    const QString nested = root.path() + "/a/b/c";
    // Nothing is written to this log: constructing it is enough to create all three missing levels
    // of the folder.
    TkwWriteLogEx log("", "", 1, nested, hooks);
    EXPECT_EQ(log.folder(), nested + "/");
    EXPECT_TRUE(QDir(nested).exists());
    EXPECT_EQ(log.logName(), QString("WriteLog"));
}

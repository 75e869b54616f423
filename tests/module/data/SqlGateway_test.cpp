// The SQL gateway against a small table of its own.
#include "module/data/SqlGateway.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "common/TestEnv.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"

namespace {

// Works on a table of three rows, rebuilt by the fixture script, so every expected count below can
// be read off those inserts.
class SqlGatewayTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    QString fixture() const override {
        // Two details carry the tests: the primary key makes a second row with l_no 2 fail, and
        // the null memo of row 2 shows how a missing value is written out.
        return "create table tgw (l_no number(10) primary key, vc_name varchar2(20), vc_memo varchar2(20));"
               "insert into tgw values (1, 'a', 'b');"
               "insert into tgw values (2, 'c', null);"
               "insert into tgw values (3, 'e', 'f');";
    }

    // Counts over the database connection and not through the gateway, so the outcome of a gateway
    // call is judged independently of it.
    int count(const QString& where = "1 = 1") {
        return db()->query("select count(*) from tgw where " + where).rows.front().front().toInt();
    }

    // What the module log holds so far (all files of the test's log folder).
    QString logText() {
        QString text;
        QDir dir(env().logDir());
        // Sorted by name, so the joined text has the same file order on each call.
        for (const QString& name : dir.entryList({"*.log"}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) text += QString::fromUtf8(f.readAll());
        }
        return text;
    }
    // One entry per log line without the blank ones, ready for filter() and a count of the hits.
    QStringList logLines() { return logText().split('\n', Qt::SkipEmptyParts); }
};

// The update of row 1 succeeds and the insert then breaks the primary key, since l_no 2 exists.
// Afterwards no row is named x and there are still three, so the batch stands or falls as one.
TEST_F(SqlGatewayTest, FailingSecondStatementUndoesTheFirst) {
    const QString batch =
        "update tgw set vc_name = 'x' where l_no = 1;\ninsert into tgw values (2, 'dup', null);";
    EXPECT_FALSE(otc::data::ExecuteSql(batch));
    EXPECT_EQ(count("vc_name = 'x'"), 0);
    EXPECT_EQ(count(), 3);

    const QString log = logText();
    const qsizetype error = log.indexOf("[0][");
    const qsizetype errorText = log.indexOf("] [场外期权]ExecuteSql执行出错:");
    const qsizetype errorSql = log.indexOf(";SQL=[" + batch + "]");
    const qsizetype timing = log.indexOf("[5][");
    const qsizetype timingText = log.indexOf("] [场外期权]ExecuteSql执行SQL[" + batch + "] 总耗时[");
    // These must stop the test: a text that is not found has index -1, which would pass as
    // "before" in the comparisons that follow.
    ASSERT_GE(error, 0) << log.toStdString();
    ASSERT_GE(timing, 0) << log.toStdString();
    EXPECT_LT(error, errorText);  // level 0, then the error
    EXPECT_LT(errorText, errorSql);
    EXPECT_LT(errorSql, timing);  // the timing line comes after the error line
    EXPECT_LT(timing, timingText);
}

TEST_F(SqlGatewayTest, AcceptedBatchCommitsWholeAndIsTimed) {
    EXPECT_TRUE(otc::data::ExecuteSql(
        "update tgw set vc_name = 'x' where l_no = 1;\ndelete from tgw where l_no = 3;"));
    EXPECT_EQ(count("vc_name = 'x'"), 1);
    EXPECT_EQ(count(), 2);
    const QString log = logText();
    EXPECT_FALSE(log.contains("ExecuteSql执行出错"));
    // The class [^]]* takes everything up to a closing bracket, line breaks included, and so spans
    // both statements of the batch. The duration varies and is only required to be digits.
    EXPECT_TRUE(log.contains(
        QRegularExpression("ExecuteSql执行SQL\\[update tgw[^]]*l_no = 3;\\] 总耗时\\[\\d+\\]\n")))
        << log.toStdString();
}

TEST_F(SqlGatewayTest, OpenSqlJoinsDisplayTextsOfRows) {
    // The old entry shows that the list is emptied even when the statement finds no row.
    QStringList lines{"kept"};
    EXPECT_EQ(otc::data::OpenSQL("select vc_name, vc_memo from tgw where l_no < 0", lines, "|"), 0);
    EXPECT_TRUE(lines.isEmpty());

    EXPECT_EQ(otc::data::OpenSQL("select vc_name, vc_memo from tgw order by l_no", lines, "|"), 3);
    // A null becomes an empty text but keeps its separator, so row 2 reads "c|" and field
    // positions stay the same on every line.
    EXPECT_EQ(lines, QStringList({"a|b", "c|", "e|f"}));
    // The last argument limits the columns: 2 of the 3 selected give "a,b" without l_no.
    EXPECT_EQ(otc::data::OpenSQL("select vc_name, vc_memo, l_no from tgw order by l_no", lines, ",", 2), 3);
    EXPECT_EQ(lines.first(), "a,b");
    // A limit above the number of columns does no harm: 9 with two columns still gives both,
    // "3|e".
    EXPECT_EQ(otc::data::OpenSQL("select l_no, vc_name from tgw order by l_no", lines, "|", 9), 3);
    EXPECT_EQ(lines.last(), "3|e");
}

TEST_F(SqlGatewayTest, OpenSqlFailureRaisesAndKeepsTheLines) {
    QStringList lines{"kept"};
    const QString sql = "select nothing from no_such_table";
    try {
        otc::data::OpenSQL(sql, lines, "|");
        // Reached only if nothing was thrown; without it a silent success would pass the test.
        ADD_FAILURE() << "no error";
    } catch (const otc::db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith("函数OpenSQL执行SQL出错!")) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith("\r\n出错SQL: " + sql)) << e.message().toStdString();
    }
    // The caller's lines are replaced only by a successful read, unlike the empty result above,
    // which does clear them.
    EXPECT_EQ(lines, QStringList{"kept"});
    // The failure is logged once in addition to being thrown, so a caller that catches it need not
    // log it again.
    EXPECT_EQ(logLines().filter("函数OpenSQL执行SQL出错!").size(), 1);
}

TEST(SqlGateway, FindRowCases) {
    const QStringList lines{"1|a|x", "2|b|y", "2|c|z"};
    const struct {
        QStringList lines;
        const char* key;
        int field;
        int expected;
    } cases[] = {
        {lines, "2", 0, 1},         {lines, "c", 1, 2}, {lines, "z", 2, 2},         {lines, "q", 1, -1},
        {lines, "1", 5, -1},        {{}, "0", 0, -1},   {{"|a", "0|b"}, "0", 0, 1},  // a real match wins
        {{"|a", "1|b"}, "0", 0, 0},  // first line without field 0 counts for key "0"
        {{"|a"}, "0", 1, -1},        // only on field 0
        {{"1|a"}, "0", 0, -1},      {{"|a"}, "", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(otc::data::FindRow(c.lines, c.key, c.field, "|"), c.expected)
            << c.lines.join(";").toStdString() << " key " << c.key;
}

TEST_F(SqlGatewayTest, ReadsAnswerTheValueOrTheFailureNeverAnEmptyValue) {
    using otc::data::ReadReport;
    const auto last = otc::data::readValue("select vc_name from tgw order by l_no", "vc_name",
                                           ReadReport::silent("TfrmTest_Read_sql:"));
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(last.value().toString(), "e");  // the last row stands
    // No row is still a successful read. It is told apart by an invalid value, so callers have to
    // check both ok() and isValid().
    const auto none = otc::data::readValue("select vc_name from tgw where l_no < 0", "vc_name");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().isValid());
    EXPECT_EQ(logLines().filter("TfrmTest_Read_sql:select vc_name from tgw order by l_no").size(), 1);

    const auto count = otc::data::readCount("select count(*) as n from tgw", "n");
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(count.value(), 3);
    // The fallback of -1 would show up if the read had failed, so the 0 here is a real count.
    EXPECT_EQ(otc::data::readCount("select count(*) as n from tgw where l_no < 0", "n").valueOr(-1), 0);

    // A failed count is a failure with the database's message, not a count of 0.
    const auto failedCount = otc::data::readCount("select count(*) as n from no_such_table", "n");
    EXPECT_TRUE(failedCount.failed());
    EXPECT_TRUE(failedCount.error().contains("no_such_table")) << failedCount.error().toStdString();
    // So is a count that is no number, and a field the statement does not have.
    EXPECT_TRUE(otc::data::readCount("select vc_name as n from tgw where l_no = 1", "n").failed());
    EXPECT_TRUE(otc::data::readValue("select vc_name from tgw", "no_such_field").failed());

    // The callback runs once per row, and the result is the number of rows, so both must come to
    // 3.
    int visited = 0;
    const auto rows = otc::data::readRows("select l_no from tgw order by l_no",
                                          [&](const otc::db::TKWQuery&) { ++visited; });
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(rows.value(), 3);
    EXPECT_EQ(visited, 3);
}

TEST_F(SqlGatewayTest, FailedReadIsReportedAsTheScreenChose) {
    using otc::data::ReadReport;
    using otc::host::PromptKind;
    // Each case fails in the same way and differs only in the report it asks for: a box, a trace
    // line or neither. A null text means that this output must not appear, or, for boxText, that
    // the database's own message is shown.
    struct Case {
        const char* table;  // each case reads its own missing table, so its lines are its own
        ReadReport report;
        std::optional<PromptKind> box;
        const char* boxText;     // nullptr: the database's message
        const char* debugLine;   // text + error + " The Sql is:" + SQL on the debug output
        const char* errorTrace;  // text + error + " The Sql is:" + SQL at level 0
    } cases[] = {
        {"no_box", ReadReport::box("TfrmTest_Box_sql:", "读取失败"), PromptKind::Information, "读取失败",
         "读取失败", nullptr},
        {"no_stop", ReadReport::box("TfrmTest_Stop_sql:", QString(), PromptKind::Stop), PromptKind::Stop,
         nullptr, "no_stop", nullptr},
        {"no_trace", ReadReport::trace("TfrmTest_Trace_sql:", "加载失败"), std::nullopt, nullptr, nullptr,
         "加载失败"},
        {"no_silent", ReadReport::silent("TfrmTest_Silent_sql:"), std::nullopt, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString sql = QStringLiteral("select x from ") + c.table;
        // The box has to be announced before the read that raises it. With no text of its own it
        // shows the database's message, which is recognised by the missing table's name.
        if (c.box) {
            if (c.boxText)
                prompter().expect(*c.box, c.boxText);
            else
                prompter().expectContaining(*c.box, c.table);
        }
        EXPECT_TRUE(otc::data::readValue(sql, "x", c.report).failed());
        // Checked within the loop, so that a prompt mismatch is reported under this table's name
        // and does not run into the next case.
        env().verify();
        const QStringList lines = logLines().filter(sql);
        const QString all = lines.join('\n');
        // The statement is traced with the tag before the read, at level 5.
        EXPECT_EQ(
            lines.filter(QRegularExpression("\\[5\\].*_sql:" + QRegularExpression::escape(sql) + "$")).size(),
            1)
            << all.toStdString();
        const QString details = " The Sql is:" + sql;
        // The failure is written with its statement once if the report has a debug or an error
        // line, and not at all if it is silent. The level 5 line is not counted, as it lacks the
        // words "The Sql is:".
        EXPECT_EQ(lines.filter(details).size(), c.debugLine || c.errorTrace ? 1 : 0) << all.toStdString();
        if (c.debugLine) {
            EXPECT_EQ(lines.filter(c.debugLine).filter(details).size(), 1) << all.toStdString();
        }
        if (c.errorTrace) {
            EXPECT_EQ(lines.filter(QRegularExpression("\\[0\\].*" + QString(c.errorTrace))).size(), 1)
                << all.toStdString();
        }
    }
}

TEST_F(SqlGatewayTest, ListReadKeepsTheRowAndResumesAlsoOnFailure) {
    otc::db::TKWQuery query;
    query.setSql("select l_no, vc_name from tgw order by l_no");
    query.open();
    // Rows count from 0, so this is the middle one. The reopened list runs 3, 2, 1; a cursor left
    // on the first row would read 3, while finding the key again gives 2.
    query.setCurrentRow(1);  // l_no 2
    ASSERT_TRUE(otc::data::ReopenList(query, "select l_no, vc_name from tgw order by l_no desc",
                                      "TfrmTest_List_sql:", "l_no"));
    EXPECT_EQ(query.fieldByName("l_no").asInteger(), 2);
    EXPECT_EQ(query.currentRow(), 1);
    // Controls are held while the list is reloaded and must be released again, or the grid would
    // stay frozen. The same is asked after both failures below.
    EXPECT_FALSE(query.controlsDisabled());
    EXPECT_EQ(logLines().filter("TfrmTest_List_sql:select l_no, vc_name from tgw order by l_no desc").size(),
              1);

    // A place for the message keeps the failure quiet: no prompt is announced for this call, and
    // the caller gets the text.
    QString error;
    EXPECT_FALSE(
        otc::data::ReopenList(query, "select l_no from no_such_table", "TfrmTest_List_sql:", "l_no", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(query.controlsDisabled());
    // The failed read keeps the list as it was, on the same row.
    EXPECT_TRUE(query.isActive());
    // The statement is still the descending one from the last good read, so it matches the rows
    // that were kept.
    EXPECT_EQ(query.sql(), "select l_no, vc_name from tgw order by l_no desc");
    EXPECT_EQ(query.fieldByName("l_no").asInteger(), 2);

    // Without a place for the message the host's stop box shows it.
    prompter().expectContaining(otc::host::PromptKind::Stop, "no_such_table");
    EXPECT_FALSE(
        otc::data::ReopenList(query, "select l_no from no_such_table", "TfrmTest_List_sql:", "l_no"));
    EXPECT_FALSE(query.controlsDisabled());
}

}  // namespace

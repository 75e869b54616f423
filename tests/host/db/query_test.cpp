// The query component: rows, current row, fields, parameters, hooks and the
// notifications a grid follows.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Fixture.h"
#include "host/db/TKWQuery.h"

using namespace otc::db;

namespace {

class QueryTest : public ::testing::Test {
  protected:
    QueryTest() {
        q.setConnection(fx.db);
        q.setSql(
            "select l_contract_no, l_serial_modify, vc_contract_name, en_balance, vc_summary from "
            "totcoptionregister "
            "where l_contract_no >= :sFrom order by l_contract_no");
        // The parameter is found although the statement writes it as :sFrom, so neither case nor
        // the leading colon matters. The value 1000 lets contracts 1001 to 1003 through.
        q.paramByName(":SFROM") = 1000;
    }
    // Declared before the query, so the query is destroyed first, while the fixture still exists.
    otc::db::testing::Fixture fx;
    TKWQuery q;
};

TEST_F(QueryTest, NavigatesRowsAndReadsFieldsByName) {
    q.open();
    ASSERT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_TRUE(q.bof());
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.fieldByName("VC_CONTRACT_NAME").asString();
    EXPECT_EQ(names, QStringList({"合约一", "合约二", "合约三"}));
    EXPECT_EQ(q.recNo(), 3);  // Next past the last row stays on it with Eof set
    // One step back from the last row is contract 1002, whose balance is NULL. It reads as 0.0
    // through asFloat, so only isNull tells it from a real zero.
    q.prior();
    EXPECT_EQ(q.fieldByName("l_contract_no").asInteger(), 1002);
    EXPECT_TRUE(q.fieldByName("en_balance").isNull());
    EXPECT_EQ(q.fieldByName("en_balance").asFloat(), 0.0);
    q.first();
    EXPECT_DOUBLE_EQ(q.fieldByName("en_balance").asFloat(), 1000000.0);
    EXPECT_EQ(q.fieldByName("en_balance").asString(), "1000000");
    // An unknown name throws from fieldByName, while findField returns an invalid field that the
    // caller can test.
    EXPECT_THROW(q.fieldByName("nosuch"), DbError);
    EXPECT_FALSE(q.findField("nosuch").isValid());

    // A new parameter value takes effect when the query is opened again: 1003 leaves one row and
    // 5000 leaves none. With no rows, bof and eof are both set and fields read as NULL instead of
    // throwing.
    q.paramByName("sfrom") = 1003;
    q.close();
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    q.paramByName("sfrom") = 5000;
    q.close();
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof() && q.bof());
    EXPECT_TRUE(q.fieldByName("vc_contract_name").isNull());
}

TEST_F(QueryTest, ErrorsLeaveTheQueryClosedWithTheDatabaseMessage) {
    q.setSql("select nosuchcolumn from totcoptionregister");
    try {
        q.open();
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("nosuchcolumn")) << e.message().toStdString();
    }
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(q.recordCount(), 0);
}

TEST_F(QueryTest, DisplayHooksAndLocate) {
    // The hook receives the zero-based row and the raw value, and can read other columns of that
    // row. Row 1 is contract 1002 with a NULL summary, hence the number in the text; a column
    // without a hook shows its own value.
    q.setDisplayHook("vc_summary", [](const TKWQuery& query, int row, const QVariant& v) {
        return v.isNull() ? QStringLiteral("无(%1)").arg(query.value(row, 0).toString()) : v.toString();
    });
    q.open();
    EXPECT_EQ(q.displayText(1, 4), "无(1002)");
    EXPECT_EQ(q.displayText(1, 2), "合约二");
    // The key is taken on the first row, so Locate has to come back from the last one to find it.
    const QVariantList key = GetLocateKey(q, "l_contract_no;L_SERIAL_MODIFY");
    q.last();
    ASSERT_TRUE(Locate(q, "l_contract_no;L_SERIAL_MODIFY", key));
    EXPECT_EQ(q.recNo(), 1);
    // A search that finds nothing leaves the current row where it was.
    EXPECT_FALSE(Locate(q, "l_contract_no;L_SERIAL_MODIFY", {1002, 9}));
    EXPECT_EQ(q.recNo(), 1);

    // Keys match by value whatever form they come in: a number as text, a text, NULL.
    const struct {
        const char* fields;
        QVariant key;
        int recNo;
    } cases[] = {{"l_contract_no", QStringLiteral("1002"), 2},
                 {"l_contract_no", QStringLiteral("1003.0"), 3},
                 {"vc_contract_name", QStringLiteral("合约三"), 3},
                 {"vc_summary", QVariant(), 1}};
    for (const auto& c : cases) {
        // Going back to the first row keeps the previous hit from passing for this one.
        q.first();
        EXPECT_TRUE(Locate(q, c.fields, {c.key})) << c.fields;
        EXPECT_EQ(q.recNo(), c.recNo) << c.fields;
    }
    // Whole values are compared, so the beginning of a name is no match.
    EXPECT_FALSE(Locate(q, "vc_contract_name", {QStringLiteral("合约")}));
}

TEST_F(QueryTest, NotificationsPauseWhileControlsAreDisabled) {
    QSignalSpy opened(&q, &TKWQuery::opened);
    QSignalSpy closing(&q, &TKWQuery::aboutToClose);
    QSignalSpy current(&q, &TKWQuery::currentRowChanged);
    QSignalSpy state(&q, &TKWQuery::controlsStateChanged);
    q.open();
    EXPECT_EQ(opened.count(), 1);
    // Drops the signals from the first open, so the counts below cover only what follows.
    current.clear();
    q.disableControls();
    q.close();
    q.open();
    q.last();
    EXPECT_EQ(current.count(), 0);
    // Closing is still announced while controls are disabled; only the row changes are held back.
    EXPECT_EQ(closing.count(), 1);
    q.enableControls();
    // Enabling sends one signal for all the moves made meanwhile, with the zero-based row 2 where
    // last() ended. The state signal comes once for disabling and once for enabling.
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.takeFirst().at(0).toInt(), 2);
    EXPECT_EQ(state.count(), 2);
    q.prior();
    EXPECT_EQ(current.count(), 1);
}

TEST_F(QueryTest, ExecSqlRunsTheGatewayBlock) {
    TKWQuery exec;
    exec.setConnection(fx.db);
    exec.setSql(
        "begin\nupdate totcoptionregister set vc_summary = 'x' where l_contract_no = 1001;\n"
        "commit;exception when others then rollback; raise;end;");
    exec.execSql();
    // The query is opened only after the block has run, so it reads the new summary on its first
    // row, contract 1001.
    q.open();
    EXPECT_EQ(q.fieldByName("vc_summary").asString(), "x");
}

}  // namespace

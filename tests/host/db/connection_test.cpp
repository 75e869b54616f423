// The connection: plain statements, transactions, parameters and the registry.
#include "host/db/Connection.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/PgTestServer.h"
#include "host/core/HostFunctions.h"

using namespace otc::db;

namespace {

// GoogleTest builds a new fixture object for each test, so a test starts with its own directory
// and an empty table t, and no row carries over to the next one.
class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ASSERT_TRUE returns from SetUp on failure, and the test body is then skipped instead of
        // running with a null db.
        ASSERT_TRUE(dir.isValid());
        db = otc::test::openEmptyTestDatabase(dir.path());
        db->execute("create table t (id integer primary key, name text, amount double precision)");
    }
    // Declared before db because members are destroyed in reverse order: the fixture lets go of
    // the connection before the directory is deleted.
    QTemporaryDir dir;
    std::shared_ptr<Connection> db;
};

TEST_F(ConnectionTest, RunsPlainStatementsAndBindsNamedParameters) {
    db->execute("insert into t (id, name, amount) values (:id, :name, 1.5)", {{"ID", 7}, {"name", "seven"}});
    // Parameter names match without regard to case, here sid for :sId and above ID for :id.
    const ResultSet rs = db->query("select id, name, amount from t where id = :sId", {{"sid", 7}});
    ASSERT_EQ(rs.rows.size(), 1u);
    EXPECT_EQ(rs.columnIndex("NAME"), 1);
    EXPECT_EQ(rs.rows[0][1].toString(), "seven");
    EXPECT_DOUBLE_EQ(rs.rows[0][2].toDouble(), 1.5);
    EXPECT_THROW(db->query("select * from t where id = :missing"), DbError);
}

TEST_F(ConnectionTest, ErrorsCarryTheDatabaseMessage) {
    try {
        db->execute("insert into nosuch values (1)");
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("nosuch")) << e.message().toStdString();
    }
}

TEST_F(ConnectionTest, HostStatementCallsRunOnTheDefaultConnection) {
    setDefaultConnection(db, "otc");
    EXPECT_EQ(defaultDbName(), "otc");
    EXPECT_EQ(connectionByName("").get(), db.get());
    EXPECT_EQ(connectionByName("OTC").get(), db.get());
    ExecuteSQL("insert into t (id, name) values (1, 'one')", 20);
    EXPECT_EQ(FetchSQL("select name from t where id = 1", 20).toString(), "one");
    // A query without rows gives an invalid QVariant, not an error.
    EXPECT_FALSE(FetchSQL("select name from t where id = 2", 20).isValid());
    EXPECT_THROW(ExecuteSQL("insert into t (id) values (1)", 20), DbError);
    // The registry outlives the fixture, so the default is cleared for later tests.
    setDefaultConnection(nullptr);
    EXPECT_THROW(defaultConnection(), DbError);
}

TEST_F(ConnectionTest, NestedTransactionsRollBackTheirOwnPart) {
    db->begin();
    db->execute("insert into t (id) values (1)");
    db->begin();
    db->execute("insert into t (id) values (2)");
    // Ends the inner level and undoes row 2; row 1 waits for the outer commit, which leaves one
    // row.
    db->rollback();
    db->commit();
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(db->query("select id from t").rows.size(), 1u);
}

}  // namespace

// A query read in slices on either engine: its rows are the database as it was
// when the read started, whatever the connection writes meanwhile, and a read
// started later sees those writes; parameters bind; an error part-way keeps
// the rows read.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/PgTestServer.h"
#include "host/db/TKWQuery.h"

using namespace otc::db;

namespace {

constexpr int kRows = 6000;

class CursorTest : public ::testing::Test {
  protected:
    CursorTest() : db(otc::test::openEmptyTestDatabase(dir.path())) {
        db->execute("create table tcur (n integer primary key, vc varchar(20), d varchar(8))");
        db->begin();
        for (int n = 1; n <= kRows; ++n)
            db->execute("insert into tcur values (:n, :vc, :d)",
                        {{"n", n},
                         {"vc", QStringLiteral("row%1").arg(n)},
                         {"d", n == 5500 ? QStringLiteral("never") : QStringLiteral("20261224")}});
        db->commit();
    }
    void streamed(TKWQuery& q, const QString& sql) {
        q.setConnection(db);
        q.setStreamed(true);
        q.setFetchPacing({.firstRows = 100, .sliceMs = 0, .sliceRows = 1000});
        q.setSql(sql);
    }
    QTemporaryDir dir;
    std::shared_ptr<Connection> db;
};

TEST_F(CursorTest, EachReadKeepsTheSnapshotItStartedWithWhileTheConnectionWrites) {
    TKWQuery before;
    streamed(before, "select n, vc from tcur where n >= :first order by n");
    before.setParam("first", 1);
    before.open();
    ASSERT_TRUE(before.isFetching());
    EXPECT_EQ(before.recordCount(), 100);

    db->execute("update tcur set vc = 'changed' where n = 5000");
    db->execute("insert into tcur values (6001, 'new', '20261224')");
    db->execute("delete from tcur where n = 4000");

    // A read started now sees the writes, while the first one is still open.
    TKWQuery after;
    streamed(after, "select n, vc from tcur where n >= :first order by n");
    after.setParam("first", 1);
    after.open();
    ASSERT_TRUE(after.fetchAll());
    ASSERT_EQ(after.recordCount(), kRows);
    EXPECT_EQ(after.value(3999, 0).toLongLong(), 4001);
    EXPECT_EQ(after.value(4998, 1).toString(), "changed");
    EXPECT_EQ(after.value(kRows - 1, 0).toLongLong(), 6001);

    ASSERT_TRUE(before.fetchAll());
    EXPECT_TRUE(before.isComplete());
    ASSERT_EQ(before.recordCount(), kRows);
    EXPECT_EQ(before.value(3999, 0).toLongLong(), 4000);
    EXPECT_EQ(before.value(4999, 1).toString(), "row5000");
    EXPECT_EQ(before.value(kRows - 1, 0).toLongLong(), kRows);

    // A read stopped half-way leaves the connection free for the next write and read.
    TKWQuery stopped;
    streamed(stopped, "select n from tcur");
    stopped.open();
    ASSERT_TRUE(stopped.isFetching());
    stopped.close();
    db->begin();
    db->execute("delete from tcur where n > 100");
    db->commit();
    TKWQuery last;
    streamed(last, "select n from tcur");
    last.open();
    EXPECT_TRUE(last.fetchAll());
    EXPECT_EQ(last.recordCount(), 100);
}

TEST_F(CursorTest, AnErrorPartWayKeepsTheRowsReadAndSaysSo) {
    TKWQuery q;
    // Row 5500's text is no date (the embedded engine) and no number (the server, on its own types).
    // Without ORDER BY: a sort would meet the bad row before handing over the first.
    streamed(q, otc::test::onServer() ? "select n, cast(cast(d as integer) as varchar(10)) d from tcur"
                                      : "select n, to_char(to_date(d, 'YYYYMMDD'), 'YYYYMMDD') d from tcur");
    q.open();
    ASSERT_TRUE(q.isFetching());
    EXPECT_FALSE(q.fetchAll());
    EXPECT_FALSE(q.isFetching());
    EXPECT_FALSE(q.isComplete());
    EXPECT_FALSE(q.fetchError().isEmpty());
    // The rows before the bad one that the engine had handed over stay.
    EXPECT_GE(q.recordCount(), 100);
    EXPECT_LT(q.recordCount(), 5500);
    EXPECT_EQ(q.value(99, 1).toString(), "20261224");
}

}  // namespace

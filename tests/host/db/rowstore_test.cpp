// The row store under the query component: every value comes back as read,
// whatever its size; the rows take little more than their values; sorting the
// held rows gives what the same statement with ORDER BY reads.
#include "host/db/RowStore.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <limits>

#include "Fixture.h"
#include "host/db/TKWQuery.h"

using namespace otc::db;

namespace {

TEST(RowStore, EveryValueComesBackAsStoredAcrossBlocks) {
    const qint64 integers[] = {0,
                               1,
                               -1,
                               127,
                               128,
                               -128,
                               -129,
                               32767,
                               65536,
                               20261231,
                               -2147483649LL,
                               std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min()};
    const std::string longText(300 * 1024, 'x');  // longer than a block: a row of its own
    const std::string texts[] = {"", "a", "合约", std::string(30, 'b'), std::string(31, 'c'), longText};
    RowStore store;
    store.columns({"i", "d", "t", "b", "n"});
    int row = 0;
    for (int round = 0; round < 400; ++round) {  // enough rows to fill several blocks
        for (const qint64 i : integers) {
            for (const std::string& t : texts) {
                if (round > 0 && t.size() > 1000) continue;
                store.integer(i);
                store.real(double(i) / 3);
                store.text(t.data(), qsizetype(t.size()));
                store.blob("\0\1", 2);
                store.null();
                store.endRow();
                ++row;
            }
        }
    }
    store.finish();
    ASSERT_EQ(store.rowCount(), row);
    int r = 0;
    for (int round = 0; round < 400; ++round) {
        for (const qint64 i : integers) {
            for (const std::string& t : texts) {
                if (round > 0 && t.size() > 1000) continue;
                ASSERT_EQ(store.type(r, 0), RowStore::Integer);
                ASSERT_EQ(store.integer(r, 0), i) << r;
                ASSERT_EQ(store.real(r, 1), double(i) / 3);
                ASSERT_EQ(store.cell(r, 2).bytes, t) << r;
                ASSERT_EQ(store.value(r, 3).toByteArray(), QByteArray("\0\1", 2));
                ASSERT_TRUE(store.isNull(r, 4));
                ++r;
            }
        }
    }
    EXPECT_EQ(store.value(0, 2).toString(), QString());
    EXPECT_EQ(store.value(2, 2).toString(), QStringLiteral("合约"));
}

TEST(RowStore, RowsWithoutColumnsAndAnEmptyFill) {
    RowStore store;
    store.columns({});
    store.endRow();
    store.endRow();
    store.finish();
    EXPECT_EQ(store.rowCount(), 2);
    store.clear();
    store.columns({"a"});
    store.finish();
    EXPECT_EQ(store.rowCount(), 0);
    EXPECT_EQ(store.memoryBytes(), 0u);
}

TEST(RowStore, HoldsLittleMoreThanTheValues) {
    // A list-like row: numbers, codes, names and dates as texts.
    RowStore store;
    store.columns({"no", "code", "name", "amount", "date", "status"});
    size_t raw = 0;  // the values as the engine hands them over: 8 bytes a number, texts' bytes
    const int rows = 20000;
    for (int i = 0; i < rows; ++i) {
        const QByteArray code = QByteArray("OTC") + QByteArray::number(i).rightJustified(8, '0');
        const QByteArray name = QStringLiteral("场外期权合约%1").arg(i).toUtf8();
        store.integer(i);
        store.text(code.constData(), code.size());
        store.text(name.constData(), name.size());
        store.real(1000000.5 + i);
        store.text("2026-01-05", 10);
        store.text("1", 1);
        store.endRow();
        raw += 8 + size_t(code.size()) + size_t(name.size()) + 8 + 10 + 1;
    }
    store.finish();
    // Per row: one tag byte a cell, the values (integers in the bytes they need)
    // and 8 bytes in the row table.
    EXPECT_LE(store.memoryBytes(), raw + raw / 4);
    EXPECT_GE(store.memoryBytes(), raw / 2);
}

// A column of each kind the lists sort by, with the values that go wrong:
// NULLs, integers beside decimals, negative numbers, Chinese texts, upper and
// lower case, digits as texts, and ties (the id tells the read order).
class HeldRowSortTest : public ::testing::Test {
  protected:
    HeldRowSortTest() {
        fx.db->execute(
            "create table tsort (id integer, num numeric, txt varchar(40), mixed varchar(20), "
            "code varchar(10), name varchar(60))");
        const char* rows[] = {
            "1, 2, '中国', '10', 'b', '场外期权合约10'",
            "2, null, '合约', '9', 'a', '场外期权合约9'",
            "3, 2.5, 'Zeta', null, 'b', '场外期权合约100000000009'",
            "4, -1, 'alpha', '10', null, null",
            "5, 2, null, 'x', 'a', '场外期权合约100000000001'",
            "6, 1e15, '基金', '09', 'b', '场外期权合约9'",
            "7, -0.25, '中国人', '10', 'a', '场外期权合约1000000000'",
            "8, null, 'Alpha', '9', 'c', '场外期权合约'",
            "9, 2, '合约', null, 'b', '场外期权合约2'",
            "10, 3, '中', '', 'a', '场外期权合约100000000009'",
            "11, 9007199254740993, 'é', 'X', 'a', '场外期权合约91'",
        };
        for (const char* r : rows) fx.db->execute(QStringLiteral("insert into tsort values (%1)").arg(r));
        q.setConnection(fx.db);
    }

    // The column's values and the ids, in the order the rows stand.
    static QStringList shown(const TKWQuery& query, int column) {
        QStringList out;
        for (int r = 0; r < query.recordCount(); ++r)
            out << (query.isNull(r, column) ? QStringLiteral("<null>") : query.text(r, column)) + "#" +
                       query.text(r, 0);
        return out;
    }

    otc::db::testing::Fixture fx;
    TKWQuery q;
};

TEST_F(HeldRowSortTest, SortedRowsAreWhatTheOrderByReadsAndTiesKeepTheReadOrder) {
    const char* const base = "select id, num, txt, mixed, code, name from tsort";
    // name: texts that share a long beginning and differ before and after the next eight bytes.
    for (const char* column : {"num", "txt", "mixed", "code", "name"}) {
        for (const bool descending : {false, true}) {
            SCOPED_TRACE(std::string(column) + (descending ? " desc" : ""));
            // The ids in the re-query break ties the same way as the read order does.
            TKWQuery requery;
            requery.setConnection(fx.db);
            requery.setSql(
                QStringLiteral("%1 order by %2%3, id").arg(base, column, descending ? " desc" : ""));
            requery.open();

            q.close();
            q.setSql(QStringLiteral("%1 order by id").arg(base));
            q.open();
            const int field = q.fieldIndex(column);
            ASSERT_TRUE(q.sortRows(field, descending));
            EXPECT_EQ(shown(q, field), shown(requery, field));
            // Sorting again from another order gives the same list.
            ASSERT_TRUE(q.sortRows(field, !descending));
            ASSERT_TRUE(q.sortRows(field, descending));
            EXPECT_EQ(shown(q, field), shown(requery, field));
        }
    }
}

TEST_F(HeldRowSortTest, TheCurrentRecordStaysCurrentAndTheGridHearsOfIt) {
    q.setSql("select id, num from tsort order by id");
    q.open();
    q.setCurrentRow(5);  // id 6, the largest number
    QSignalSpy reordered(&q, &TKWQuery::reordered);
    ASSERT_TRUE(q.sortRows(1, true, "select id, num from tsort order by num desc"));
    EXPECT_EQ(reordered.count(), 1);
    EXPECT_EQ(q.fieldByName("id").asInteger(), 6);
    EXPECT_EQ(q.currentRow(), 3);  // after the two NULLs and the larger 9007199254740993
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.sql(), "select id, num from tsort order by num desc");
    EXPECT_FALSE(q.sortRows(7, false));  // no such column
    q.close();
    EXPECT_FALSE(q.sortRows(1, false));
}

}  // namespace

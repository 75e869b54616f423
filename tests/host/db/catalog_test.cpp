// The column catalog of a connection: read from the engine's own catalog,
// read again after DDL (also DDL a rollback undoes), and what the translation
// makes of it. Runs on the engine under test.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "common/PgTestServer.h"
#include "host/db/Connection.h"
#include "host/db/SchemaCatalog.h"
#include "host/db/SqliteConnection.h"
#include "host/schema/Schema.h"
#include "module/contracts/ContractStatements.h"

using namespace otc::db;

namespace {

class CatalogTest : public ::testing::Test {
  protected:
    void SetUp() override { db = otc::test::openEmptyTestDatabase(dir.path()); }

    const CatalogColumn* column(const QString& table, const QString& name) {
        const auto catalog = db->catalog();
        if (!catalog) return nullptr;
        const CatalogTable* t = catalog->table(table);
        return t ? t->column(name) : nullptr;
    }

    // Rows as "a|b" joined by ";", NULL as "~".
    QString rows(const QString& sql) {
        QStringList out;
        for (const auto& row : db->query(sql).rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("~") : v.toString());
            out << cells.join(u'|');
        }
        return out.join(u';');
    }

    QTemporaryDir dir;
    std::shared_ptr<Connection> db;
};

TEST_F(CatalogTest, ReadsTablesAndViewsAndFollowsDdl) {
    db->execute(QStringLiteral(
        "create table tcat (k integer not null, vc_name varchar(20), d_at text, en_amount numeric(16,2), "
        "primary key (k))"));
    db->execute(QStringLiteral("create view vcat as select k, vc_name from tcat"));
    ASSERT_NE(column("tcat", "k"), nullptr);
    EXPECT_EQ(column("TCAT", "K")->kind, ColumnKind::Number);
    EXPECT_TRUE(column("tcat", "k")->notNull);
    EXPECT_EQ(column("tcat", "vc_name")->kind, ColumnKind::Text);
    EXPECT_FALSE(column("tcat", "vc_name")->notNull);
    EXPECT_EQ(column("tcat", "d_at")->kind, ColumnKind::Date);  // the schema's date-times are texts
    EXPECT_EQ(column("tcat", "en_amount")->kind, ColumnKind::Number);
    ASSERT_NE(db->catalog()->table(QStringLiteral("vcat")), nullptr);
    EXPECT_TRUE(db->catalog()->table(QStringLiteral("vcat"))->view);

    db->execute(QStringLiteral("alter table tcat add column l_extra integer"));
    EXPECT_NE(column("tcat", "l_extra"), nullptr);
    db->execute(QStringLiteral("drop view vcat"));
    EXPECT_EQ(db->catalog()->table(QStringLiteral("vcat")), nullptr);

    // DDL that a rollback undoes leaves the catalog as well.
    db->begin();
    db->execute(QStringLiteral("create table tgone (x integer)"));
    EXPECT_NE(db->catalog()->table(QStringLiteral("tgone")), nullptr);
    db->rollback();
    EXPECT_EQ(db->catalog()->table(QStringLiteral("tgone")), nullptr);

    // A failing batch with DDL in it leaves nothing, in the catalog too.
    EXPECT_THROW(
        db->execute(QStringLiteral("create table tgone (x integer); insert into nowhere values (1);")),
        DbError);
    EXPECT_EQ(db->catalog()->table(QStringLiteral("tgone")), nullptr);
}

// Whether an engine's text places NULLs itself: a NULLS clause, or a sort key
// of its own ahead of the column ("(k IS NULL) DESC, k DESC").
bool placesNulls(const QString& engineSql) {
    return engineSql.contains(QLatin1String("NULLS")) || engineSql.contains(QLatin1String("IS NULL)"));
}

TEST_F(CatalogTest, TranslationsMadeForAnOldCatalogAreNotReused) {
    const QString sql = QStringLiteral("select k from tord order by k desc");
    db->execute(QStringLiteral("create table tord (k integer)"));
    EXPECT_TRUE(placesNulls(db->translate(sql))) << db->translate(sql).toStdString();
    db->execute(QStringLiteral("drop table tord"));
    db->execute(QStringLiteral("create table tord (k integer not null)"));
    EXPECT_FALSE(placesNulls(db->translate(sql))) << db->translate(sql).toStdString();
}

// NULL sorts as the largest value, as the dialect sorts it; the clause is left
// out only where the column can hold no NULL in the block's rows.
TEST_F(CatalogTest, OrderByKeepsTheDialectsNullPlacementAndDropsItOnlyWhereNoNullCanCome) {
    db->execute(QStringLiteral(
        "create table tord (k integer not null, n integer);"
        "create table tchild (c integer not null, p integer);"
        "insert into tord values (1, null); insert into tord values (2, 5); insert into tord values (3, 1);"
        "insert into tchild values (10, 2); insert into tchild values (11, 3);"));
    struct Case {
        const char* sql;
        const char* rows;
        bool nullsClause;  // whether the engine's text still places NULLs
    };
    const Case cases[] = {
        {"select k from tord order by k desc", "3;2;1", false},
        {"select k from tord t order by t.k", "1;2;3", false},
        {"select n from tord order by n desc", "~;5;1", true},
        {"select n from tord order by n", "1;5;~", true},
        // A NOT NULL column of an outer-joined table is NULL where no row matched.
        {"select a.k, b.c from tord a, tchild b where a.k = b.p(+) order by b.c desc", "1|~;3|11;2|10", true},
        {"select b.c from tord a left join tchild b on b.p = a.k order by b.c", "10;11;~", true},
        // A select item's name is what the ORDER BY names, not the column.
        {"select n k from tord order by k desc", "~;5;1", true},
        {"select n from tord union all select c from tchild order by 1 desc", "~;11;10;5;1", true},
        {"select k from (select n k from tord) order by k desc", "~;5;1", true},
        // A subquery's columns are its tables' own.
        {"select x.k from (select * from tord) x order by x.k desc", "3;2;1", false},
        {"select x.c from (select b.c from tord a, tchild b where a.k = b.p(+)) x order by x.c desc",
         "~;11;10", true},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(rows(sql).toStdString(), c.rows) << c.sql;
        EXPECT_EQ(placesNulls(db->translate(sql)), c.nullsClause)
            << c.sql << "\n  " << db->translate(sql).toStdString();
    }
}

// Statements whose meaning depends on the columns' types, with the dialect's
// documented answer: rows as "a|b" joined by ";", or the start of its error.
class TypedColumnsTest : public CatalogTest {
  protected:
    // Made in an embedded file; on the server a copy of it made as the
    // server's schema is made (with the dialect's functions).
    void SetUp() override {
        const QString file = dir.filePath(QStringLiteral("typed.db"));
        openSqlite(file)->execute(QStringLiteral(
            "create table tcv (k integer not null, vc_text varchar(20), l_num integer, d_at text);"
            "insert into tcv values (1, '10', 10, '2026-01-31 10:00:00');"
            "insert into tcv values (2, ' 5', 5, null);"
            "insert into tcv values (3, null, null, null);"
            "insert into tcv values (4, 'x', 4, null);"
            "create table tcw (k integer, vc_other varchar(20), l_ref integer);"
            "insert into tcw values (1, 'a', 5);"
            "insert into tcw values (2, 'b', 9);"));
        db = otc::test::openTestCopyOf(file);
    }

    QString answer(const QString& sql) {
        try {
            return rows(sql);
        } catch (const DbError& e) {
            return e.message();
        }
    }

    struct Case {
        const char* sql;
        const char* expected;
    };
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const QString got = answer(QString::fromUtf8(c.sql));
            if (QByteArray(c.expected).startsWith("ORA-"))
                EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.expected)))
                    << c.sql << "\n  got: " << got.toStdString();
            else
                EXPECT_EQ(got.toStdString(), c.expected)
                    << c.sql << "\n  " << db->translate(c.sql).toStdString();
        }
    }
};

// The text converts to a number (rows 1 to 3 hold numbers or NULL; row 4's 'x' is none).
TEST_F(TypedColumnsTest, TextColumnComparedWithANumberComparesAsNumbers) {
    check({
        {"select k from tcv where k < 4 and vc_text = 5", "2"},
        {"select k from tcv where k < 4 and 9 < vc_text", "1"},
        {"select k from tcv where k < 4 and vc_text between 2 and 6", "2"},
        {"select k from tcv where k < 4 and vc_text not between 2 and 6", "1"},
        {"select k from tcv where k < 4 and vc_text in (10, 5) order by k", "1;2"},
        {"select k from tcv where k < 4 and vc_text not in (10) order by k", "2"},
        {"select k from tcv where k < 4 and vc_text > any (6, 20)", "1"},
        {"select k from tcv where k < 4 and vc_text < all (6, 20)", "2"},
        // Each value of a list compares as its own type: '10' as a text.
        {"select k from tcv where k < 4 and vc_text in (5, '10') order by k", "1;2"},
        {"select a.k from tcv a, tcw b where a.k < 4 and a.vc_text = b.l_ref", "2"},
        {"select b.k from tcw b where exists (select 1 from tcv a where a.k < 4 and a.vc_text = b.l_ref)",
         "1"},
        {"select k from tcv where k < 4 and (vc_text = 10 or k = 3) order by k", "1;3"},
        {"select k from tcv where k < 3 and vc_text = 10 union select k from tcw where vc_other = 'b'",
         "1;2"},
        {"select x.k from (select k, vc_text from tcv) x where x.k < 4 and x.vc_text = 5", "2"},
        {"select k from (select k, to_char(l_num) s from tcv) where k < 4 and s = 10", "1"},
        // A text compared with a text stays a text comparison.
        {"select k from tcv where vc_text = '10'", "1"},
        {"select k from tcv where vc_text = 5", "ORA-01722"},
        // A quoted literal compared with a number column converts as well.
        {"select k from tcv where l_num in ('4', '10') order by k", "1;4"},
        {"select k from tcv where l_num = 'abc'", "ORA-01722"},
    });
    db->execute(QStringLiteral("update tcv set vc_text = 7 where k < 4 and vc_text = 5"));
    EXPECT_EQ(rows(QStringLiteral("select vc_text from tcv where k = 2")), QStringLiteral("7"));
}

TEST_F(TypedColumnsTest, TextInArithmeticIsANumberAndNeverADate) {
    check({
        {"select vc_text + 1 from tcv where k = 1", "11"},
        {"select nvl(vc_text, '0') * 2 from tcv where k = 3", "0"},
        {"select 'n' || vc_text * 2 from tcv where k = 1", "n20"},
        {"select vc_text + 1 from tcv where k = 4", "ORA-01722"},
        {"select -vc_text from tcv where k = 4", "ORA-01722"},
        // Texts that look like dates are texts all the same.
        {"select '2026-01-31 10:00:00' + 1 from dual", "ORA-01722"},
        {"select substr(d_at, 1, 10) - 1 from tcv where k = 1", "ORA-01722"},
        {"select '2026-01-31' || ' 10:00:00' + 1 from dual", "ORA-01722"},
        {"select '1' || '2' + 1 || 'x' from dual", "13x"},
        // A date stays a date: the clock, a conversion.
        {"select to_char(to_date('2026-01-31', 'YYYY-MM-DD') - 1, 'YYYY-MM-DD') from dual", "2026-01-30"},
        {"select add_months(to_date('2026-01-31', 'YYYY-MM-DD'), 1) - to_date('2026-01-31', 'YYYY-MM-DD') "
         "from dual",
         "28"},
    });
    // The schema keeps date-times as texts in d_ columns; the server engine
    // takes no text for a date in its arithmetic and says so.
    if (otc::test::onServer()) return;
    check({
        {"select to_char(d_at + 1, 'YYYY-MM-DD HH24:MI') from tcv where k = 1", "2026-02-01 10:00"},
        {"select count(*) from tcv where d_at > sysdate - 100000", "1"},
    });
}

// An expression's value has the type Oracle gives it: CASE its first result
// that is not NULL, decode its first result (a text when that is NULL), nvl
// and coalesce their first value, nvl2 its second, a scalar subquery its
// select item's, a subquery's column its expression's.
TEST_F(TypedColumnsTest, ExpressionsTakeTheTypeOfTheirValue) {
    check({
        // A text out of them is a number in arithmetic, never a date.
        {"select case when k = 1 then '2026-01-31 10:00:00' end + 1 from tcv where k = 1", "ORA-01722"},
        {"select decode(k, 1, '2026-01-31 10:00:00') + 1 from tcv where k = 1", "ORA-01722"},
        {"select decode(k, 2, null, '2026-01-31 10:00:00') + 1 from tcv where k = 1", "ORA-01722"},
        {"select nvl2(vc_text, '2026-01-31 10:00:00', null) + 1 from tcv where k = 1", "ORA-01722"},
        {"select coalesce(null, '2026-01-31 10:00:00') + 1 from dual", "ORA-01722"},
        {"select (select '2026-01-31 10:00:00' from dual) + 1 from dual", "ORA-01722"},
        {"select v + 1 from (select case when k = 1 then '2026-01-31 10:00:00' end v from tcv where k = 1)",
         "ORA-01722"},
        {"select decode(k, 1, vc_text, '0') * 2 from tcv where k = 1", "20"},
        {"select case when k = 2 then vc_text else '1' end + 1 from tcv where k < 3 order by k", "2;6"},
        // A text out of them compared with a number compares as numbers (' 5' is 5).
        {"select k from (select k, nvl(vc_text, '0') v from tcv) where k < 4 and v = 5", "2"},
        {"select k from tcv where k < 4 and case when k > 0 then vc_text end = 5", "2"},
        {"select k from tcv where k < 4 and case when k > 0 then vc_text end between 4 and 6", "2"},
        {"select k from tcv where k < 4 and decode(k, 0, 'a', vc_text) = 5", "2"},
        {"select k from tcv where k < 4 and nvl(vc_text, '0') in (5, 7)", "2"},
        {"select k from tcv where k < 4 and (select b.vc_text from tcv b where b.k = tcv.k) = 5", "2"},
        {"select k from tcv where k < 4 and vc_text = nvl(l_num, 0) order by k", "1;2"},
        {"select k from tcv where nvl(l_num, 0) = 'abc'", "ORA-01722"},
        // decode gives each result in the type of its first.
        {"select decode(k, 1, 1, '05') from tcv where k = 2", "5"},
        {"select decode(k, 1, 1, 2, 'x', 3) from tcv where k = 2", "ORA-01722"},
        {"select k from tcv where k < 4 and decode(k, 1, 'a', k) > '10' order by k", "1;2;3"},
        // CASE refuses a number beside a text or a date among its results, as Oracle does.
        {"select case when k = 1 then 1 else 'x' end from tcv where k = 1", "ORA-00932"},
        {"select count(*) from tcv where case k when 1 then vc_text else 0 end = '10'", "ORA-00932"},
        {"select case when k = 1 then sysdate else k end from tcv where k = 1", "ORA-00932"},
        {"select case when k = 1 then to_char(k) when k = 2 then null else 'x' end from tcv where k = 1",
         "1"},
        // A number out of them stays a number; a text compared with a text stays a text comparison.
        {"select k from (select k, nvl(l_num, 0) v from tcv) where v = 5", "2"},
        {"select k from (select k, nvl(vc_text, '0') v from tcv) where v = ' 5'", "2"},
        // A date out of them stays a date.
        {"select to_char(case when k = 1 then to_date('2026-01-31', 'YYYY-MM-DD') end + 1, 'YYYY-MM-DD') "
         "from tcv where k = 1",
         "2026-02-01"},
    });
}

// A bind compared with a text column compares as what is bound: a text as a
// text (the statement is the one without binds, so a key lookup keeps its
// index), a number as numbers.
TEST_F(TypedColumnsTest, BindComparedWithATextColumnComparesAsTheBoundValue) {
    const QString sql = QStringLiteral("select k from tcv where k < 4 and vc_text = :p order by k");
    auto keys = [&](const QString& text, const QVariant& value) {
        try {
            QStringList out;
            for (const auto& row : db->query(text, {{QStringLiteral("p"), value}}).rows)
                out << row[0].toString();
            return out.join(u';');
        } catch (const DbError& e) {
            return e.message();
        }
    };
    EXPECT_EQ(keys(sql, QStringLiteral("5")), QString());
    EXPECT_EQ(keys(sql, QStringLiteral(" 5")), QStringLiteral("2"));
    EXPECT_EQ(keys(sql, 5), QStringLiteral("2"));
    EXPECT_EQ(keys(sql, 10.0), QStringLiteral("1"));
    EXPECT_EQ(keys(sql, QVariant()), QString());
    EXPECT_EQ(keys(QStringLiteral("select k from tcv where k < 4 and :p < nvl(vc_text, '0') order by k"), 6),
              QStringLiteral("1"));
    EXPECT_EQ(keys(QStringLiteral("select k from tcv where k < 4 and vc_text in (:p, '10') order by k"), 5),
              QStringLiteral("1;2"));
    EXPECT_EQ(keys(QStringLiteral("select k from tcv where k < 4 and vc_text in (:p, 7) order by k"),
                   QStringLiteral("10")),
              QStringLiteral("1"));
    EXPECT_EQ(keys(QStringLiteral("select k from tcv where k < 4 and vc_text between :p and 6"), 4),
              QStringLiteral("2"));
    EXPECT_TRUE(keys(QStringLiteral("select k from tcv where vc_text = :p"), 5).startsWith(u"ORA-01722"));
    // The same text with a text bound again: the text comparison, not the one made for the number.
    EXPECT_EQ(keys(sql, QStringLiteral("10")), QStringLiteral("1"));
    EXPECT_FALSE(db->translate(sql).contains(u"to_number", Qt::CaseInsensitive))
        << db->translate(sql).toStdString();
}

TEST_F(TypedColumnsTest, UnqualifiedOuterJoinColumnJoinsTheOneTableThatHasIt) {
    check({
        {"select a.k, vc_other from tcv a, tcw b where a.l_num = l_ref(+) order by a.k", "1|~;2|a;3|~;4|~"},
        {"select a.k, vc_other from tcv a, (select l_ref, vc_other from tcw) b where a.l_num = l_ref(+) "
         "order by a.k",
         "1|~;2|a;3|~;4|~"},
        {"select a.k from tcv a, tcw b where a.l_num = k(+)", "ORA-00918"},
        {"select a.k from tcv a, tcw b where a.l_num = l_nowhere(+)", "ORA-00904"},
    });
}

// The contract entry list's orders: by the contract number (a NOT NULL key
// column) and the page's default, the status with its NULLs last and then the
// newest contract. The engine walks an index in that order instead of sorting
// the list, so the first rows come at once.
TEST(CatalogPlanTest, ContractEntryListReadsInIndexOrderWithoutSorting) {
    if (otc::test::onServer()) GTEST_SKIP() << "the embedded engine's query plan";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    otc::schema::createDatabase(file, true);
    SqliteConnection db(file);
    for (const char* tail : {" order by a.L_CONTRACT_NO desc",
                             " and a.c_status in ('0','1','2','3','4','5','6','7','8','9')"
                             " order by a.c_status,a.l_contract_no desc"}) {
        const QString list =
            otc::contracts::contractEntryList(QStringLiteral("2,3,4,5"), QString::fromUtf8(tail));
        const QByteArray explain = "EXPLAIN QUERY PLAN " + db.translate(list).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), explain.constData(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db.handle());
        QStringList plan;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
        sqlite3_finalize(stmt);
        EXPECT_FALSE(plan.join(u'\n').contains(QLatin1String("TEMP B-TREE FOR")))
            << tail << "\n"
            << plan.join(u'\n').toStdString();
    }
}

}  // namespace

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

TEST_F(CatalogTest, TranslationsMadeForAnOldCatalogAreNotReused) {
    const QString sql = QStringLiteral("select k from tord order by k desc");
    db->execute(QStringLiteral("create table tord (k integer)"));
    EXPECT_TRUE(db->translate(sql).contains(QLatin1String("NULLS FIRST")))
        << db->translate(sql).toStdString();
    db->execute(QStringLiteral("drop table tord"));
    db->execute(QStringLiteral("create table tord (k integer not null)"));
    EXPECT_FALSE(db->translate(sql).contains(QLatin1String("NULLS"))) << db->translate(sql).toStdString();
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
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(rows(sql).toStdString(), c.rows) << c.sql;
        EXPECT_EQ(db->translate(sql).contains(QLatin1String("NULLS")), c.nullsClause)
            << c.sql << "\n  " << db->translate(sql).toStdString();
    }
}

// The contract entry list orders by the contract number, a NOT NULL key
// column: the engine walks the key's index backwards instead of sorting.
TEST(CatalogPlanTest, ContractEntryListReadsInKeyOrderWithoutSorting) {
    if (otc::test::onServer()) GTEST_SKIP() << "the embedded engine's query plan";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    otc::schema::createDatabase(file, true);
    SqliteConnection db(file);
    const QString list = otc::contracts::contractEntryList(QStringLiteral("2,3,4,5"),
                                                           QStringLiteral(" order by a.L_CONTRACT_NO desc"));
    const QByteArray explain = "EXPLAIN QUERY PLAN " + db.translate(list).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), explain.constData(), -1, &stmt, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.handle());
    QStringList plan;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3)));
    sqlite3_finalize(stmt);
    EXPECT_FALSE(plan.join(u'\n').contains(QLatin1String("TEMP B-TREE FOR ORDER BY")))
        << plan.join(u'\n').toStdString();
}

}  // namespace

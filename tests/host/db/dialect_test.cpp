// Statements held against the dialect's documented answers, grouped by form:
// each gives the documented rows, or the documented error. A statement the
// layer cannot answer as the dialect does must be refused, never answered
// differently.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "host/db/Connection.h"

using namespace otc::db;

namespace {

struct Case {
    const char* sql;
    const char* expected;  // rows as "a|b" joined by ";", NULL as "~"; or the start of an error "ORA-..."
};

class DialectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = openSqlite(dir.filePath(QStringLiteral("dialect.db")));
        db->execute(QStringLiteral(R"(
create table otc_sequence (name text primary key, value integer not null default 0, increment integer not null default 1);
insert into otc_sequence (name) values ('seqgeneral');
create table tnum (k integer, grp text, en_value real, vc_text text, d_at text);
insert into tnum values (1, 'a', 0.1, '10', '2026-01-31 10:00:00');
insert into tnum values (2, 'a', 0.1, 'x', '2026-02-28 00:00:00');
insert into tnum values (3, 'b', 0.1, null, '2026-03-01 23:59:59');
insert into tnum values (4, 'b', 0.1, '4', null);
insert into tnum values (5, 'c', 0.1, '5', null);
insert into tnum values (6, 'c', 0.1, '6', null);
insert into tnum values (7, 'c', 0.1, '7', null);
insert into tnum values (8, 'c', 0.1, '8', null);
insert into tnum values (9, 'c', 0.1, '9', null);
insert into tnum values (10, 'c', 0.1, '10', null);
create table tlog (n integer);
)"));
    }

    // The statement's rows in the expected form, or its error message.
    QString answer(const QString& sql) {
        try {
            const ResultSet rs = db->query(sql);
            QStringList rows;
            for (const auto& row : rs.rows) {
                QStringList cells;
                for (const QVariant& v : row) {
                    if (!v.isValid() || v.isNull())
                        cells << QStringLiteral("~");
                    else if (v.typeId() == QMetaType::Double)
                        cells << QString::number(v.toDouble(), 'g', 15);
                    else
                        cells << v.toString();
                }
                rows << cells.join(u'|');
            }
            return rows.join(u';');
        } catch (const DbError& e) {
            return e.message();
        }
    }

    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const QString got = answer(QString::fromUtf8(c.sql));
            const QString expected = QString::fromUtf8(c.expected);
            if (expected.startsWith(QLatin1String("ORA-")) || expected.startsWith(QLatin1String("PLS-")))
                EXPECT_TRUE(got.startsWith(expected)) << c.sql << "\n  got: " << got.toStdString();
            else
                EXPECT_EQ(got.toStdString(), c.expected) << c.sql;
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<Connection> db;
};

TEST_F(DialectTest, RownumLimitsTheRowsReadBeforeTheBlockWorksOnThem) {
    check({
        {"select count(*) from tnum where rownum <= 3", "3"},
        {"select count(*) from tnum where k > 2 and rownum < 3", "2"},
        {"select sum(k) from tnum where rownum <= 2", "3"},
        {"select grp, count(*) from tnum where rownum <= 3 group by grp order by grp", "a|2;b|1"},
        {"select distinct grp from tnum where rownum <= 2", "a"},
        {"select k from tnum where rownum <= 3 order by k desc", "3;2;1"},
        {"select k from tnum where rownum = 1", "1"},
        // Rownum counts only rows that passed: these let no row through.
        {"select k from tnum where rownum > 1", ""},
        {"select k from tnum where rownum = 2", ""},
        {"select count(*) from tnum where rownum > 5", "0"},
        {"select k from tnum where rownum between 2 and 4", ""},
        {"select k from tnum where rownum between 1 and 2", "1;2"},
        {"select count(*) from tnum where rownum >= 1", "10"},
        {"select count(*) from tnum where rownum <> 4", "3"},
        {"select k from tnum where rownum <= 0", ""},
        // Each branch of a compound query has its own rownum; the ORDER BY is the compound's.
        {"select k from tnum where rownum <= 2 union all select k from tnum where k > 8 and rownum <= 1 "
         "order by 1 desc",
         "9;2;1"},
        {"select k, rownum from tnum where rownum <= 2", "1|1;2|2"},
        {"select k from tnum where rownum <= 2 or k = 5", "ORA-03001"},
        {"select count(*) from tnum a, tnum b where a.k = b.k and rownum <= 2", "ORA-03001"},
    });
}

TEST_F(DialectTest, ConcatenationTakesWholeOperands) {
    check({
        {"select distinct (grp) || 'y' from tnum where k < 3", "ay"},
        {"select k from tnum where k = 1 and (grp) || 'z' = 'az'", "1"},
        {"select case when k = 1 then (grp) || '!' else (grp) || '?' end from tnum where k < 3", "a!;a?"},
        {"select (select grp from tnum where k = 3) || '-' || k from tnum where k = 1", "b-1"},
        {"select 'n' || 1 + 2 from dual", "ORA-01722"},  // ('n' || 1) + 2
        {"select 1 + 2 || 'a' from dual", "3a"},
        {"select 'a' || null || 'b' from dual", "ab"},
        {"select 'x' || 2 * 3 from dual", "x6"},
        {"select 'v' || 0.5 from dual", "v.5"},
    });
}

TEST_F(DialectTest, ErrorsTheDialectRaises) {
    check({
        {"select (select k from tnum where grp = 'a') from dual", "ORA-01427"},
        {"select k, (select vc_text from tnum b where b.grp = a.grp) from tnum a where k = 3", "ORA-01427"},
        {"select (select k from tnum where grp = 'z') from dual", "~"},
        {"select (select max(k) from tnum where grp = 'a') from dual", "2"},
        {"select count(*) from tnum where k = (select k from tnum where grp = 'b')", "ORA-01427"},
        {"select 1 / 0 from dual", "ORA-01476"},
        {"select k / (k - 1) from tnum where k = 1", "ORA-01476"},
        {"select mod(5, 0) from dual", "5"},
        {"select vc_text + 1 from tnum where k = 2", "ORA-01722"},
        {"select vc_text * 2 from tnum where k = 1", "20"},
        {"select to_number('1x') from dual", "ORA-01722"},
        {"select sum(vc_text) from tnum", "ORA-01722"},
        {"select seqgeneral.currval from dual", "ORA-08002"},
    });
}

TEST_F(DialectTest, CurrvalIsTheSessionsLastNextval) {
    EXPECT_EQ(answer("select seqgeneral.nextval from dual"), "1");
    db->execute(QStringLiteral("update otc_sequence set value = 50"));  // another session draws
    EXPECT_EQ(answer("select seqgeneral.currval from dual"), "1");
    EXPECT_EQ(answer("select seqgeneral.nextval, seqgeneral.currval from dual"), "51|51");
}

TEST_F(DialectTest, BlocksFailWhollyUnlessAHandlerKeepsTheRest) {
    // No handler, or a handler that raises: nothing stays.
    EXPECT_THROW(db->execute("begin insert into tlog values (1); insert into tlog values (1 / 0); end;"),
                 DbError);
    EXPECT_THROW(
        db->execute("begin insert into tlog values (2); insert into tlog values ((select k from tnum)); "
                    "commit; exception when others then rollback; raise; end;"),
        DbError);
    EXPECT_EQ(answer("select count(*) from tlog"), "0");
    // "when others then null": the statements before the failing one stay.
    EXPECT_EQ(db->execute("begin insert into tlog values (3); insert into tlog values ('x' + 1); "
                          "insert into tlog values (4); exception when others then null; end;"),
              0);
    EXPECT_EQ(answer("select n from tlog"), "3");
    // A handler that rolls back and records: only its own statement stays.
    db->execute(
        "begin insert into tlog values (5); insert into tlog values (1 / 0); "
        "exception when others then rollback; insert into tlog values (-1); end;");
    EXPECT_EQ(answer("select n from tlog order by n"), "-1;3");
    // What cannot run as the dialect runs it is refused before anything runs.
    EXPECT_THROW(db->execute("begin insert into tlog values (6); commit; insert into tlog values (7); end;"),
                 DbError);
    EXPECT_THROW(
        db->execute("begin insert into tlog values (6); exception when no_data_found then null; end;"),
        DbError);
    EXPECT_EQ(answer("select count(*) from tlog"), "2");
}

TEST_F(DialectTest, NumbersAreDecimals) {
    check({
        {"select 0.1 + 0.2 from dual", "0.3"},
        {"select 1 from dual where 0.1 + 0.2 = 0.3", "1"},
        {"select sum(en_value) from tnum", "1"},
        {"select count(*) from tnum having sum(en_value) = 1", "10"},
        {"select avg(en_value) from tnum", "0.1"},
        {"select 100 * 1.1 from dual", "110"},
        {"select 3 * 1.1 from dual", "3.3"},
        {"select 7 / 2 from dual", "3.5"},
        {"select round(2.675, 2), round(-2.5), round(1250, -2), round(1249, -2) from dual",
         "2.68|-3|1300|1200"},
        {"select trunc(2.78, 2), trunc(-2.789, 1), trunc(1299, -2), trunc(5.5) from dual",
         "2.78|-2.7|1200|5"},
        {"select mod(7.5, 2), mod(-7, 3), floor(-1.5), ceil(1.2), abs(-0.3), sign(-4) from dual",
         "1.5|-1|-2|2|0.3|-1"},
        {"select to_char(0.1 + 0.2), to_char(1234567890.123451) from dual", ".3|1234567890.123451"},
        // A quoted number beside a numeric expression converts to a number.
        {"select 1 from dual where 1 + 1 = '2'", "1"},
        {"select 1 from dual where '10' > 9 + 0", "1"},
        {"select 1 from dual where 1 + 1 = 'two'", "ORA-01722"},
        {"select sum(k) over (partition by grp) from tnum where k < 4 order by k", "3;3;3"},
    });
    db->execute("insert into tlog values (0.1 * 3)");
    EXPECT_EQ(answer("select count(*) from tlog where n = 0.3"), "1");
}

}  // namespace

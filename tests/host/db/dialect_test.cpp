// Statements held against the dialect's documented answers, grouped by form:
// each gives the documented rows, or the documented error. A statement the
// layer cannot answer as the dialect does must be refused, never answered
// differently.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>

#include "common/PgTestServer.h"
#include "host/db/Connection.h"

using namespace otc::db;

namespace {

// One statement and the single text its result must match, as DialectTest::check compares them. An
// expected text that starts with "ORA-" or "PLS-" is a prefix of the error message, so the wording
// after it is free; any other text must equal the whole answer. Row order therefore counts, and a
// query whose order matters needs its own ORDER BY or must rely on the order the rows were
// inserted.
struct Case {
    const char* sql;
    const char* expected;  // rows as "a|b" joined by ";", NULL as "~"; or the start of an error "ORA-..."
    // Set while the server engine cannot give the expected answer yet: the row
    // still runs there and is reported, and fails once it passes (drop the mark then).
    const char* notYetOnServer = nullptr;
};

// Gives each test its own seeded database, since gtest constructs a new fixture object for each
// TEST_F. That is why several tests can create tables with the same name, such as tb or tm, and
// why a test may leave rows behind. Within one test all statements share db, so their order
// matters.
class DialectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Built on the embedded engine; the server run gets a copy of it.
        const QString file = dir.filePath(QStringLiteral("dialect.db"));
        db = openSqlite(file);
        // The expected answers below are computed from these rows, so a changed row changes many
        // of them. Group a holds k 1 and 2, b holds 3 and 4, c holds 5 to 10. Ten times 0.1 must
        // sum to exactly 1, vc_text mixes numerals with one 'x' and one null to provoke conversion
        // errors, and only the first three rows have a date.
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
        // Gives up the handle on the seeding connection before the same file goes to the helper.
        // With the assignment alone, the helper would run while the old connection was still held,
        // because the right-hand side is evaluated before db lets go of its old value.
        db.reset();
        db = otc::test::openTestCopyOf(file);
    }

    // The statement's rows in the expected form, or its error message.
    QString answer(const QString& sql, const QVariantMap& params = {}) {
        // Rows and DbError messages both come back as text, so one comparison serves both outcomes
        // and a refused statement does not end the test. Only DbError is turned into text; any
        // other exception leaves this method and fails the test.
        try {
            const ResultSet rs = db->query(sql, params);
            QStringList rows;
            for (const auto& row : rs.rows) {
                QStringList cells;
                for (const QVariant& v : row) {
                    // NULL has to be tested first: an invalid variant would otherwise turn into an
                    // empty text and look like an empty string. Doubles are written with 15
                    // significant digits, so 14 / 31 gives 0.451612903225806 and a binary
                    // 0.30000000000000004 would show as 0.3. Tests that care about exact values
                    // must compare inside SQL as well.
                    if (!v.isValid() || v.isNull())
                        cells << QStringLiteral("~");
                    else if (v.typeId() == QMetaType::Double)
                        cells << QString::number(v.toDouble(), 'g', 15);
                    else
                        cells << v.toString();
                }
                rows << cells.join(u'|');
            }
            // A result without rows joins to an empty text, which is what the cases for "no row"
            // expect. One row with a single empty text cell would look the same, whereas a single
            // NULL gives "~".
            return rows.join(u';');
        } catch (const DbError& e) {
            return e.message();
        }
    }

    // Runs the cases in order on the same connection, without parameters. It uses EXPECT rather
    // than ASSERT, so one wrong answer does not hide the cases after it, and each failure carries
    // the SQL text because the line number here is the same for the whole table.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            const QString got = answer(QString::fromUtf8(c.sql));
            const QString expected = QString::fromUtf8(c.expected);
            const bool error =
                expected.startsWith(QLatin1String("ORA-")) || expected.startsWith(QLatin1String("PLS-"));
            // On the server a marked case turns the test round: it fails once the answer is right,
            // which forces the mark to be removed. On the embedded engine the mark has no effect
            // and the case is compared as usual.
            if (c.notYetOnServer && otc::test::onServer()) {
                const bool holds = error ? got.startsWith(expected) : got == expected;
                EXPECT_FALSE(holds) << c.sql << "\n  passes on the server now: drop its mark";
                // Printed directly, because gtest shows the text streamed into an expectation only
                // when it fails, and a marked case that still gives the wrong answer passes.
                std::printf("[ not yet on the server ] %s (%s)\n  got: %s\n", c.sql, c.notYetOnServer,
                            got.toUtf8().constData());
                continue;
            }
            if (error)
                EXPECT_TRUE(got.startsWith(expected)) << c.sql << "\n  got: " << got.toStdString();
            else
                EXPECT_EQ(got.toStdString(), c.expected) << c.sql;
        }
    }

    // Declared before db so that it is destroyed after it: members go in reverse order, and
    // QTemporaryDir deletes its directory with the database file when it is destroyed. Swapping
    // the two would delete the file while the fixture still held its connection.
    QTemporaryDir dir;
    std::shared_ptr<Connection> db;
};

// A row gets its number as it passes the WHERE clause, before grouping, DISTINCT, aggregates and
// ORDER BY see it. With rownum <= 3 the rows read are k 1, 2 and 3, with groups a, a and b, hence
// "a|2;b|1"; limiting the grouped result instead would count the whole table. The cases without a
// sorting clause rely on rows being read in the order inserted.
TEST_F(DialectTest, RownumLimitsTheRowsReadBeforeTheBlockWorksOnThem) {
    // A refused row does not use up its number. With rownum <> 4 three rows pass, the next
    // candidate would be number 4 and fails, and so does each one after it, which gives 3 and not
    // 9. Bounds need not be whole: 1 + 1.5 admits numbers 1 and 2. A null bound is never met. A
    // condition joined by OR, or a bound such as k that changes from row to row, is refused with
    // ORA-03001.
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
        {"select k from tnum where rownum <= 2 or 1 = 1", "ORA-03001"},
        {"select k from tnum where rownum <= k", "ORA-03001"},
        // A bound that is an expression of constants.
        {"select count(*) from tnum where rownum <= 2 + 1", "3"},
        {"select k from tnum where rownum < 1 + 1.5", "1;2"},
        {"select count(*) from tnum where rownum <= to_number('4') and rownum < 10", "4"},
        {"select count(*) from tnum where rownum > 1 - 1", "10"},
        {"select count(*) from tnum where rownum <= null", "0"},
    });
}

// The limit must apply to joined rows, not to the rows of one table before the join. In tnum
// joined to tb only k 1 and 3 have a partner, so rownum <= 5 still yields both; cutting off either
// table first could lose a match.
TEST_F(DialectTest, RownumOverAJoinLimitsTheJoinedRowsFirst) {
    db->execute("create table tb (bk integer, bv text)");
    db->execute("insert into tb values (1, 'one')");
    db->execute("insert into tb values (3, 'three')");
    db->execute("create view vnum as select * from tnum");
    // Worked counts: the self-join limited to 4 rows sums b.en_value to 4 times 0.1, so 0.4. The
    // join without a condition has 100 pairs, of which rownum < 6 keeps 5. In the outer join with
    // a.k < 3 the rows are 1 and 2, but only 1 has a tb row, so count(*) is 2 and count(b.bv) is
    // 1. The case with :n gets no parameter from check and so must report the unbound variable.
    check({
        {"select count(*) from tnum a, tnum b where a.k = b.k and rownum <= 3", "3"},
        {"select count(*), count(distinct a.k), sum(b.en_value) from tnum a, tnum b where a.k = b.k and "
         "rownum <= 4",
         "4|4|0.4"},
        {"select count(*) from tnum a, tnum b where rownum < 6", "5"},
        {"select count(*) from (select distinct a.grp, b.k from tnum a, tnum b where a.k = b.k and rownum <= "
         "4)",
         "4"},
        {"select count(*) from (select a.k from tnum a, tnum b where a.k = b.k and rownum <= 3 order by a.k "
         "desc)",
         "3"},
        {"select a.k, b.bv from tnum a, tb b where a.k = b.bk and rownum <= 5 order by a.k desc",
         "3|three;1|one"},
        {"select a.grp, count(*) from tnum a, tb b where a.k = b.bk and rownum <= 5 group by a.grp order by "
         "1",
         "a|1;b|1"},
        {"select distinct * from tb x, tb y where x.bk = y.bk and rownum <= 5 order by 1",
         "1|one|1|one;3|three|3|three"},
        // Outer joins: a row without its match stays, with NULLs.
        {"select count(*), count(b.bv) from tnum a, tb b where a.k = b.bk(+) and a.k < 3 and rownum <= 5",
         "2|1"},
        {"select count(*) from tnum a, tb b where a.k = b.bk(+) and rownum <= 3", "3"},
        {"select count(*), count(b.bv) from tnum a left join tb b on a.k = b.bk where a.k < 4 and rownum <= "
         "9",
         "3|2"},
        {"select count(*) from tnum a join tnum b on a.k = b.k join tb c on c.bk = b.k where rownum <= 1",
         "1"},
        {"select count(*) from tnum a, tnum b where a.k = b.k and rownum <= :n", "ORA-01008"},
        // What has no row of a table to join back is refused.
        {"select count(*) from tnum a, (select k from tnum) b where a.k = b.k and rownum <= 3", "ORA-03001"},
        {"select count(*) from tnum a join tnum b using (k) where rownum <= 3", "ORA-03001"},
        {"with w as (select k from tnum) select count(*) from tnum a, w where a.k = w.k and rownum <= 3",
         "ORA-03001"},
    });
    // A view's rows have no identity: refused (by the engine's own message on the server).
    EXPECT_THROW(db->query("select count(*) from tnum a, vnum b where a.k = b.k and rownum <= 3"), DbError);
}

// The limit is known only when the statement runs, so the type and value of the parameter decide
// the answer: the text "4" converts to a number, "four" raises ORA-01722, and null lets no row
// through. Fractions count too: both <= 2.5 and < 2.5 admit two rows.
TEST_F(DialectTest, RownumBoundByAParameter) {
    // Same idea as Case, with the values to bind. The map's keys are the parameter names without
    // the colon.
    struct BindCase {
        const char* sql;
        QVariantMap params;
        const char* expected;
    };
    // Each operator has to keep the rule that a refused row uses up no number. "<> 4" stops after
    // 3 rows, but "<> 4.5" equals no row number and lets all 10 through. "between 2 and 6" gives
    // 0, since the first candidate is number 1 and never passes. In the last case one :n serves
    // both branches: with 1 the first yields 9 and the second yields 1, sorted to "1;9".
    const std::vector<BindCase> cases = {
        {"select count(*) from tnum where rownum <= :n", {{"n", 3}}, "3"},
        {"select count(*) from tnum where rownum <= :n", {{"n", 2.5}}, "2"},
        {"select count(*) from tnum where rownum <= :n", {{"n", "4"}}, "4"},
        {"select count(*) from tnum where rownum <= :n", {{"n", "four"}}, "ORA-01722"},
        {"select count(*) from tnum where rownum <= :n", {{"n", -1}}, "0"},
        {"select count(*) from tnum where rownum <= :n", {{"n", QVariant()}}, "0"},
        {"select count(*) from tnum where rownum < :n", {{"n", 2.5}}, "2"},
        {"select count(*) from tnum where rownum < :n", {{"n", 1}}, "0"},
        {"select count(*) from tnum where :n >= rownum", {{"n", 4}}, "4"},
        {"select count(*) from tnum where rownum = :n", {{"n", 1}}, "1"},
        {"select count(*) from tnum where rownum = :n", {{"n", 2}}, "0"},
        {"select count(*) from tnum where rownum > :n", {{"n", 0}}, "10"},
        {"select count(*) from tnum where rownum > :n", {{"n", 1}}, "0"},
        {"select count(*) from tnum where rownum >= :n", {{"n", 1}}, "10"},
        {"select count(*) from tnum where rownum <> :n", {{"n", 4}}, "3"},
        {"select count(*) from tnum where rownum <> :n", {{"n", 4.5}}, "10"},
        {"select count(*) from tnum where rownum between :a and :b", {{"a", 1}, {"b", 6}}, "6"},
        {"select count(*) from tnum where rownum between :a and :b", {{"a", 2}, {"b", 6}}, "0"},
        {"select count(*) from tnum where rownum <= :n and rownum <= 2", {{"n", 5}}, "2"},
        {"select count(*) from tnum where rownum <= :n and rownum < :m", {{"n", 5}, {"m", 4}}, "3"},
        {"select k from tnum where rownum <= :n", {{"n", 2}}, "1;2"},
        {"select count(*) from tnum a, tnum b where a.k = b.k and rownum <= :n", {{"n", 4}}, "4"},
        {"select k from tnum where k > 8 and rownum <= :n union all select k from tnum where rownum <= :n "
         "order by 1",
         {{"n", 1}},
         "1;9"},
    };
    // A loop of its own, because check cannot pass parameters. Only "ORA-" is recognised as an
    // error here, so a case that expects a "PLS-" error would be compared as a whole message.
    for (const BindCase& c : cases) {
        const QString got = answer(QString::fromUtf8(c.sql), c.params);
        if (QByteArray(c.expected).startsWith("ORA-"))
            EXPECT_TRUE(got.startsWith(QLatin1String(c.expected)))
                << c.sql << "\n  got: " << got.toStdString();
        else
            EXPECT_EQ(got.toStdString(), c.expected) << c.sql;
    }
}

// "||" and "+" have the same rank and are read from left to right, while "*" binds tighter. So 1 +
// 2 || 'a' is 3a, 'x' || 2 * 3 is x6, and 'n' || 1 + 2 tries to add 2 to the text n1. A bracketed
// operand must be taken together with what follows it: in distinct (grp) || 'y' the brackets do
// not end the expression. Null adds nothing, and 0.5 turns into text as ".5".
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

// These are statements a more lenient engine could answer with a value, such as the first row of a
// subquery, null for a division by zero, or 0 for a text that is no number. Each must raise the
// dialect's error instead, while the neighbouring legal cases must still give a value.
TEST_F(DialectTest, ErrorsTheDialectRaises) {
    // A scalar subquery gives null for no row and an error for more than one: grp 'a' has two
    // rows, and 'z' has none. The value mod(5, 0) is the dividend, not an error. sum(vc_text)
    // fails because of the 'x' in row 2. The currval case needs a session that has not yet drawn a
    // value, so no nextval may come before it in this test.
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
        {"select -vc_text from tnum where k = 2", "ORA-01722"},
        {"select -vc_text, - -k, 3 * -k, -(k + 1) from tnum where k = 1", "-10|1|-3|-2"},
        {"select to_number('1x') from dual", "ORA-01722"},
        {"select sum(vc_text) from tnum", "ORA-01722"},
        {"select seqgeneral.currval from dual", "ORA-08002"},
        // Inside a case expression too.
        {"select case when k = 1 then 1 / 0 end from tnum where k = 1", "ORA-01476"},
        {"select case when k > 0 then case k when 2 then vc_text * 1 end end from tnum where k = 2",
         "ORA-01722"},
        // Outside a function's range.
        {"select sqrt(-4) from dual", "ORA-01428"},
        {"select ln(0) from dual", "ORA-01428"},
        {"select log(1, 5) from dual", "ORA-01428"},
        {"select power(-8, 0.5) from dual", "ORA-01428"},
        {"select power(10, 400) from dual", "ORA-01426"},
    });
}

// The sequence starts from a stored 0 with increment 1. This session draws 1, the other one draws
// 2, 3 and 4, and currval here must still be 1: reading the stored value back would give 4. The
// next draw is 5, and currval in the same select must already see it.
TEST_F(DialectTest, CurrvalIsTheSessionsLastNextval) {
    EXPECT_EQ(answer("select seqgeneral.nextval from dual"), "1");
    // Another session draws: ours keeps its own value.
    const auto other = openDatabase(db->path());
    // The second connection opens the database that db uses, so both draw from one stored
    // sequence. Opening another copy would leave the stored value untouched and prove nothing.
    for (int i = 0; i < 3; ++i) other->query(QStringLiteral("select seqgeneral.nextval from dual"));
    EXPECT_EQ(answer("select seqgeneral.currval from dual"), "1");
    EXPECT_EQ(answer("select seqgeneral.nextval, seqgeneral.currval from dual"), "5|5");
}

TEST_F(DialectTest, BlocksFailWhollyUnlessAHandlerKeepsTheRest) {
    // No handler, or a handler that raises: nothing stays.
    EXPECT_THROW(db->execute("begin insert into tlog values (1); insert into tlog values (1 / 0); end;"),
                 DbError);
    // The subquery returns ten rows where one value is needed, so the block fails before its
    // commit. The handler rolls back and raises the error again, so the caller must still see a
    // DbError.
    EXPECT_THROW(
        db->execute("begin insert into tlog values (2); insert into tlog values ((select k from tnum)); "
                    "commit; exception when others then rollback; raise; end;"),
        DbError);
    // Covers both blocks above: neither the 1 nor the 2 may remain, although each was inserted
    // before the statement that failed.
    EXPECT_EQ(answer("select count(*) from tlog"), "0");
    // "when others then null": the statements before the failing one stay.
    EXPECT_EQ(db->execute("begin insert into tlog values (3); insert into tlog values ('x' + 1); "
                          "insert into tlog values (4); exception when others then null; end;"),
              0);
    // 'x' + 1 fails after 3 was inserted, and control goes to the handler without returning, so 4
    // is never inserted. Later checks build on this remaining 3.
    EXPECT_EQ(answer("select n from tlog"), "3");
    // A handler that rolls back and records: only its own statement stays.
    db->execute(
        "begin insert into tlog values (5); insert into tlog values (1 / 0); "
        "exception when others then rollback; insert into tlog values (-1); end;");
    // The rollback in the handler removes 5 but does not reach back into the earlier block, whose
    // 3 stays. The -1 inserted after the rollback is kept.
    EXPECT_EQ(answer("select n from tlog order by n"), "-1;3");
    // What cannot run as the dialect runs it is refused before anything runs.
    EXPECT_THROW(db->execute("begin insert into tlog values (6); commit; insert into tlog values (7); end;"),
                 DbError);
    // Still the two rows -1 and 3. The 6 is missing although a commit follows it in the text,
    // which shows that the block was refused as a whole and not stopped halfway.
    EXPECT_EQ(answer("select count(*) from tlog"), "2");
    // A merge that fails in its insert is undone wholly, its update too.
    db->execute("create table tmx (n integer primary key, v text not null)");
    db->execute("insert into tmx values (3, 'old')");
    // Source row 3 matches and is updated to 'new'; source row 9 has no match, and its insert
    // breaks the not null rule on v. The handler swallows the error, so what remains shows how far
    // the undo reached: the merge as one statement, but not the insert of 8 before it.
    db->execute(
        "begin insert into tlog values (8); merge into tmx t using (select 3 n from dual union all select 9 "
        "from dual) s on (t.n = s.n) when matched then update set t.v = 'new' when not matched then insert "
        "(n, v) values (s.n, null); exception when others then null; end;");
    EXPECT_EQ(answer("select n, v from tmx"), "3|old");
    EXPECT_EQ(answer("select count(*) from tlog where n = 8"), "1");
}

// A handler is chosen by the name of the exception, and catching one does not undo the block's
// earlier statements. Each handler here inserts its own negative number, so the rows in tlog tell
// which one ran.
TEST_F(DialectTest, BlockHandlersTakeTheExceptionsTheyName) {
    db->execute("create table tu (n integer primary key)");
    // The end of a block whose text stops right after "dup_val_on_index then ". Joined together,
    // the handlers insert -1 for dup_val_on_index, -2 for zero_divide and -3 for anything else, so
    // one division by zero and one bad number can show two different choices.
    const char* rest =
        "insert into tlog values (-1); when zero_divide then insert into tlog values (-2); "
        "when others then insert into tlog values (-3); end;";
    struct BlockCase {
        QString block;
        const char* expected;  // tlog afterwards, or the error raised (nothing kept)
    };
    // The rows are read back ordered by n, so the handler's negative number comes before the 1
    // inserted first: "-2;1" means that the 1 stayed and zero_divide was taken. The second insert
    // of 1 into tu breaks its primary key and raises dup_val_on_index. 'x' + 1 counts as
    // invalid_number, which one handler names together with zero_divide by "or".
    const std::vector<BlockCase> cases = {
        {"begin insert into tlog values (1); insert into tlog values (1 / 0); exception when zero_divide "
         "then "
         "insert into tlog values (-2); end;",
         "-2;1"},
        {"begin insert into tlog values (1); insert into tu values (1); insert into tu values (1); exception "
         "when dup_val_on_index then null; end;",
         "1"},
        // The first handler that names the error runs; OTHERS takes the rest.
        {QStringLiteral("begin insert into tlog values (1); insert into tlog values (1 / 0); exception when "
                        "dup_val_on_index then ") +
             rest,
         "-2;1"},
        {QStringLiteral(
             "begin insert into tlog values (1); insert into tlog values ('x' + 1); exception when "
             "dup_val_on_index then ") +
             rest,
         "-3;1"},
        {"begin insert into tlog values (1); insert into tlog values ('x' + 1); exception when zero_divide "
         "or "
         "invalid_number then insert into tlog values (-4); end;",
         "-4;1"},
        // An error no handler names undoes the block and is raised.
        {"begin insert into tlog values (1); insert into tlog values (1 / 0); exception when no_data_found "
         "then null; when dup_val_on_index then null; end;",
         "ORA-01476"},
        {"begin insert into tlog values (1); insert into tlog values (1 / 0); exception when zero_divide "
         "then "
         "raise; end;",
         "ORA-01476"},
        // Handlers that cannot be run as written are refused before anything runs.
        {"begin insert into tlog values (1); exception when my_error then null; end;", "ORA-03001"},
        {"begin insert into tlog values (1); exception when others then null; when zero_divide then null; "
         "end;",
         "PLS-00370"},
        {"begin insert into tlog values (1); exception when zero_divide then null; when zero_divide then "
         "null; end;",
         "PLS-00483"},
    };
    for (const BlockCase& c : cases) {
        // Blocks that finish normally leave their rows in both tables, and the expected lists
        // assume that each block starts with none.
        db->execute("delete from tlog; delete from tu;");
        QString got;
        try {
            db->execute(c.block);
            got = answer("select n from tlog order by n");
        } catch (const DbError& e) {
            got = e.message();
            // Reached both when an unhandled error undid the block and when the block was refused
            // before it ran. The 1 that each of these blocks inserts first must be gone in either
            // case.
            EXPECT_EQ(answer("select count(*) from tlog"), "0") << c.block.toStdString();
        }
        EXPECT_TRUE(got.startsWith(QString::fromUtf8(c.expected)))
            << c.block.toStdString() << "\n  got: " << got.toStdString();
    }
}

TEST_F(DialectTest, NumbersAreDecimals) {
    // Halves round away from zero, so -2.5 gives -3 and 1250 to hundreds gives 1300, while mod
    // takes the sign of the dividend: mod(-7, 3) is -1. A number beside a quoted numeral compares
    // as a number: '5' > 10 finds no row, though as text '5' sorts after '10'. In the last case k
    // 1 and 2 share group a and sum to 3, and k 3 is alone in group b, so all three rows show 3.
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
        {"select to_char(0.285, 'FM0.00'), to_char(1.005, 'FM990.00') from dual", "0.29|1.01"},
        // Signs and the dollar where the mask puts them; a text must fit the mask it is read with.
        {"select to_char(-5, '999MI') || '#', to_char(5, 'S999'), to_char(-5, '999PR'), to_char(-5, '$999'), "
         "to_char(1234.5, '$9,999.99') from dual",
         "  5-#|  +5|  <5>|  -$5| $1,234.50"},
        {"select to_number('12-', '99MI'), to_number('<12>', '99PR'), to_number('$1,234.50', '$9,999.99') "
         "from dual",
         "-12|-12|1234.5"},
        {"select to_number('1234', '99') from dual", "ORA-01722"},
        {"select to_number('1.55', '9.9') from dual", "ORA-01722"},
        {"select to_char(5, '99x') from dual", "ORA-01481"},
        // A quoted number beside a numeric expression converts to a number.
        {"select 1 from dual where 1 + 1 = '2'", "1"},
        {"select 1 from dual where '10' > 9 + 0", "1"},
        {"select 1 from dual where 1 + 1 = 'two'", "ORA-01722"},
        {"select 1 from dual where '5' > 10", ""},
        {"select 1 from dual where 5 = '5.0' and -2 < '1' and '2' < 10", "1"},
        {"select 1 from dual where 'abc' > 5", "ORA-01722"},
        {"select case when 0.1 * 3 = 0.3 then 'y' else 'n' end, case k when 1 then to_char(en_value * 3) end "
         "from tnum where k = 1",
         "y|.3"},
        {"select case when k > 0 then case when en_value + 0.2 = 0.3 then 'y' end end from tnum where k = 1",
         "y"},
        {"select power(1.1, 2), power(2, -2), sqrt(2.25), log(10, 1000), exp(0), ln(1) from dual",
         "1.21|0.25|1.5|3|1|0"},
        {"select sum(k) over (partition by grp) from tnum where k < 4 order by k", "3;3;3"},
    });
    // Checks the same exactness for a value that is computed, stored and read back later. In
    // binary 0.1 * 3 is slightly more than 0.3, and the equality in the next query would miss the
    // row.
    db->execute("insert into tnum (k, en_value) values (11, 0.1 * 3)");
    EXPECT_EQ(answer("select count(*) from tnum where k = 11 and en_value = 0.3"), "1");
}

// Adding a number to a date moves it by days and keeps it a date; the difference of two dates is a
// number of days, so 18 hours give 0.75. Losing the type along the way would change the printed
// form or the arithmetic, and date + date or date * 2 must be refused rather than computed.
TEST_F(DialectTest, DatesStayDatesThroughExpressions) {
    // The sysdate case with count 3 relies on a clock more than a day past the latest d_at; rows
    // without a date are not counted. add_months stops at the month's end, so January 31 plus one
    // month is February 28. months_between is whole when both dates are month ends, otherwise the
    // leftover days count as 31sts: 14 / 31. For 'WW', January 1, 2026 is a Thursday, so December
    // 23 goes back to Thursday the 17th.
    check({
        {"select to_date('20260131', 'YYYYMMDD') + 1 from dual", "2026-02-01 00:00:00"},
        {"select to_date('20260301', 'YYYYMMDD') - 1 from dual", "2026-02-28 00:00:00"},
        {"select to_date('20260301', 'YYYYMMDD') - to_date('20260201', 'YYYYMMDD') from dual", "28"},
        {"select to_date('20260101 18:00:00', 'YYYYMMDD HH24:MI:SS') - to_date('20260101', 'YYYYMMDD') from "
         "dual",
         "0.75"},
        {"select to_char(to_date('20260101', 'YYYYMMDD') + 1 / 24, 'HH24:MI') from dual", "01:00"},
        {"select k from tnum where d_at > to_date('20260228', 'YYYYMMDD') - 1 order by k", "2;3"},
        {"select count(*) from tnum where d_at < sysdate - 1", "3"},
        {"select trunc(sysdate) - trunc(sysdate - 3) from dual", "3"},
        {"select to_char(trunc(sysdate), 'HH24:MI:SS') from dual", "00:00:00"},
        {"select to_date('20260101', 'YYYYMMDD') + to_date('20260101', 'YYYYMMDD') from dual", "ORA-00975"},
        {"select to_date('20260101', 'YYYYMMDD') * 2 from dual", "ORA-00932"},
        {"select add_months(to_date('20260131', 'YYYYMMDD'), 1), add_months(to_date('20240229', 'YYYYMMDD'), "
         "12) "
         "from dual",
         "2026-02-28 00:00:00|2025-02-28 00:00:00"},
        {"select months_between(to_date('20260331', 'YYYYMMDD'), to_date('20260228', 'YYYYMMDD')), "
         "months_between(to_date('20260115', 'YYYYMMDD'), to_date('20260101', 'YYYYMMDD')) from dual",
         "1|0.451612903225806"},
        {"select last_day(to_date('20240210', 'YYYYMMDD')), extract(year from d_at), extract(day from d_at) "
         "from tnum "
         "where k = 1",
         "2024-02-29 00:00:00|2026|31"},
        {"select trunc(d_at, 'MM'), trunc(d_at, 'YYYY'), round(d_at) from tnum where k = 3",
         "2026-03-01 00:00:00|2026-01-01 00:00:00|2026-03-02 00:00:00"},
        // Rounding goes up from the middle of the unit: an hour from :30, a quarter from the 16th of its
        // second month; weeks start on Sunday (D), Monday (IW), the weekday of January 1 (WW).
        {"select round(to_date('2026-07-16 10:30:00', 'YYYY-MM-DD HH24:MI:SS'), 'HH'), "
         "round(to_date('2026-07-16 10:29:30', 'YYYY-MM-DD HH24:MI:SS'), 'MI'), trunc(date '2026-08-15', "
         "'Q'), "
         "round(date '2026-08-16', 'Q') from dual",
         "2026-07-16 11:00:00|2026-07-16 10:30:00|2026-07-01 00:00:00|2026-10-01 00:00:00"},
        {"select trunc(date '2026-12-24', 'D'), trunc(date '2026-12-24', 'IW'), trunc(date '2026-12-23', "
         "'WW'), "
         "trunc(date '2026-12-24', 'CC'), round(date '2051-01-01', 'CC') from dual",
         "2026-12-20 00:00:00|2026-12-21 00:00:00|2026-12-17 00:00:00|2001-01-01 00:00:00|2101-01-01 "
         "00:00:00"},
    });
}

// Covers masks in both directions. Month and day names are padded to a fixed width, so JANUARY
// gets two blanks, unless FM removes the padding and leading zeros, as in 1.3.2026. Reading
// ignores the case of month names, and an invalid text must raise the error for the part that is
// wrong.
TEST_F(DialectTest, DateMasks) {
    // February 28 is day 31 + 28, so DDD gives 059, and as a Saturday it is day 7 in a week
    // counted from Sunday. ISO weeks cross the year's end: January 1, 2027 is still in week 53,
    // and December 30, 2024 already in week 01. Day 32 fails as a day number, while February 31 is
    // a possible number that this month lacks, hence two different errors.
    check({
        {"select to_char(d_at, 'DD-MON-YYYY'), to_char(d_at, 'Mon dd yyyy'), to_char(d_at, 'FMMonth DD, "
         "YYYY') "
         "from tnum where k = 1",
         "31-JAN-2026|Jan 31 2026|January 31, 2026"},
        {"select to_char(d_at, 'MONTH') || '|', to_char(d_at, 'DY DAY') || '|', to_char(d_at, 'FMDay') from "
         "tnum "
         "where k = 1",
         "JANUARY  ||SAT SATURDAY ||Saturday"},
        {"select to_char(d_at, 'HH24:MI:SS'), to_char(d_at, 'HH:MI AM'), to_char(d_at, 'FMDD.MM.YYYY') from "
         "tnum "
         "where k = 3",
         "23:59:59|11:59 PM|1.3.2026"},
        {"select to_char(d_at, 'D DDD Q YY') from tnum where k = 2", "7 059 1 26"},
        // The value decides the kind of mask: D alone is the weekday of a date.
        {"select to_char(d_at, 'D'), to_char(d_at, 'WW W IW CC') from tnum where k = 1", "7|05 5 05 21"},
        {"select to_char(date '2027-01-01', 'IW'), to_char(date '2024-12-30', 'IW') from dual", "53|01"},
        {"select to_char(d_at, 'YYYY-MM-DDTHH24') from tnum where k = 1", "ORA-01821"},
        {"select to_date('05-jan-2026', 'DD-MON-YYYY'), to_date('5 JANUARY 2026 1:02:03 PM', 'DD MONTH YYYY "
         "HH:MI:SS AM') "
         "from dual",
         "2026-01-05 00:00:00|2026-01-05 13:02:03"},
        {"select to_date('31-FEB-2026', 'DD-MON-YYYY') from dual", "ORA-01839"},
        {"select to_date('2026-01-32', 'YYYY-MM-DD') from dual", "ORA-01847"},
        {"select to_date('05-XYZ-2026', 'DD-MON-YYYY') from dual", "ORA-01843"},
        {"select to_date('2026-01-05 25:00:00', 'YYYY-MM-DD HH24:MI:SS') from dual", "ORA-01850"},
    });
}

// Text lengths are measured in three ways that must not be mixed up: length counts characters,
// lengthb counts UTF-8 bytes, and lpad and rpad count display columns. 'Ä中' has 2 characters but 2
// + 3 = 5 bytes, and '中文' fills 4 columns, so padding it to 5 adds one star.
TEST_F(DialectTest, FunctionsUsersReachFor) {
    // translate drops a character without a partner: with 'ab' to 'x', a becomes x and b
    // disappears, giving xcxc. listagg skips nulls, and a group with nothing else gives null.
    // Against group b, with k 3 and 4, "> any" means above 3 and finds 7 rows, "> all" means above
    // 4 and finds 6. "< all" over no rows holds for every row, hence 10.
    check({
        {"select replace('abcabc', 'b'), replace('abcabc', 'b', ''), replace('abc', 'b', 'XY'), "
         "replace('abc', '', 'z') "
         "from dual",
         "acac|acac|aXYc|abc"},
        {"select lpad('7', 3, '0'), rpad('ab', 5, 'xy'), lpad('abcdef', 3), lpad('x', 0), rpad('中', 3) || "
         "'|' from dual",
         "007|abxyx|abc|~|中 |"},
        // Widths are display columns: a Chinese character takes two.
        {"select lpad('中文', 5, '*'), rpad('中文', 3) from dual", "*中文|中 "},
        {"select concat('a', null), concat(1, 2), length('Ä中'), lengthb('Ä中'), length(0.5) from dual",
         "a|12|2|5|2"},
        {"select initcap('hello WORLD-foo bar2x'), chr(65), chr(50052), ascii('A'), ascii('Ä') from dual",
         "Hello World-Foo Bar2x|A|Ä|65|50052"},
        {"select translate('abcabc', 'ab', 'x'), translate('abc', 'abc', ''), translate('2026-01', '-', '/') "
         "from dual",
         "xcxc|~|2026/01"},
        {"select trim(leading '0' from '00120'), trim(trailing 'x' from 'axx'), trim(both ' ' from '  a  '), "
         "trim('x' from 'xax'), ltrim('  a'), rtrim('xaxx', 'x') from dual",
         "120|a|a|a|a|xa"},
        {"select trim(leading 'ab' from 'abc') from dual", "ORA-30001"},
        {"select upper('äöü ß'), lower('ÄÖÜ É'), upper(vc_text) from tnum where k = 2", "ÄÖÜ ß|äöü é|X"},
        {"select q'[it's]', q'{a}b}', q'!x!', N'n', nq'[m]' from dual", "it's|a}b|x|n|m"},
        {"select * from dual", "X"},
        {"select dummy from dual", "X"},
        {"select dummy || 'y', lower(dummy) from dual where dummy = 'X'", "Xy|x"},
        {"select count(*) from tnum, dual d where d.dummy = 'X'", "10"},
        {"select listagg(k, ',') within group (order by k desc) from tnum where k < 4", "3,2,1"},
        {"select grp, listagg(vc_text, '-') within group (order by k) from tnum where k < 5 group by grp "
         "order by grp",
         "a|10-x;b|4"},
        {"select listagg(vc_text, ',') within group (order by vc_text nulls first) from tnum where k in (1, "
         "3, 4)",
         "10,4"},
        // The analytic form: each row gets its partition's list.
        {"select k, listagg(k, ',') within group (order by k desc) over (partition by grp) from tnum where k "
         "< 5 "
         "order by k",
         "1|2,1;2|2,1;3|4,3;4|4,3"},
        {"select k, listagg(vc_text, '-') within group (order by k) over () from tnum where k < 4 order by k",
         "1|10-x;2|10-x;3|10-x"},
        {"select k, listagg(vc_text) within group (order by vc_text) over (partition by grp) from tnum where "
         "k "
         "in (3, 5) order by k",
         "3|~;5|5"},
        {"select listagg(k, ',') within group (order by k) over (order by k) from tnum", "ORA-30487"},
        {"select count(*) from tnum where k > any (select k from tnum where grp = 'b')", "7"},
        {"select count(*) from tnum where k > all (select k from tnum where grp = 'b')", "6"},
        {"select count(*) from tnum where k < all (select k from tnum where grp = 'z')", "10"},
        {"select count(*) from tnum where k = any (1, 2, 30)", "2"},
        {"select count(*) from tnum where k <> all (1, 2, 30)", "8"},
    });
}

TEST_F(DialectTest, MergeUpdatesMatchedRowsAndInsertsTheOthers) {
    db->execute("insert into tlog values (1)");
    db->execute("create table tm (n integer, v text)");
    db->execute("insert into tm values (1, 'old')");
    // The source has row 1 from tlog and a literal row 2, while tm holds only 1. So one run takes
    // both branches: 1 is updated to 'new1' and 2 is inserted.
    const char* merge =
        "merge into tm t using (select n, 'new' || n v from tlog union all select 2, 'two' from dual) s "
        "on (t.n = s.n) when matched then update set t.v = s.v when not matched then insert (n, v) values "
        "(s.n, s.v)";
    EXPECT_EQ(db->execute(merge), 2);  // the rows merged: one updated, one inserted
    EXPECT_EQ(answer("select n, v from tm order by n"), "1|new1;2|two");
    // Two source rows for one target row: refused, nothing changed.
    db->execute("insert into tlog values (1)");
    EXPECT_THROW(
        db->execute("merge into tm t using tlog s on (t.n = s.n) when matched then update set t.v = 'x'"),
        DbError);
    EXPECT_EQ(answer("select n, v from tm order by n"), "1|new1;2|two");
    // The update may not change a column that the ON condition reads, here t.n. The refusal must
    // come for this reason, so the code is checked and not just that an error was raised.
    check({
        {"merge into tm t using tlog s on (t.n = s.n) when matched then update set t.n = 5", "ORA-38104"},
    });
}

TEST_F(DialectTest, MergeDeletesTheUpdatedRowsThatMeetItsDeleteCondition) {
    db->execute("create table tm (n integer, v text)");
    db->execute(
        "insert into tm values (1, 'a'); insert into tm values (2, 'b'); insert into tm values (3, 'c');");
    db->execute("insert into tlog values (1); insert into tlog values (2);");
    // Evaluated on the updated values, over the updated rows only (3 matched nothing).
    db->execute(
        "merge into tm t using tlog s on (t.n = s.n) when matched then update set t.v = t.v || 'x' "
        "delete where t.v = 'ax' or t.n = 3");
    // Row 1 becomes 'ax', meets the condition and is deleted; row 2 becomes 'bx' and stays.
    // Testing the old values would have kept row 1, since 'a' is not 'ax'. Row 3 satisfies t.n = 3
    // but was not updated, so it stays too.
    EXPECT_EQ(answer("select n, v from tm order by n"), "2|bx;3|c");
    // A row the update's own WHERE left alone is not deleted either.
    db->execute("insert into tm values (1, 'a')");
    db->execute(
        "merge into tm t using tlog s on (t.n = s.n) when matched then update set t.v = 'y' where s.n = 2 "
        "delete where t.n > 0");
    // tlog still holds 1 and 2, so both rows match, but the update's WHERE takes only 2. That row
    // is deleted, and row 1 keeps its old 'a' although t.n > 0 is true for it as well.
    EXPECT_EQ(answer("select n, v from tm order by n"), "1|a;3|c");
    // In the first statement the update overwrites v, the same column its own WHERE reads; once v
    // is 'y', that condition no longer finds the rows that were updated. The last one lacks the
    // word where after delete, which is a syntax error and not a refusal.
    check({
        // What a delete after the update could no longer tell is refused.
        {"merge into tm t using tlog s on (t.n = s.n) when matched then update set t.v = 'y' where t.v = 'a' "
         "delete where t.n > 0",
         "ORA-03001"},
        {"merge into tm t using tlog s on (t.n = n) when matched then update set t.v = 'y' delete where t.n "
         "> 0 "
         "when not matched then insert (n, v) values (s.n, 'new')",
         "ORA-03001"},
        {"merge into tm t using tlog s on (t.n = s.n) when matched then update set t.v = 'y' delete t.n > 0",
         "ORA-00905"},
    });
    EXPECT_EQ(answer("select n, v from tm order by n"), "1|a;3|c");
    // With an insert: a deleted row's source row is not inserted again, an inserted row is not deleted.
    const char* upsert =
        "merge into tm t using tlog s on (t.n = s.n) when matched then update set t.v = t.v || 'x' delete "
        "where t.v in ('ax', 'new', 'newx') when not matched then insert (n, v) values (s.n, 'new')";
    db->execute("insert into tlog values (5)");
    // The sources are now 1, 2 and 5. The count returned covers rows updated or inserted; the
    // delete that follows the update of row 1 neither adds to it nor takes away from it.
    EXPECT_EQ(db->execute(upsert), 3);  // merged: 1 updated (then deleted), 2 and 5 inserted
    EXPECT_EQ(answer("select n, v from tm order by n"), "2|new;3|c;5|new");  // 1 deleted, 2 and 5 inserted
    EXPECT_EQ(db->execute(upsert), 3);
    // In the second run 2 and 5 match, turn from 'new' into 'newx' and are deleted, while 1 is
    // missing and gets inserted. Its 'new' is in the delete list too but stays, because only
    // updated rows are candidates for deletion.
    EXPECT_EQ(answer("select n, v from tm order by n"), "1|new;3|c");  // 2 and 5 deleted, 1 inserted
}

TEST_F(DialectTest, OuterJoinForms) {
    db->execute("create table tb (bk integer, bv text)");
    db->execute("insert into tb values (1, 'one')");
    db->execute("insert into tb values (3, 'three')");
    // A condition marked with (+) belongs to the join, not to the filter: b.bv(+) = 'none' matches
    // no tb row, so k 1 and 2 both stay with NULL. As a plain filter it would remove both. An
    // unmarked condition on tnum still filters, even inside the same brackets, so a.k < 3 limits
    // the rows.
    check({
        {"select k, b.bv from tnum, tb b where k = b.bk(+) and k < 3 order by k", "1|one;2|~"},
        {"select a.k, b.bv from tnum a, tb b where (a.k = b.bk(+)) and a.k < 3 order by 1", "1|one;2|~"},
        {"select a.k, b.bv from tnum a, tb b where a.k = b.bk(+) and (b.bv(+) = 'none' and a.k < 3) order by "
         "1",
         "1|~;2|~"},
        {"select a.k, b.bv from tnum a, tb b where nvl(b.bk(+), 0) = a.k and a.k < 4 order by 1",
         "1|one;2|~;3|three"},
        {"select a.k, b.bv from tnum a, tb b where a.k + 0 = b.bk(+) and a.k < 3 order by 1", "1|one;2|~"},
        // The forms the dialect refuses.
        {"select a.k from tnum a, tb b where a.k = b.bk(+) and b.bv(+) in ('one')", "ORA-01719"},
        {"select a.k from tnum a, tb b where a.k = b.bk(+) or a.k = 1", "ORA-01719"},
        {"select a.k from tnum a, tb b where (a.k = b.bk(+) or a.k = 1)", "ORA-01719"},
        {"select a.k from tnum a, tb b where a.k = b.bk(+) and b.bk(+) = (select 1 from dual)", "ORA-01799"},
    });
}

TEST_F(DialectTest, ExpressionsAreHeadedAsTheDialectNamesThem) {
    const ResultSet rs = db->query(
        "select count(*), k + 1, nvl(vc_text, '-'), k as key, grp g, tnum.k from tnum "
        "where k = 1 group by k, vc_text, grp");
    // An expression without an alias is headed by its own text in upper case without the blanks
    // between its parts, so nvl(vc_text, '-') becomes NVL(VC_TEXT,'-'). Aliases and plain columns
    // keep the case they were written in, and a qualifier is dropped: tnum.k is headed k.
    EXPECT_EQ(rs.columns, QStringList({"COUNT(*)", "K+1", "NVL(VC_TEXT,'-')", "key", "g", "k"}));
    EXPECT_EQ(db->query("select seqgeneral.nextval from dual").columns, QStringList({"NEXTVAL"}));
}

TEST_F(DialectTest, DeepTextsAreRefusedNotCrashed) {
    // Both depths must come back as an ordinary DbError. Code that follows nesting by recursion
    // could run out of stack at 20000 levels, which would end the whole test program and not just
    // fail this test.
    for (const int depth : {300, 20000}) {
        const QString sql = QStringLiteral("select ") + QString(depth, u'(') + u'1' + QString(depth, u')') +
                            QStringLiteral(" from dual");
        EXPECT_TRUE(answer(sql).startsWith(QLatin1String("ORA-03001"))) << depth;
    }
    // Depth the engine's parser cannot take, and nested case expressions, are refused in the same words.
    const QString calls = QStringLiteral("select ") + QStringLiteral("upper(").repeated(150) +
                          QStringLiteral("'x'") + QString(150, u')') + QStringLiteral(" from dual");
    if (otc::test::onServer())  // the server's parser takes this depth: the dialect's answer
        EXPECT_EQ(answer(calls), "X");
    else
        EXPECT_TRUE(answer(calls).startsWith(QLatin1String("ORA-03001"))) << answer(calls).toStdString();
    // Nesting without brackets: 3000 case expressions, each inside the THEN part of the one
    // before. A limit that counted only parentheses would let this text through.
    const QString cases = QStringLiteral("select ") + QStringLiteral("case when 1 = 1 then ").repeated(3000) +
                          u'1' + QStringLiteral(" end").repeated(3000) + QStringLiteral(" from dual");
    EXPECT_TRUE(answer(cases).startsWith(QLatin1String("ORA-03001"))) << answer(cases).toStdString();
    // Long flat texts are no depth: a chain of additions and a long IN list run.
    QStringList terms, values;
    // The limit must follow nesting and not length. The list holds 0 to 4999 and therefore each k
    // from 1 to 10, giving 10 rows; the chain adds a thousand ones, giving 1000.
    for (int i = 0; i < 5000; ++i) values << QString::number(i);
    for (int i = 0; i < 1000; ++i) terms << QStringLiteral("1");
    EXPECT_EQ(answer(QStringLiteral("select ") + terms.join(u'+') + QStringLiteral(" from dual")), "1000");
    EXPECT_EQ(answer(QStringLiteral("select count(*) from tnum where k in (") + values.join(u',') + u')'),
              "10");
}

}  // namespace

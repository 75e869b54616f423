// The translator, statement by statement: Oracle text in, engine SQL out.
#include <gtest/gtest.h>

#include "host/db/Connection.h"
#include "host/db/OracleTranslator.h"

using namespace otc::db;

namespace {

// One row pairs an Oracle statement with the exact text expected for it. The comparison is
// character by character, so blanks, letter case and the quoted alias all belong to the
// expectation.
struct Case {
    const char* oracle;
    const char* expected;
};

// The rows also pin how result columns are named. A computed column without an alias gets its own
// source text as a quoted alias, in upper case and without blanks, so f(a) || g(b) * 2 is still
// called F(A)||G(B)*2 after it has become nested function calls. A plain column such as x keeps
// its name and gets no alias.
TEST(TranslatorTest, RewritesTheOracleForms) {
    // Oracle numbers rows before it sorts them. A rownum limit next to an order by therefore has
    // to end up in an inner select: with rownum <= 10 order by x, ten rows are taken first and
    // only those are sorted. A strict bound is lowered by one, so rownum < 3 becomes LIMIT 2.
    const Case cases[] = {
        {"select seqgeneral.nextval from dual", "select otc_nextval('seqgeneral') as \"NEXTVAL\""},
        {"select SEQX.NEXTVAL as n from DUAL where 1 = 1", "select otc_nextval('seqx') as n where 1 = 1"},
        {"select to_char(sysdate,'YYYYMMDD') from dual",
         "select to_char(otc_sysdate(), 'YYYYMMDD') as \"TO_CHAR(SYSDATE,'YYYYMMDD')\""},
        {"insert into t (a, b) values ('', 'x')", "insert into t(a, b) values (NULL, 'x')"},
        {"delete tadjunctlist where S_GROUP_ID = 'G'", "delete from tadjunctlist where S_GROUP_ID = 'G'"},
        {"update t a set a.x = 1, a.y = a.x where a.z = 2", "update t as a set x = 1, y = a.x where a.z = 2"},
        {"select a.x || '-' || b.y from t a",
         "select otc_concat(a.x, '-', b.y) as \"A.X||'-'||B.Y\" from t a"},
        {"select f(a) || g(b) * 2 from t",
         "select otc_concat(f(a), otc_arith('*', g(b), 2)) as \"F(A)||G(B)*2\" from t"},
        {"select x from t where rownum = 1", "select x from t LIMIT 1"},
        {"select x from t where a = 1 and rownum <= 10 order by x",
         "select x from (select * from t where a = 1 LIMIT 10 OFFSET 0) \"t\" order by x NULLS LAST"},
        {"select x from t where rownum < 3", "select x from t LIMIT 2"},
        {"select rownum, x from t", "select row_number() over () as \"ROWNUM\", x from t"},
        // Outer joins, on either side and with inner conditions beside them.
        {"select * from a, b where a.id = b.id(+)", "select * from a LEFT JOIN b ON (a.id = b.id)"},
        {"select * from a, b where b.id(+) = a.id and a.k = 1",
         "select * from a LEFT JOIN b ON (b.id = a.id) where a.k = 1"},
        {"select * from a x, b y, c z where x.i = y.i(+) and x.j = y.j(+) and x.c = z.c",
         "select * from a x, c z LEFT JOIN b y ON (x.i = y.i and x.j = y.j) where x.c = z.c"},
        // c depends on b, which depends on a: b must come first whatever the written order.
        {"select * from a, b, c where b.k = c.k(+) and a.f = b.f(+)",
         "select * from a LEFT JOIN b ON (a.f = b.f) LEFT JOIN c ON (b.k = c.k)"},
        {"select * from a, b where a.id = b.id ( + ) and b.s(+) = '1'",
         "select * from a LEFT JOIN b ON (a.id = b.id and b.s = '1')"},
        {"select * from a, b where a.d between 1 and 2 and a.id = b.id(+)",
         "select * from a LEFT JOIN b ON (a.id = b.id) where a.d between 1 and 2"},
        // Untouched: literals, quoted names and comments.
        {"select 'a(+)' , \"x\" from t -- where rownum = 1", "select 'a(+)' as \"'A(+)'\", \"x\" from t"},
        {"select '' || 'it''s' from t /* sysdate */",
         "select otc_concat(NULL, 'it''s') as \"''||'IT''S'\" from t"},
        {"select x from a minus select x from b", "select x from a except select x from b"},
        // NULL sorts as the largest value; an item that says where NULL goes keeps it.
        {"select x from t order by a, b desc, c asc, d nulls first",
         "select x from t order by a NULLS LAST, b desc NULLS FIRST, c asc NULLS LAST, d nulls first"},
        {"select max(x) over (partition by k order by s desc) m from t",
         "select max(x) over (partition by k order by s desc NULLS FIRST) m from t"},
        {"select x from a union all select x from b order by 1 desc",
         "select x from a union all select x from b order by 1 desc NULLS FIRST"},
        // Arithmetic goes through otc_arith: decimals, dates and the dialect's errors.
        {"select a/b, 7 / 2 * c from t",
         "select otc_arith('/', a, b) as \"A/B\", otc_arith('/*', 7, 2, c) as \"7/2*C\" from t"},
    };
    for (const Case& c : cases) {
        const Translation t = translateOracle(QString::fromUtf8(c.oracle));
        // Asserted rather than expected, because front() on an empty list is undefined. A failure
        // here ends the test and leaves the later rows unchecked, while a text mismatch below lets
        // the loop go on.
        ASSERT_EQ(t.statements.size(), 1) << c.oracle;
        EXPECT_EQ(t.statements.front().toStdString(), c.expected) << c.oracle;
    }
}

// Besides the statements, a translation reports whether they form one transaction and what the
// exception handlers do.
TEST(TranslatorTest, SplitsBatchesAndBlocks) {
    // The semicolon inside the quoted ';' must not end a statement. The commit does not appear
    // among the statements either: the list checked at the end holds just the insert and the
    // update.
    Translation t = translateOracle(
        "begin\ninsert into t values (1);\nupdate t set a = ';';\n"
        "commit;exception when others then rollback; raise;end;");
    EXPECT_TRUE(t.transactional);
    ASSERT_TRUE(t.hasHandler);
    // The sizes are asserted before the elements are indexed, since reading past the end of the
    // vector would crash the test program.
    ASSERT_EQ(t.handlers.size(), 1u);
    EXPECT_EQ(t.handlers[0].exceptions, QStringList({"others"}));
    ASSERT_EQ(t.handlers[0].steps.size(), 2u);
    EXPECT_EQ(t.handlers[0].steps[0].kind, HandlerStep::Rollback);
    EXPECT_EQ(t.handlers[0].steps[1].kind, HandlerStep::Raise);
    EXPECT_EQ(t.statements, QStringList({"insert into t values (1)", "update t set a = ';'"}));

    // Two statements count as a transaction even without begin and end.
    t = translateOracle("delete from a where x = 1;delete from b where x = 1;");
    EXPECT_TRUE(t.transactional);
    EXPECT_EQ(t.statements.size(), 2);

    // One statement with a trailing semicolon stays a plain statement: the semicolon is dropped
    // and no transaction is asked for.
    t = translateOracle("update t set a = 1;");
    EXPECT_FALSE(t.transactional);
    EXPECT_EQ(t.statements, QStringList({"update t set a = 1"}));

    // In PL/SQL a handler without raise ends the block normally. The steps must therefore show
    // rollback alone here, distinct from the rollback and raise above.
    t = translateOracle("begin delete from t; exception when others then rollback; end;");
    ASSERT_EQ(t.handlers.size(), 1u);
    ASSERT_EQ(t.handlers[0].steps.size(), 1u);
    EXPECT_EQ(t.handlers[0].steps[0].kind, HandlerStep::Rollback);
}

// Input whose meaning cannot be kept must raise DbError instead of yielding SQL that runs but
// returns other rows. The last two entries are malformed text, an open quote and an open
// parenthesis.
TEST(TranslatorTest, RefusesWhatItCannotTranslateFaithfully) {
    const char* bad[] = {
        "select * from a, b where a.id = b.id(+) or a.k = 1",        // (+) under OR
        "select * from a, b where a.id(+) = b.id(+)",                // both sides optional
        "select * from a, b where a.id = b.id(+) and b.k = a.k(+)",  // outer-joined to each other
        "select * from a, b where id(+) = b.id",                     // no table for the (+)
        "select x from t where rownum <= 3 or x = 1",                // rownum under OR
        "select 'unterminated from dual",
        "select (1 from dual",
    };
    // EXPECT_THROW does not stop the loop, so one run reports every entry that is wrongly
    // accepted, with its text.
    for (const char* sql : bad) EXPECT_THROW(translateOracle(QString::fromUtf8(sql)), DbError) << sql;
}

}  // namespace

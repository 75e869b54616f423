// Oracle's functions as the engine runs them.
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace otc::db;

namespace {

// Several cases rest on the empty string being NULL: nvl('', 'x') gives x, and trimming a text of
// blanks gives NULL. decode is the exception to NULL comparison, since there NULL matches NULL,
// and without a default it gives NULL when nothing matches.
TEST(FunctionsTest, GiveOraclesResults) {
    otc::db::testing::Fixture fx;
    // Positions count characters from 1, not bytes. A start of 0 in substr works like 1, and a
    // negative start counts from the end; instr then searches backwards, so 'b' in 'abcabc' from
    // -1 is found at 5. Month arithmetic keeps to month ends: 31 January plus one month is 28
    // February, and 28 February to 31 March is exactly 1.
    struct Case {
        const char* expression;
        const char* expected;  // "~" for NULL
    } cases[] = {
        {"to_char(to_date(20261222,'YYYYMMDD'),'YYYY-MM-DD')", "2026-12-22"},
        {"to_char(to_date('20261222','YYYYMMDD'),'YYYYMMDD')", "20261222"},
        {"to_date('2026-12-22 09:08:07', 'yyyy-MM-DD  HH24:MI:SS')", "2026-12-22 09:08:07"},
        {"to_char(to_date('2026-12-22 19:08:07', 'yyyy-MM-DD HH24:MI:SS'), 'HH24:MI:SS')", "19:08:07"},
        {"to_char(12)", "12"},
        {"to_char(0.5)", ".5"},
        {"to_char(1234567.891, 'FM999,999,990.00')", "1,234,567.89"},
        {"to_char(5, '0.00')", " 5.00"},
        {"to_number('  42 ')", "42"},
        {"to_number('1.25') * 4", "5"},
        {"to_number(to_char(to_date(20260102,'YYYYMMDD'),'YYYYMMDD')) + 1", "20260103"},
        {"nvl('', 'x')", "x"},
        {"nvl(null, 0)", "0"},
        {"nvl('a', 'x')", "a"},
        {"nvl2(null, 1, 2)", "2"},
        {"decode('2', '1', 'one', '2', 'two', 'other')", "two"},
        {"decode(null, null, 'null matches', 'no')", "null matches"},
        {"decode(7, 12, 'b', 'none')", "none"},
        {"decode(7, 12, 'b')", "~"},
        {"greatest(3 - 5, 0)", "0"},
        {"least(2, 3, 1.5)", "1.5"},
        {"greatest(1, null)", "~"},
        {"instr('1239', '9')", "4"},
        {"instr('abcabc', 'b', 3)", "5"},
        {"instr('abcabc', 'b', -1)", "5"},
        {"instr('abcabc', 'b', 1, 2)", "5"},
        {"instr(null, '1')", "~"},
        {"substr('合约编号', 0, 2)", "合约"},
        {"substr('abcdef', -2)", "ef"},
        {"substr('abc', 5)", "~"},
        {"trim('  a b  ')", "a b"},
        {"trim('   ')", "~"},
        {"upper('abc')", "ABC"},
        {"lower('ABC')", "abc"},
        {"mod(7, 3)", "1"},
        {"trunc(2.789, 2)", "2.78"},
        {"length(to_char(sysdate, 'YYYY-MM-DD HH24:MI:SS'))", "19"},
        {"to_char(add_months(to_date('20260131', 'YYYYMMDD'), 1), 'YYYYMMDD')", "20260228"},
        {"to_char(last_day(to_date('20240210', 'YYYYMMDD')), 'YYYY-MM-DD')", "2024-02-29"},
        {"months_between(to_date('20260331', 'YYYYMMDD'), to_date('20260228', 'YYYYMMDD'))", "1"},
        {"to_char(trunc(to_date('2026-12-22 19:08:07', 'YYYY-MM-DD HH24:MI:SS')), 'HH24:MI:SS')", "00:00:00"},
        {"to_char(trunc(to_date('20261222', 'YYYYMMDD'), 'MM'), 'YYYYMMDD')", "20261201"},
    };
    for (const Case& c : cases) {
        // The expressions contain Chinese text, so they are decoded as UTF-8 before they go into
        // the statement.
        const QString sql = QStringLiteral("select %1 from dual").arg(QString::fromUtf8(c.expression));
        try {
            const QVariant v = fx.db->query(sql).rows.at(0).at(0);
            // NULL gets its own mark, so a result of NULL cannot pass for an empty text.
            const QString got = v.isValid() && !v.isNull() ? v.toString() : QStringLiteral("~");
            EXPECT_EQ(got.toStdString(), c.expected) << c.expression;
        } catch (const DbError& e) {
            // The error is caught inside the loop, so a failing expression is reported by name and
            // the remaining ones still run.
            ADD_FAILURE() << c.expression << ": " << e.message().toStdString();
        }
    }
}

// Each input breaks one rule: month 13, 30 February, hour 25, a text shorter than its mask, and a
// letter in a number. The first two need different codes, because 30 is a valid day number in
// other months.
TEST(FunctionsTest, InvalidInputRaisesOraclesMessage) {
    otc::db::testing::Fixture fx;
    const struct {
        const char* expression;
        const char* code;
    } cases[] = {
        {"to_date(20261301, 'YYYYMMDD')", "ORA-01843"},
        {"to_date(20260230, 'YYYYMMDD')", "ORA-01839"},
        {"to_date('2026-12-22 25:00:00', 'yyyy-MM-DD HH24:MI:SS')", "ORA-01850"},
        {"to_date('2026', 'YYYYMMDD')", "ORA-01840"},
        {"to_number('12a')", "ORA-01722"},
    };
    for (const auto& c : cases) {
        try {
            fx.db->query(QStringLiteral("select %1 from dual").arg(QString::fromUtf8(c.expression)));
            // Reaching this line means the statement ran. ADD_FAILURE records that without leaving
            // the loop.
            ADD_FAILURE() << c.expression << " gave no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.code)))
                << c.expression << ": " << e.message().toStdString();
        }
    }
}

// SQLite's own LIKE ignores the case of ASCII letters by default, so the lower-case pattern would
// find a row there. The second statement shows that case alone makes the difference.
TEST(FunctionsTest, LikeComparesWithCaseAsOracleDoes) {
    otc::db::testing::Fixture fx;
    EXPECT_TRUE(fx.db->query("select 1 from dual where 'ABC' like 'a%'").rows.empty());
    EXPECT_EQ(fx.db->query("select 1 from dual where 'ABC' like 'A%'").rows.size(), 1u);
}

}  // namespace

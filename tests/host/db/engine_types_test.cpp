// Values whose type only shows when the statement runs: a date reached through
// an aggregate, nvl or a subquery, a date kept as text in a d_ column, a
// quoted number in arithmetic, a double column in sums and rounding. Both
// engines give the dialect's answer, or its error.
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace otc::db;
using otc::db::testing::Fixture;
using otc::db::testing::rowsOf;

namespace {

struct Case {
    const char* sql;
    const char* expected;  // rows joined by ";", or the start of an error "ORA-..."
};

// Rows and error text land in the same string, so a statement that returns rows where an error is
// expected fails the comparison, and so does the reverse. The EXPECT macros do not stop the loop,
// so one wrong case leaves the rest running.
void check(Connection& db, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        QString got;
        try {
            got = rowsOf(db.query(QString::fromUtf8(c.sql))).join(u';');
        } catch (const DbError& e) {
            got = e.message();
        }
        const QString expected = QString::fromUtf8(c.expected);
        // Only the beginning of an error is compared, so the wording after the ORA code is free.
        // Rows must match in full.
        if (expected.startsWith(QLatin1String("ORA-")))
            EXPECT_TRUE(got.startsWith(expected)) << c.sql << "\n  got: " << got.toStdString();
        else
            EXPECT_EQ(got.toStdString(), c.expected) << c.sql;
    }
}

// A date and a number are both plain values to an engine without a date type, so each case mixes a
// date with arithmetic after it has passed through a function or a subquery.
TEST(EngineTypesTest, DatesReachedThroughExpressionsStayDates) {
    Fixture fx;
    // Differences count in days: the latest flow is at 09:00 on 1 April, so it lies 9/24 = 0.375
    // after that midnight and 15/24 = 0.625 before the next. Rounding to 'MM' goes up from the
    // 16th, which takes 25 March to 1 April. A date times a number has no meaning and must raise
    // ORA-00932.
    check(
        *fx.db,
        {
            {"select to_char(nvl(max(to_date(l_date, 'YYYYMMDD')), sysdate) + 1, 'YYYYMMDD') from "
             "totcoptionflow where l_contract_no = 1001",
             "20260402"},
            {"select d_datetime + 1 / 24, d_datetime - 1 from totcoptionflow where l_contract_no = 1001 and "
             "l_serial_no = 1",
             "2026-03-01 11:00:00|2026-02-28 10:00:00"},
            {"select max(d_datetime) - to_date('20260401', 'YYYYMMDD') from totcoptionflow", "0.375"},
            {"select to_date('20260402', 'YYYYMMDD') - (select max(d_datetime) from totcoptionflow) from "
             "dual",
             "0.625"},
            {"select count(*) from totcoptionflow where d_datetime >= to_date('20260310', 'YYYYMMDD') and "
             "d_datetime < to_date('20260310', 'YYYYMMDD') + 20",
             "4"},
            {"select extract(month from d_datetime), to_char(trunc(d_datetime, 'MM'), 'YYYYMMDD'), "
             "to_char(round(d_datetime), 'YYYYMMDD') from totcoptionflow where l_contract_no = 1001 and "
             "l_serial_no = 3",
             "4|20260401|20260401"},
            {"select to_char(nvl(d_datetime, sysdate) + 1, 'YYYYMMDD'), to_char(coalesce(d_datetime, "
             "sysdate), "
             "'YYYY') from totcoptionflow where l_contract_no = 1001 and l_serial_no = 1",
             "20260302|2026"},
            {"select to_char(to_date('20260101', 'YYYYMMDD') + '1', 'YYYYMMDD'), to_char('2' + "
             "to_date('20260101', 'YYYYMMDD'), 'YYYYMMDD') from dual",
             "20260102|20260103"},
            {"select to_char(trunc('2026-03-05 10:00:00', 'MM'), 'YYYYMMDD'), to_char(round('2026-03-25 "
             "10:00:00', "
             "'MM'), 'YYYYMMDD') from dual",
             "20260301|20260401"},
            {"select nvl(to_date(null), sysdate) * 2 from dual", "ORA-00932"},
        });
}

// Contract 1001 has a fee rate of 0.05 and a balance of 1000000, which gives 50000 for the product
// and exactly 0.3 for 0.05 + 0.1 + 0.15. Binary fractions can leave a tail in such sums, and the
// comparison as text would show it.
TEST(EngineTypesTest, NumbersInArithmeticAreDecimalsWhateverTheirType) {
    Fixture fx;
    // The trunc case cuts 0.05 * 30 = 1.5 down to 1, and the mod case leaves 1000000 - 3 * 300000
    // = 100000. Quoted numbers may carry blanks around them, but a contract code is no number and
    // raises ORA-01722.
    check(*fx.db,
          {
              {"select '1.5' + 1, 2 * '0.5', ' 3 ' - 1 from dual", "2.5|1|2"},
              {"select en_fee_rate * en_balance, en_fee_rate + 0.1 + 0.15, en_balance / 4e5 from "
               "totcoptionregister where l_contract_no = 1001",
               "50000|0.3|2.5"},
              {"select sum(en_fee_rate * 2 + 0.1), round(en_fee_rate * 3, 2), trunc(en_fee_rate * 30, 0), "
               "mod(en_balance, 300000) from totcoptionregister where l_contract_no = 1001 group by "
               "en_fee_rate, "
               "en_balance",
               "0.2|0.15|1|100000"},
              {"select vc_contract_code + 1 from totcoptionregister where l_contract_no = 1001", "ORA-01722"},
          });
}

TEST(EngineTypesTest, DateMasksReadFieldByFieldWithTheDialectsMessages) {
    Fixture fx;
    // HH takes hours 1 to 12, so "1 pm" reads as 13 while a written 13 raises ORA-01849. RR turns
    // 26 into 2026, and FM drops the padding that Month and Day would add. Text left after the
    // mask and a mask left after the text raise different errors.
    check(*fx.db,
          {
              {"select to_char(to_date('2026/1/5 1:02:03 pm', 'YYYY/MM/DD HH:MI:SS AM'), 'YYYY-MM-DD "
               "HH24:MI:SS') from dual",
               "2026-01-05 13:02:03"},
              {"select to_char(to_date('Mon 5 Jan 26', 'DY DD MON RR'), 'FMDay, DD Month YYYY') from dual",
               "Monday, 5 January 2026"},
              {"select to_date('2026/01/05 x', 'YYYY/MM/DD') from dual", "ORA-01830"},
              {"select to_date('ab-01-2026', 'DD-MM-YYYY') from dual", "ORA-01858"},
              {"select to_date('05-01-2026 13:00', 'DD-MM-YYYY HH:MI') from dual", "ORA-01849"},
              {"select to_date('05-01', 'DD-MM-YYYY') from dual", "ORA-01840"},
          });
}

TEST(EngineTypesTest, NumberMasksWriteAndReadAsTheDialectDoes) {
    Fixture fx;
    // A mask reserves one place for the sign, so 12345 overflows '999' into four # signs and -5
    // under '$999' is padded to five characters. Reading is strict on both sides of the point:
    // more digits than the mask has raise ORA-01722 and are not rounded away.
    check(*fx.db,
          {
              {"select to_char(12345, '999'), to_char(-5, '$999'), to_char(5, 'FM$999'), to_char(1234.5, "
               "'FM9,999.00') from dual",
               "####|  -$5|$5|1,234.50"},
              {"select to_number('1,234.50', '9,999.99'), to_number('0012', '9999') from dual", "1234.5|12"},
              {"select to_number('1234', '99') from dual", "ORA-01722"},
              {"select to_number('1.555', '9.99') from dual", "ORA-01722"},
          });
}

}  // namespace

// Where the engines would differ from Oracle and from each other, both give
// Oracle's answer: '' and bound empty texts are NULL, whole numbers divide
// exactly, || skips NULL parts, NULL sorts as the largest value, rownum over
// an ordered subquery takes the top rows, minus subtracts, and a date moves
// by a number of days.
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace otc::db;
using otc::db::testing::Fixture;
using otc::db::testing::rowsOf;

namespace {

TEST(EngineEdgesTest, StatementsGiveOraclesRows) {
    Fixture fx;
    const struct {
        const char* sql;
        QStringList rows;
    } cases[] = {
        {"select 7/2, -7/2, 10/4, 6/3, l_drawbenchmrk/2 from totcoptionregister where l_contract_no = 1001",
         {"3.5|-3.5|2.5|2|182.5"}},
        {"select 'a' || null || 'b', null || null, 'x' || '', 'x' || 0.5 || 1 || 7/2 from dual",
         {"ab|~|x|x.513.5"}},
        {"select count(*) from dual where '' is null", {"1"}},
        {"select l_combi_id from totcoptionregister order by l_combi_id", {"11", "11", "~"}},
        {"select l_combi_id from totcoptionregister order by l_combi_id desc", {"~", "11", "11"}},
        {"select l_contract_no from (select l_contract_no from totcoptionregister order by l_contract_no "
         "desc) "
         "where rownum <= 2",
         {"1003", "1002"}},
        {"select l_contract_no from totcoptionregister minus select l_contract_no from totcoptionflow",
         {"1002"}},
        {"select to_char(to_date(20261222, 'YYYYMMDD') + 10, 'YYYYMMDD'), "
         "to_char(to_date(20260301, 'YYYYMMDD') - 1, 'YYYY-MM-DD'), "
         "to_date(20261231, 'YYYYMMDD') - to_date(20261222, 'YYYYMMDD') from dual",
         {"20270101|2026-02-28|9"}},
        {"select trunc(sysdate) - trunc(sysdate - 3) from dual", {"3"}},
        {"select b.vc_name from totcoptionregister a, ttraderival b where b.l_rival_id(+) = a.l_rival_id "
         "order by a.l_contract_no",
         {"对手甲", "~", "对手乙"}},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(rowsOf(fx.db->query(QString::fromUtf8(c.sql))), c.rows) << c.sql;
        } catch (const DbError& e) {
            ADD_FAILURE() << c.sql << ": " << e.message().toStdString();
        }
    }
}

TEST(EngineEdgesTest, BoundEmptyTextIsStoredAsNull) {
    Fixture fx;
    fx.db->execute("insert into ttraderival (l_rival_id, vc_name) values (:id, :name)",
                   {{"id", 50}, {"name", ""}});
    EXPECT_EQ(rowsOf(fx.db->query("select nvl(vc_name, 'none') from ttraderival where l_rival_id = 50")),
              QStringList{"none"});
    EXPECT_EQ(rowsOf(fx.db->query("select count(*) from ttraderival where vc_name = :name", {{"name", ""}})),
              QStringList{"0"});
}

}  // namespace

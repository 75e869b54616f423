// The translation of condition texts into the SQL the list pages append, and
// the items it refuses to write.
#include "module/query/ConditionSql.h"

#include <gtest/gtest.h>

#include "module/data/SqlGateway.h"
#include "module/frame/ListPage.h"

namespace {

using namespace otc::query;

struct Case {
    const char* text;
    const char* sql;
};

TEST(ConditionSqlTest, EveryOperatorGivesItsFragment) {
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"a.l_fund_id|IN|1,2,3", "  and a.l_fund_id IN (1,2,3)  "},
        {"a.c_status|in|'1','2'", "  and a.c_status in ('1','2')  "},
        {"a.vc_contract_code|=|'O''K'", "  and a.vc_contract_code = 'O''K'  "},
        {"a.L_date>|=|20240131", "  and a.L_date> = 20240131  "},
        {"a.vc_name|LIKE|'ab*cd'",
         "  and ( a.vc_name like '%'||'ab'||'%'  or a.vc_name like '%'||'cd'||'%'  )  "},
        {"a.vc_name|FULLLIKE|'x'", "  and ','||a.vc_name||',' like '%,'||'x'||',%'  "},
        {"a.vc_name|LEFTLIKE|'x'", "  and a.vc_name like '%'||'x'  "},
        {"a.vc_name|RIGHTLIKE|'x'", "  and a.vc_name like 'x'||'%'  "},
        {"a.vc_list|INSTRC|a,b'c",
         "  and (  instr(','||a.vc_list||',',',a,') > 0  or instr(','||a.vc_list||',',',b''c,') > 0  )  "},
        {"a.vc_flags|INSTR|ab", "  and (  instr(a.vc_flags,'a') > 0  or instr(a.vc_flags,'b') > 0  )  "},
        {"a.vc_list|INSTRS|'a',2",
         "  and (  instr(','||a.vc_list||',',','||'a'||',') > 0  or instr(','||a.vc_list||',',','||2||',') > "
         "0  "
         ")  "},
        {"lower(a.vc_contract_code)|=|'ok'", "  and lower(a.vc_contract_code) = 'ok'  "},
        {"a.l_fund_id|IN|1^a.L_end_date<|=|20261231",
         "  and a.l_fund_id IN (1)  and a.L_end_date< = 20261231  "},
        // A "^" or "|" typed into a value stays in its literal.
        {"a.vc_contract_code|=|'a^b|c'", "  and a.vc_contract_code = 'a^b|c'  "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(conditionToSql(QString::fromUtf8(c.text)).toStdString(), c.sql) << c.text;
}

TEST(ConditionSqlTest, MoreThanAThousandItemsInOneInConditionAreTooLarge) {
    QStringList items;
    for (int i = 1; i <= 1000; ++i) items << QString::number(i);
    const QString thousand = QStringLiteral("a.l_fund_id|IN|") + items.join(u',');
    EXPECT_TRUE(conditionToSql(thousand).startsWith(QStringLiteral("  and a.l_fund_id IN (1,2,")));
    EXPECT_EQ(conditionToSql(QStringLiteral("a.x|=|1^") + thousand + QStringLiteral(",1001")).trimmed(),
              QString::fromLatin1(kTooLarge));
}

// Items that are not what a dialog writes never reach a statement.
TEST(ConditionSqlTest, ItemsADialogDoesNotWriteAreDropped) {
    const char* hostile[] = {
        "a.l_fund_id|=|1 or 1=1",         // value no number
        "a.l_fund_id|=|'x' or 'a'='a'",   // a literal and more
        "a.l_fund_id|IN|1) or (1=1",      // list broken out of its brackets
        "a.vc_code|=|'unterminated",      // literal without its end
        "1=1 or a.x|=|1",                 // field no column
        "a.x;delete from toperator|=|1",  // field with a statement
        "(select max(l_operator_no) from toperator)|=|1",
        "a.x|= 1 or 1=1 --|1",  // operator not known
        "a.x|UNION|1",
        "a.x|LIKE|abc",             // LIKE needs a literal
        "a.x|=|",                   // no value
        "a.x",                      // no operator
        "a.x|INSTRS|1) > 0 or (1",  // INSTRS items are written as they are
    };
    for (const char* text : hostile) {
        EXPECT_EQ(conditionToSql(QString::fromUtf8(text)), QString()) << text;
        EXPECT_EQ(safeConditionText(QString::fromUtf8(text)), QString()) << text;
    }
    // A good item beside a hostile one keeps its place.
    EXPECT_EQ(conditionToSql(QStringLiteral("a.x|=|1 or 1=1^a.l_fund_id|IN|1,2")),
              QStringLiteral("  and a.l_fund_id IN (1,2)  "));
}

TEST(ConditionSqlTest, LiteralsAndLists) {
    EXPECT_EQ(otc::data::sqlLiteral("O'K"), "'O''K'");
    EXPECT_EQ(quoteList("1,2,,3"), "'1','2'");  // stops at the first empty piece
    EXPECT_EQ(quoteList("O'K"), "'O''K'");
    EXPECT_EQ(unquoteLiteral("'O''K'"), "O'K");
    EXPECT_EQ(unquoteLiteral("12"), "12");
    EXPECT_TRUE(isSqlValueList("'a,b','c''d',3,-4.5"));
    EXPECT_FALSE(isSqlValueList("'a',"));
    EXPECT_FALSE(isSqlValueList("'a' 'b'"));
}

TEST(ConditionSqlTest, TheListPageTranslatesWithIt) {
    class Page : public otc::frame::ListPage {};
    Page page;
    page.setConditionText(QStringLiteral("a.c_status|IN|'1'"));
    EXPECT_EQ(page.conditionSql(), QStringLiteral("  and a.c_status IN ('1')  "));
}

}  // namespace

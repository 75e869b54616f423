// The statements the screens send, with their values written in, run on the
// fixture: outer joins keep unmatched rows, rownum subqueries give one row,
// sequences count up and failing blocks leave nothing behind.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "common/PgTestServer.h"
#include "host/db/TKWQuery.h"
#include "module/contracts/ContractStatements.h"

using namespace otc::db;
using otc::db::testing::Fixture;
using otc::db::testing::rowsOf;

namespace {

// Gives one column as texts in row order, with "~" for NULL, so that a missing partner in an outer
// join shows up in the expected lists.
QStringList column(const ResultSet& rs, const QString& name) {
    const int c = rs.columnIndex(name);
    EXPECT_GE(c, 0) << name.toStdString();
    QStringList out;
    for (const auto& row : rs.rows)
        out << (row[size_t(c)].isValid() ? row[size_t(c)].toString() : QStringLiteral("~"));
    return out;
}

// GoogleTest constructs this class anew for each test, so every test gets its own Fixture object.
class StatementsTest : public ::testing::Test {
  protected:
    Fixture fx;
};

// Built during static initialisation, before any test runs, and used both directly on the
// connection and through the query component. The order by contract number fixes the row order
// that the expected lists rely on.
const QString kContractList =
    otc::contracts::contractEntryList(QStringLiteral("2,77"), QStringLiteral(" order by a.l_contract_no"));

// Contract 1002 has no matching rival, fund or combination, and 1003 has no matching type. If one
// of these joins became an inner join, the contract concerned would vanish from the list, so every
// column is checked over all three rows.
TEST_F(StatementsTest, ContractListKeepsContractsWithoutRivalFundCombinationOrType) {
    const ResultSet rs = fx.db->query(kContractList);
    EXPECT_EQ(column(rs, "l_contract_no"), QStringList({"1001", "1002", "1003"}));
    EXPECT_EQ(column(rs, "vc_name"), QStringList({"对手甲", "~", "对手乙"}));
    EXPECT_EQ(column(rs, "vc_fund_name"), QStringList({"基金一百", "~", "基金一百"}));
    EXPECT_EQ(column(rs, "vc_combi_name"), QStringList({"组合十一", "~", "组合十一"}));
    EXPECT_EQ(column(rs, "vc_warrant_name"), QStringList({"雪球", "雪球", "~"}));
    EXPECT_EQ(column(rs, "l_begin_date"), QStringList({"2026-01-01", "2026-02-01", "2026-03-01"}));
    // Contract 1002 does hold a fund number, 999, but no fund row has it. The number therefore
    // comes from the register while the fund name above is NULL.
    EXPECT_EQ(column(rs, "l_fund_id"), QStringList({"100", "999", "100"}));
    EXPECT_EQ(column(rs, "l_drawbenchmrk"), QStringList({"365", "~", "~"}));
}

TEST_F(StatementsTest, InnerConditionBesideOuterJoinsStaysInner) {
    // The combination join of the detail is an inner join: 1002 has no combination.
    const QString sql =
        R"(select a.L_CONTRACT_NO, b.VC_WARRANT_NAME, c.VC_NAME as L_RIVAL_NAME, e.VC_COMBI_NAME as L_COMBI_NAME, '' as en_fee_type
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo order by a.L_CONTRACT_NO desc)";
    // The last column is the literal '' in the select list, which comes back as NULL and so shows
    // as "~".
    EXPECT_EQ(rowsOf(fx.db->query(sql, {{"sInsNo", 1001}, {"sModifyNo", 1}})),
              QStringList({"1001|雪球|对手甲|组合十一|~"}));
    EXPECT_TRUE(fx.db->query(sql, {{"sInsNo", 1002}, {"sModifyNo", 1}}).rows.empty());
    // The same contract through a statement whose combination join is outer.
    const QString outer =
        R"(select a.L_CONTRACT_NO, c.VC_NAME from TOTCOPTIONREGISTER a, TTRADERIVAL c, TCOMBI e
  where a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_COMBI_ID = e.L_COMBI_ID(+) and a.L_CONTRACT_NO = 1002)";
    // With (+) on the combination join the same contract is kept, and its missing rival reads as
    // NULL.
    EXPECT_EQ(rowsOf(fx.db->query(outer)), QStringList({"1002|~"}));
}

TEST_F(StatementsTest, RownumSubqueriesTakeTheLatestFlowDate) {
    // The sort by time stands in an inner subquery and rownum = 1 outside it, because rownum
    // numbers rows before the ORDER BY of its own level. Put on the same level, it would pick some
    // row first and then sort that single row. Each of the three subqueries looks at one flow
    // flag.
    const QString sql = R"(select a.L_CONTRACT_NO,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 11 order by b.D_DATETIME desc ) m where rownum=1) as L_BACK_SURE_DATE,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo  and  b.L_FLOW_FLAG= 8 order by b.D_DATETIME desc ) m where rownum=1) as L_TRIGGER_DATE,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW  b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 9 order by b.D_DATETIME desc ) m where rownum=1) as L_EXRTCISE_DATE
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e
  where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID(+)
 and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo)";
    // Both parameters occur four times in the statement and are bound once, under names in a
    // different case. Contract 1001 has no flow with flag 11, so the first date is NULL; flags 8
    // and 9 give 20260310 and 20260401.
    EXPECT_EQ(rowsOf(fx.db->query(sql, {{"sinsno", 1001}, {"SMODIFYNO", 1}})),
              QStringList({"1001|~|20260310|20260401"}));

    // The rival name is a scalar subquery, which may return one row at most. ROWNUM = 1 keeps it
    // to one even when several rivals share a number. The explicit LEFT JOINs in the same
    // statement must work beside it.
    const QString rival = R"(SELECT a.l_contract_no, d.vc_fund_name, c.vc_combi_no,
       (SELECT vc_name FROM TTRADERIVAL WHERE L_RIVAL_ID = a.L_RIVAL_ID AND ROWNUM = 1) vc_RIVAL_name
  FROM totcoptionregister a
  LEFT JOIN tcombi c ON a.l_combi_id = c.l_combi_id
  LEFT JOIN tfundinfo d ON a.l_fund_id = d.l_fund_id
  LEFT JOIN totcoptionwarrantype e
          ON e.l_warrant_type_no = a.l_warrant_type_no
 where a.l_contract_no= 1001 or a.l_contract_no = 1002 order by 1)";
    // Adds a second rival with number 1, so that the subquery really has two candidates. Without
    // this row the ROWNUM condition would make no difference to the result.
    fx.db->execute("insert into ttraderival values (1, '对手甲的重名')");
    EXPECT_EQ(rowsOf(fx.db->query(rival)), QStringList({"1001|基金一百|C11|对手甲", "1002|~|~|~"}));
}

// A table marked (+) is the optional one, whichever side of the equals sign it stands on and
// wherever it appears in the FROM list.
TEST_F(StatementsTest, OuterJoinsChainedAndWrittenOnTheLeft) {
    // Formulas of a contract: the register joins the link, the link joins the formula.
    const QString formulas = R"(select a.L_FORMULA_NO,
       a.C_CAL_FIELD_TYPE,
       a.VC_FORMULA_NAME
  from TOTCOPTIONFORMULA a ,TOTCOPTIONLINKFORMULA b, TOTCOPTIONREGISTER c
  where b.L_WARRANT_TYPE_NO = c.L_WARRANT_TYPE_NO(+)
  and b.L_CONTRACT_NO = c.L_CONTRACT_NO(+)
  and b.L_SERIAL_MODIFY = c.L_SERIAL_MODIFY(+)
  and a.L_FORMULA_NO = b.L_FORMULA_NO(+)
  and a.C_CAL_FIELD_TYPE = b.C_CAL_FIELD_TYPE(+)
 and c.L_CONTRACT_NO = 1001 and c.L_SERIAL_MODIFY = 1)";
    // The plain conditions on the register at the end discard every row in which the chain did not
    // reach it, since NULL equals nothing. Only formula 501, linked to contract 1001, is left of
    // the chain.
    EXPECT_EQ(rowsOf(fx.db->query(formulas)), QStringList({"501|2|期权费"}));

    // Here (+) stands on the left operand and the register comes last in FROM, yet the
    // observations are the side whose rows are all kept. The sort by date puts the unmatched
    // observation between the two of contract 1001.
    const QString observe = R"(select a.L_CONTRACT_NO,
       b.L_SERIAL_MODIFY,
       b.L_OBSERVE_NO,
       b.L_OBSERVE_DATE
  from TOTCOPTIONOBSERVEINFO b, TOTCOPTIONREGISTER a
  where a.L_CONTRACT_NO(+) = b.L_CONTRACT_NO
        and a.L_SERIAL_MODIFY(+) = b.L_SERIAL_MODIFY
 order by b.L_OBSERVE_DATE)";
    // The observation of contract 5555 has no register row and is kept.
    EXPECT_EQ(rowsOf(fx.db->query(observe)),
              QStringList({"1001|1|1|20260601", "~|1|1|20260701", "1001|1|2|20261201"}));

    // The aliases are declared in lower case and used in upper case, so they must match without
    // regard to case. The braces inside the formula are plain data and come back unchanged, and
    // the NULL check fee of the contract shows as "~".
    const QString fee =
        R"(select b.VC_FORMULA_EXCEL, c.EN_CHECK_FEE  from totcoptionlinkformula a, totcoptionformula b, TOTCOPTIONREGISTER c  where A.L_FORMULA_NO = B.L_FORMULA_NO  and A.L_CONTRACT_NO = C.L_CONTRACT_NO(+)    and a.L_SERIAL_MODIFY = C.L_SERIAL_MODIFY(+)    and a.l_contract_no = 1001   and a.L_SERIAL_MODIFY = 1   and A.C_CAL_FIELD_TYPE = '2' )";
    EXPECT_EQ(rowsOf(fx.db->query(fee)), QStringList({"{名义本金}*{期权费率}|~"}));
}

TEST_F(StatementsTest, SettlementReviewTakesTheLatestFlowOfKinds7And12) {
    // The window function gives every flow the greatest serial number within its contract,
    // modification and flag. Comparing all four columns with that list then keeps just the last
    // flow of each kind. The join to f is an inner one, so contracts without a flow of kind 7 or
    // 12 drop out, while the four (+) joins never remove a contract.
    const QString sql = R"(select a.l_contract_no, f.l_flow_flag
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
       ,(select  l_contract_no, l_serial_modify, l_flow_flag
           from  totcoptionflow t
          where  (t.l_contract_no, t.l_serial_modify, l_flow_flag, t.l_serial_no)
             in
                 (select t.l_contract_no, t.l_serial_modify, l_flow_flag,
                     max (t.l_serial_no) over (partition by t.l_contract_no, t.l_serial_modify, t.l_flow_flag)
                    from  totcoptionflow t
                   where t.l_flow_flag in (7,12))) f
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+)
   and a.l_contract_no= f.l_contract_no
   and a.l_serial_modify = f.l_serial_modify
   and a.c_status in ('1', '2', '3', '8') order by f.l_flow_flag)";
    // The maximum is taken per flag and not per contract, so contract 1003 appears twice, once for
    // each kind. The sort is numeric, which puts 7 before 12; sorted as text they would change
    // places.
    EXPECT_EQ(rowsOf(fx.db->query(sql)), QStringList({"1003|7", "1003|12"}));
}

TEST_F(StatementsTest, TemplateScreensReadsAndFlags) {
    // Each flag is the position of a digit in the property list, not a yes or no. Type 2 has '1',
    // '3' and '9' at positions 1, 2 and 3 and no '7', which gives 1, 2, 3 and 0. An absent digit
    // gives 0 from instr itself; nvl is needed only for a NULL list, where instr gives NULL.
    const QString flags = R"(select a.vc_warrant_code,
       nvl(to_char(instr(b.vc_property_types, '1')),'0') as watch_date,
       nvl(to_char(instr(b.vc_property_types, '3')),'0') as profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '9')),'0') as exercise_watch,
       nvl(to_char(instr(b.vc_property_types, '7')),'0') as mult_profit_ratio
  from totcoptionwarrantype a, totcoptionwarrantypecustom b
 where a.l_warrant_type_no = b.l_warrant_type_no
   and a.l_warrant_type_parent_no <> -1 order by a.l_warrant_type_no)";
    // Type 3 was stored with an empty property list, which is NULL: every flag "0".
    EXPECT_EQ(rowsOf(fx.db->query(flags)), QStringList({"W2|1|2|3|0", "W3|0|0|0|0"}));

    // The parentheses after distinct belong to the first column only; DISTINCT still applies to
    // the whole row. The name l_param_no in the ORDER BY is the alias from the select list as well
    // as a column of both tables, and it must not be refused as ambiguous.
    const QString params = R"(select distinct (a.l_param_no) l_param_no, b.vc_param_name,
       b.vc_value,b.c_param_type
  from totcoptionlinkparam a, totcoptionparam b
 where a.l_warrant_type_no = 2
   and a.l_contract_no     = -1
   and a.l_param_no = b.l_param_no
   and b.c_status = '1'
 order by b.c_param_type asc,l_param_no asc)";
    EXPECT_EQ(column(fx.db->query(params), "l_param_no"), QStringList({"1", "15"}));

    // user_tab_cols is Oracle's view of the columns a user owns, and it holds names in upper case.
    // The statement asks whether a column exists: one row means yes and no row means no, so both
    // answers are checked.
    const QString cols =
        "select 1 from  user_tab_cols where table_name = upper('totcoptionflow') and column_name = "
        "upper('L_SERIAL_MODIFY')";
    EXPECT_EQ(fx.db->query(cols).rows.size(), 1u);
    EXPECT_TRUE(fx.db
                    ->query("select 1 from  user_tab_cols where table_name = upper('tcombi') and column_name "
                            "= upper('L_SERIAL_MODIFY')")
                    .rows.empty());
}

TEST_F(StatementsTest, SequencesCountUpInSelectsAndInserts) {
    // The two spellings name the same sequence, so the second select continues with 2.
    EXPECT_EQ(fx.db->query("select seqgeneral.nextval from dual").rows.at(0).at(0).toInt(), 1);
    EXPECT_EQ(fx.db->query("select SEQGENERAL.NEXTVAL as n from dual").rows.at(0).at(0).toInt(), 2);
    // The marker %1 occurs twice and one arg call fills both. The new parameter number comes from
    // a sequence of its own, which starts at 1 regardless of the two numbers taken from SEQGENERAL
    // above.
    const QString insert =
        "insert into "
        "totcoptionparam(l_param_no,vc_param_no,vc_param_name,c_param_type,c_value_type,vc_value,vc_formula_"
        "oralce,"
        "vc_describe,c_status) values (seqotcoptionparam.nextval,'P%1', '自定义%1', '2', '3', "
        "'{名义本金}*2', '@1@*2', '', '1');";
    fx.db->execute(insert.arg(1));
    fx.db->execute(insert.arg(2));
    // The filter on type '2' leaves out the parameters that the fixture already holds, so only the
    // two new rows are seen.
    const ResultSet rs = fx.db->query(
        "select l_param_no, vc_describe from totcoptionparam where c_param_type = '2' order by 1");
    EXPECT_EQ(rowsOf(rs), QStringList({"1|~", "2|~"}));  // '' is stored as NULL
    try {
        fx.db->query("select seqnosuch.nextval from dual");
        FAIL() << "unknown sequence accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("ORA-02289")) << e.message().toStdString();
        // The message names the sequence in upper case although the statement wrote it in lower
        // case.
        EXPECT_TRUE(e.message().contains("SEQNOSUCH")) << e.message().toStdString();
    }
}

// A sequence must fail before it stores anything. If it wrapped around or saved a bad value, later
// numbers would repeat or be lost.
TEST_F(StatementsTest, ASequenceThatCannotGiveANewNumberRaisesAtOnce) {
    if (otc::test::onServer()) {
        // The server's sequences are its own: only its end can be reached.
        fx.db->query("select setval('seqgeneral', 9223372036854775807) from dual");
        try {
            fx.db->query("select seqgeneral.nextval from dual");
            FAIL() << "a sequence past its end gave a number";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("ORA-08004: sequence SEQGENERAL.NEXTVAL exceeds MAXVALUE"))
                << e.message().toStdString();
        }
        // The cases below write to otc_sequence, which does not drive the server's sequences.
        return;
    }
    // The next number is value plus increment and has to fit a signed 64-bit integer. From
    // 9223372036854775800 a step of 10 would pass the limit by 3, and from -9223372036854775807 a
    // step of -5 would fall below the minimum. An increment of 0 would give the same number again
    // and has an error of its own.
    const struct {
        const char* value;
        const char* increment;
        const char* error;
    } cases[] = {
        {"9223372036854775807", "1", "ORA-08004: sequence SEQGENERAL.NEXTVAL exceeds MAXVALUE"},
        {"9223372036854775800", "10", "exceeds MAXVALUE"},
        {"-9223372036854775807", "-5", "goes below MINVALUE"},
        {"9.5e19", "1", "exceeds MAXVALUE"},  // a value already beyond the column's integers
        {"1001", "0", "ORA-04002"},
    };
    for (const auto& c : cases) {
        fx.db->execute(QStringLiteral("update otc_sequence set value = %1, increment = %2 where name = "
                                      "'seqgeneral'")
                           .arg(c.value, c.increment));
        // Read back after the update and compared again after the error, so a failed nextval must
        // leave both the value and the increment as they were.
        const QString before = rowsOf(fx.db->query("select value, increment from otc_sequence where name = "
                                                   "'seqgeneral'"))
                                   .join(',');
        try {
            fx.db->query("select seqgeneral.nextval from dual");
            ADD_FAILURE() << c.value << "+" << c.increment << " gave a number";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(c.error)) << e.message().toStdString();
        }
        EXPECT_EQ(rowsOf(fx.db->query("select value, increment from otc_sequence where name = 'seqgeneral'"))
                      .join(','),
                  before);
    }
    // One step below the end still counts.
    fx.db->execute(
        "update otc_sequence set value = 9223372036854775806, increment = 1 where name = 'seqgeneral'");
    // The stored value is the last number given, so 9223372036854775806 plus 1 yields the largest
    // 64-bit integer, still a valid result. toLongLong is needed because the number does not fit
    // an int.
    EXPECT_EQ(fx.db->query("select seqgeneral.nextval from dual").rows.at(0).at(0).toLongLong(),
              9223372036854775807LL);
}

TEST_F(StatementsTest, BlockCommitsWhollyOrLeavesNothing) {
    // The block adds a link for type 3 and removes the one from type 2 to parameter 15. Its own
    // commit and exception handler are part of the text, so the connection has to run the whole
    // block as one unit.
    const QString good =
        "begin\n"
        "insert into totcoptionlinkparam (l_warrant_type_no,l_contract_no,l_date,l_param_no) values (\n"
        "3,-1,to_char(sysdate,'YYYYMMDD'),1);\n"
        "delete from totcoptionlinkparam where l_warrant_type_no = 2 and l_contract_no = -1 and l_param_no = "
        "15;\n"
        "\ncommit;exception when others then rollback; raise;end;";
    fx.db->execute(good);
    EXPECT_EQ(fx.count("totcoptionlinkparam"), 3);
    // to_char yields a text, but the column is numeric, so the value has to come back as an
    // integer and not as a string.
    EXPECT_EQ(fx.db->query("select l_date from totcoptionlinkparam where l_warrant_type_no = 3")
                  .rows.at(0)
                  .at(0)
                  .typeId(),
              QMetaType::LongLong);

    // The delete comes first and finds the row that the good block inserted; then the insert into
    // an unknown table fails. Without a rollback the count would drop to 2.
    const QString bad =
        "begin\n"
        "delete from totcoptionlinkparam where l_warrant_type_no = 3;\n"
        "insert into totcoptionnosuch values (1);\n"
        "\ncommit;exception when others then rollback; raise;end;";
    try {
        fx.db->execute(bad);
        FAIL() << "failing block succeeded";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("totcoptionnosuch")) << e.message().toStdString();
    }
    EXPECT_EQ(fx.count("totcoptionlinkparam"), 3);
    // A transaction left open here would take in the statements that follow.
    EXPECT_FALSE(fx.db->inTransaction());

    // A plain batch of several statements is one transaction too.
    EXPECT_THROW(fx.db->execute("delete from totcoptionlinkparam where l_warrant_type_no = :new_no;"
                                "delete from nosuch where l_warrant_type_no = :new_no;",
                                {{"new_no", 3}}),
                 DbError);
    EXPECT_EQ(fx.count("totcoptionlinkparam"), 3);
}

TEST_F(StatementsTest, AttachmentStatements) {
    // The operator, module and file size are given as quoted texts and compared or read as numbers
    // later. The date mask has two blanks where the value has one, and the value must still be
    // read.
    fx.db->execute(
        R"( insert into tadjunctlist (  S_SVR_PATH  ,     S_SVR_FILE   ,     L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID,     L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,   L_FILE_TYPE  , L_AVAIL_DATE   ,  L_INVAL_DATE   ,    C_ENABLE   , S_FILE_CODE, S_FILE_EXT )    values        ('/srv/a', 'f1.pdf', '7', to_date( '2026-12-22 09:08:07', 'yyyy-MM-DD  HH24:MI:SS') , 'G1',   '1','2048','合同.pdf',  '1', '20261222','20271222','1','', 'pdf'  )    )");
    // The SET clause names its column through the table alias, which Oracle allows but SQLite and
    // PostgreSQL do not accept as written.
    fx.db->execute(
        R"(   update tadjunctlist a set a.s_group_id = 'G2' where  L_OPERATOR_NO = 7 and   L_MODULE_ID = 1 and   S_GROUP_ID = 'G1')");
    const ResultSet rs = fx.db->query(
        R"( select  S_SVR_FILE ,  L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID, L_FILE_SIZE, S_FILE_CODE  from  tadjunctlist where S_GROUP_ID='G2')");
    EXPECT_EQ(rowsOf(rs), QStringList({"f1.pdf|7|2026-12-22 09:08:07|G2|2048|~"}));
    // Oracle lets DELETE go without FROM. The count afterwards shows that the row was really
    // removed.
    fx.db->execute(R"( delete  tadjunctlist where S_GROUP_ID = 'G2'  and S_SVR_FILE = 'f1.pdf')");
    EXPECT_EQ(fx.count("tadjunctlist"), 0);
}

TEST_F(StatementsTest, LiteralsAndCommentsPassThroughUntouched) {
    // Outer join marks, comment signs and rownum stand here inside quotes and comments, where they
    // are only text. The line break after the first comment matters: without it the comment would
    // swallow the FROM clause. The quoted upper-case name must still find the column, and a
    // doubled quote stands for a single one.
    const ResultSet rs = fx.db->query(
        "select 'a.b(+) = c' as t1, 'x -- y' t2, 'it''s' t3, 'select from where rownum = 1' t4, "
        "\"L_CONTRACT_NO\" -- rownum (+)\n"
        "  from totcoptionregister /* where rownum = 1 */ where l_contract_no = 1003");
    EXPECT_EQ(rowsOf(rs), QStringList({"a.b(+) = c|x -- y|it's|select from where rownum = 1|1003"}));
}

TEST_F(StatementsTest, QueryConditionsWithConcatenation) {
    // Condition forms of the query pages: NULL parts of || are empty texts, as in Oracle.
    const QString sql =
        "select l_contract_no from totcoptionregister a where 1=1 "
        " and ','||a.c_status||',' like '%,'||'1,8'||',%' "
        " or ( instr(','||a.vc_contract_code||',' , ','||'C1002'||',') > 0 ) order by 1";
    EXPECT_EQ(column(fx.db->query(sql), "l_contract_no"), QStringList({"1002"}));
    const QString like =
        "select l_contract_no from totcoptionregister a where 1=1 and ( a.vc_contract_code like "
        "'%'||'1001'||'%' "
        " or a.vc_contract_code like '%'||'1003'||'%' ) order by 1";
    EXPECT_EQ(column(fx.db->query(like), "l_contract_no"), QStringList({"1001", "1003"}));
    // The NULL and the empty text add nothing and the number is joined as text, which gives "a1".
    // When every part is empty the result is NULL, seen below as an invalid value.
    EXPECT_EQ(fx.db->query("select 'a' || null || 1 || '' from dual").rows.at(0).at(0).toString(), "a1");
    EXPECT_FALSE(fx.db->query("select '' || null from dual").rows.at(0).at(0).isValid());
}

TEST_F(StatementsTest, QueryComponentOpensTheContractList) {
    TKWQuery q;
    q.setConnection(fx.db);
    q.setSql(kContractList);
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    // The hook changes only what is displayed; the stored status stays '1'. The field below is
    // asked for in upper case and still finds this hook.
    q.setDisplayHook("c_status", [](const TKWQuery&, int, const QVariant& v) {
        return v.toString() == "1" ? "有效" : "其他";
    });
    EXPECT_EQ(q.fieldByName("C_STATUS").displayText(), "有效");
    // The contract number is given as a text and the modification as a number, and both must match
    // the integers in the row. Contract 1003 is at modification 2, so both parts of the key are
    // needed to be right.
    ASSERT_TRUE(Locate(q, "l_contract_no;L_SERIAL_MODIFY", {QVariant("1003"), QVariant(2)}));
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_EQ(q.fieldByName("vc_contract_name").asString(), "合约三");
    EXPECT_TRUE(q.fieldByName("vc_warrant_name").isNull());
    // The key read back holds 64-bit integers, as the row stores them, and not the text that was
    // passed to Locate.
    EXPECT_EQ(GetLocateKey(q, "l_contract_no;L_SERIAL_MODIFY"),
              QVariantList({qlonglong(1003), qlonglong(2)}));
}

}  // namespace

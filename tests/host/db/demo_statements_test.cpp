// The statements the screens send, taken from the subsystems' statements files
// with values written in, run on the demo database (plus a few rows whose
// partners are missing): each gives the rows Oracle gives. Outer joins keep
// their unmatched rows, rownum subqueries give one value, sequences count up,
// and a failing batch leaves nothing behind.
#include <gtest/gtest.h>

#include "codes/Codes.h"
#include "common/TestEnv.h"
#include "host/db/Connection.h"
#include "module/attachments/AttachmentStatements.h"
#include "module/contracts/ContractStatements.h"
#include "module/formula/FormulaSql.h"
#include "module/intransit/InTransitRules.h"
#include "module/intransit/InTransitSql.h"
#include "module/query/ConditionSql.h"
#include "module/query/QueryStatements.h"
#include "module/report/ReportSql.h"
#include "module/templates/TypeSql.h"

using namespace otc::db;

namespace {

namespace attachments = otc::attachments::sql;
namespace codes = otc::codes;
namespace conditions = otc::query;
namespace contracts = otc::contracts;
namespace formula = otc::formula;
namespace intransit = otc::intransit;
namespace report = otc::report;
namespace templates = otc::templates;

// Rows whose partners are missing: contract 1090 has no fund, combination,
// type or counterparty; 1091 has everything but its counterparty and its fee
// payment date. Two attachments, one in a dialog's group, one in a contract's.
const char* kExtraRows = R"sql(
insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, en_fee, l_drawbenchmrk, l_date, l_begin_date, l_end_date, l_rival_id, c_status, c_pay_status, l_operator_no, l_create_date)
  values (1090, 1, 'OTC2026090', '孤儿合约', 99, 99, 99, 100, 0.01, 1, 365, 20261201, 20261201, 20271201, 99, '1', '0', 1, 20261201);
insert into totcoptionregister (l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, l_fund_id, l_combi_id, l_warrant_type_no, en_balance, en_fee_rate, en_fee, l_drawbenchmrk, l_date, l_begin_date, l_end_date, l_rival_id, c_status, c_pay_status, l_operator_no, l_create_date)
  values (1091, 1, 'OTC2026091', '无对手合约', 1, 1, 2, 200, 0.01, 2, null, 20261201, 20261201, 20271201, 99, '1', '0', 1, 20261201);
insert into tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, L_MODULE_ID, L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, S_FILE_EXT)
  values ('/otc/1/20260302/1/', 'demo-file-1', 1, '2026-03-02 10:00:00', 'b_20260302_1001', 1, 1024, '合同', 4, 20260302, 20260302, '1', '  ', '.pdf');
insert into tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, L_MODULE_ID, L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, S_FILE_EXT)
  values ('/otc/1/20261222/1/', 'demo-file-2', 1, '2026-12-22 10:00:00', 'a_20261222_1', 1, 10, '草稿', 4, 20261222, 20261222, '1', '  ', '.doc');
)sql";

// Runs the statement builders of the subsystems against the demo data enlarged by kExtraRows. The
// expected rows in reads() and writes() count on both, so a change to an extra row moves many
// results: contract 1090, for example, appears in the entry list, the in-transit list, the
// settlement lists and the detail view, each time with "~" where its partner would be.
class DemoStatementsTest : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        // The literal holds Chinese names as UTF-8 bytes. They have to be decoded as such, because
        // names like the attachment's 合同 are compared character by character with the expected
        // rows later on.
        o.fixtureSql = QString::fromUtf8(kExtraRows);
        return o;
    }
};

// Cells as the grids show them (1000000, not 1e+06), NULL as "~".
QString cell(const QVariant& v) {
    // NULL gets a mark of its own so that it cannot be mistaken for text that merely looks empty.
    // Contract 1091 shows "~" for its missing fee payment date, while the attachment rows keep the
    // two blanks of S_FILE_CODE as two blanks.
    if (!v.isValid() || v.isNull()) return QStringLiteral("~");
    // Fifteen significant digits are enough for the amounts here and drop the binary noise behind
    // them: 0.1 + 0.2 prints as 0.3, not 0.30000000000000004. The annualisation factor 364/365
    // therefore reads 0.997260273972603, and an expected value in the tables has to be written
    // with the same rounding.
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    // Integers and text pass through unrounded. The bank account with its 19 digits depends on
    // this, since a double formatted to 15 digits could not give them back.
    return v.toString();
}

// The named columns of every row as "a|b" (NULL as "~"); all columns when none are named.
QStringList rowsOf(const ResultSet& rs, const QStringList& columns = {}) {
    // Column names are turned into positions once, before the rows are walked. The output follows
    // the order of the requested names and not that of the select list, so an entry can pick a few
    // columns out of a wide statement and list them as it likes.
    std::vector<int> idx;
    for (const QString& c : columns) {
        idx.push_back(rs.columnIndex(c));
        // A missing column is reported but does not stop the function, which returns a value and
        // so could not use a fatal assertion. The negative position stays in idx and is dealt with
        // when the cells are written.
        EXPECT_GE(idx.back(), 0) << "no column " << c.toStdString();
    }
    // Without names the whole row is shown in select order. The checks after the writes rely on
    // this, because most of their columns are subqueries or expressions that have no handy name.
    if (columns.isEmpty())
        for (int i = 0; i < rs.columns.size(); ++i) idx.push_back(i);
    QStringList out;
    for (const auto& row : rs.rows) {
        QStringList cells;
        // A position below zero comes from a name that was not found. It prints "?" here, since
        // converting it to size_t would index far outside the row. The failure message then still
        // shows the other columns, with the unknown one easy to spot.
        for (int i : idx) cells << (i >= 0 ? cell(row[size_t(i)]) : QStringLiteral("?"));
        out << cells.join(u'|');
    }
    // A result without rows gives an empty list, which is what entries with {} as their rows
    // expect.
    return out;
}

// Prints rows in the notation of the tables below, so two rows come out as {"1|2", "3|4"}. When a
// result has changed for a good reason, the text in the failure message has the form of the
// entry's rows.
QString quoted(const QStringList& rows) {
    QStringList q;
    for (const QString& r : rows) q << u'"' + r + u'"';
    return u'{' + q.join(QStringLiteral(", ")) + u'}';
}

// One query with the rows it has to give. The entries in reads() are filled by position, so the
// order of these fields is part of the table's format: a new field belongs at the end with a
// default value, or each entry has to be changed with it.
struct Read {
    // Together with what, this makes up the trace printed with a failure, such as "contract entry:
    // child types". Pairs should differ from one another, because nothing else in the output names
    // the entry.
    const char* screen;
    const char* what;
    QString sql;
    // Values for named parameters such as sInsNo and sModifyNo. It stays empty for the many
    // statements whose builder writes the values into the text itself.
    QVariantMap params;
    // Names are looked up in the result, so an entry also tests what the connection calls a
    // column. For an expression without an alias that is the text of the expression: "1" for
    // customParamUseSql and "count(1)" for customParamNumberCountSql. An empty list would compare
    // the whole row.
    QStringList columns;
    // One string for each row, its cells joined by "|" in the order of columns. Unless anyOrder is
    // set the sequence counts too, and with it the place of NULLs: sorting by en_back_balance DESC
    // expects eight "~" before 99945.21, whereas sorting by l_feepay_date ascending expects the
    // two "~" last. Both are Oracle's defaults, and not each database engine shares them.
    QStringList rows;
    // When set, both sides are sorted before they are compared. Duplicates still count, so a join
    // that doubles a row fails even here. Leave it unset for a statement that does sort, otherwise
    // its order is no longer tested.
    bool anyOrder = false;  // the statement has no ORDER BY
};

// One change with the query that proves it. Entries do not build on each other, because the test
// rolls each one back; that is why several of them can create the same type 200 or use formula
// number 2003 again.
struct Write {
    const char* screen;
    const char* what;
    QString sql;
    // For a batch, the statements before the last one do not show in this number. Copying type 5
    // expects 0 although it adds 19 parameter links and several formulas, because the closing
    // statement looks for a kind that type 5 lacks. The query in check is what proves the earlier
    // statements.
    int changed;    // rows changed by the last statement
    // Runs on the same connection before the rollback and so sees the uncommitted change. It takes
    // no parameters, and its columns are compared in full. The rows are not sorted by the test, so
    // a check that returns more than one row needs an order by of its own.
    QString check;  // query run afterwards
    // Same notation as in Read. A comparison in the select list is expected as 1 when it holds, as
    // in "1|振幅|3|~", where the first cell says that the new parameter number lies above 19.
    QStringList rows;
};

// The entry page's status boxes as the demo ticks them.
const QString kEntryBoxes = QStringLiteral(" and a.c_status in ('1','0','5','7','6','2','3')");

// The contracts a query condition text selects, by number.
QString contractsWhere(const QString& conditionText) {
    // The fixed 1=1 gives the generated text a where clause to continue, whatever conditions it
    // holds. A condition text consists of field|operator|value parts joined by "^". For example
    // "a.c_status|INSTR|06" selects the contracts whose status is one of the characters 0 and 6,
    // which are 1002 and 1004. Sorting by number makes the order predictable, and a contract is
    // listed once per version, so 1003 can appear twice.
    return QStringLiteral("select a.l_contract_no from totcoptionregister a where 1=1") +
           conditions::conditionToSql(conditionText) + QStringLiteral("order by 1");
}

// The statements come from the same builder functions the subsystems offer, called with fixed
// arguments, so a change to a builder is tested here without touching the table. Contracts 1090
// and 1091 show which joins are outer: the detail view returns 1090 with seven "~", while the
// element editor's statement returns no row for it, yet does return 1091 without its counterparty.
std::vector<Read> reads() {
    // Some entries are here for an Oracle habit that another engine may not share. Whole numbers
    // divide exactly: 7/2, 10/4*2 and 1/2/2 must give 3.5, 5 and 0.25, where integer division
    // would give 3, 4 and 0. LIKE respects letter case, so 'otc' finds none of the codes that
    // begin with OTC. Subqueries limited by rownum, decode and nvl have to work as they are
    // written.
    return {
        {"type tree",
         "tree",
         templates::typeTreeSql(),
         {},
         {"l_warrant_type_parent_no", "l_warrant_type_no"},
         {"-1|1", "-1|4", "1|2", "1|3", "4|5", "4|6"}},
        {"type tree",
         "templates by number",
         templates::typeListSql("5,6,7"),
         {},
         {"vc_warrant_code", "watch_date", "early_end", "exercise_watch", "mult_profit_ratio"},
         {"EXO-SHARK|1|5|7|0", "EXO-SNOW|1|7|9|5", "EXO-OLD|0|0|0|0"},
         true},
        {"type tree",
         "templates under top-level codes",
         templates::typeQuerySql(templates::quotedList(QStringLiteral("VANILLA")), {}, {}),
         {},
         {"vc_warrant_code", "exercise_price", "report_price", "multiple", "watch_date"},
         {"VAN-CALL|1|3|5|0", "VAN-PUT|1|3|5|0"},
         true},
        {"type tree",
         "templates by code",
         templates::typeQuerySql({}, {}, templates::quotedList(QStringLiteral("EXO-SNOW,EXO-OLD"))),
         {},
         {"vc_warrant_code", "c_status"},
         {"EXO-OLD|2", "EXO-SNOW|1"},
         true},
        {"type tree",
         "contracts of a type",
         templates::templateContractCountSql("2"),
         {},
         {"optioncount"},
         {"7"}},
        {"type tree",
         "contracts of a type and its templates",
         templates::contractCountSql("4,5,6,7"),
         {},
         {"optioncount"},
         {"3"}},
        {"template editor",
         "template properties",
         templates::typePropertiesSql(6),
         {},
         {"vc_property_types"},
         {"1,2,7,8,9"}},
        {"template editor",
         "template formulas",
         templates::templateFormulasSql(6),
         {},
         {"c_cal_field_type", "vc_formula_oralce"},
         {"2|@1@*@15@", "3|@16@", "4|@1@*@9@*@11@*@16@",
          "5|(case when @4@<@2@*0.8 then (@4@-@2@)/@2@ else 0 end )",
          "1|(case when @7@>=@2@*1.03 or @7@<@2@*0.8 then 1 else 0 end)"},
         true},
        {"template editor",
         "parameter number by name",
         templates::paramNoByNameSql("年化系数"),
         {},
         {"l_param_no"},
         {"9"}},
        {"template editor",
         "code in use",
         templates::typeCountSql("vc_warrant_code", "EXO-SNOW"),
         {},
         {"optioncount"},
         {"1"}},
        {"template editor",
         "code free",
         templates::typeCountSql("vc_warrant_code", "EXO-NONE"),
         {},
         {"optioncount"},
         {"0"}},
        {"template editor",
         "template formula numbers",
         templates::linkedTemplateFormulasSql(6),
         {},
         {"c_cal_field_type", "l_formula_no"},
         {"2|17", "3|18", "4|19", "5|20", "1|21"},
         true},
        {"template editor",
         "property row count",
         templates::customPropertiesCountSql(6),
         {},
         {"customcount"},
         {"1"}},
        {"template parameters",
         "all parameters",
         templates::parameterChoicesSql(),
         {},
         {"l_param_no", "c_param_type"},
         {"1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "7|1", "8|1", "9|1", "10|1", "11|1", "12|1", "13|1",
          "14|1", "15|1", "16|1", "17|2", "18|2", "19|2"}},
        {"template parameters",
         "linked parameters",
         templates::linkedParametersSql("5"),
         {},
         {"l_param_no", "c_param_type"},
         {"1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "7|1", "8|1", "9|1", "10|1", "11|1", "12|1", "13|1",
          "14|1", "15|1", "16|1", "17|2", "18|2", "19|2"}},
        {"template query",
         "top-level types",
         templates::topLevelTypeItemsSql(),
         {},
         {"vc_warrant_code"},
         {"VANILLA", "EXOTIC"}},
        {"template query",
         "templates",
         templates::templateItemsSql({}),
         {},
         {"vc_warrant_code"},
         {"VAN-CALL", "VAN-PUT", "EXO-SHARK", "EXO-SNOW", "EXO-OLD"}},
        {"parameters",
         "base parameters",
         formula::baseParamListSql(),
         {},
         {"l_param_no", "c_value_type"},
         {"1|2", "2|2", "3|2", "4|2", "5|2", "6|2", "7|2", "8|2", "9|3", "10|2", "11|2", "12|2", "13|2",
          "14|2", "15|2", "16|2"}},
        {"parameters",
         "custom parameters",
         formula::customParamListSql(),
         {},
         {"l_param_no", "vc_param_no"},
         {"17|ZDF", "18|KZSY", "19|KDSY"}},
        {"parameters",
         "name used by custom parameters",
         formula::customParamUseSql("期末收盘价"),
         {},
         {"1"},
         {"1", "1", "1"}},
        {"parameters",
         "name used by no custom parameter",
         formula::customParamUseSql("看跌收益"),
         {},
         {"1"},
         {}},
        {"formula editor",
         "parameter by number",
         formula::paramByNoSql(18),
         {},
         {"vc_param_no", "vc_param_name", "vc_value", "vc_describe"},
         {"KZSY|看涨收益|max({期末收盘价}-{期初收盘价},0)|看涨价差,不低于0"}},
        {"formula editor",
         "template formula text",
         formula::templateFormulaCaptionSql(5, 1),
         {},
         {"vc_formula_caption"},
         {"{当日收盘价}>{期初收盘价}*1.2"}},
        {"formula editor",
         "parameter tree",
         formula::validParametersSql(),
         {},
         {"l_param_no"},
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18",
          "19"}},
        {"formula editor",
         "template parameter tree",
         formula::templateParametersSql(1),
         {},
         {"l_param_no", "l_warrant_type_no"},
         {"1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "7|1", "8|1", "9|1", "10|1", "11|1", "12|1", "13|1",
          "14|1", "15|1", "16|1"}},
        {"formula editor",
         "operator buttons",
         formula::formulaOperatorsSql(),
         {},
         {"vc_oper_caption", "vc_operator"},
         {"+|+", "-|-", "*|*", "/|/", "(|(", ")|)", "=|=", "<|<", ">|>", "<=|<=", ">=|>=", "<>|<>",
          "min|min(,)", "max|max(,)", "if|if(,,)", "AND|AND(,)", "OR|OR(,)", "Sumday|Sumday(,∞)"}},
        {"formula editor",
         "custom number taken",
         formula::customParamNumberCountSql("ZDF"),
         {},
         {"count(1)"},
         {"1"}},
        {"formula editor",
         "custom number free",
         formula::customParamNumberCountSql("zdf"),
         {},
         {"count(1)"},
         {"0"}},
        {"formula panel",
         "template formulas",
         formula::linkedFormulasSql(6, -1, -1),
         {},
         {"c_cal_field_type", "vc_formula_name"},
         {"2|期权费", "3|年化收益率", "4|回款金额", "5|年化收益率二段", "1|行权监控"},
         true},
        {"formula panel",
         "contract version formulas",
         formula::linkedFormulasSql(5, 1003, 2),
         {},
         {"c_cal_field_type", "vc_formula_name"},
         {"2|期权费", "3|年化收益率", "4|回款金额", "1|行权监控"},
         true},
        {"formula panel",
         "base parameter numbers",
         formula::baseParamNumbersSql(),
         {},
         {"l_param_no", "vc_param_name"},
         {"1|名义本金", "2|期初收盘价", "3|期初开盘价", "4|期末收盘价", "5|期末开盘价", "6|当日开盘价",
          "7|当日收盘价", "8|当日最高价", "9|年化系数", "10|当日最低价", "11|参与率", "12|交易期限",
          "13|起始日期", "14|结束日期", "15|期权费率", "16|预期年化收益率"},
         true},
        {"formula panel",
         "property flags",
         formula::typeFormulaPropertiesSql(6, codes::templateProperty(7), codes::templateProperty(9)),
         {},
         {"mult_profit_ratio", "exercise_watch"},
         {"5|9"}},
        {"formula panel",
         "property flags absent",
         formula::typeFormulaPropertiesSql(2, codes::templateProperty(7), codes::templateProperty(9)),
         {},
         {"mult_profit_ratio", "exercise_watch"},
         {"0|0"}},
        {"contract entry",
         "type tree",
         contracts::contractTypeTreeTypes(),
         {},
         {"l_warrant_type_no"},
         {"1", "2", "3", "4", "5", "6"}},
        {"contract entry",
         "child types",
         contracts::contractTypeTreeChildren(4),
         {},
         {"l_warrant_type_no"},
         {"5", "6"}},
        {"contract entry",
         "contract list",
         contracts::contractEntryList("2,3,99", kEntryBoxes + " order by a.c_status,a.l_contract_no desc"),
         {},
         {"l_contract_no", "c_status", "vc_name", "vc_fund_name", "vc_combi_name", "vc_warrant_name",
          "l_feepay_date", "l_drawbenchmrk"},
         {"1002|0|东方远景资本|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看跌期权|2026-12-25|365",
          "1091|1|~|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|~|~", "1090|1|~|~|~|~|~|365",
          "1010|1|东方远景资本|衍生品策略集合资产管理计划|衍生品策略场外组合|欧式看涨期权|2026-07-05|365",
          "1001|1|华信证券|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|2026-03-05|365",
          "1011|3|瑞丰银行|量化对冲二号私募基金|量化二号场外期权组合|欧式看跌期权|2026-01-08|365",
          "1006|3|东方远景资本|量化对冲二号私募基金|量化二号场外期权组合|欧式看涨期权|2026-01-08|365",
          "1009|5|华信证券|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|2026-09-05|365",
          "1004|6|瑞丰银行|衍生品策略集合资产管理计划|衍生品策略收益互换组合|欧式看涨期权|2026-11-15|"
          "360"}},
        {"contract entry",
         "contract list with a query condition",
         contracts::contractEntryList(
             "2,3,99", conditions::conditionToSql("a.l_fund_id|in|1^a.vc_contract_name|LIKE|'看涨'") +
                           " and a.c_status in ('1','0','5') order by a.c_status,a.l_contract_no desc"),
         {},
         {"l_contract_no"},
         {"1001", "1009"}},
        {"contract entry",
         "contract list sorted descending",
         contracts::contractEntryList("2,3,99", kEntryBoxes + " order by en_back_balance DESC"),
         {},
         {"en_back_balance"},
         {"~", "~", "~", "~", "~", "~", "~", "~", "99945.21"}},
        {"contract entry",
         "contract list sorted ascending",
         contracts::contractEntryList("2,3,99", kEntryBoxes + " order by l_feepay_date"),
         {},
         {"l_feepay_date"},
         {"2026-01-08", "2026-01-08", "2026-03-05", "2026-07-05", "2026-09-05", "2026-11-15", "2026-12-25",
          "~", "~"}},
        {"element editor",
         "type properties",
         contracts::elementTypeProperties("5"),
         {},
         {"vc_property_types"},
         {"1,2,8,9"}},
        {"element editor",
         "contract 1003 version 2",
         contracts::elementContract(),
         {{"sInsNo", 1003}, {"sModifyNo", 2}},
         {"l_contract_no", "l_serial_modify", "l_fund_name", "L_COMBI_NAME", "VC_WARRANT_NAME",
          "L_RIVAL_NAME", "en_fee_type", "en_fee"},
         {"1003|2|衍生品策略集合资产管理计划|衍生品策略场外组合|鲨鱼鳍期权|海天期货|~|176000"}},
        {"element editor",
         "contract 1091 version 1",
         contracts::elementContract(),
         {{"sInsNo", 1091}, {"sModifyNo", 1}},
         {"l_contract_no", "l_serial_modify", "l_fund_name", "L_COMBI_NAME", "VC_WARRANT_NAME",
          "L_RIVAL_NAME", "en_fee_type", "en_fee"},
         {"1091|1|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|~|~|2"}},
        {"element editor",
         "contract 1090 version 1",
         contracts::elementContract(),
         {{"sInsNo", 1090}, {"sModifyNo", 1}},
         {"l_contract_no", "l_serial_modify", "l_fund_name", "L_COMBI_NAME", "VC_WARRANT_NAME",
          "L_RIVAL_NAME", "en_fee_type", "en_fee"},
         {}},
        {"element editor",
         "observation dates",
         contracts::elementObserveDates("1005", "1"),
         {},
         {"l_observe_date"},
         {"20260901", "20261201", "20270301", "20270601"},
         true},
        {"element editor",
         "attachment strip",
         contracts::attachmentsOfGroup("b_20260302_1001"),
         {},
         {"S_SVR_FILE", "S_FILE_NAME", "S_FILE_CODE", "D_ADDTIME"},
         {"demo-file-1|合同|  |2026-03-02 10:00:00"}},
        {"contract review",
         "review list",
         contracts::contractCheckList(
             "2,3,5,6", " and (a.c_status in ('0','6')" + contracts::contractReviewPassedClause() + " ) "),
         {},
         {"l_contract_no", "l_serial_modify", "c_status"},
         {"1001|1|1", "1004|1|6", "1006|1|3", "1008|1|4", "1009|1|5", "1010|1|1", "1002|1|0", "1007|1|8",
          "1011|1|3", "1003|2|1", "1005|1|2"},
         true},
        {"contract review",
         "review list, nothing ticked",
         contracts::contractCheckList("2,3,5,6", " and (a.c_status in (-1) ) "),
         {},
         {"l_contract_no"},
         {}},
        {"review dialog",
         "type properties",
         contracts::elementTypeProperties("6"),
         {},
         {"vc_property_types"},
         {"1,2,7,8,9"}},
        {"review dialog",
         "observation dates",
         contracts::elementObserveDates("1003", "2"),
         {},
         {"l_observe_date"},
         {"20261015", "20270415"},
         true},
        {"review dialog",
         "contract with its flow rows",
         contracts::contractReviewElements(true, 1004, 1),
         {},
         {"l_contract_no", "L_COMBI_NAME", "VC_REFUSE_REASON", "C_TRIGGER_DATE"},
         {"1004|衍生品策略收益互换组合|~|~", "1004|衍生品策略收益互换组合|期权费率与询价结果不符|~"},
         true},
        {"review dialog",
         "attachments of a group without files",
         contracts::attachmentsOfGroup("b_20261221_1002"),
         {},
         {"S_SVR_FILE"},
         {}},
        {"detail view",
         "contract 1008 version 1",
         contracts::detailElements(true),
         {{"sInsNo", 1008}, {"sModifyNo", 1}},
         {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
          "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
         {"1008|20261106|~|20261102|衍生品策略集合资产管理计划|衍生品策略场外组合|欧式看涨期权|"
          "瑞丰银行"}},
        {"detail view",
         "contract 1005 version 1",
         contracts::detailElements(true),
         {{"sInsNo", 1005}, {"sModifyNo", 1}},
         {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
          "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
         {"1005|~|20261218|~|量化对冲二号私募基金|量化二号场外期权组合|雪球期权|华信证券"}},
        {"detail view",
         "contract 1003 version 2",
         contracts::detailElements(true),
         {{"sInsNo", 1003}, {"sModifyNo", 2}},
         {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
          "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
         {"1003|~|~|~|衍生品策略集合资产管理计划|衍生品策略场外组合|鲨鱼鳍期权|海天期货"}},
        {"detail view",
         "contract 1090 version 1",
         contracts::detailElements(true),
         {{"sInsNo", 1090}, {"sModifyNo", 1}},
         {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
          "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
         {"1090|~|~|~|~|~|~|~"}},
        {"detail view",
         "formulas",
         contracts::detailFormulas(true),
         {{"sInsNo", 1003}, {"sModifyNo", 2}},
         {"l_formula_no", "c_cal_field_type"},
         {"35|2", "36|3", "37|4", "38|1"},
         true},
        {"detail view",
         "observation dates",
         contracts::detailObserveDates(true),
         {{"sInsNo", 1005}, {"sModifyNo", 1}},
         {"l_observe_no", "l_observe_date"},
         {"1|20260901", "2|20261201", "3|20270301", "4|20270601"},
         true},
        {"detail view",
         "flow",
         contracts::detailFlow(true),
         {{"sInsNo", 1004}, {"sModifyNo", 1}},
         {"l_serial_no", "l_flow_flag", "l_transact_operator", "vc_refuse_reason"},
         {"1|1|1|~", "2|3|2|期权费率与询价结果不符"},
         true},
        {"detail view",
         "entry date",
         contracts::detailCreateDate(),
         {{"sInsNo", 1001}, {"sModifyNo", 1}},
         {"L_CREATE_DATE"},
         {"20260302"}},
        {"in-transit",
         "list",
         intransit::inTransitListSql() + " and a.c_status in ('1','2','3','7','5','4','8')",
         {},
         {"l_contract_no", "l_serial_modify", "vc_combi_no", "vc_name", "vc_warrant_name", "l_end_date"},
         {"1001|1|101001|华信证券|欧式看涨期权|2027-03-01",
          "1010|1|102001|东方远景资本|欧式看涨期权|2027-07-01", "1091|1|101001|~|欧式看涨期权|2027-12-01",
          "1003|2|102001|海天期货|鲨鱼鳍期权|2027-04-15", "1090|1|~|~|~|2027-12-01",
          "1005|1|103001|华信证券|雪球期权|2027-06-01", "1006|1|103001|东方远景资本|欧式看涨期权|2026-12-05",
          "1011|1|103001|瑞丰银行|欧式看跌期权|2026-11-05", "1008|1|102001|瑞丰银行|欧式看涨期权|2026-11-02",
          "1009|1|101001|华信证券|欧式看涨期权|2027-03-01", "1003|1|102001|海天期货|鲨鱼鳍期权|2027-04-15",
          "1007|1|101002|海天期货|欧式看跌期权|2026-11-12"},
         true},
        {"in-transit",
         "list, nothing ticked",
         intransit::inTransitListSql() + " and 1=2 ",
         {},
         {"l_contract_no"},
         {}},
        {"in-transit",
         "list with a query condition",
         intransit::inTransitListSql() + " and a.c_status in ('1','2','3')" +
             conditions::conditionToSql("a.vc_target_code|INSTRC|000300,000905"),
         {},
         {"l_contract_no"},
         {"1001", "1010"},
         true},
        {"settlement dialogs",
         "register row",
         intransit::registerRowSql(1009, 1),
         {},
         {"l_contract_no", "l_serial_modify", "l_operator_no", "EN_FEE", "en_back_balance", "l_back_date",
          "vc_ip_address"},
         {"1009|1|1|30000|~|20270305|192.168.10.21"}},
        {"settlement dialogs",
         "fee payment",
         intransit::payOptFeeSql(1009, 1),
         {},
         {"l_fund_id", "vc_fund_name", "vc_combi_no", "en_balance", "en_fee_rate", "en_fee"},
         {"1|稳健增长一号资产管理计划|101001|1000000|0.03|30000"}},
        {"settlement dialogs",
         "fee payment of a contract without partners",
         intransit::payOptFeeSql(1090, 1),
         {},
         {"l_fund_id", "vc_fund_name", "vc_combi_no", "en_fee"},
         {"99|~|~|1"}},
        {"settlement dialogs",
         "fee formula of every version",
         intransit::contractFeeFormulaSql(1003),
         {},
         {"vc_formula_excel"},
         {"{名义本金}*{期权费率}", "{名义本金}*{期权费率}"}},
        {"settlement dialogs",
         "bank account",
         intransit::bankAccountSql(1),
         {},
         {"vc_account"},
         {"6222021001009876543"}},
        {"settlement dialogs",
         "return of money",
         intransit::retMoneySql(1006, 1),
         {},
         {"l_fund_id", "vc_combi_no", "vc_warrant_name", "vc_RIVAL_name", "C_PAY_STATUS", "en_fee"},
         {"3|103001|欧式看涨期权|东方远景资本|2|180000"}},
        {"settlement dialogs",
         "return of money without counterparty",
         intransit::retMoneySql(1091, 1),
         {},
         {"l_fund_id", "vc_combi_no", "vc_warrant_name", "vc_RIVAL_name"},
         {"1|101001|欧式看涨期权|~"}},
        {"settlement dialogs",
         "return formulas",
         intransit::returnFormulasSql(1005, 1),
         {},
         {"c_cal_field_type"},
         {"3", "4", "5"},
         true},
        {"settlement dialogs",
         "exercise formula",
         intransit::exerciseFormulaSql(1005, 1),
         {},
         {"vc_formula_oralce"},
         {"(case when @7@>=@2@*1.03 or @7@<@2@*0.8 then 1 else 0 end)"}},
        {"settlement dialogs",
         "parameter value",
         intransit::paramValueSql("名义本金"),
         {},
         {"vc_value"},
         {"totcoptionregister.en_balance"}},
        {"settlement dialogs",
         "table with versions",
         intransit::tableHasSerialSql("totcoptionregister"),
         {},
         {"1"},
         {"1"}},
        {"settlement dialogs",
         "table without versions",
         intransit::tableHasSerialSql("tstockprice"),
         {},
         {"1"},
         {}},
        {"settlement dialogs",
         "parameter field of a version",
         intransit::paramFieldSql("totcoptionregister", "en_balance", 1005, 1),
         {},
         {"en_balance"},
         {"20000000"}},
        {"settlement review",
         "list",
         intransit::reviewStatement({.valid = true, .optFee = true, .retMoney = true}, {}, {}),
         {},
         {"l_contract_no", "l_serial_modify", "l_flow_flag"},
         {"1001|1|0", "1010|1|0", "1091|1|0", "1003|2|0", "1090|1|0", "1005|1|0", "1006|1|0", "1011|1|0",
          "1007|1|0"},
         true},
        {"settlement review",
         "list, pay review only",
         intransit::reviewStatement({.optFee = true}, {}, {}),
         {},
         {"l_contract_no", "l_serial_modify"},
         {"1003|2"},
         true},
        {"settlement review",
         "list with refusals",
         intransit::reviewStatement({.valid = true, .refused = true}, {}, {}),
         {},
         {"l_contract_no", "l_flow_flag", "vc_name"},
         {"1001|0|华信证券", "1010|0|东方远景资本", "1091|0|~", "1090|0|~", "1005|0|华信证券",
          "1006|0|东方远景资本", "1011|0|瑞丰银行", "1010|7|东方远景资本", "1011|12|瑞丰银行"},
         true},
        {"settlement review",
         "refusals only",
         intransit::reviewStatement({.refused = true}, {}, {}),
         {},
         {"l_contract_no", "l_flow_flag"},
         {"1010|7", "1011|12"},
         true},
        {"settlement review",
         "fee under review",
         intransit::reviewFormulaSql(1010, 1, codes::FormulaOptionFee),
         {},
         {"VC_FORMULA_EXCEL", "EN_CHECK_FEE"},
         {"{名义本金}*{期权费率}|210000"}},
        {"settlement review",
         "template fee formulas have no register row and are kept",
         intransit::reviewFormulaSql(-1, -1, codes::FormulaOptionFee),
         {},
         {"VC_FORMULA_EXCEL", "EN_CHECK_FEE"},
         {"{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~",
          "{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~",
          "{名义本金}*{期权费率}|~"}},
        {"report",
         "leaf types",
         conditions::leafOptionTypesSql(),
         {},
         {"l_warrant_type_no"},
         {"2", "3", "5", "6"},
         true},
        {"report",
         "review states 2 and 3",
         conditions::flowReviewStatesSql("2", "3"),
         {},
         {"c_lemma_item", "vc_item_name"},
         {"2|合约复核通过", "3|合约复核拒绝"}},
        {"report",
         "review states 6 and 7",
         conditions::flowReviewStatesSql("6", "7"),
         {},
         {"c_lemma_item", "vc_item_name"},
         {"6|期权费支付复核通过", "7|期权费支付复核拒绝"}},
        {"report",
         "review states b and c",
         conditions::flowReviewStatesSql("b", "c"),
         {},
         {"c_lemma_item", "vc_item_name"},
         {"b|回款复核通过", "c|回款复核拒绝"}},
        {"report",
         "current contracts",
         report::reportListSql(false) + report::reportStatusCondition(true, true) +
             " order by a.l_contract_no desc",
         {},
         {"l_contract_no", "L_COMBI_NAME", "L_RIVAL_NAME"},
         {"1091|稳健一号场外期权组合|~", "1011|量化二号场外期权组合|瑞丰银行",
          "1010|衍生品策略场外组合|东方远景资本", "1009|稳健一号场外期权组合|华信证券",
          "1008|衍生品策略场外组合|瑞丰银行", "1007|稳健一号对冲组合|海天期货",
          "1006|量化二号场外期权组合|东方远景资本", "1005|量化二号场外期权组合|华信证券",
          "1004|衍生品策略收益互换组合|瑞丰银行", "1003|衍生品策略场外组合|海天期货",
          "1003|衍生品策略场外组合|海天期货", "1002|稳健一号场外期权组合|东方远景资本",
          "1001|稳健一号场外期权组合|华信证券"}},
        {"report",
         "historical contracts, one of a deleted type",
         report::reportListSql(true) + conditions::conditionToSql("a.L_date|>=|20250101") +
             report::reportStatusCondition(false, true) + " order by a.l_contract_no desc",
         {},
         {"l_contract_no", "l_fund_name", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
         {"902|衍生品策略集合资产管理计划|~|东方远景资本",
          "901|稳健增长一号资产管理计划|欧式看涨期权|华信证券"}},
        {"report",
         "sorted by return amount",
         report::reportListSql(false) + report::reportStatusCondition(false, true) +
             " order by EN_BACK_BALANCE DESC",
         {},
         {"l_contract_no", "EN_BACK_BALANCE"},
         {"1009|~", "1008|74794.52"}},
        {"query conditions",
         "entry operators",
         conditions::checkOperatorsSql("tcheck", "l_input_operator", "1"),
         {},
         {"l_operator_no", "vc_operator_name"},
         {"1|张伟", "2|李娜"}},
        {"query conditions",
         "check operators",
         conditions::checkOperatorsSql("tcheck", "l_check_operator", "0"),
         {},
         {"l_operator_no"},
         {"1", "2"}},
        {"query conditions",
         "LIKE",
         contractsWhere("a.vc_contract_name|LIKE|'看涨*雪球'"),
         {},
         {"l_contract_no"},
         {"1001", "1004", "1005", "1006", "1008", "1009", "1010"}},
        {"query conditions",
         "FULLLIKE",
         contractsWhere("a.c_trigger|FULLLIKE|'1'"),
         {},
         {"l_contract_no"},
         {"1003", "1003", "1005"}},
        {"query conditions",
         "LEFTLIKE",
         contractsWhere("a.vc_target_code|LEFTLIKE|'300'"),
         {},
         {"l_contract_no"},
         {"1001", "1009"}},
        {"query conditions",
         "RIGHTLIKE",
         contractsWhere("a.vc_target_code|RIGHTLIKE|'000'^a.L_date|>|20261101"),
         {},
         {"l_contract_no"},
         {"1002", "1004"}},
        {"query conditions",
         "INSTR",
         contractsWhere("a.c_status|INSTR|06"),
         {},
         {"l_contract_no"},
         {"1002", "1004"}},
        {"query conditions",
         "INSTRC",
         contractsWhere("a.vc_target_code|INSTRC|600519,300750"),
         {},
         {"l_contract_no"},
         {"1003", "1003", "1005"}},
        {"query conditions",
         "INSTRS",
         contractsWhere("a.vc_target_code|INSTRS|'000016'"),
         {},
         {"l_contract_no"},
         {"1006", "1011"}},
        {"query conditions",
         "IN",
         contractsWhere("a.l_rival_id|in|3,99"),
         {},
         {"l_contract_no"},
         {"1003", "1003", "1007", "1090", "1091"}},
        {"query conditions",
         "letter case",
         contractsWhere("a.vc_contract_code|LIKE|'otc'"),
         {},
         {"l_contract_no"},
         {}},
        {"formula values",
         "annualisation factor of a contract",
         R"sql(select totcoptionregister.l_valid_days/decode(nvl(totcoptionregister.l_drawbenchmrk,0),0,365,totcoptionregister.l_drawbenchmrk) as en_value from totcoptionregister where l_contract_no = 1001)sql",
         {},
         {"en_value"},
         {"0.997260273972603"}},
        {"formula values",
         "whole numbers divide exactly",
         R"sql(select 7/2 as a, 10/4*2 as b, 1/2/2 as c from dual)sql",
         {},
         {"a", "b", "c"},
         {"3.5|5|0.25"}},
        {"attachments",
         "list of two groups",
         attachments::listStatement("1", "b_20260302_1001", "a_20261222_1"),
         {},
         {"S_SVR_FILE", "S_GROUP_ID", "C_ENABLE"},
         {"demo-file-2|a_20261222_1|1", "demo-file-1|b_20260302_1001|1"},
         true},
    };
}

// New rows use numbers above those of the demo data, 200 for a type and 2000 onwards for formulas,
// so that an insert does not collide with an existing row. In the lists of pairs the first number
// is the formula's kind and the second its number: {1, 2000} makes the copy of the kind 1 formula
// number 2000, which is what the check of "copy a formula" looks up.
std::vector<Write> writes() {
    // The copy of type 5's parameter links and formulas to a new type 200; its
    // last statement links a kind-6 formula, of which type 5 has none.
    const QString copyFromType5 = templates::copyTemplateBatch(
        200, 5, {{1, 2000}, {2, 2001}, {3, 2002}, {4, 2003}, {5, 2004}, {6, 2005}});
    // Input for the element editor's attachment row. Module, file type, enabled flag and file code
    // are not set here, yet the check expects 1, 4, 1 and two blanks for them. Those values come
    // with the structure or its builder, and the entry fails if one of them changes.
    contracts::StripAttachment stripAttachment;
    stripAttachment.serverFolder = QStringLiteral("/otc/1/20261222/1/");
    // The check finds the new row by this name, so the same text stands in its where clause and
    // both have to be changed together.
    stripAttachment.serverFile = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
    stripAttachment.operatorNo = QStringLiteral("1");
    stripAttachment.addTime = QStringLiteral("2026-12-22 10:11:12");
    stripAttachment.group = QStringLiteral("a_20261222_1");
    // Comes back as L_FILE_SIZE in the check.
    stripAttachment.size = 2048;
    stripAttachment.name = QStringLiteral("合同扫描件");
    // A date as a number, year first. The check expects it in L_AVAIL_DATE, which the fixture's
    // own attachment rows fill in the same form.
    stripAttachment.businessDate = 20261222;
    stripAttachment.extension = QStringLiteral(".pdf");
    // Input for the attachments module. Unlike the strip's structure it is given the module, the
    // file type and the contract number explicitly.
    attachments::NewAttachment newAttachment;
    newAttachment.serverFolder = QStringLiteral("/otc/1/20261222/1/");
    newAttachment.serverFile = QStringLiteral("f-2");
    newAttachment.operatorNo = QStringLiteral("1");
    newAttachment.addTime = QStringLiteral("2026-12-22 10:11:12");
    newAttachment.group = QStringLiteral("b_20260302_1001");
    newAttachment.moduleId = QStringLiteral("1");
    newAttachment.fileSize = 10;
    // The quote inside the name is deliberate. The builder puts values into the statement text,
    // where a single quote would end the literal early, so it has to be doubled there. The check
    // reads the name back with one quote, which shows that it was neither lost nor stored twice.
    newAttachment.name = QStringLiteral("对手'确认书");
    newAttachment.typeCode = QStringLiteral("4");
    newAttachment.businessDate = 20261222;
    // Two blanks, the same filling the fixture rows carry in S_FILE_CODE.
    newAttachment.contractNo = QStringLiteral("  ");
    newAttachment.extension = QStringLiteral(".pdf");
    // New values for the attachment demo-file-1. The check reads all four back: name, type, size,
    // and the contract number, which is stored in S_FILE_CODE.
    attachments::AttachmentChange renamed;
    renamed.name = QStringLiteral("新名");
    renamed.typeCode = QStringLiteral("2");
    renamed.contractNo = QStringLiteral("HT-1");
    // Goes with fileSize: the check expects 20 in the row that the fixture created with 1024.
    renamed.sizeChanged = true;
    renamed.fileSize = 20;
    // The three formulaBatch entries show how that builder chooses its action for type 6, whose
    // formulas are 17 to 21. A formula that is switched on and has a number in the second list is
    // updated, as 17 is. One that is switched on and has a number only in the third list is
    // inserted with its link, as 2003 is. One that is switched off but has an existing number is
    // deleted with its link, as 20 is, which leaves four of the five links.
    return {
        {"type tree",
         "delete a type with its rows",
         templates::deleteTypesBatch("7"),
         3,
         R"sql(select (select count(*) from totcoptionwarrantype where l_warrant_type_no = 7), (select count(*) from totcoptionwarrantypecustom where l_warrant_type_no = 7), (select count(*) from totcoptionformula where l_formula_no in (22,23,24)), (select count(*) from totcoptionlinkformula where l_warrant_type_no = 7), (select count(*) from totcoptionwarrantype) from dual)sql",
         {"0|0|0|0|6"}},
        {"template editor",
         "copy the parameter links",
         copyFromType5,
         0,
         R"sql(select count(*) from totcoptionlinkparam where l_warrant_type_no = 200 and l_contract_no = -1 and l_date = to_number(to_char(sysdate,'YYYYMMDD')))sql",
         {"19"}},
        {"template editor",
         "copy a formula",
         copyFromType5,
         0,
         R"sql(select b.l_warrant_type_no, b.c_cal_field_type, a.vc_formula_name, a.vc_formula_oralce from totcoptionformula a, totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and b.l_formula_no = 2000)sql",
         {"200|1|行权监控|@7@>@2@*1.2"}},
        {"template editor",
         "defaults of a new top-level type",
         templates::defaultTemplateBatch(200, 2001, 2002, {"1", "15", "9", "11", "16"}),
         1,
         R"sql(select b.c_cal_field_type, a.vc_formula_oralce, (select count(*) from totcoptionlinkparam p where p.l_warrant_type_no = 200) from totcoptionformula a, totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and b.l_warrant_type_no = 200 order by 1)sql",
         {"2|@1@*@15@|16", "4|@1@*@9@*@11@*@16@|16"}},
        {"template editor",
         "insert a type",
         templates::insertTypeSql(4, 200, "EXO-NEW", "新模板'一"),
         1,
         R"sql(select l_warrant_type_parent_no, vc_warrant_code, vc_warrant_name, c_status from totcoptionwarrantype where l_warrant_type_no = 200)sql",
         {"4|EXO-NEW|新模板'一|1"}},
        {"template editor",
         "update the properties",
         templates::updatePropertiesSql(6, "1,2,9"),
         1,
         R"sql(select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = 6)sql",
         {"1,2,9"}},
        {"template editor",
         "insert the properties",
         templates::insertPropertiesSql(200, "1,2"),
         1,
         R"sql(select vc_property_types, vc_stock_types from totcoptionwarrantypecustom where l_warrant_type_no = 200)sql",
         {"1,2|(,)"}},
        {"template editor",
         "update a formula",
         templates::formulaBatch(6, {{codes::FormulaOptionFee, true, "{名义本金}*0.01", "@1@*0.01"}},
                                 {{codes::FormulaOptionFee, 17}}, {}),
         1,
         R"sql(select vc_formula_caption, vc_formula_excel, vc_formula_oralce from totcoptionformula where l_formula_no = 17)sql",
         {"{名义本金}*0.01|{名义本金}*0.01|@1@*0.01"}},
        {"template editor",
         "insert a formula with its link",
         templates::formulaBatch(6, {{codes::FormulaYieldThirdStage, true, "{参与率}", "@11@"}}, {},
                                 {{codes::FormulaYieldThirdStage, 2003}}),
         1,
         R"sql(select a.vc_formula_name, b.l_date = to_number(to_char(sysdate,'YYYYMMDD')) from totcoptionformula a, totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and a.l_formula_no = 2003 and b.l_warrant_type_no = 6 and b.c_cal_field_type = '6')sql",
         {"年化收益率三段|1"}},
        {"template editor",
         "delete a formula with its link",
         templates::formulaBatch(6, {{codes::FormulaYieldSecondStage, false, {}, {}}},
                                 {{codes::FormulaYieldSecondStage, 20}}, {}),
         1,
         R"sql(select (select count(*) from totcoptionformula where l_formula_no = 20), (select count(*) from totcoptionlinkformula where l_warrant_type_no = 6 and l_contract_no = -1) from dual)sql",
         {"0|4"}},
        {"template editor",
         "undo a new type",
         templates::cancelNewTypeBatch(6),
         10,
         R"sql(select (select count(*) from totcoptionlinkparam where l_warrant_type_no = 6), (select count(*) from totcoptionformula where l_formula_no in (17,18,19,20,21,42,43,44,45,46)), (select count(*) from totcoptionlinkformula where l_warrant_type_no = 6) from dual)sql",
         {"0|0|0"}},
        {"template parameters",
         "link a parameter",
         templates::linkParamInsertSql(1, 17),
         1,
         R"sql(select count(*) from totcoptionlinkparam where l_warrant_type_no = 1 and l_param_no = 17 and l_contract_no = -1)sql",
         {"1"}},
        {"template parameters",
         "unlink a parameter",
         templates::linkParamDeleteSql(5, 17),
         1,
         R"sql(select count(*) from totcoptionlinkparam where l_warrant_type_no = 5)sql",
         {"18"}},
        {"parameters",
         "retire a parameter",
         formula::cancelParamSql(19),
         1,
         R"sql(select c_status from totcoptionparam where l_param_no = 19)sql",
         {"2"}},
        {"formula editor",
         "insert a custom parameter",
         formula::insertCustomParamSql("ZF2", "振幅", "{当日最高价}-{当日最低价}", "@8@-@10@", ""),
         1,
         R"sql(select l_param_no > 19, vc_param_name, c_value_type, vc_describe from totcoptionparam where vc_param_no = 'ZF2')sql",
         {"1|振幅|3|~"}},
        {"formula editor",
         "update a custom parameter",
         formula::updateCustomParamSql(17, "ZDF2", "涨跌幅二", "{期末收盘价}-{期初收盘价}", "@4@-@2@",
                                       "备注"),
         1,
         R"sql(select vc_param_no, vc_param_name, vc_value, vc_formula_oralce, vc_describe from totcoptionparam where l_param_no = 17)sql",
         {"ZDF2|涨跌幅二|{期末收盘价}-{期初收盘价}|@4@-@2@|备注"}},
        {"element editor",
         "move the attachments to the contract",
         contracts::moveStripAttachments("b_20261222_1012", "1", "a_20261222_1"),
         1,
         R"sql(select S_SVR_FILE, S_GROUP_ID from tadjunctlist order by 1)sql",
         {"demo-file-1|b_20260302_1001", "demo-file-2|b_20261222_1012"}},
        {"element editor",
         "attachment row",
         contracts::insertStripAttachment(stripAttachment),
         1,
         R"sql(select L_OPERATOR_NO, D_ADDTIME, L_MODULE_ID, L_FILE_SIZE, L_FILE_TYPE, L_AVAIL_DATE, C_ENABLE, S_FILE_CODE, S_FILE_EXT from tadjunctlist where S_SVR_FILE = '0f8fad5b-d9cb-469f-a165-70867728950e')sql",
         {"1|2026-12-22 10:11:12|1|2048|4|20261222|1|  |.pdf"}},
        {"element editor",
         "delete an attachment",
         contracts::deleteStripAttachment("b_20260302_1001", "demo-file-1"),
         1,
         R"sql(select S_SVR_FILE from tadjunctlist)sql",
         {"demo-file-2"}},
        {"attachments",
         "add",
         attachments::insertStatement(newAttachment),
         1,
         R"sql(select S_FILE_NAME, L_OPERATOR_NO, D_ADDTIME from tadjunctlist where S_SVR_FILE = 'f-2')sql",
         {"对手'确认书|1|2026-12-22 10:11:12"}},
        {"attachments",
         "modify",
         attachments::updateStatement("/otc/1/20260302/1/", "demo-file-1", renamed),
         1,
         R"sql(select S_FILE_NAME, L_FILE_TYPE, S_FILE_CODE, L_FILE_SIZE from tadjunctlist where S_SVR_FILE = 'demo-file-1')sql",
         {"新名|2|HT-1|20"}},
        {"attachments",
         "delete",
         attachments::deleteStatement("/otc/1/20260302/1/", "demo-file-1"),
         1,
         R"sql(select S_SVR_FILE from tadjunctlist)sql",
         {"demo-file-2"}},
        {"attachments",
         "invalidate",
         attachments::invalidateStatement("/otc/1/20260302/1/", "demo-file-1"),
         1,
         R"sql(select S_SVR_FILE, C_ENABLE from tadjunctlist order by 1)sql",
         {"demo-file-1|0", "demo-file-2|1"}},
    };
}

// Goes through the whole table in one test on one database. The entries only read, so they need no
// transaction and their order does not matter. Failures are recorded without ending the loop,
// which lets a single run show each statement that has gone wrong.
TEST_F(DemoStatementsTest, ReadsGiveOracleRows) {
    for (const Read& r : reads()) {
        // The trace lives until the end of this pass of the loop and is added to each failure
        // reported in it, including the missing column reported inside rowsOf. Without it a
        // failure would name a line of the loop but not the entry.
        SCOPED_TRACE(std::string(r.screen) + ": " + r.what);
        // Declared outside the try block because the comparison below still needs it.
        ResultSet rs;
        try {
            rs = db()->query(r.sql, r.params);
        } catch (const DbError& e) {
            // A statement the database rejects counts as one failure with the database's own
            // message. The continue then skips the comparison, which would only add a second,
            // misleading failure about missing rows.
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        QStringList got = rowsOf(rs, r.columns);
        // A copy, because the entry is const and the list may have to be sorted.
        QStringList want = r.rows;
        // Sorting works on the finished strings, so "1010|1" comes before "1002|0" on neither side
        // unless it does on both. The resulting order means nothing by itself; it just has to be
        // the same for got and want.
        if (r.anyOrder) {
            got.sort();
            want.sort();
        }
        // Joined into one text with a row per line, so that GoogleTest can show the difference
        // line by line. The message formats the result a second time on purpose: got may have been
        // sorted by now, and the listing should show the rows in the order the database returned
        // them.
        EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString())
            << "rows: " << quoted(rowsOf(rs, r.columns)).toStdString();
    }
}

// Each entry runs in its own transaction: begin, change, count, check, rollback. The change, the
// check and the rollback have to go through the same connection, otherwise the check could not see
// rows that have not been committed.
TEST_F(DemoStatementsTest, WritesChangeWhatTheyName) {
    for (const Write& w : writes()) {
        SCOPED_TRACE(std::string(w.screen) + ": " + w.what);
        db()->begin();  // each change is undone before the next one runs
        try {
            // An expectation and not an assertion, so a wrong count does not keep the check from
            // running. The two together tell more: a right count with wrong rows points at the
            // values, a wrong count with right rows at the last statement of the batch.
            EXPECT_EQ(db()->execute(w.sql), w.changed);
            const ResultSet rs = db()->query(w.check);
            // No columns are named, so all of them are compared, in the order in which the check
            // selects them.
            EXPECT_EQ(rowsOf(rs).join(u'\n').toStdString(), w.rows.join(u'\n').toStdString())
                << "rows: " << quoted(rowsOf(rs)).toStdString();
        } catch (const DbError& e) {
            // The error is caught inside the loop so that control still reaches the rollback
            // below. An exception that left the loop would skip the rollback as well as the
            // remaining entries.
            ADD_FAILURE() << e.message().toStdString();
        }
        // Stands after the try block to run on both paths. Without it the entries would affect
        // each other: once "delete" had removed demo-file-1, "invalidate" would find no row to
        // change and report 0 in place of 1. It also closes the level opened by begin, which would
        // otherwise be nested one deeper with each entry.
        db()->rollback();
    }
}

// Tests the numbers drawn from sequences in three ways: selected directly, used inside an insert,
// and drawn again after the database has been reopened. Differences are compared instead of fixed
// numbers, so the test does not depend on where a sequence starts.
TEST_F(DemoStatementsTest, SequencesCountUpAcrossStatementsAndSessions) {
    const QString type = templates::nextTypeNoSql();
    const QString formula = templates::nextFormulaNoSql();
    // The starting point for the type numbers. The last line of the test counts on exactly two
    // draws of this statement before the reopening, here and in the second expectation below, so
    // another draw in between would have to be added to its sum.
    const qlonglong first = db()->query(type).rows.at(0).at(0).toLongLong();
    EXPECT_GT(first, 7);  // above the demo types
    // The same statement text must give a new number each time it is run, so a result may not be
    // kept and handed out again for equal text.
    EXPECT_EQ(db()->query(type).rows.at(0).at(0).toLongLong(), first + 1);
    // The first of the six draws; the loop adds five. If this one were 100, the loop would have to
    // see 101 to 105.
    qlonglong f = db()->query(formula).rows.at(0).at(0).toLongLong();
    for (int kind = 1; kind < 6; ++kind) {  // the six numbers the template editor draws
        const qlonglong next = db()->query(formula).rows.at(0).at(0).toLongLong();
        EXPECT_EQ(next, f + 1);
        // Each draw is compared with the one before it and not with the start, so a single gap is
        // reported once and does not make the later draws fail too.
        f = next;
    }
    const ResultSet general = db()->query(conditions::nextConfigIdSql());
    // The column of an unaliased sequence query must be called NEXTVAL in capitals. The list is
    // compared directly here, so letter case counts, which it does not in a lookup through
    // columnIndex.
    EXPECT_EQ(general.columns, QStringList({"NEXTVAL"}));

    // Only builds the statement text. No parameter number is passed in, so the number has to be
    // supplied by the statement itself when the database runs it.
    const auto insert = [](const QString& number, const QString& name) {
        return formula::insertCustomParamSql(number, name, QStringLiteral("{名义本金}*2"),
                                             QStringLiteral("@1@*2"), QString());
    };
    db()->execute(insert("N1", "新参数一"));
    db()->execute(insert("N2", "新参数二"));
    // Subtracting the smaller of the two numbers removes the unknown start: whether the inserts
    // received 20 and 21 or 50 and 51, the result is 0 and 1. It also proves that the second
    // insert received exactly the next number.
    const QStringList params = rowsOf(
        db()->query(QStringLiteral("select l_param_no - (select min(l_param_no) from totcoptionparam where "
                                   "vc_param_no in ('N1','N2')) d, vc_param_no "
                                   "from totcoptionparam where vc_param_no in ('N1','N2') order by 1")));
    EXPECT_EQ(params, QStringList({"0|N1", "1|N2"}));

    env().reopen();  // the numbers drawn are kept in the file
    // Two type numbers were drawn before, first and first + 1, so the next one is first + 2; had
    // first been 8, this would be 10. The formula and parameter numbers drawn in between must not
    // have moved this sequence. The connection is requested through db() again after the reopening
    // and not kept from before.
    EXPECT_EQ(db()->query(type).rows.at(0).at(0).toLongLong(), first + 2);
}

// Sends the same failing batch twice, once inside a block with its own commit and exception
// handler and once as plain statements. Both times the deletions that had already succeeded must
// be undone.
TEST_F(DemoStatementsTest, FailingStatementLeavesNothingOfItsBatch) {
    // The type deletion as the gateway wraps it, with a last statement that fails.
    const QString batch =
        templates::deleteTypesBatch("5") +
        "\nupdate totcoptionwarrantype set l_warrant_type_no = 6 where l_warrant_type_no = 4;";
    // Four counts in one row, taken from tables the deletion works on or could touch. Comparing
    // the row before and after shows in a single step whether anything is missing.
    const QString counts = QStringLiteral(
        "select (select count(*) from totcoptionwarrantype where l_warrant_type_no = 5), "
        "(select count(*) from totcoptionregister where l_warrant_type_no = 5), "
        "(select count(*) from totcoptionlinkformula where l_warrant_type_no = 5), "
        "(select count(*) from totcoptionformula) from dual");
    const QStringList before = rowsOf(db()->query(counts));
    // Makes sure there is something to lose: one type row, two register rows and twelve formula
    // links belong to type 5. If these were zero, the comparisons below would pass even if nothing
    // had been undone. The fourth figure, the number of formulas overall, is left out here and
    // only compared with itself later.
    EXPECT_EQ(before.value(0).section(u'|', 0, 2), "1|2|12");
    // The last update gives type 4 the number 6, which another type already has, so it fails after
    // the deletions have run. The handler in the block rolls back and then raises the error again.
    // Both halves are needed: without the raise the caller would take the batch for a success.
    EXPECT_THROW(
        db()->execute("begin\n" + batch + "\ncommit;exception when others then rollback; raise;end;"),
        DbError);
    EXPECT_EQ(rowsOf(db()->query(counts)), before);
    // The failed block must not leave its transaction open, or the next statements would run
    // inside it and be lost or kept along with it.
    EXPECT_FALSE(db()->inTransaction());
    EXPECT_THROW(db()->execute(batch), DbError);  // a plain batch likewise
    EXPECT_EQ(rowsOf(db()->query(counts)), before);
}

// Follows two sets of query conditions through their life: saving, changing the default, a save
// that fails half-way, and deletion. The steps build on each other, and the same two queries are
// run after them to see the state.
TEST_F(DemoStatementsTest, SavedConditionSetsInTheirBlocks) {
    // Form name, key and operator that the sets belong to. The block written out by hand further
    // down uses the same three values, so its set would belong to the same place if it were kept.
    const conditions::SetScope scope{QStringLiteral("frmOtcoptionContract"), QStringLiteral("1"), 1};
    const QString items = conditions::savedItemsSql(scope);
    const QString sets = conditions::savedSetsSql(scope);
    // The end of a block with its exception handler, appended to the hand-written inserts below.
    // The generated blocks are sent as they are.
    const QString tail =
        QStringLiteral(" commit;   exception when others then     rollback;     raise;   end; ");
    // Draws a fresh number on each call, so calling it again does not return the number of an
    // existing set.
    const auto id = [&] { return db()->query(conditions::nextConfigIdSql()).rows.at(0).at(0).toLongLong(); };
    // The two initialisers run from left to right, so a is drawn before b and is the smaller
    // number. The expected lists below name a first.
    const qlonglong a = id(), b = id();
    // The name and the second value contain semicolons, quotes and a double dash. All of them
    // belong to the data: a semicolon inside quotes must not split the block into statements, and
    // the dashes must not start a comment that swallows the rest of the line.
    db()->execute(conditions::insertSetBlock(
        a, "我的;'条件", scope, "2",
        {{"a.l_fund_id", "in", "1,2"}, {"a.vc_contract_name", "like", "'看涨;' -- x"}}));
    // A set without conditions is allowed. Its block has no item rows to insert, so this set
    // appears in the list of sets but adds nothing to the list of items.
    db()->execute(conditions::insertSetBlock(b, "第二", scope, "1", {}));
    const QString sa = QString::number(a), sb = QString::number(b);
    // The values come back exactly as they were given, with their own quotes, and the items keep
    // the order in which they were passed.
    EXPECT_EQ(rowsOf(db()->query(items)),
              QStringList({sa + "|a.l_fund_id|in|1,2", sa + "|a.vc_contract_name|like|'看涨;' -- x"}));
    // The last cell is the default flag, 1 for the default set and 2 for the others. At this point
    // b is the default.
    EXPECT_EQ(rowsOf(db()->query(sets)), QStringList({sa + "|我的;'条件|2", sb + "|第二|1"}));

    // Takes the old default first and the new one second. Both flags change in one block: a goes
    // from 2 to 1 and b from 1 to 2, so there is still exactly one default afterwards.
    db()->execute(conditions::makeDefaultBlock(b, a));
    EXPECT_EQ(rowsOf(db()->query(sets)), QStringList({sa + "|我的;'条件|1", sb + "|第二|2"}));
    // Withdraws the default from a without naming a successor. The count of 1 shows that the
    // statement touched that set alone.
    EXPECT_EQ(db()->execute(conditions::cancelDefaultSql(a)), 1);

    // A set whose second item fails (same index twice) is not kept at all.
    try {
        // The set and its item with index 0 go in first; the second item with the same index then
        // fails. By that time two rows have been written, and the handler in tail has to take them
        // back.
        db()->execute(
            " begin insert into TTemplateQueryConfig(l_config_id,vc_config_name,     "
            "vc_config_key1,vc_config_key2,"
            "c_config_type,c_default,     l_operator_no) "
            "values(9999,'坏','frmOtcoptionContract','1','2','2',1);  "
            "insert into TTemplateFieldInfo(l_config_id,l_index,vc_field_name,    "
            "vc_config_logic,vc_config_value) values(9999,0,'x','=','1'); "
            "insert into TTemplateFieldInfo(l_config_id,l_index,vc_field_name,    "
            "vc_config_logic,vc_config_value) values(9999,0,'y','=','2'); " +
            tail);
        // Reached only if the block did not throw. This failure does not end the test, so the
        // count below still runs and shows whether rows were left behind.
        ADD_FAILURE() << "duplicate item accepted";
    } catch (const DbError&) {
    }
    // Looks for the set by its number and not through the list query, so a row that the list would
    // filter out is found as well.
    EXPECT_EQ(rowsOf(db()->query(
                  QStringLiteral("select count(*) from TTemplateQueryConfig where l_config_id = 9999"))),
              QStringList({"0"}));

    // Deletes the set together with its items. The items query is empty afterwards because b has
    // none of its own, which shows that the items of a did not stay behind without their set.
    db()->execute(conditions::deleteSetBlock(a));
    EXPECT_EQ(rowsOf(db()->query(sets)), QStringList({sb + "|第二|2"}));
    EXPECT_TRUE(db()->query(items).rows.empty());
}

}  // namespace

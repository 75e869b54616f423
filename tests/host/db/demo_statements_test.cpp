// The statements the screens send, with values written in, run on the demo
// database (plus a few rows whose partners are missing): each gives the rows
// Oracle gives. Outer joins keep their unmatched rows, rownum subqueries give
// one value, sequences count up, and a failing batch leaves nothing behind.
#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "host/db/Connection.h"

using namespace otc::db;

namespace {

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

class DemoStatementsTest : public otc::test::TestEnv {
  protected:
    otc::test::TestEnvOptions options() const override {
        otc::test::TestEnvOptions o;
        o.fixtureSql = QString::fromUtf8(kExtraRows);
        return o;
    }
};

// Cells as the grids show them (1000000, not 1e+06), NULL as "~".
QString cell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QStringLiteral("~");
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The named columns of every row as "a|b" (NULL as "~"); all columns when none are named.
QStringList rowsOf(const ResultSet& rs, const QStringList& columns = {}) {
    std::vector<int> idx;
    for (const QString& c : columns) {
        idx.push_back(rs.columnIndex(c));
        EXPECT_GE(idx.back(), 0) << "no column " << c.toStdString();
    }
    if (columns.isEmpty())
        for (int i = 0; i < rs.columns.size(); ++i) idx.push_back(i);
    QStringList out;
    for (const auto& row : rs.rows) {
        QStringList cells;
        for (int i : idx) cells << (i >= 0 ? cell(row[size_t(i)]) : QStringLiteral("?"));
        out << cells.join(u'|');
    }
    return out;
}

QString quoted(const QStringList& rows) {
    QStringList q;
    for (const QString& r : rows) q << u'"' + r + u'"';
    return u'{' + q.join(QStringLiteral(", ")) + u'}';
}

struct Read {
    const char* screen;
    const char* what;
    const char* sql;
    QVariantMap params;
    QStringList columns;
    QStringList rows;
    bool anyOrder = false;  // the statement has no ORDER BY
};

struct Write {
    const char* screen;
    const char* what;
    const char* sql;
    int changed;        // rows changed by the last statement
    const char* check;  // query run afterwards
    QStringList rows;
};

const Read
    kReads[] =
        {
            {"type tree",
             "tree",
             R"sql(select t.l_warrant_type_parent_no,
       t.l_warrant_type_no,
       t.vc_warrant_code,
       t.vc_warrant_name
  from totcoptionwarrantype t
  where t.c_status = '1'
 order by t.l_warrant_type_parent_no asc,t.l_warrant_type_no asc)sql",
             {},
             {"l_warrant_type_parent_no", "l_warrant_type_no"},
             {"-1|1", "-1|4", "1|2", "1|3", "4|5", "4|6"}},
            {"type tree",
             "templates by number",
             R"sql(select a.vc_warrant_code,
       a.vc_warrant_name,
       nvl(to_char(instr(b.vc_property_types, '1')),'0') as watch_date,
       nvl(to_char(instr(b.vc_property_types, '2')),'0') as exercise_price,
       nvl(to_char(instr(b.vc_property_types, '3')),'0') as profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '4')),'0') as report_price,
       nvl(to_char(instr(b.vc_property_types, '5')),'0') as multiple,
       nvl(to_char(instr(b.vc_property_types, '6')),'0') as en_balance,
       nvl(to_char(instr(b.vc_property_types, '7')),'0') as mult_profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '8')),'0') as early_end,
       nvl(to_char(instr(b.vc_property_types, '9')),'0') as exercise_watch,
       a.c_status,a.l_warrant_type_no
  from totcoptionwarrantype a, totcoptionwarrantypecustom b
 where a.l_warrant_type_no in ( 5,6,7)
   and a.l_warrant_type_parent_no <> -1
   and a.l_warrant_type_no = b.l_warrant_type_no)sql",
             {},
             {"vc_warrant_code", "watch_date", "early_end", "exercise_watch", "mult_profit_ratio"},
             {"EXO-SHARK|1|5|7|0", "EXO-SNOW|1|7|9|5", "EXO-OLD|0|0|0|0"},
             true},
            {"type tree",
             "templates under top-level codes",
             R"sql(select a.vc_warrant_code,
       a.vc_warrant_name,
       nvl(to_char(instr(b.vc_property_types, '1')),'0') as watch_date,
       nvl(to_char(instr(b.vc_property_types, '2')),'0') as exercise_price,
       nvl(to_char(instr(b.vc_property_types, '3')),'0') as profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '4')),'0') as report_price,
       nvl(to_char(instr(b.vc_property_types, '5')),'0') as multiple,
       nvl(to_char(instr(b.vc_property_types, '6')),'0') as en_balance,
       nvl(to_char(instr(b.vc_property_types, '7')),'0') as mult_profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '8')),'0') as early_end,
       nvl(to_char(instr(b.vc_property_types, '9')),'0') as exercise_watch,
       a.c_status,a.l_warrant_type_no
  from totcoptionwarrantype a, totcoptionwarrantypecustom b
 where a.l_warrant_type_no = b.l_warrant_type_no
   and a.l_warrant_type_parent_no <> -1
   and a.l_warrant_type_parent_no in (select l_warrant_type_no from totcoptionwarrantype where vc_warrant_code in ( 'VANILLA')))sql",
             {},
             {"vc_warrant_code", "exercise_price", "report_price", "multiple", "watch_date"},
             {"VAN-CALL|1|3|5|0", "VAN-PUT|1|3|5|0"},
             true},
            {"type tree",
             "templates by code",
             R"sql(select a.vc_warrant_code,
       a.vc_warrant_name,
       nvl(to_char(instr(b.vc_property_types, '1')),'0') as watch_date,
       nvl(to_char(instr(b.vc_property_types, '2')),'0') as exercise_price,
       nvl(to_char(instr(b.vc_property_types, '3')),'0') as profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '4')),'0') as report_price,
       nvl(to_char(instr(b.vc_property_types, '5')),'0') as multiple,
       nvl(to_char(instr(b.vc_property_types, '6')),'0') as en_balance,
       nvl(to_char(instr(b.vc_property_types, '7')),'0') as mult_profit_ratio,
       nvl(to_char(instr(b.vc_property_types, '8')),'0') as early_end,
       nvl(to_char(instr(b.vc_property_types, '9')),'0') as exercise_watch,
       a.c_status,a.l_warrant_type_no
  from totcoptionwarrantype a, totcoptionwarrantypecustom b
 where a.l_warrant_type_no = b.l_warrant_type_no
   and a.l_warrant_type_parent_no <> -1
   and a.vc_warrant_code in ( 'EXO-SNOW','EXO-OLD'))sql",
             {},
             {"vc_warrant_code", "c_status"},
             {"EXO-OLD|2", "EXO-SNOW|1"},
             true},
            {"type tree",
             "contracts of a type",
             R"sql(select count(*) as optioncount from totcoptionregister where l_warrant_type_no = 2)sql",
             {},
             {"optioncount"},
             {"7"}},
            {"type tree",
             "contracts of a type and its templates",
             R"sql(select count(*) as optioncount from totcoptionregister where l_warrant_type_no in (4,5,6,7))sql",
             {},
             {"optioncount"},
             {"3"}},
            {"template editor",
             "template properties",
             R"sql(select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no =  6)sql",
             {},
             {"vc_property_types"},
             {"1,2,7,8,9"}},
            {"template editor",
             "template formulas",
             R"sql(select a.c_cal_field_type, a.vc_formula_oralce, a.vc_formula_caption
  from totcoptionformula a, totcoptionlinkformula b
 where a.l_formula_no = b.l_formula_no
   and b.l_warrant_type_no = 6
   and b.l_serial_modify = -1)sql",
             {},
             {"c_cal_field_type", "vc_formula_oralce"},
             {"2|@1@*@15@", "3|@16@", "4|@1@*@9@*@11@*@16@",
              "5|(case when @4@<@2@*0.8 then (@4@-@2@)/@2@ else 0 end )",
              "1|(case when @7@>=@2@*1.03 or @7@<@2@*0.8 then 1 else 0 end)"},
             true},
            {"template editor",
             "parameter number by name",
             R"sql(select l_param_no from totcoptionparam where vc_param_name = '年化系数')sql",
             {},
             {"l_param_no"},
             {"9"}},
            {"template editor",
             "code in use",
             R"sql(select count(*) as optioncount from totcoptionwarrantype where vc_warrant_code = 'EXO-SNOW')sql",
             {},
             {"optioncount"},
             {"1"}},
            {"template editor",
             "code free",
             R"sql(select count(*) as optioncount from totcoptionwarrantype where vc_warrant_code = 'EXO-NONE')sql",
             {},
             {"optioncount"},
             {"0"}},
            {"template editor",
             "template formula numbers",
             R"sql(select c_cal_field_type,l_formula_no from totcoptionlinkformula where l_warrant_type_no = 6 and l_contract_no = -1 and l_serial_modify = -1)sql",
             {},
             {"c_cal_field_type", "l_formula_no"},
             {"2|17", "3|18", "4|19", "5|20", "1|21"},
             true},
            {"template editor",
             "property row count",
             R"sql(select count(*) as customcount from totcoptionwarrantypecustom where l_warrant_type_no =  6)sql",
             {},
             {"customcount"},
             {"1"}},
            {"template parameters",
             "all parameters",
             R"sql(select * from totcoptionparam t where t.c_param_type in ('1','2') and t.c_status = '1' order by l_param_no)sql",
             {},
             {"l_param_no", "c_param_type"},
             {"1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "7|1", "8|1", "9|1", "10|1", "11|1", "12|1", "13|1",
              "14|1", "15|1", "16|1", "17|2", "18|2", "19|2"}},
            {"template parameters",
             "linked parameters",
             R"sql(select distinct (a.l_param_no) l_param_no, b.vc_param_name,
       b.vc_value,b.c_param_type
  from totcoptionlinkparam a, totcoptionparam b
 where a.l_warrant_type_no = 5
   and a.l_contract_no     = -1
   and a.l_param_no = b.l_param_no
   and b.c_status = '1'
 order by b.c_param_type asc,l_param_no asc)sql",
             {},
             {"l_param_no", "c_param_type"},
             {"1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "7|1", "8|1", "9|1", "10|1", "11|1", "12|1", "13|1",
              "14|1", "15|1", "16|1", "17|2", "18|2", "19|2"}},
            {"template query",
             "top-level types",
             R"sql(select t.vc_warrant_code,t.vc_warrant_name from totcoptionwarrantype t where t.l_warrant_type_parent_no = -1 order by t.l_warrant_type_no)sql",
             {},
             {"vc_warrant_code"},
             {"VANILLA", "EXOTIC"}},
            {"template query",
             "templates",
             R"sql(select t.vc_warrant_code,t.vc_warrant_name from totcoptionwarrantype t where t.l_warrant_type_parent_no <> -1 order by t.l_warrant_type_no)sql",
             {},
             {"vc_warrant_code"},
             {"VAN-CALL", "VAN-PUT", "EXO-SHARK", "EXO-SNOW", "EXO-OLD"}},
            {"parameters",
             "base parameters",
             R"sql(select l_param_no  ,vc_param_name,c_param_type      ,
       c_value_type,vc_value     ,vc_formula_oralce ,
       vc_describe
from totcoptionparam
 where c_param_type = '1'
 and c_status = '1'
order by l_param_no asc)sql",
             {},
             {"l_param_no", "c_value_type"},
             {"1|2", "2|2", "3|2", "4|2", "5|2", "6|2", "7|2", "8|2", "9|3", "10|2", "11|2", "12|2", "13|2",
              "14|2", "15|2", "16|2"}},
            {"parameters",
             "custom parameters",
             R"sql(select l_param_no,vc_param_no,vc_param_name,c_param_type,c_value_type,vc_value,vc_formula_oralce,vc_describe from totcoptionparam t where c_param_type = '2' and t.c_status='1' order by l_param_no asc)sql",
             {},
             {"l_param_no", "vc_param_no"},
             {"17|ZDF", "18|KZSY", "19|KDSY"}},
            {"parameters",
             "name used by custom parameters",
             R"sql(select 1 from totcoptionparam a where a.c_param_type='2' and a.c_status='1'  and a.VC_PARAM_NAME<>'期末收盘价' and A.VC_VALUE like '%%期末收盘价%%')sql",
             {},
             {"1"},
             {"1", "1", "1"}},
            {"parameters",
             "name used by no custom parameter",
             R"sql(select 1 from totcoptionparam a where a.c_param_type='2' and a.c_status='1'  and a.VC_PARAM_NAME<>'看跌收益' and A.VC_VALUE like '%%看跌收益%%')sql",
             {},
             {"1"},
             {}},
            {"formula editor",
             "parameter by number",
             R"sql(select * from totcoptionparam where L_PARAM_NO = 18)sql",
             {},
             {"vc_param_no", "vc_param_name", "vc_value", "vc_describe"},
             {"KZSY|看涨收益|max({期末收盘价}-{期初收盘价},0)|看涨价差,不低于0"}},
            {"formula editor",
             "template formula text",
             R"sql(SELECT VC_FORMULA_CAPTION
  FROM totcoptionlinkformula a, totcoptionformula b
 WHERE     B.L_FORMULA_NO = A.L_FORMULA_NO
       AND B.C_CAL_FIELD_TYPE = A.C_CAL_FIELD_TYPE
       AND L_WARRANT_TYPE_NO = 5
       AND L_CONTRACT_NO = -1 and a.C_CAL_FIELD_TYPE=1)sql",
             {},
             {"vc_formula_caption"},
             {"{当日收盘价}>{期初收盘价}*1.2"}},
            {"formula editor",
             "parameter tree",
             R"sql(select * from totcoptionparam t where t.c_param_type in ('1','2') and t.c_status='1' order by l_param_no)sql",
             {},
             {"l_param_no"},
             {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17",
              "18", "19"}},
            {"formula editor",
             "template parameter tree",
             R"sql( select * from TOTCOPTIONPARAM a, totcoptionlinkparam b
 where A.L_PARAM_NO = B.L_PARAM_NO and B.L_WARRANT_TYPE_NO = 1 and a.c_param_type in ('1','2') and a.c_status='1' and b.l_contract_no = -1 order by a.l_param_no)sql",
             {},
             {"l_param_no", "l_warrant_type_no"},
             {"1|1", "2|1", "3|1", "4|1", "5|1", "6|1", "7|1", "8|1", "9|1", "10|1", "11|1", "12|1", "13|1",
              "14|1", "15|1", "16|1"}},
            {"formula editor",
             "operator buttons",
             R"sql(select * from totcoptionformulaoperator order by l_serial_no)sql",
             {},
             {"vc_oper_caption", "vc_operator"},
             {"+|+", "-|-", "*|*", "/|/", "(|(", ")|)", "=|=", "<|<", ">|>", "<=|<=", ">=|>=", "<>|<>",
              "min|min(,)", "max|max(,)", "if|if(,,)", "AND|AND(,)", "OR|OR(,)", "Sumday|Sumday(,∞)"}},
            {"formula editor",
             "custom number taken",
             R"sql(select count(1) from totcoptionparam where c_param_type ='2' and  vc_param_no = 'ZDF')sql",
             {},
             {"count(1)"},
             {"1"}},
            {"formula editor",
             "custom number free",
             R"sql(select count(1) from totcoptionparam where c_param_type ='2' and  vc_param_no = 'zdf')sql",
             {},
             {"count(1)"},
             {"0"}},
            {"formula panel",
             "template formulas",
             R"sql(select a.vc_formula_name,
       a.vc_formula_excel,
       a.c_cal_field_type,
       a.vc_formula_oralce
  from totcoptionformula a,totcoptionlinkformula b
 where b.l_warrant_type_no = 6
   and b.l_contract_no = -1
   and b.l_serial_modify = -1
   and a.l_formula_no = b.l_formula_no)sql",
             {},
             {"c_cal_field_type", "vc_formula_name"},
             {"2|期权费", "3|年化收益率", "4|回款金额", "5|年化收益率二段", "1|行权监控"},
             true},
            {"formula panel",
             "contract version formulas",
             R"sql(select a.vc_formula_name,
       a.vc_formula_excel,
       a.c_cal_field_type,
       a.vc_formula_oralce
  from totcoptionformula a,totcoptionlinkformula b
 where b.l_warrant_type_no = 5
   and b.l_contract_no = 1003
   and b.l_serial_modify = 2
   and a.l_formula_no = b.l_formula_no)sql",
             {},
             {"c_cal_field_type", "vc_formula_name"},
             {"2|期权费", "3|年化收益率", "4|回款金额", "1|行权监控"},
             true},
            {"formula panel",
             "base parameter numbers",
             R"sql(select l_param_no,vc_param_name from totcoptionparam where c_param_type = '1' )sql",
             {},
             {"l_param_no", "vc_param_name"},
             {"1|名义本金", "2|期初收盘价", "3|期初开盘价", "4|期末收盘价", "5|期末开盘价", "6|当日开盘价",
              "7|当日收盘价", "8|当日最高价", "9|年化系数", "10|当日最低价", "11|参与率", "12|交易期限",
              "13|起始日期", "14|结束日期", "15|期权费率", "16|预期年化收益率"},
             true},
            {"formula panel",
             "property flags",
             R"sql(select nvl(to_char(instr(a.vc_property_types, '7')),0) as mult_profit_ratio, nvl(to_char(instr(a.vc_property_types, '9')),0) as exercise_watch from totcoptionwarrantypecustom a where a.l_warrant_type_no =  6)sql",
             {},
             {"mult_profit_ratio", "exercise_watch"},
             {"5|9"}},
            {"formula panel",
             "property flags absent",
             R"sql(select nvl(to_char(instr(a.vc_property_types, '7')),0) as mult_profit_ratio, nvl(to_char(instr(a.vc_property_types, '9')),0) as exercise_watch from totcoptionwarrantypecustom a where a.l_warrant_type_no =  2)sql",
             {},
             {"mult_profit_ratio", "exercise_watch"},
             {"0|0"}},
            {"contract entry",
             "type tree",
             R"sql(select t.l_warrant_type_parent_no,
       t.l_warrant_type_no,
       t.vc_warrant_code,
       t.vc_warrant_name
  from totcoptionwarrantype t
  where t.c_status = '1'
 order by t.l_warrant_type_no)sql",
             {},
             {"l_warrant_type_no"},
             {"1", "2", "3", "4", "5", "6"}},
            {"contract entry",
             "child types",
             R"sql(select t.l_warrant_type_parent_no,
       t.l_warrant_type_no,
       t.vc_warrant_code,
       t.vc_warrant_name
  from totcoptionwarrantype t
 where t.l_warrant_type_parent_no = 4
   and t.c_status = '1'
 order by t.l_warrant_type_no)sql",
             {},
             {"l_warrant_type_no"},
             {"5", "6"}},
            {"contract entry",
             "contract list",
             R"sql(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id ,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       a.l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.c_trigger_active,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.c_advance_close_flag,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in (2,3,99)
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+) and a.c_status in ('1','0','5','7','6','2','3') order by a.c_status,a.l_contract_no desc)sql",
             {},
             {"l_contract_no", "c_status", "vc_name", "vc_fund_name", "vc_combi_name", "vc_warrant_name",
              "l_feepay_date", "l_drawbenchmrk"},
             {"1002|0|东方远景资本|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看跌期权|2026-12-25|365",
              "1091|1|~|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|~|~",
              "1090|1|~|~|~|~|~|365",
              "1010|1|东方远景资本|衍生品策略集合资产管理计划|衍生品策略场外组合|欧式看涨期权|2026-07-05|365",
              "1001|1|华信证券|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|2026-03-05|365",
              "1011|3|瑞丰银行|量化对冲二号私募基金|量化二号场外期权组合|欧式看跌期权|2026-01-08|365",
              "1006|3|东方远景资本|量化对冲二号私募基金|量化二号场外期权组合|欧式看涨期权|2026-01-08|365",
              "1009|5|华信证券|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|2026-09-05|365",
              "1004|6|瑞丰银行|衍生品策略集合资产管理计划|衍生品策略收益互换组合|欧式看涨期权|2026-11-15|"
              "360"}},
            {"contract entry",
             "contract list with a query condition",
             R"sql(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id ,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       a.l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.c_trigger_active,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.c_advance_close_flag,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in (2,3,99)
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+)  and a.l_fund_id in (1)  and ( a.vc_contract_name like '%'||'看涨'||'%'  )  and a.c_status in ('1','0','5') order by a.c_status,a.l_contract_no desc)sql",
             {},
             {"l_contract_no"},
             {"1001", "1009"}},
            {"contract entry",
             "contract list sorted descending",
             R"sql(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id ,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       a.l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.c_trigger_active,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.c_advance_close_flag,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in (2,3,99)
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+) and a.c_status in ('1','0','5','7','6','2','3') order by en_back_balance DESC)sql",
             {},
             {"en_back_balance"},
             {"~", "~", "~", "~", "~", "~", "~", "~", "99945.21"}},
            {"contract entry",
             "contract list sorted ascending",
             R"sql(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id ,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       a.l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.c_trigger_active,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.c_advance_close_flag,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in (2,3,99)
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+) and a.c_status in ('1','0','5','7','6','2','3') order by l_feepay_date)sql",
             {},
             {"l_feepay_date"},
             {"2026-01-08", "2026-01-08", "2026-03-05", "2026-07-05", "2026-09-05", "2026-11-15",
              "2026-12-25", "~", "~"}},
            {"element editor",
             "type properties",
             R"sql( select VC_PROPERTY_TYPES from totcoptionwarrantypecustom where L_WARRANT_TYPE_NO='5')sql",
             {},
             {"vc_property_types"},
             {"1,2,8,9"}},
            {"element editor",
             "contract 1003 version 2",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.vc_contract_name,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       '' as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_ADVANCE_CLOSE_FLAG,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo order by a.L_CONTRACT_NO desc)sql",
             {{"sInsNo", 1003}, {"sModifyNo", 2}},
             {"l_contract_no", "l_serial_modify", "l_fund_name", "L_COMBI_NAME", "VC_WARRANT_NAME",
              "L_RIVAL_NAME", "en_fee_type", "en_fee"},
             {"1003|2|衍生品策略集合资产管理计划|衍生品策略场外组合|鲨鱼鳍期权|海天期货|~|176000"}},
            {"element editor",
             "contract 1091 version 1",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.vc_contract_name,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       '' as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_ADVANCE_CLOSE_FLAG,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo order by a.L_CONTRACT_NO desc)sql",
             {{"sInsNo", 1091}, {"sModifyNo", 1}},
             {"l_contract_no", "l_serial_modify", "l_fund_name", "L_COMBI_NAME", "VC_WARRANT_NAME",
              "L_RIVAL_NAME", "en_fee_type", "en_fee"},
             {"1091|1|稳健增长一号资产管理计划|稳健一号场外期权组合|欧式看涨期权|~|~|2"}},
            {"element editor",
             "contract 1090 version 1",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.vc_contract_name,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       '' as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_ADVANCE_CLOSE_FLAG,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo order by a.L_CONTRACT_NO desc)sql",
             {{"sInsNo", 1090}, {"sModifyNo", 1}},
             {"l_contract_no", "l_serial_modify", "l_fund_name", "L_COMBI_NAME", "VC_WARRANT_NAME",
              "L_RIVAL_NAME", "en_fee_type", "en_fee"},
             {}},
            {"element editor",
             "observation dates",
             R"sql(select L_OBSERVE_DATE from totcoptionobserveinfo t where t.l_contract_no='1005' and t.l_serial_modify='1')sql",
             {},
             {"l_observe_date"},
             {"20260901", "20261201", "20270301", "20270601"},
             true},
            {"element editor",
             "attachment strip",
             R"sql( select  S_SVR_PATH  ,     S_SVR_FILE ,  L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID,  L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,L_FILE_TYPE  , L_AVAIL_DATE   ,  L_INVAL_DATE   ,   C_ENABLE   , S_FILE_CODE, S_FILE_EXT  from  tadjunctlist where S_GROUP_ID='b_20260302_1001')sql",
             {},
             {"S_SVR_FILE", "S_FILE_NAME", "S_FILE_CODE", "D_ADDTIME"},
             {"demo-file-1|合同|  |2026-03-02 10:00:00"}},
            {"contract review",
             "review list",
             R"sql(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in (2,3,5,6)
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+) and (a.c_status in ('0','6') or EXISTS (select 1 from TOTCOPTIONFLOW e where a.L_CONTRACT_NO=e.L_CONTRACT_NO and a.L_SERIAL_MODIFY=e.L_SERIAL_MODIFY and e.L_FLOW_FLAG=2) ) )sql",
             {},
             {"l_contract_no", "l_serial_modify", "c_status"},
             {"1001|1|1", "1004|1|6", "1006|1|3", "1008|1|4", "1009|1|5", "1010|1|1", "1002|1|0", "1007|1|8",
              "1011|1|3", "1003|2|1", "1005|1|2"},
             true},
            {"contract review",
             "review list, nothing ticked",
             R"sql(select to_char(a.l_fund_id) l_fund_id,
       a.L_SERIAL_MODIFY,
       a.L_CONTRACT_NO,
       a.Vc_contract_name,
       d.vc_fund_name,
       a.l_combi_id,
       c.vc_combi_name,
       a.vc_contract_code,
       to_char(a.l_warrant_type_no) l_warrant_type_no,
       e.vc_warrant_name,
       a.en_balance,
       a.en_fee_rate,
       a.en_participation_rate,
       to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id,
       b.vc_name,
       a.l_valid_days,
       a.c_option_type,
       a.vc_target_type,
       a.vc_target_code,
       a.vc_target_name,
       a.en_exercise_price,
       a.c_status,
       a.c_pay_status,
       a.c_trigger,
       a.en_year_yield_rate,
       a.en_back_balance,
       a.l_operator_no,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d,totcoptionwarrantype e
 where a.l_warrant_type_no in (2,3,5,6)
   and a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.L_WARRANT_TYPE_NO=e.L_WARRANT_TYPE_NO(+)
   and a.l_fund_id  = d.l_fund_id(+) and (a.c_status in (-1) ) )sql",
             {},
             {"l_contract_no"},
             {}},
            {"review dialog",
             "type properties",
             R"sql( select VC_PROPERTY_TYPES from totcoptionwarrantypecustom where L_WARRANT_TYPE_NO='6')sql",
             {},
             {"vc_property_types"},
             {"1,2,7,8,9"}},
            {"review dialog",
             "observation dates",
             R"sql(select L_OBSERVE_DATE from totcoptionobserveinfo t where t.l_contract_no='1003' and t.l_serial_modify='2')sql",
             {},
             {"l_observe_date"},
             {"20261015", "20270415"},
             true},
            {"review dialog",
             "contract with its flow rows",
             R"sql(select a.L_CONTRACT_NO,
       a.Vc_contract_name,
       a.L_SERIAL_MODIFY,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       '' as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       '' as C_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.C_ADVANCE_CLOSE_FLAG,
       a.VC_SUMMARY,
       f.VC_REFUSE_REASON as VC_REFUSE_REASON
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e , TOTCOPTIONFLOW f where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID and a.L_CONTRACT_NO = f.L_CONTRACT_NO  and a.l_serial_modify = f.l_serial_modify  and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo order by a.L_CONTRACT_NO desc)sql",
             {{"sInsNo", 1004}, {"sModifyNo", 1}},
             {"l_contract_no", "L_COMBI_NAME", "VC_REFUSE_REASON", "C_TRIGGER_DATE"},
             {"1004|衍生品策略收益互换组合|~|~", "1004|衍生品策略收益互换组合|期权费率与询价结果不符|~"},
             true},
            {"review dialog",
             "attachments of a group without files",
             R"sql( select  S_SVR_PATH  ,     S_SVR_FILE ,  L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID,  L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,L_FILE_TYPE  , L_AVAIL_DATE   ,  L_INVAL_DATE   ,   C_ENABLE   , S_FILE_CODE, S_FILE_EXT  from  tadjunctlist where S_GROUP_ID='b_20261221_1002')sql",
             {},
             {"S_SVR_FILE"},
             {}},
            {"detail view",
             "contract 1008 version 1",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 11 order by b.D_DATETIME desc ) m where rownum=1) as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo  and  b.L_FLOW_FLAG= 8 order by b.D_DATETIME desc ) m where rownum=1) as L_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW  b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 9 order by b.D_DATETIME desc ) m where rownum=1) as L_EXRTCISE_DATE
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e
  where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID(+)
 and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo)sql",
             {{"sInsNo", 1008}, {"sModifyNo", 1}},
             {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
              "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
             {"1008|20261106|~|20261102|衍生品策略集合资产管理计划|衍生品策略场外组合|欧式看涨期权|"
              "瑞丰银行"}},
            {"detail view",
             "contract 1005 version 1",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 11 order by b.D_DATETIME desc ) m where rownum=1) as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo  and  b.L_FLOW_FLAG= 8 order by b.D_DATETIME desc ) m where rownum=1) as L_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW  b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 9 order by b.D_DATETIME desc ) m where rownum=1) as L_EXRTCISE_DATE
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e
  where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID(+)
 and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo)sql",
             {{"sInsNo", 1005}, {"sModifyNo", 1}},
             {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
              "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
             {"1005|~|20261218|~|量化对冲二号私募基金|量化二号场外期权组合|雪球期权|华信证券"}},
            {"detail view",
             "contract 1003 version 2",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 11 order by b.D_DATETIME desc ) m where rownum=1) as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo  and  b.L_FLOW_FLAG= 8 order by b.D_DATETIME desc ) m where rownum=1) as L_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW  b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 9 order by b.D_DATETIME desc ) m where rownum=1) as L_EXRTCISE_DATE
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e
  where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID(+)
 and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo)sql",
             {{"sInsNo", 1003}, {"sModifyNo", 2}},
             {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
              "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
             {"1003|~|~|~|衍生品策略集合资产管理计划|衍生品策略场外组合|鲨鱼鳍期权|海天期货"}},
            {"detail view",
             "contract 1090 version 1",
             R"sql(select a.L_CONTRACT_NO,
       a.L_SERIAL_MODIFY,
       a.L_FUND_ID,
       d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID,
       e.VC_COMBI_NAME as L_COMBI_NAME,
       a.VC_CONTRACT_CODE,
       a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME,
       a.EN_BALANCE,
       '' as en_fee_type,
       a.EN_FEE_RATE,
       a.EN_FEE,
       a.EN_PARTICIPATION_RATE,
       a.L_DRAWBENCHMRK,
       a.L_WARRANT_TYPE_NO,
       a.L_BEGIN_DATE,
       a.L_END_DATE,
       a.L_FEEPAY_DATE,
       '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 11 order by b.D_DATETIME desc ) m where rownum=1) as L_BACK_SURE_DATE,
       a.L_RIVAL_ID,
       c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS,
       a.C_OPTION_TYPE,
       a.VC_TARGET_TYPE,
       a.VC_TARGET_CODE,
       a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE,
       a.C_STATUS,
       a.C_PAY_STATUS,
       a.C_TRIGGER,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo  and  b.L_FLOW_FLAG= 8 order by b.D_DATETIME desc ) m where rownum=1) as L_TRIGGER_DATE,
       a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE,
       a.L_OPERATOR_NO,
       a.L_CREATE_DATE,
       a.VC_SUMMARY,
       (select m.l_date from
       (select b.l_date from TOTCOPTIONFLOW  b where b.L_CONTRACT_NO=:sInsNo and b.l_serial_modify=:sModifyNo and  b.L_FLOW_FLAG= 9 order by b.D_DATETIME desc ) m where rownum=1) as L_EXRTCISE_DATE
  from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e
  where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+)
       and a.L_COMBI_ID = e.L_COMBI_ID(+)
 and a.L_CONTRACT_NO = :sInsNo and a.l_serial_modify = :sModifyNo)sql",
             {{"sInsNo", 1090}, {"sModifyNo", 1}},
             {"l_contract_no", "L_BACK_SURE_DATE", "L_TRIGGER_DATE", "L_EXRTCISE_DATE", "l_fund_name",
              "L_COMBI_NAME", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
             {"1090|~|~|~|~|~|~|~"}},
            {"detail view",
             "formulas",
             R"sql(select a.L_FORMULA_NO,
       a.C_CAL_FIELD_TYPE,
       a.VC_FORMULA_NAME,
       a.VC_FORMULA_CAPTION,
       a.VC_FORMULA_ORALCE,
       a.VC_FORMULA_EXCEL
  from TOTCOPTIONFORMULA a ,TOTCOPTIONLINKFORMULA b, TOTCOPTIONREGISTER c
  where b.L_WARRANT_TYPE_NO = c.L_WARRANT_TYPE_NO(+)
  and b.L_CONTRACT_NO = c.L_CONTRACT_NO(+)
  and b.L_SERIAL_MODIFY = c.L_SERIAL_MODIFY(+)
  and a.L_FORMULA_NO = b.L_FORMULA_NO(+)
  and a.C_CAL_FIELD_TYPE = b.C_CAL_FIELD_TYPE(+)
 and c.L_CONTRACT_NO = :sInsNo and c.L_SERIAL_MODIFY = :sModifyNo)sql",
             {{"sInsNo", 1003}, {"sModifyNo", 2}},
             {"l_formula_no", "c_cal_field_type"},
             {"35|2", "36|3", "37|4", "38|1"},
             true},
            {"detail view",
             "observation dates",
             R"sql(select a.L_CONTRACT_NO,
       b.L_SERIAL_MODIFY,
       b.L_OBSERVE_NO,
       b.L_DATE,
       b.L_OBSERVE_DATE
  from TOTCOPTIONOBSERVEINFO b, TOTCOPTIONREGISTER a
  where a.L_CONTRACT_NO(+) = b.L_CONTRACT_NO
        and a.L_SERIAL_MODIFY(+) = b.L_SERIAL_MODIFY
 and a.L_CONTRACT_NO = :sInsNo and a.L_SERIAL_MODIFY =:sModifyNo)sql",
             {{"sInsNo", 1005}, {"sModifyNo", 1}},
             {"l_observe_no", "l_observe_date"},
             {"1|20260901", "2|20261201", "3|20270301", "4|20270601"},
             true},
            {"detail view",
             "flow",
             R"sql(select b.L_CONTRACT_NO,
       b.L_SERIAL_NO,
       b.L_SERIAL_MODIFY,
       b.L_DATE,
       b.L_OPER_DATE,
       b.L_OPER_TIME,
       b.L_FLOW_FLAG,
       b.L_TRANSACT_OPERATOR,
       b.VC_REFUSE_REASON,
       b.D_DATETIME,
       b.VC_IP_ADDRESS,
       b.VC_MAC,
       b.VC_VOLSERIAL_NO,
       b.VC_TERMINALINFO_EXTEND
  from TOTCOPTIONFLOW b, TOTCOPTIONREGISTER a
  where a.L_CONTRACT_NO(+) = b.L_CONTRACT_NO
        and a.L_SERIAL_MODIFY(+) = b.L_SERIAL_MODIFY
 and a.L_CONTRACT_NO = :sInsNo and a.L_SERIAL_MODIFY = :sModifyNo)sql",
             {{"sInsNo", 1004}, {"sModifyNo", 1}},
             {"l_serial_no", "l_flow_flag", "l_transact_operator", "vc_refuse_reason"},
             {"1|1|1|~", "2|3|2|期权费率与询价结果不符"},
             true},
            {"detail view",
             "entry date",
             R"sql( select a.L_CREATE_DATE from TOTCOPTIONREGISTER a
 where a.L_CONTRACT_NO =:sInsNo
       and a.L_SERIAL_MODIFY =:sModifyNo)sql",
             {{"sInsNo", 1001}, {"sModifyNo", 1}},
             {"L_CREATE_DATE"},
             {"20260302"}},
            {"in-transit",
             "list",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+) and a.c_status in ('1','2','3','7','5','4','8'))sql",
             {},
             {"l_contract_no", "l_serial_modify", "vc_combi_no", "vc_name", "vc_warrant_name", "l_end_date"},
             {"1001|1|101001|华信证券|欧式看涨期权|2027-03-01",
              "1010|1|102001|东方远景资本|欧式看涨期权|2027-07-01", "1091|1|101001|~|欧式看涨期权|2027-12-01",
              "1003|2|102001|海天期货|鲨鱼鳍期权|2027-04-15", "1090|1|~|~|~|2027-12-01",
              "1005|1|103001|华信证券|雪球期权|2027-06-01",
              "1006|1|103001|东方远景资本|欧式看涨期权|2026-12-05",
              "1011|1|103001|瑞丰银行|欧式看跌期权|2026-11-05",
              "1008|1|102001|瑞丰银行|欧式看涨期权|2026-11-02",
              "1009|1|101001|华信证券|欧式看涨期权|2027-03-01",
              "1003|1|102001|海天期货|鲨鱼鳍期权|2027-04-15",
              "1007|1|101002|海天期货|欧式看跌期权|2026-11-12"},
             true},
            {"in-transit",
             "list, nothing ticked",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+) and 1=2 )sql",
             {},
             {"l_contract_no"},
             {}},
            {"in-transit",
             "list with a query condition",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+) and a.c_status in ('1','2','3') and ( instr(','||a.vc_target_code||',',',000300,') > 0  or instr(','||a.vc_target_code||',',',000905,') > 0  ) )sql",
             {},
             {"l_contract_no"},
             {"1001", "1010"},
             true},
            {"settlement dialogs",
             "register row",
             R"sql(SELECT l_contract_no, l_serial_modify, l_operator_no, A.EN_FEE, en_back_balance, l_back_date,
       vc_ip_address, vc_mac, vc_volserial_no, vc_terminalinfo_extend
  FROM TOTCOPTIONREGISTER a
 where a.l_contract_no=1009
 and a.L_SERIAL_MODIFY=1)sql",
             {},
             {"l_contract_no", "l_serial_modify", "l_operator_no", "EN_FEE", "en_back_balance", "l_back_date",
              "vc_ip_address"},
             {"1009|1|1|30000|~|20270305|192.168.10.21"}},
            {"settlement dialogs",
             "fee payment",
             R"sql(select a.l_fund_id, d.vc_fund_name, c.vc_combi_no ,c.vc_combi_name, a.en_balance, a.en_fee_rate , a.en_fee
  from totcoptionregister a
  left join tcombi c  on a.l_combi_id = c.l_combi_id
  left join tfundinfo d on a.l_fund_id  = d.l_fund_id
 where a.l_contract_no=1009
 and a.L_SERIAL_MODIFY=1
)sql",
             {},
             {"l_fund_id", "vc_fund_name", "vc_combi_no", "en_balance", "en_fee_rate", "en_fee"},
             {"1|稳健增长一号资产管理计划|101001|1000000|0.03|30000"}},
            {"settlement dialogs",
             "fee payment of a contract without partners",
             R"sql(select a.l_fund_id, d.vc_fund_name, c.vc_combi_no ,c.vc_combi_name, a.en_balance, a.en_fee_rate , a.en_fee
  from totcoptionregister a
  left join tcombi c  on a.l_combi_id = c.l_combi_id
  left join tfundinfo d on a.l_fund_id  = d.l_fund_id
 where a.l_contract_no=1090
 and a.L_SERIAL_MODIFY=1
)sql",
             {},
             {"l_fund_id", "vc_fund_name", "vc_combi_no", "en_fee"},
             {"99|~|~|1"}},
            {"settlement dialogs",
             "fee formula of every version",
             R"sql(select b.VC_FORMULA_EXCEL  from totcoptionlinkformula a, totcoptionformula b where A.L_FORMULA_NO = B.L_FORMULA_NO   and a.l_contract_no = 1003   and A.C_CAL_FIELD_TYPE = '2' )sql",
             {},
             {"vc_formula_excel"},
             {"{名义本金}*{期权费率}", "{名义本金}*{期权费率}"}},
            {"settlement dialogs",
             "bank account",
             R"sql(select VC_ACCOUNT from TBANKACCOUNT a where A.L_RIVAL_ID=1)sql",
             {},
             {"vc_account"},
             {"6222021001009876543"}},
            {"settlement dialogs",
             "return of money",
             R"sql(SELECT a.l_fund_id, d.vc_fund_name, c.vc_combi_no, c.vc_combi_name, a.Vc_contract_code,
       e.vc_warrant_name,
       (SELECT vc_name FROM TTRADERIVAL WHERE L_RIVAL_ID = a.L_RIVAL_ID AND ROWNUM = 1) vc_RIVAL_name,
       a.en_balance, a.en_back_balance, a.C_PAY_STATUS, a.en_fee
  FROM totcoptionregister a
  LEFT JOIN tcombi c ON a.l_combi_id = c.l_combi_id
  LEFT JOIN tfundinfo d ON a.l_fund_id = d.l_fund_id
  LEFT JOIN totcoptionwarrantype e
          ON e.l_warrant_type_no = a.l_warrant_type_no
 where a.l_contract_no=1006
 and a.L_SERIAL_MODIFY=1
)sql",
             {},
             {"l_fund_id", "vc_combi_no", "vc_warrant_name", "vc_RIVAL_name", "C_PAY_STATUS", "en_fee"},
             {"3|103001|欧式看涨期权|东方远景资本|2|180000"}},
            {"settlement dialogs",
             "return of money without counterparty",
             R"sql(SELECT a.l_fund_id, d.vc_fund_name, c.vc_combi_no, c.vc_combi_name, a.Vc_contract_code,
       e.vc_warrant_name,
       (SELECT vc_name FROM TTRADERIVAL WHERE L_RIVAL_ID = a.L_RIVAL_ID AND ROWNUM = 1) vc_RIVAL_name,
       a.en_balance, a.en_back_balance, a.C_PAY_STATUS, a.en_fee
  FROM totcoptionregister a
  LEFT JOIN tcombi c ON a.l_combi_id = c.l_combi_id
  LEFT JOIN tfundinfo d ON a.l_fund_id = d.l_fund_id
  LEFT JOIN totcoptionwarrantype e
          ON e.l_warrant_type_no = a.l_warrant_type_no
 where a.l_contract_no=1091
 and a.L_SERIAL_MODIFY=1
)sql",
             {},
             {"l_fund_id", "vc_combi_no", "vc_warrant_name", "vc_RIVAL_name"},
             {"1|101001|欧式看涨期权|~"}},
            {"settlement dialogs",
             "return formulas",
             R"sql(select  b.VC_FORMULA_EXCEL, a.C_CAL_FIELD_TYPE  from  totcoptionlinkformula a, totcoptionformula b where  A.L_FORMULA_NO = B.L_FORMULA_NO   and  a.l_contract_no = 1005   and  A.L_SERIAL_MODIFY = 1   and  A.C_CAL_FIELD_TYPE in ('3', '4', '5', '6'))sql",
             {},
             {"c_cal_field_type"},
             {"3", "4", "5"},
             true},
            {"settlement dialogs",
             "exercise formula",
             R"sql(select b.VC_FORMULA_EXCEL, b.VC_FORMULA_ORALCE  from totcoptionlinkformula a, totcoptionformula b where A.L_FORMULA_NO = B.L_FORMULA_NO   and a.l_contract_no = 1005   and A.L_SERIAL_MODIFY = 1   and A.C_CAL_FIELD_TYPE = '1' )sql",
             {},
             {"vc_formula_oralce"},
             {"(case when @7@>=@2@*1.03 or @7@<@2@*0.8 then 1 else 0 end)"}},
            {"settlement dialogs",
             "parameter value",
             R"sql(select vc_value from TOTCOPTIONPARAM a where a.VC_PARAM_NAME='名义本金' and a.c_status='1')sql",
             {},
             {"vc_value"},
             {"totcoptionregister.en_balance"}},
            {"settlement dialogs",
             "table with versions",
             R"sql(select 1 from  user_tab_cols where table_name = upper('totcoptionregister') and column_name = upper('L_SERIAL_MODIFY'))sql",
             {},
             {"1"},
             {"1"}},
            {"settlement dialogs",
             "table without versions",
             R"sql(select 1 from  user_tab_cols where table_name = upper('tstockprice') and column_name = upper('L_SERIAL_MODIFY'))sql",
             {},
             {"1"},
             {}},
            {"settlement dialogs",
             "parameter field of a version",
             R"sql(select en_balance from totcoptionregister a where a.l_contract_no=1005 and a.L_SERIAL_MODIFY=1)sql",
             {},
             {"en_balance"},
             {"20000000"}},
            {"settlement review",
             "list",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       0 l_flow_flag,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+)
 and a.c_status in ('1','2','3','8') and a.c_pay_status in ('0','2','1'))sql",
             {},
             {"l_contract_no", "l_serial_modify", "l_flow_flag"},
             {"1001|1|0", "1010|1|0", "1091|1|0", "1003|2|0", "1090|1|0", "1005|1|0", "1006|1|0", "1011|1|0",
              "1007|1|0"},
             true},
            {"settlement review",
             "list, pay review only",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       0 l_flow_flag,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+)
 and (a.c_pay_status in ('1')))sql",
             {},
             {"l_contract_no", "l_serial_modify"},
             {"1003|2"},
             true},
            {"settlement review",
             "list with refusals",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       0 l_flow_flag,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
 where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+)
 and a.c_status in ('1','2','3') and a.c_pay_status in ('0','2')
 union all 
select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       f.l_flow_flag,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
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
   and a.c_status in ('1', '2', '3', '8'))sql",
             {},
             {"l_contract_no", "l_flow_flag", "vc_name"},
             {"1001|0|华信证券", "1010|0|东方远景资本", "1091|0|~", "1090|0|~", "1005|0|华信证券",
              "1006|0|东方远景资本", "1011|0|瑞丰银行", "1010|7|东方远景资本", "1011|12|瑞丰银行"},
             true},
            {"settlement review",
             "refusals only",
             R"sql(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, a.VC_CONTRACT_NAME,
       to_char(a.l_warrant_type_no) l_warrant_type_no, a.en_balance, a.L_SERIAL_MODIFY,
       a.en_fee_rate, a.en_participation_rate, to_char(a.l_drawbenchmrk) l_drawbenchmrk,
       to_char(to_date(a.l_begin_date,'YYYYMMDD'),'YYYY-MM-DD') l_begin_date,
       to_char(to_date(a.l_end_date,'YYYYMMDD'),'YYYY-MM-DD') l_end_date,
       to_char(to_date(a.l_feepay_date,'YYYYMMDD'),'YYYY-MM-DD') l_feepay_date,
       to_char(to_date(a.l_back_date,'YYYYMMDD'),'YYYY-MM-DD') l_back_date,
       a.l_rival_id, b.vc_name, a.l_valid_days, a.c_option_type, a.vc_target_type,
       a.vc_target_code, a.vc_target_name, a.en_exercise_price, a.c_status, a.c_pay_status,
       a.c_trigger, a.en_year_yield_rate, a.en_back_balance, a.l_operator_no,
       e.vc_warrant_name, a.c_advance_close_flag,
       f.l_flow_flag,
       to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date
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
   and a.c_status in ('1', '2', '3', '8'))sql",
             {},
             {"l_contract_no", "l_flow_flag"},
             {"1010|7", "1011|12"},
             true},
            {"settlement review",
             "fee under review",
             R"sql(select b.VC_FORMULA_EXCEL, c.EN_CHECK_FEE  from totcoptionlinkformula a, totcoptionformula b, TOTCOPTIONREGISTER c  where A.L_FORMULA_NO = B.L_FORMULA_NO  and A.L_CONTRACT_NO = C.L_CONTRACT_NO(+)    and a.L_SERIAL_MODIFY = C.L_SERIAL_MODIFY(+)    and a.l_contract_no = 1010   and a.L_SERIAL_MODIFY = 1   and A.C_CAL_FIELD_TYPE = '2' )sql",
             {},
             {"VC_FORMULA_EXCEL", "EN_CHECK_FEE"},
             {"{名义本金}*{期权费率}|210000"}},
            {"settlement review",
             "template fee formulas have no register row and are kept",
             R"sql(select b.VC_FORMULA_EXCEL, c.EN_CHECK_FEE  from totcoptionlinkformula a, totcoptionformula b, TOTCOPTIONREGISTER c  where A.L_FORMULA_NO = B.L_FORMULA_NO  and A.L_CONTRACT_NO = C.L_CONTRACT_NO(+)    and a.L_SERIAL_MODIFY = C.L_SERIAL_MODIFY(+)    and a.l_contract_no = -1   and a.L_SERIAL_MODIFY = -1   and A.C_CAL_FIELD_TYPE = '2' )sql",
             {},
             {"VC_FORMULA_EXCEL", "EN_CHECK_FEE"},
             {"{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~",
              "{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~", "{名义本金}*{期权费率}|~",
              "{名义本金}*{期权费率}|~"}},
            {"report",
             "leaf types",
             R"sql(select t.l_warrant_type_no,t.vc_warrant_name from totcoptionwarrantype t where t.l_warrant_type_no not in (select m.l_warrant_type_parent_no from totcoptionwarrantype m) and t.c_status=1)sql",
             {},
             {"l_warrant_type_no"},
             {"2", "3", "5", "6"},
             true},
            {"report",
             "review states 2 and 3",
             R"sql(select d.c_lemma_item,d.vc_item_name from TDICTIONARY d where d.L_dictionary_no='61188' and d.c_lemma_item in('2','3') order by d.c_lemma_item)sql",
             {},
             {"c_lemma_item", "vc_item_name"},
             {"2|合约复核通过", "3|合约复核拒绝"}},
            {"report",
             "review states 6 and 7",
             R"sql(select d.c_lemma_item,d.vc_item_name from TDICTIONARY d where d.L_dictionary_no='61188' and d.c_lemma_item in('6','7') order by d.c_lemma_item)sql",
             {},
             {"c_lemma_item", "vc_item_name"},
             {"6|期权费支付复核通过", "7|期权费支付复核拒绝"}},
            {"report",
             "review states b and c",
             R"sql(select d.c_lemma_item,d.vc_item_name from TDICTIONARY d where d.L_dictionary_no='61188' and d.c_lemma_item in('b','c') order by d.c_lemma_item)sql",
             {},
             {"c_lemma_item", "vc_item_name"},
             {"b|回款复核通过", "c|回款复核拒绝"}},
            {"report",
             "current contracts",
             R"sql(select a.L_CONTRACT_NO, a.L_SERIAL_MODIFY, a.L_FUND_ID, d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID, e.VC_COMBI_NAME as L_COMBI_NAME, a.VC_CONTRACT_CODE, a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME, a.EN_BALANCE, '' as en_fee_type, a.EN_FEE_RATE, a.EN_FEE,
       a.EN_PARTICIPATION_RATE, a.L_DRAWBENCHMRK, a.L_WARRANT_TYPE_NO, a.L_DATE,
       a.L_BEGIN_DATE, a.L_END_DATE, a.L_FEEPAY_DATE, '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE, '' as L_BACK_SURE_DATE, a.L_RIVAL_ID, c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS, a.C_OPTION_TYPE, a.VC_TARGET_TYPE, a.VC_TARGET_CODE, a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE, a.C_STATUS, a.C_PAY_STATUS, a.C_TRIGGER, a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE, a.L_OPERATOR_NO, a.L_CREATE_DATE   from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.c_status in ('0','1','2','3','6','7','8','4','5') order by a.l_contract_no desc)sql",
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
             R"sql(select a.L_CONTRACT_NO, a.L_SERIAL_MODIFY, a.L_FUND_ID, d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID, e.VC_COMBI_NAME as L_COMBI_NAME, a.VC_CONTRACT_CODE, a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME, a.EN_BALANCE, '' as en_fee_type, a.EN_FEE_RATE, a.EN_FEE,
       a.EN_PARTICIPATION_RATE, a.L_DRAWBENCHMRK, a.L_WARRANT_TYPE_NO, a.L_DATE,
       a.L_BEGIN_DATE, a.L_END_DATE, a.L_FEEPAY_DATE, '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE, '' as L_BACK_SURE_DATE, a.L_RIVAL_ID, c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS, a.C_OPTION_TYPE, a.VC_TARGET_TYPE, a.VC_TARGET_CODE, a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE, a.C_STATUS, a.C_PAY_STATUS, a.C_TRIGGER, a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE, a.L_OPERATOR_NO, a.L_CREATE_DATE   from THISOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID   and a.L_date>= 20250101  and a.c_status in ('4','5') order by a.l_contract_no desc)sql",
             {},
             {"l_contract_no", "l_fund_name", "VC_WARRANT_NAME", "L_RIVAL_NAME"},
             {"902|衍生品策略集合资产管理计划|~|东方远景资本",
              "901|稳健增长一号资产管理计划|欧式看涨期权|华信证券"}},
            {"report",
             "sorted by return amount",
             R"sql(select a.L_CONTRACT_NO, a.L_SERIAL_MODIFY, a.L_FUND_ID, d.vc_fund_name as l_fund_name,
       a.L_COMBI_ID, e.VC_COMBI_NAME as L_COMBI_NAME, a.VC_CONTRACT_CODE, a.L_WARRANT_TYPE_NO,
       b.VC_WARRANT_NAME, a.EN_BALANCE, '' as en_fee_type, a.EN_FEE_RATE, a.EN_FEE,
       a.EN_PARTICIPATION_RATE, a.L_DRAWBENCHMRK, a.L_WARRANT_TYPE_NO, a.L_DATE,
       a.L_BEGIN_DATE, a.L_END_DATE, a.L_FEEPAY_DATE, '' as L_FEEPAY_ACTUAL_DATE,
       a.L_BACK_DATE, '' as L_BACK_SURE_DATE, a.L_RIVAL_ID, c.VC_NAME as L_RIVAL_NAME,
       a.L_VALID_DAYS, a.C_OPTION_TYPE, a.VC_TARGET_TYPE, a.VC_TARGET_CODE, a.VC_TARGET_NAME,
       a.EN_EXERCISE_PRICE, a.C_STATUS, a.C_PAY_STATUS, a.C_TRIGGER, a.EN_YEAR_YIELD_RATE,
       a.EN_BACK_BALANCE, a.L_OPERATOR_NO, a.L_CREATE_DATE   from TOTCOPTIONREGISTER a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+) and a.L_RIVAL_ID = c.L_RIVAL_ID(+) and a.L_FUND_ID = d.L_FUND_ID(+) and a.L_COMBI_ID=e.L_COMBI_ID  and a.c_status in ('4','5') order by EN_BACK_BALANCE DESC)sql",
             {},
             {"l_contract_no", "EN_BACK_BALANCE"},
             {"1009|~", "1008|74794.52"}},
            {"query conditions",
             "entry operators",
             R"sql( select distinct b.l_operator_no,b.vc_operator_name    from tcheck a,toperator b,tcheck c   where a.l_input_no = c.l_input_no     and c.l_input_operator = b.l_operator_no     and b.L_ORG_ID= 1  order by b.l_operator_no )sql",
             {},
             {"l_operator_no", "vc_operator_name"},
             {"1|张伟", "2|李娜"}},
            {"query conditions",
             "check operators",
             R"sql( select distinct b.l_operator_no,b.vc_operator_name    from tcheck a,toperator b,tcheck c   where a.l_input_no = c.l_input_no     and c.l_check_operator = b.l_operator_no   order by b.l_operator_no )sql",
             {},
             {"l_operator_no"},
             {"1", "2"}},
            {"query conditions",
             "LIKE",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and ( a.vc_contract_name like '%'||'看涨'||'%'  or a.vc_contract_name like '%'||'雪球'||'%'  )  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1001", "1004", "1005", "1006", "1008", "1009", "1010"}},
            {"query conditions",
             "FULLLIKE",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and ','||a.c_trigger||',' like '%,'||'1'||',%'  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1003", "1003", "1005"}},
            {"query conditions",
             "LEFTLIKE",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and a.vc_target_code like '%'||'300'  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1001", "1009"}},
            {"query conditions",
             "RIGHTLIKE",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and a.vc_target_code like '000'||'%'  and a.L_date> 20261101  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1002", "1004"}},
            {"query conditions",
             "INSTR",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and ( instr(a.c_status,'0') > 0  or instr(a.c_status,'6') > 0  )  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1002", "1004"}},
            {"query conditions",
             "INSTRC",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and ( instr(','||a.vc_target_code||',',',600519,') > 0  or instr(','||a.vc_target_code||',',',300750,') > 0  )  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1003", "1003", "1005"}},
            {"query conditions",
             "INSTRS",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and ( instr(','||a.vc_target_code||',',','||'000016'||',') > 0  )  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1006", "1011"}},
            {"query conditions",
             "IN",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and a.l_rival_id in (3,99)  order by 1)sql",
             {},
             {"l_contract_no"},
             {"1003", "1003", "1007", "1090", "1091"}},
            {"query conditions",
             "letter case",
             R"sql(select a.l_contract_no from totcoptionregister a where 1=1  and a.vc_contract_code like '%'||'otc'||'%'  order by 1)sql",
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
             R"sql(select S_SVR_PATH  ,   S_FILE_EXT,  S_SVR_FILE   ,    L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID,       L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,    L_FILE_TYPE  , L_AVAIL_DATE   ,  L_INVAL_DATE   ,       C_ENABLE   , S_FILE_CODE  from tadjunctlist   where   L_MODULE_ID = 1 and   S_GROUP_ID in ('a_20261222_1','b_20260302_1001'))sql",
             {},
             {"S_SVR_FILE", "S_GROUP_ID", "C_ENABLE"},
             {"demo-file-2|a_20261222_1|1", "demo-file-1|b_20260302_1001|1"},
             true},
};

const Write
    kWrites
        [] =
            {
                {"type tree",
                 "delete a type with its rows",
                 R"sql(delete from totcoptionwarrantype where l_warrant_type_no in (7);
delete from totcoptionwarrantypecustom where l_warrant_type_no in (7);
delete from totcoptionregister where l_warrant_type_no in (7);
delete from totcoptionformula where l_formula_no in (select l_formula_no from totcoptionlinkformula where l_warrant_type_no in (7));
delete from totcoptionlinkformula where l_warrant_type_no in (7);)sql",
                 3,
                 R"sql(select (select count(*) from totcoptionwarrantype where l_warrant_type_no = 7), (select count(*) from totcoptionwarrantypecustom where l_warrant_type_no = 7), (select count(*) from totcoptionformula where l_formula_no in (22,23,24)), (select count(*) from totcoptionlinkformula where l_warrant_type_no = 7), (select count(*) from totcoptionwarrantype) from dual)sql",
                 {"0|0|0|0|6"}},
                {"template editor",
                 "copy the parameter links",
                 R"sql(insert into totcoptionlinkparam
     ( l_warrant_type_no, l_contract_no, L_date, l_param_no )
select 200, l_contract_no, to_char(sysdate,'YYYYMMDD'), l_param_no
  from totcoptionlinkparam
 where l_warrant_type_no = 5
   and l_contract_no = -1;)sql",
                 19,
                 R"sql(select count(*) from totcoptionlinkparam where l_warrant_type_no = 200 and l_contract_no = -1 and l_date = to_number(to_char(sysdate,'YYYYMMDD')))sql",
                 {"19"}},
                {"template editor",
                 "copy a formula",
                 R"sql(insert into totcoptionformula
     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel )
select 2000,
       vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel
  from totcoptionformula
 where l_formula_no = (select l_formula_no from totcoptionlinkformula where l_warrant_type_no = 5
   and c_cal_field_type = '1' and l_contract_no = -1 and l_serial_modify = -1);
insert into totcoptionlinkformula
     ( l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, l_formula_no)
select 200,
       l_contract_no,
       l_serial_modify,
       c_cal_field_type,
       to_char(sysdate,'YYYYMMDD'),
2000
  from totcoptionlinkformula
 where l_warrant_type_no = 5
   and l_contract_no = -1
   and l_serial_modify = -1
   and c_cal_field_type = '1';)sql",
                 1,
                 R"sql(select b.l_warrant_type_no, b.c_cal_field_type, a.vc_formula_name, a.vc_formula_oralce from totcoptionformula a, totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and b.l_formula_no = 2000)sql",
                 {"200|1|行权监控|@7@>@2@*1.2"}},
                {"template editor",
                 "defaults of a new top-level type",
                 R"sql(insert into totcoptionlinkparam
     ( l_warrant_type_no, l_contract_no, l_date, l_param_no )
select 200, -1, to_number(to_char(sysdate, 'YYYYMMDD')), a.l_param_no
  from totcoptionparam a
 where a.vc_param_name in ('期初开盘价','期初收盘价','期末开盘价','期末收盘价','当日开盘价',
       '当日收盘价','当日最高价','当日最低价','名义本金'  ,'年化系数'  ,
       '参与率'    ,'交易期限'  ,'起始日期'  ,'结束日期'  ,'期权费率'  ,'预期年化收益率');
insert into totcoptionformula
     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel )
values(2001,'期权费','{名义本金}*{期权费率}','2',
'@1@*@15@','{名义本金}*{期权费率}');
insert into totcoptionlinkformula
     ( l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, l_formula_no)
values(200,-1,-1,'2',to_number(to_char(sysdate,'YYYYMMDD')),2001);
insert into totcoptionformula
     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel )
values(2002,'回款金额','{名义本金}*{年化系数}*{参与率}*{预期年化收益率}','4',
'@1@*@9@*@11@*@16@','{名义本金}*{年化系数}*{参与率}*{预期年化收益率}');
insert into totcoptionlinkformula
     ( l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, l_formula_no)
values(200,-1,-1,'4',to_number(to_char(sysdate,'YYYYMMDD')),2002);)sql",
                 1,
                 R"sql(select b.c_cal_field_type, a.vc_formula_oralce, (select count(*) from totcoptionlinkparam p where p.l_warrant_type_no = 200) from totcoptionformula a, totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and b.l_warrant_type_no = 200 order by 1)sql",
                 {"2|@1@*@15@|16", "4|@1@*@9@*@11@*@16@|16"}},
                {"template editor",
                 "insert a type",
                 R"sql(insert into totcoptionwarrantype
     (  l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, vc_warrant_name, c_status )
 values (4,
200,'EXO-NEW','新模板''一','1');)sql",
                 1,
                 R"sql(select l_warrant_type_parent_no, vc_warrant_code, vc_warrant_name, c_status from totcoptionwarrantype where l_warrant_type_no = 200)sql",
                 {"4|EXO-NEW|新模板'一|1"}},
                {"template editor",
                 "update the properties",
                 R"sql(update totcoptionwarrantypecustom
   set vc_property_types = '1,2,9'
 where l_warrant_type_no = 6;)sql",
                 1,
                 R"sql(select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no = 6)sql",
                 {"1,2,9"}},
                {"template editor",
                 "insert the properties",
                 R"sql(insert into totcoptionwarrantypecustom
     (  l_warrant_type_no, vc_property_types, vc_stock_types )
 values (200,
'1,2','(,)');)sql",
                 1,
                 R"sql(select vc_property_types, vc_stock_types from totcoptionwarrantypecustom where l_warrant_type_no = 200)sql",
                 {"1,2|(,)"}},
                {"template editor",
                 "update a formula",
                 R"sql(update totcoptionformula
   set vc_formula_caption = '{名义本金}*0.01',
       vc_formula_excel   = '{名义本金}*0.01',
       vc_formula_oralce  = '@1@*0.01'
 where l_formula_no = 17
   and c_cal_field_type = '2';)sql",
                 1,
                 R"sql(select vc_formula_caption, vc_formula_excel, vc_formula_oralce from totcoptionformula where l_formula_no = 17)sql",
                 {"{名义本金}*0.01|{名义本金}*0.01|@1@*0.01"}},
                {"template editor",
                 "insert a formula with its link",
                 R"sql(insert into totcoptionformula
     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, vc_formula_excel )
values( 2003,'年化收益率3','{参与率}','6','@11@','{参与率}');
insert into totcoptionlinkformula
     ( l_warrant_type_no, l_contract_no, L_date, c_cal_field_type, l_formula_no, l_serial_modify )
values( 6,-1,to_char(sysdate,'YYYYMMDD'),'6',2003,-1);)sql",
                 1,
                 R"sql(select a.vc_formula_name, b.l_date = to_number(to_char(sysdate,'YYYYMMDD')) from totcoptionformula a, totcoptionlinkformula b where a.l_formula_no = b.l_formula_no and a.l_formula_no = 2003 and b.l_warrant_type_no = 6 and b.c_cal_field_type = '6')sql",
                 {"年化收益率3|1"}},
                {"template editor",
                 "delete a formula with its link",
                 R"sql(delete from totcoptionformula where l_formula_no = 20 and c_cal_field_type = '5';
delete from totcoptionlinkformula where l_warrant_type_no = 6 and l_contract_no = -1 and l_serial_modify = -1 and c_cal_field_type = '5';)sql",
                 1,
                 R"sql(select (select count(*) from totcoptionformula where l_formula_no = 20), (select count(*) from totcoptionlinkformula where l_warrant_type_no = 6 and l_contract_no = -1) from dual)sql",
                 {"0|4"}},
                {"template editor",
                 "undo a new type",
                 R"sql(delete from totcoptionlinkparam where l_warrant_type_no = 6;delete from totcoptionformula where l_formula_no in (select l_formula_no from totcoptionlinkformula where l_warrant_type_no = 6);delete from totcoptionlinkformula where l_warrant_type_no = 6;)sql",
                 10,
                 R"sql(select (select count(*) from totcoptionlinkparam where l_warrant_type_no = 6), (select count(*) from totcoptionformula where l_formula_no in (17,18,19,20,21,42,43,44,45,46)), (select count(*) from totcoptionlinkformula where l_warrant_type_no = 6) from dual)sql",
                 {"0|0|0"}},
                {"template parameters",
                 "link a parameter",
                 R"sql(insert into totcoptionlinkparam (l_warrant_type_no,l_contract_no,l_date,l_param_no) values (
1,-1,to_char(sysdate,'YYYYMMDD'),17);)sql",
                 1,
                 R"sql(select count(*) from totcoptionlinkparam where l_warrant_type_no = 1 and l_param_no = 17 and l_contract_no = -1)sql",
                 {"1"}},
                {"template parameters",
                 "unlink a parameter",
                 R"sql(delete from totcoptionlinkparam where l_warrant_type_no = 5 and l_contract_no = -1 and l_param_no = 17;)sql",
                 1,
                 R"sql(select count(*) from totcoptionlinkparam where l_warrant_type_no = 5)sql",
                 {"18"}},
                {"parameters",
                 "retire a parameter",
                 R"sql(update  totcoptionparam set c_status = '2' where l_param_no = 19;)sql",
                 1,
                 R"sql(select c_status from totcoptionparam where l_param_no = 19)sql",
                 {"2"}},
                {"formula editor",
                 "insert a custom parameter",
                 R"sql(insert into totcoptionparam(l_param_no,vc_param_no,vc_param_name,c_param_type,c_value_type,vc_value,vc_formula_oralce,vc_describe,c_status) values (seqotcoptionparam.nextval,'ZF2', '振幅', '2', '3', '{当日最高价}-{当日最低价}', '@8@-@10@', '', '1');)sql",
                 1,
                 R"sql(select l_param_no > 19, vc_param_name, c_value_type, vc_describe from totcoptionparam where vc_param_no = 'ZF2')sql",
                 {"1|振幅|3|~"}},
                {"formula editor",
                 "update a custom parameter",
                 R"sql(update  totcoptionparam set vc_param_no = 'ZDF2',                          vc_param_name = '涨跌幅二',                              vc_value   = '{期末收盘价}-{期初收盘价}',                       vc_formula_oralce = '@4@-@2@',                             vc_describe = '备注'        where l_param_no = 17;)sql",
                 1,
                 R"sql(select vc_param_no, vc_param_name, vc_value, vc_formula_oralce, vc_describe from totcoptionparam where l_param_no = 17)sql",
                 {"ZDF2|涨跌幅二|{期末收盘价}-{期初收盘价}|@4@-@2@|备注"}},
                {"element editor",
                 "move the attachments to the contract",
                 R"sql(   update tadjunctlist a set a.s_group_id = 'b_20261222_1012' where  L_OPERATOR_NO = 1 and   L_MODULE_ID = 1 and   S_GROUP_ID = 'a_20261222_1')sql",
                 1,
                 R"sql(select S_SVR_FILE, S_GROUP_ID from tadjunctlist order by 1)sql",
                 {"demo-file-1|b_20260302_1001", "demo-file-2|b_20261222_1012"}},
                {"element editor",
                 "attachment row",
                 R"sql( insert into tadjunctlist (  S_SVR_PATH  ,     S_SVR_FILE   ,     L_OPERATOR_NO ,    D_ADDTIME   ,  S_GROUP_ID,     L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,   L_FILE_TYPE  , L_AVAIL_DATE   ,  L_INVAL_DATE   ,    C_ENABLE   , S_FILE_CODE, S_FILE_EXT )    values        ('/otc/1/20261222/1/', '0f8fad5b-d9cb-469f-a165-70867728950e', '1', to_date( '2026-12-22 10:11:12', 'yyyy-MM-DD  HH24:MI:SS') , 'a_20261222_1',   '1','2048','合同扫描件',  '4', '20261222','20261222','1','  ', '.pdf'  )    )sql",
                 1,
                 R"sql(select L_OPERATOR_NO, D_ADDTIME, L_MODULE_ID, L_FILE_SIZE, L_FILE_TYPE, L_AVAIL_DATE, C_ENABLE, S_FILE_CODE, S_FILE_EXT from tadjunctlist where S_SVR_FILE = '0f8fad5b-d9cb-469f-a165-70867728950e')sql",
                 {"1|2026-12-22 10:11:12|1|2048|4|20261222|1|  |.pdf"}},
                {"element editor",
                 "delete an attachment",
                 R"sql( delete  tadjunctlist where S_SVR_PATH = '/otc/1/20260302/1/'  and S_SVR_FILE = 'demo-file-1')sql",
                 1,
                 R"sql(select S_SVR_FILE from tadjunctlist)sql",
                 {"demo-file-2"}},
                {"attachments",
                 "add",
                 R"sql(insert into tadjunctlist (S_SVR_PATH, S_SVR_FILE, L_OPERATOR_NO, D_ADDTIME, S_GROUP_ID, L_MODULE_ID, L_FILE_SIZE, S_FILE_NAME, L_FILE_TYPE, L_AVAIL_DATE, L_INVAL_DATE, C_ENABLE, S_FILE_CODE, S_FILE_EXT) values ('/otc/1/20261222/1/', 'f-2', 1, to_date('2026-12-22 10:11:12', 'yyyy-MM-DD  HH24:MI:SS'), 'b_20260302_1001', 1, 10, '对手''确认书', '4', 20261222, 20261222, 1, '  ', '.pdf'))sql",
                 1,
                 R"sql(select S_FILE_NAME, L_OPERATOR_NO, D_ADDTIME from tadjunctlist where S_SVR_FILE = 'f-2')sql",
                 {"对手'确认书|1|2026-12-22 10:11:12"}},
                {"attachments",
                 "modify",
                 R"sql(update tadjunctlist set S_FILE_NAME = '新名', L_FILE_TYPE = '2', S_FILE_CODE = 'HT-1', L_FILE_SIZE = 20 where S_SVR_PATH = '/otc/1/20260302/1/' and S_SVR_FILE = 'demo-file-1')sql",
                 1,
                 R"sql(select S_FILE_NAME, L_FILE_TYPE, S_FILE_CODE, L_FILE_SIZE from tadjunctlist where S_SVR_FILE = 'demo-file-1')sql",
                 {"新名|2|HT-1|20"}},
                {"attachments",
                 "delete",
                 R"sql( delete  tadjunctlist where S_SVR_PATH = '/otc/1/20260302/1/'  and S_SVR_FILE = 'demo-file-1')sql",
                 1,
                 R"sql(select S_SVR_FILE from tadjunctlist)sql",
                 {"demo-file-2"}},
                {"attachments",
                 "invalidate",
                 R"sql( update  TadjunctList set C_ENABLE = '0' where S_SVR_PATH = '/otc/1/20260302/1/'  and S_SVR_FILE = 'demo-file-1')sql",
                 1,
                 R"sql(select S_SVR_FILE, C_ENABLE from tadjunctlist order by 1)sql",
                 {"demo-file-1|0", "demo-file-2|1"}},
};

TEST_F(DemoStatementsTest, ReadsGiveOracleRows) {
    for (const Read& r : kReads) {
        SCOPED_TRACE(std::string(r.screen) + ": " + r.what);
        ResultSet rs;
        try {
            rs = db()->query(QString::fromUtf8(r.sql), r.params);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        QStringList got = rowsOf(rs, r.columns);
        QStringList want = r.rows;
        if (r.anyOrder) {
            got.sort();
            want.sort();
        }
        EXPECT_EQ(got.join(u'\n').toStdString(), want.join(u'\n').toStdString())
            << "rows: " << quoted(rowsOf(rs, r.columns)).toStdString();
    }
}

TEST_F(DemoStatementsTest, WritesChangeWhatTheyName) {
    for (const Write& w : kWrites) {
        SCOPED_TRACE(std::string(w.screen) + ": " + w.what);
        db()->begin();  // each change is undone before the next one runs
        try {
            EXPECT_EQ(db()->execute(QString::fromUtf8(w.sql)), w.changed);
            const ResultSet rs = db()->query(QString::fromUtf8(w.check));
            EXPECT_EQ(rowsOf(rs).join(u'\n').toStdString(), w.rows.join(u'\n').toStdString())
                << "rows: " << quoted(rowsOf(rs)).toStdString();
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        db()->rollback();
    }
}

TEST_F(DemoStatementsTest, SequencesCountUpAcrossStatementsAndSessions) {
    const QString type = QStringLiteral("select seqotcoptwarranttypeno.nextval as warranttypeno from dual ");
    const QString formula = QStringLiteral("select seqotcoptformulano.nextval as formulano from dual ");
    const qlonglong first = db()->query(type).rows.at(0).at(0).toLongLong();
    EXPECT_GT(first, 7);  // above the demo types
    EXPECT_EQ(db()->query(type).rows.at(0).at(0).toLongLong(), first + 1);
    qlonglong f = db()->query(formula).rows.at(0).at(0).toLongLong();
    for (int kind = 1; kind < 6; ++kind) {  // the six numbers the template editor draws
        const qlonglong next = db()->query(formula).rows.at(0).at(0).toLongLong();
        EXPECT_EQ(next, f + 1);
        f = next;
    }
    const ResultSet general = db()->query(QStringLiteral("select seqgeneral.nextval from dual"));
    EXPECT_EQ(general.columns, QStringList({"NEXTVAL"}));

    const QString insert = QStringLiteral(
        "insert into "
        "totcoptionparam(l_param_no,vc_param_no,vc_param_name,c_param_type,c_value_type,vc_value,vc_formula_"
        "oralce,"
        "vc_describe,c_status) values (seqotcoptionparam.nextval,'%1', '%2', '2', '3', '{名义本金}*2', "
        "'@1@*2', '', '1');");
    db()->execute(insert.arg("N1", "新参数一"));
    db()->execute(insert.arg("N2", "新参数二"));
    const QStringList params = rowsOf(
        db()->query(QStringLiteral("select l_param_no - (select min(l_param_no) from totcoptionparam where "
                                   "vc_param_no in ('N1','N2')) d, vc_param_no "
                                   "from totcoptionparam where vc_param_no in ('N1','N2') order by 1")));
    EXPECT_EQ(params, QStringList({"0|N1", "1|N2"}));

    env().reopen();  // the numbers drawn are kept in the file
    EXPECT_EQ(db()->query(type).rows.at(0).at(0).toLongLong(), first + 2);
}

TEST_F(DemoStatementsTest, FailingStatementLeavesNothingOfItsBatch) {
    // The type deletion as the gateway wraps it, with a last statement that fails.
    const QString batch = QStringLiteral(
        "delete from totcoptionwarrantype where l_warrant_type_no in (5);\n"
        "delete from totcoptionwarrantypecustom where l_warrant_type_no in (5);\n"
        "delete from totcoptionregister where l_warrant_type_no in (5);\n"
        "delete from totcoptionformula where l_formula_no in (select l_formula_no from totcoptionlinkformula "
        "where l_warrant_type_no in (5));\n"
        "delete from totcoptionlinkformula where l_warrant_type_no in (5);\n"
        "update totcoptionwarrantype set l_warrant_type_no = 6 where l_warrant_type_no = 4;");
    const QString counts = QStringLiteral(
        "select (select count(*) from totcoptionwarrantype where l_warrant_type_no = 5), "
        "(select count(*) from totcoptionregister where l_warrant_type_no = 5), "
        "(select count(*) from totcoptionlinkformula where l_warrant_type_no = 5), "
        "(select count(*) from totcoptionformula) from dual");
    const QStringList before = rowsOf(db()->query(counts));
    EXPECT_EQ(before.value(0).section(u'|', 0, 2), "1|2|12");
    EXPECT_THROW(
        db()->execute("begin\n" + batch + "\ncommit;exception when others then rollback; raise;end;"),
        DbError);
    EXPECT_EQ(rowsOf(db()->query(counts)), before);
    EXPECT_FALSE(db()->inTransaction());
    EXPECT_THROW(db()->execute(batch), DbError);  // a plain batch likewise
    EXPECT_EQ(rowsOf(db()->query(counts)), before);
}

TEST_F(DemoStatementsTest, SavedConditionSetsInTheirBlocks) {
    const QString restriction = QStringLiteral(
        "   and a.vc_config_key1 = 'frmOtcoptionContract'   and a.vc_config_key2 = '1'   and a.l_operator_no "
        "= 1   and a.c_config_type = '2' ");
    const QString items =
        "select b.l_config_id,       b.vc_field_name||'|'||b.vc_config_logic||'|'||b.vc_config_value "
        "CtlValue   "
        "from TTemplateQueryConfig a,TTemplateFieldInfo b  where b.l_config_id = a.l_config_id " +
        restriction + " order by b.l_config_id,b.l_index ";
    const QString sets =
        " select a.l_config_id,a.vc_config_name,a.c_default    from TTemplateQueryConfig a   where 1 = 1 " +
        restriction + "  order by a.l_config_id ";
    const QString tail =
        QStringLiteral(" commit;   exception when others then     rollback;     raise;   end; ");
    const auto insertSet = [&](qlonglong id, const QString& name, const char* def,
                               const QStringList& itemValues) {
        QString sql = QStringLiteral(
                          " begin insert into TTemplateQueryConfig(l_config_id,vc_config_name,     "
                          "vc_config_key1,vc_config_key2,"
                          "c_config_type,c_default,     l_operator_no) "
                          "values(%1,%2,'frmOtcoptionContract','1','2','%3',1); ")
                          .arg(id)
                          .arg(name, def);
        for (int i = 0; i < itemValues.size(); ++i)
            sql += QStringLiteral(
                       " insert into TTemplateFieldInfo(l_config_id,l_index,vc_field_name,    "
                       "vc_config_logic,vc_config_value) "
                       "values(%1,%2,%3); ")
                       .arg(id)
                       .arg(i)
                       .arg(itemValues[i]);
        db()->execute(sql + tail);
    };
    const auto id = [&] {
        return db()
            ->query(QStringLiteral("select seqgeneral.nextval from dual"))
            .rows.at(0)
            .at(0)
            .toLongLong();
    };
    const qlonglong a = id(), b = id();
    insertSet(a, "'我的;''条件'", "2",
              {"'a.l_fund_id','in','1,2'", "'a.vc_contract_name','like','''看涨;'' -- x'"});
    insertSet(b, "'第二'", "1", {});
    const QString sa = QString::number(a), sb = QString::number(b);
    EXPECT_EQ(rowsOf(db()->query(items)),
              QStringList({sa + "|a.l_fund_id|in|1,2", sa + "|a.vc_contract_name|like|'看涨;' -- x"}));
    EXPECT_EQ(rowsOf(db()->query(sets)), QStringList({sa + "|我的;'条件|2", sb + "|第二|1"}));

    db()->execute("begin  update TTemplateQueryConfig set c_default='2'   where l_config_id=" + sb +
                  " ; update TTemplateQueryConfig set c_default='1'   where l_config_id=" + sa +
                  " ; commit;   exception when others then "
                  "    rollback;     raise;   end; ");
    EXPECT_EQ(rowsOf(db()->query(sets)), QStringList({sa + "|我的;'条件|1", sb + "|第二|2"}));
    EXPECT_EQ(db()->execute(" update TTemplateQueryConfig set c_default='2'   where l_config_id=" + sa + " "),
              1);

    // A set whose second item fails (same index twice) is not kept at all.
    try {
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
        ADD_FAILURE() << "duplicate item accepted";
    } catch (const DbError&) {
    }
    EXPECT_EQ(rowsOf(db()->query(
                  QStringLiteral("select count(*) from TTemplateQueryConfig where l_config_id = 9999"))),
              QStringList({"0"}));

    db()->execute(" begin delete TTemplateQueryConfig where l_config_id = " + sa +
                  ";        delete TTemplateFieldInfo where l_config_id = " + sa + ";" + tail);
    EXPECT_EQ(rowsOf(db()->query(sets)), QStringList({sb + "|第二|2"}));
    EXPECT_TRUE(db()->query(items).rows.empty());
}

}  // namespace

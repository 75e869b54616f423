/*
 * Builds Oracle statements as text and runs none of them. The lists share one set of columns and
 * joins; several single-contract statements are a head that stops at "a.l_contract_no=" followed
 * by versionTail, which supplies the numbers. The pieces are joined by plain concatenation, so the
 * commas, blanks and line ends at their edges matter. Numbers go through n, strings through
 * sqlLiteral, and the table and column given to paramFieldSql through isPlainIdentifier.
 */
#include "module/intransit/InTransitSql.h"

#include "codes/Codes.h"
#include "module/data/SqlGateway.h"

namespace otc::intransit {

using otc::data::sqlLiteral;

namespace {

QString n(qint64 number) { return QString::number(number); }

// The columns of both lists up to the last one; the review lists put their flow
// kind before the creation date.
QString listColumns(const QString& contractName, const QString& flowKindColumn) {
    // flowKindColumn must bring its own trailing comma, as in "f.l_flow_flag,"; an empty one adds
    // no column. Dates are read as YYYYMMDD, so 20240305 comes out as 2024-03-05.
    return QStringLiteral(
               R"(select a.l_contract_no, to_char(a.l_fund_id) l_fund_id, d.vc_fund_name, c.vc_combi_no,
       c.vc_combi_name, a.vc_contract_code, )") +
           contractName + QStringLiteral(R"(,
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
       )") +
           flowKindColumn +
           QStringLiteral("to_char(to_date(a.l_create_date,'YYYYMMDD'),'YYYY-MM-DD') l_create_date\n");
}

// The (+) marks make these Oracle outer joins: a register row stays listed with empty names when
// its counterparty, combination, fund or type is not found. The text opens the where clause and
// ends with a line break, so further conditions follow with "and".
const QString kListJoins = QStringLiteral(R"( where a.l_rival_id = b.l_rival_id(+)
   and a.l_combi_id = c.l_combi_id(+)
   and a.l_fund_id  = d.l_fund_id(+)
   and a.l_warrant_type_no  = e.l_warrant_type_no(+)
)");

// listColumns and kListJoins rely on the aliases a to e, and refusedListSql repeats them in its
// own table list, so a changed alias has to change in all of these.
const QString kListTables = QStringLiteral(
    "  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e\n");

// Finishes a statement that ends in "a.l_contract_no=": contract 12, version 1 adds "12", a line
// break and " and a.L_SERIAL_MODIFY=1". The table holding the version must have the alias a.
QString versionTail(qint64 contractNo, qint64 serial) {
    return n(contractNo) + QStringLiteral("\r\n") + QStringLiteral(" and a.L_SERIAL_MODIFY=") + n(serial);
}

// lastColumns stands right before FROM, so it needs at least one column and no comma at its end.
// The result is incomplete until versionTail is added. ROWNUM = 1 keeps the name lookup to one
// row, because Oracle rejects a scalar subquery that returns more.
QString retMoneyColumns(const QString& lastColumns) {
    return QStringLiteral(
               R"(SELECT a.l_fund_id, d.vc_fund_name, c.vc_combi_no, c.vc_combi_name, a.Vc_contract_code,
       e.vc_warrant_name,
       (SELECT vc_name FROM TTRADERIVAL WHERE L_RIVAL_ID = a.L_RIVAL_ID AND ROWNUM = 1) vc_RIVAL_name,
       a.en_balance, a.en_back_balance, )") +
           lastColumns + QStringLiteral(R"(
  FROM totcoptionregister a
  LEFT JOIN tcombi c ON a.l_combi_id = c.l_combi_id
  LEFT JOIN tfundinfo d ON a.l_fund_id = d.l_fund_id
  LEFT JOIN totcoptionwarrantype e
          ON e.l_warrant_type_no = a.l_warrant_type_no
 where a.l_contract_no=)");
}

}  // namespace

// The ranges are spelled out so that only ASCII passes; QChar::isLetter would accept letters of
// other scripts too. "T_A1" passes, while "1T", "a.b" and "a b" do not.
bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty() || (name[0] >= u'0' && name[0] <= u'9')) return false;
    for (const QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    return true;
}

QString inTransitListSql() {
    return listColumns(QStringLiteral("a.VC_CONTRACT_NAME"), QString()) + kListTables + kListJoins;
}

QString reviewListSql() {
    return listColumns(QStringLiteral("a.vc_contract_name"), QStringLiteral("0 l_flow_flag,")) + kListTables +
           kListJoins;
}

QString refusedListSql() {
    using otc::codes::ContractStatus;
    const QString refused = QString::number(otc::codes::FlowFeeReviewRefused) + u',' +
                            QString::number(otc::codes::FlowReturnReviewRefused);
    // The inner select finds the highest l_serial_no per contract, version and flow kind, and the
    // row comparison keeps that record: of records 3 and 5 of one kind, 5 remains. Kinds are
    // filtered before the maximum is taken, so records of other kinds do not count. A version
    // refused in both kinds is listed once for each. The join to f is an inner one, so versions
    // without a refusal drop out.
    return listColumns(QStringLiteral("a.vc_contract_name"), QStringLiteral("f.l_flow_flag,")) +
           QStringLiteral(
               R"(  from totcoptionregister a, ttraderival b,tcombi c,tfundinfo d , totcoptionwarrantype e
       ,(select  l_contract_no, l_serial_modify, l_flow_flag
           from  totcoptionflow t
          where  (t.l_contract_no, t.l_serial_modify, l_flow_flag, t.l_serial_no)
             in
                 (select t.l_contract_no, t.l_serial_modify, l_flow_flag,
                     max (t.l_serial_no) over (partition by t.l_contract_no, t.l_serial_modify, t.l_flow_flag)
                    from  totcoptionflow t
                   where t.l_flow_flag in ()") +
           refused + QStringLiteral(R"())) f
)") + kListJoins +
           QStringLiteral(R"(   and a.l_contract_no= f.l_contract_no
   and a.l_serial_modify = f.l_serial_modify
   and a.c_status in ()") +
           sqlLiteral(ContractStatus::Valid) + QStringLiteral(", ") +
           sqlLiteral(ContractStatus::AwaitingExercise) + QStringLiteral(", ") +
           sqlLiteral(ContractStatus::Exercised) + QStringLiteral(", ") +
           sqlLiteral(ContractStatus::ReturnUnreviewed) + QStringLiteral(")\n");
}

// SettlementDialog reads this row by position through RegisterField: 0 contract, 1 version, 3
// EN_FEE, 4 en_back_balance, 5 l_back_date. Inserting or reordering columns among these would
// shift the values that are sent.
QString registerRowSql(qint64 contractNo, qint64 serial) {
    return QStringLiteral(
               R"(SELECT l_contract_no, l_serial_modify, l_operator_no, A.EN_FEE, en_back_balance, l_back_date,
       vc_ip_address, vc_mac, vc_volserial_no, vc_terminalinfo_extend
  FROM TOTCOPTIONREGISTER a
 where a.l_contract_no=)") +
           versionTail(contractNo, serial);
}

QString payOptFeeSql(qint64 contractNo, qint64 serial) {
    return QStringLiteral(
               R"(select a.l_fund_id, d.vc_fund_name, c.vc_combi_no ,c.vc_combi_name, a.en_balance, a.en_fee_rate , a.en_fee
  from totcoptionregister a
  left join tcombi c  on a.l_combi_id = c.l_combi_id
  left join tfundinfo d on a.l_fund_id  = d.l_fund_id
 where a.l_contract_no=)") +
           versionTail(contractNo, serial) + QStringLiteral("\r\n");
}

QString contractFeeFormulaSql(qint64 contractNo) {
    return QStringLiteral(
               "select b.VC_FORMULA_EXCEL  from totcoptionlinkformula a, totcoptionformula b where "
               "A.L_FORMULA_NO "
               "= B.L_FORMULA_NO   and a.l_contract_no = ") +
           n(contractNo) + QStringLiteral("   and A.C_CAL_FIELD_TYPE = ") +
           sqlLiteral(otc::codes::formulaKindCode(otc::codes::FormulaOptionFee)) + u' ';
}

QString bankAccountSql(qint64 rivalId) {
    return QStringLiteral("select VC_ACCOUNT from TBANKACCOUNT a where A.L_RIVAL_ID=") + n(rivalId);
}

QString retMoneySql(qint64 contractNo, qint64 serial, bool withCheckFee) {
    const QString last = withCheckFee ? QStringLiteral("a.C_PAY_STATUS, a.en_fee, a.en_check_fee")
                                      : QStringLiteral("a.C_PAY_STATUS, a.en_fee");
    return retMoneyColumns(last) + versionTail(contractNo, serial) + QStringLiteral("\r\n");
}

QString exerciseSql(qint64 contractNo, qint64 serial) {
    return retMoneyColumns(QStringLiteral("a.L_back_date")) + versionTail(contractNo, serial) +
           QStringLiteral("\r\n");
}

// C_CAL_FIELD_TYPE is selected with the formula because several kinds can come back in no set
// order, and this column tells them apart.
QString returnFormulasSql(qint64 contractNo, qint64 serial) {
    using namespace otc::codes;
    return QStringLiteral(
               "select  b.VC_FORMULA_EXCEL, a.C_CAL_FIELD_TYPE  from  totcoptionlinkformula a, "
               "totcoptionformula "
               "b where  A.L_FORMULA_NO = B.L_FORMULA_NO   and  a.l_contract_no = ") +
           n(contractNo) + QStringLiteral("   and  A.L_SERIAL_MODIFY = ") + n(serial) +
           QStringLiteral("   and  A.C_CAL_FIELD_TYPE in (") + sqlLiteral(formulaKindCode(FormulaYield)) +
           QStringLiteral(", ") + sqlLiteral(formulaKindCode(FormulaReturnAmount)) + QStringLiteral(", ") +
           sqlLiteral(formulaKindCode(FormulaYieldSecondStage)) + QStringLiteral(", ") +
           sqlLiteral(formulaKindCode(FormulaYieldThirdStage)) + u')';
}

QString exerciseFormulaSql(qint64 contractNo, qint64 serial) {
    return QStringLiteral(
               "select b.VC_FORMULA_EXCEL, b.VC_FORMULA_ORALCE  from totcoptionlinkformula a, "
               "totcoptionformula b "
               "where A.L_FORMULA_NO = B.L_FORMULA_NO   and a.l_contract_no = ") +
           n(contractNo) + QStringLiteral("   and A.L_SERIAL_MODIFY = ") + n(serial) +
           QStringLiteral("   and A.C_CAL_FIELD_TYPE = ") +
           sqlLiteral(otc::codes::formulaKindCode(otc::codes::FormulaExerciseMonitoring)) + u' ';
}

QString paramValueSql(const QString& paramName) {
    return QStringLiteral("select vc_value from TOTCOPTIONPARAM a where a.VC_PARAM_NAME=") +
           sqlLiteral(paramName) + QStringLiteral(" and a.c_status='1'");
}

// Gives a row when the column exists and none otherwise. Oracle stores unquoted names in upper
// case, hence upper() on both; user_tab_cols covers only the connected user's own schema.
QString tableHasSerialSql(const QString& table) {
    return QStringLiteral("select 1 from  user_tab_cols where table_name = upper(") + sqlLiteral(table) +
           QStringLiteral(") and column_name = upper('L_SERIAL_MODIFY')");
}

QString paramFieldSql(const QString& table, const QString& column, qint64 contractNo, qint64 serial) {
    // Names cannot be written as quoted literals here, so they are checked before they enter the
    // text. A refused name gives a null string, which the caller has to test for before running
    // it.
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) return QString();
    QString sql = QStringLiteral("select ") + column + QStringLiteral(" from ") + table +
                  QStringLiteral(" a where a.l_contract_no=") + n(contractNo);
    // Version 0 is still a version and gets its condition.
    if (serial >= 0) sql += QStringLiteral(" and a.L_SERIAL_MODIFY=") + n(serial);
    return sql;
}

// The register is outer joined, so the formula comes back even when no register row matches, with
// EN_CHECK_FEE null.
QString reviewFormulaSql(qint64 contractNo, qint64 serial, int kind) {
    return QStringLiteral(
               "select b.VC_FORMULA_EXCEL, c.EN_CHECK_FEE  from totcoptionlinkformula a, totcoptionformula "
               "b, "
               "TOTCOPTIONREGISTER c  where A.L_FORMULA_NO = B.L_FORMULA_NO  and A.L_CONTRACT_NO = "
               "C.L_CONTRACT_NO(+)    and a.L_SERIAL_MODIFY = C.L_SERIAL_MODIFY(+)    and a.l_contract_no "
               "= ") +
           n(contractNo) + QStringLiteral("   and a.L_SERIAL_MODIFY = ") + n(serial) +
           QStringLiteral("   and A.C_CAL_FIELD_TYPE = ") + sqlLiteral(otc::codes::formulaKindCode(kind)) +
           u' ';
}

}  // namespace otc::intransit

/*
 * Builds the SQL text of the contract report. reportListSql gives the select with its joins and
 * ends inside the where clause, so a caller can append further conditions that start with "and".
 * reportStatusCondition supplies one of these, for the alias a that the joins give to the register
 * table.
 */
#include "module/report/ReportSql.h"

#include <QStringList>

namespace otc::report {

QString reportListSql(bool history) {
    // The columns selected as '' have no source here; they keep their names in the result, so the
    // grid columns bound to them find a field.
    static const QString select = QStringLiteral(
        "select a.L_CONTRACT_NO, a.L_SERIAL_MODIFY, a.L_FUND_ID, d.vc_fund_name as l_fund_name,\n"
        "       a.L_COMBI_ID, e.VC_COMBI_NAME as L_COMBI_NAME, a.VC_CONTRACT_CODE, a.L_WARRANT_TYPE_NO,\n"
        "       b.VC_WARRANT_NAME, a.EN_BALANCE, '' as en_fee_type, a.EN_FEE_RATE, a.EN_FEE,\n"
        "       a.EN_PARTICIPATION_RATE, a.L_DRAWBENCHMRK, a.L_WARRANT_TYPE_NO, a.L_DATE,\n"
        "       a.L_BEGIN_DATE, a.L_END_DATE, a.L_FEEPAY_DATE, '' as L_FEEPAY_ACTUAL_DATE,\n"
        "       a.L_BACK_DATE, '' as L_BACK_SURE_DATE, a.L_RIVAL_ID, c.VC_NAME as L_RIVAL_NAME,\n"
        "       a.L_VALID_DAYS, a.C_OPTION_TYPE, a.VC_TARGET_TYPE, a.VC_TARGET_CODE, a.VC_TARGET_NAME,\n"
        "       a.EN_EXERCISE_PRICE, a.C_STATUS, a.C_PAY_STATUS, a.C_TRIGGER, a.EN_YEAR_YIELD_RATE,\n"
        "       a.EN_BACK_BALANCE, a.L_OPERATOR_NO, a.L_CREATE_DATE   from ");
    static const QString joins = QStringLiteral(
        " a, totcoptionwarrantype b ,TTRADERIVAL c , TFUNDINFO d , TCOMBI e"
        " where a.L_WARRANT_TYPE_NO=b.L_WARRANT_TYPE_NO(+)"
        " and a.L_RIVAL_ID = c.L_RIVAL_ID(+)"
        " and a.L_FUND_ID = d.L_FUND_ID(+)"
        " and a.L_COMBI_ID=e.L_COMBI_ID ");
    return select +
           (history ? QStringLiteral("THISOTCOPTIONREGISTER") : QStringLiteral("TOTCOPTIONREGISTER")) + joins;
}

QString reportStatusCondition(bool inTransit, bool finished) {
    QStringList codes;
    if (inTransit) codes << QStringLiteral("'0','1','2','3','6','7','8'");
    if (finished) codes << QStringLiteral("'4','5'");
    // -1 is in neither code group. With both boxes ticked the list runs
    // '0','1','2','3','6','7','8','4','5'.
    const QString list = codes.isEmpty() ? QStringLiteral("-1") : codes.join(u',');
    return QStringLiteral(" and a.c_status in (") + list + u')';
}

}  // namespace otc::report

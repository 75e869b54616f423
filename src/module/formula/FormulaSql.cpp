/*
 * Builds the SQL texts for parameters and formulas; running them is left to the callers.
 * totcoptionparam holds base parameters as c_param_type '1' and custom ones as '2', and the list
 * statements keep to rows with c_status '1', which cancelParamSql turns to '2'. QString arguments
 * pass through sqlLiteral or inLiteral and qint64 ones through n(). The column name
 * vc_formula_oralce must keep this spelling, since loadValidParameters looks it up by it.
 */
#include "module/formula/FormulaSql.h"

#include "module/data/SqlGateway.h"
#include "module/formula/FormulaEditorRules.h"

namespace otc::formula {

using otc::data::sqlLiteral;

namespace {

QString n(qint64 value) { return QString::number(value); }

// The name as it stands inside a quoted literal.
QString inLiteral(const QString& name) {
    const QString quoted = sqlLiteral(name);
    // Drops the outer quotes but keeps the doubled inner ones: a'b is quoted as 'a''b' and comes
    // back as a''b, ready to stand between the wildcards of a LIKE pattern.
    return quoted.mid(1, quoted.size() - 2);
}

}  // namespace

QString baseParamListSql() {
    return QStringLiteral(
        "select l_param_no  ,vc_param_name,c_param_type      ,\n"
        "       c_value_type,vc_value     ,vc_formula_oralce ,\n"
        "       vc_describe\n"
        "from totcoptionparam\n"
        " where c_param_type = '1'\n"
        " and c_status = '1'\n"
        "order by l_param_no asc");
}

QString customParamListSql() {
    return QStringLiteral(
        "select "
        "l_param_no,vc_param_no,vc_param_name,c_param_type,c_value_type,vc_value,vc_formula_oralce,vc_"
        "describe "
        "from totcoptionparam t where c_param_type = '2' and t.c_status='1' order by l_param_no asc");
}

QString customParamUseSql(const QString& name) {
    const QString text = inLiteral(name);
    // The parameter's own row is excluded by name, so only other active custom parameters count as
    // users. Their formula text is in vc_value, where insertCustomParamSql and
    // updateCustomParamSql write it. The literal is not a format string, so both percent signs
    // reach the database, where two match the same as one.
    return QStringLiteral(
               "select 1 from totcoptionparam a where a.c_param_type='2' and a.c_status='1'  and "
               "a.VC_PARAM_NAME<>'") +
           text + QStringLiteral("' and A.VC_VALUE like '%%") + text + QStringLiteral("%%'");
}

QString formulaUseSql(const QString& name) {
    return QStringLiteral("select 1 from totcoptionformula a where a.vc_formula_excel like '%%") +
           inLiteral(name) + QStringLiteral("%%'");
}

QString cancelParamSql(qint64 paramNo) {
    // Only the status changes, so paramByNoSql, which has no status condition, still finds the row
    // while the lists above leave it out.
    return QStringLiteral("update  totcoptionparam set c_status = '2' where l_param_no = ") + n(paramNo) +
           u';';
}

QString validParametersSql() {
    return QStringLiteral(
        "select * from totcoptionparam t where t.c_param_type in ('1','2') and t.c_status='1' order by "
        "l_param_no");
}

QString templateParametersSql(qint64 typeNo) {
    // Without the condition on l_contract_no, links made for contracts of the same type would come
    // back too.
    return QStringLiteral(
               " select * from TOTCOPTIONPARAM a, totcoptionlinkparam b\n"
               " where A.L_PARAM_NO = B.L_PARAM_NO and B.L_WARRANT_TYPE_NO = ") +
           n(typeNo) +
           QStringLiteral(
               " and a.c_param_type in ('1','2') and a.c_status='1' and b.l_contract_no = -1 order by "
               "a.l_param_no");
}

QString paramByNoSql(qint64 paramNo) {
    return QStringLiteral("select * from totcoptionparam where L_PARAM_NO = ") + n(paramNo);
}

QString templateFormulaCaptionSql(qint64 typeNo, int kind) {
    // The kind is compared as a quoted literal, so 3 is written as '3'. Formula number and field
    // type must both agree between the link and the formula.
    return QStringLiteral(
               "SELECT VC_FORMULA_CAPTION\n"
               "  FROM totcoptionlinkformula a, totcoptionformula b\n"
               " WHERE     B.L_FORMULA_NO = A.L_FORMULA_NO\n"
               "       AND B.C_CAL_FIELD_TYPE = A.C_CAL_FIELD_TYPE\n"
               "       AND L_WARRANT_TYPE_NO = ") +
           n(typeNo) + QStringLiteral("\n       AND L_CONTRACT_NO = -1 and a.C_CAL_FIELD_TYPE=") +
           sqlLiteral(QString::number(kind));
}

QString formulaOperatorsSql() {
    return QStringLiteral("select * from totcoptionformulaoperator order by l_serial_no");
}

QString customParamNumberCountSql(const QString& number) {
    // There is no status condition, so a number held by a cancelled parameter is still counted.
    return QStringLiteral(
               "select count(1) from totcoptionparam where c_param_type ='2' and  vc_param_no = ") +
           sqlLiteral(number);
}

QString insertCustomParamSql(const QString& number, const QString& name, const QString& formula,
                             const QString& oracle, const QString& remark) {
    // The fixed '2' and the final '1' are the type and status that customParamListSql and
    // validParametersSql select. The key comes from the sequence, not from the caller. The oracle
    // text is what loadValidParameters later puts into the table as the custom form.
    return QStringLiteral(
               "insert into totcoptionparam(l_param_no,vc_param_no,vc_param_name,c_param_type,c_value_"
               "type,vc_value,vc_formula_oralce,vc_describe,c_status) values (seqotcoptionparam.nextval,") +
           sqlLiteral(number) + QStringLiteral(", ") + sqlLiteral(name) + QStringLiteral(", '2', '3', ") +
           sqlLiteral(formula) + QStringLiteral(", ") + sqlLiteral(oracle) + QStringLiteral(", ") +
           sqlLiteral(remark) + QStringLiteral(", '1');");
}

QString updateCustomParamSql(qint64 paramNo, const QString& number, const QString& name,
                             const QString& formula, const QString& oracle, const QString& remark) {
    // Type, value type and status stay as they are; the row is found by l_param_no, so number and
    // name can both change.
    return QStringLiteral("update  totcoptionparam set vc_param_no = ") + sqlLiteral(number) +
           QStringLiteral(",                          vc_param_name = ") + sqlLiteral(name) +
           QStringLiteral(",                              vc_value   = ") + sqlLiteral(formula) +
           QStringLiteral(",                       vc_formula_oralce = ") + sqlLiteral(oracle) +
           QStringLiteral(",                             vc_describe = ") + sqlLiteral(remark) +
           QStringLiteral("        where l_param_no = ") + n(paramNo) + u';';
}

QString linkedFormulasSql(qint64 typeNo, qint64 contractNo, qint64 serialModify) {
    return QStringLiteral(
               "select a.vc_formula_name,\n"
               "       a.vc_formula_excel,\n"
               "       a.c_cal_field_type,\n"
               "       a.vc_formula_oralce\n"
               "  from totcoptionformula a,totcoptionlinkformula b\n"
               " where b.l_warrant_type_no = ") +
           n(typeNo) + QStringLiteral("\n   and b.l_contract_no = ") + n(contractNo) +
           QStringLiteral("\n   and b.l_serial_modify = ") + n(serialModify) +
           QStringLiteral("\n   and a.l_formula_no = b.l_formula_no");
}

QString baseParamNumbersSql() {
    // Unlike baseParamListSql this has no status condition, so base parameters that are not active
    // are returned as well.
    return QStringLiteral("select l_param_no,vc_param_name from totcoptionparam where c_param_type = '1' ");
}

QString typeFormulaPropertiesSql(qint64 typeNo, const codes::TemplateProperty& first,
                                 const codes::TemplateProperty& second) {
    // instr gives the 1-based position of the digit, or 0 when it is absent, so a nonzero result
    // means the type has the property: in a list '135' the digit 3 gives 2. nvl turns the null of
    // an empty list into 0. Each arg call fills the lowest-numbered marker left, which ties the
    // four calls to this order.
    return QStringLiteral(
               "select nvl(to_char(instr(a.vc_property_types, '%1')),0) as %2, "
               "nvl(to_char(instr(a.vc_property_types, '%3')),0) as %4 from "
               "totcoptionwarrantypecustom a where a.l_warrant_type_no =  ")
               .arg(first.digit)
               .arg(QLatin1String(first.column))
               .arg(second.digit)
               .arg(QLatin1String(second.column)) +
           n(typeNo);
}

}  // namespace otc::formula

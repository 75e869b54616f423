#pragma once
// The statements of the parameter pages, the formula and parameter editor and
// the formula panel, composed as text: numbers as digits, texts as quoted
// literals with single quotes doubled.

#include <QString>

#include "codes/Codes.h"

namespace otc::formula {

// ---- the parameter pages -------------------------------------------------------------
QString baseParamListSql();
QString customParamListSql();
// The two statements of the in-use check, with the name written in as text.
QString customParamUseSql(const QString& name);
QString formulaUseSql(const QString& name);
// Deleting a custom parameter keeps its row, cancelled.
QString cancelParamSql(qint64 paramNo);

// ---- the formula and parameter editor --------------------------------------------------
// Every valid base and general custom parameter (the custom-parameter editor's tree).
QString validParametersSql();
// The valid parameters linked to a template (the template formula editor's tree).
QString templateParametersSql(qint64 typeNo);
QString paramByNoSql(qint64 paramNo);
// The stored caption of a template's formula of the kind.
QString templateFormulaCaptionSql(qint64 typeNo, int kind);
QString formulaOperatorsSql();
// Whether another general custom parameter has the number.
QString customParamNumberCountSql(const QString& number);
QString insertCustomParamSql(const QString& number, const QString& name, const QString& formula,
                             const QString& oracle, const QString& remark);
QString updateCustomParamSql(qint64 paramNo, const QString& number, const QString& name,
                             const QString& formula, const QString& oracle, const QString& remark);

// ---- the formula panel ------------------------------------------------------------------
// The formulas linked to a template (contract -1, version -1) or a contract version.
QString linkedFormulasSql(qint64 typeNo, qint64 contractNo, qint64 serialModify);
// The base parameters' numbers by name, for the default formulas.
QString baseParamNumbersSql();
// Whether the type carries the two properties, each as its list column.
QString typeFormulaPropertiesSql(qint64 typeNo, const codes::TemplateProperty& first,
                                 const codes::TemplateProperty& second);

}  // namespace otc::formula

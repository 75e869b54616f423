#pragma once
// The statements of the option type workspace and its dialogs, composed as text:
// numbers as digits, texts as quoted literals with single quotes doubled.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace otc::templates {

// "A01,B02" -> "'A01','B02'" (empty items are dropped; empty when none is left).
QString quotedList(const QString& commaJoined);
QString quotedList(const QStringList& items);
// A comma-separated list of numbers written as digits; items that are no whole
// number are dropped, so a list text can never carry anything but numbers.
QString numberList(const QStringList& numbers);

// ---- the type tree and the template list -------------------------------------------------
// The valid types, parents first, for the workspace's tree.
QString typeTreeSql();
// The contracts of the types among the numbers (a comma-separated number list),
// counted as optioncount; one number is compared with "=" as the template
// actions send it, several with "in".
QString contractCountSql(const QString& numbers);
QString templateContractCountSql(const QString& typeNo);
// The list of the templates among the numbers (a comma-separated number list).
QString typeListSql(const QString& numbers);
// The query of the type query dialog's conditions: quoted top-level codes,
// property digits "1,2,4" and quoted template codes; each may be empty.
// itemCount receives the number of property list items.
QString typeQuerySql(const QString& parentCodes, const QString& propertyDigits, const QString& templateCodes,
                     int* itemCount = nullptr);
// Deletes the types with their properties, contracts and formulas.
QString deleteTypesBatch(const QString& numbers);

// ---- the type query dialog ---------------------------------------------------------------
// The top-level types, and the templates: all of them, or those under the
// quoted top-level codes.
QString topLevelTypeItemsSql();
QString templateItemsSql(const QString& quotedParentCodes);

// ---- formula kinds ------------------------------------------------------------------------
// The name an inserted formula row of the kind gets ("" for no kind).
QString formulaKindName(int kind);
// The kinds in the order the editor draws their numbers: 2, 3, 4, 5, 6, 1.
const QList<int>& formulaDrawOrder();
// The kinds in the order the editor writes them on confirm: 2, 4, 3, 5, 6, 1.
const QList<int>& formulaWriteOrder();

// ---- the template editor -----------------------------------------------------------------
// The property boxes' digits in the order the property list is built.
const QList<int>& editorPropertyDigits();
// The digits of the ticked boxes joined by "," in that order.
QString propertyList(const QList<int>& tickedDigits);

// Copies the source's parameter links and its formulas of kinds 1 to 6 to the
// new type, each formula under the new number drawn for its kind.
QString copyTemplateBatch(qint64 newNo, qint64 sourceNo, const QMap<int, qint64>& formulaNos);
// The default parameter names of a new top-level type.
const QStringList& defaultParameterNames();
// Links the default parameters and creates the default fee and return formulas
// of a new top-level type; the parameter numbers are those of 名义本金, 期权费率,
// 年化系数, 参与率 and 预期年化收益率 (empty when not found).
struct DefaultParamNos {
    QString principal, feeRate, annualFactor, participation, expectedYield;
};
QString defaultTemplateBatch(qint64 newNo, qint64 feeFormulaNo, qint64 returnFormulaNo,
                             const DefaultParamNos& params);
// Removes everything created for a new type that was not confirmed.
QString cancelNewTypeBatch(qint64 newNo);

QString insertTypeSql(qint64 parentNo, qint64 newNo, const QString& code, const QString& name);
QString updatePropertiesSql(qint64 typeNo, const QString& propertyList);
QString insertPropertiesSql(qint64 typeNo, const QString& propertyList);

// One formula kind as the editor saves it.
struct FormulaWrite {
    int kind = 0;
    bool write = false;  // write this kind (else remove it when it is linked and optional)
    QString excel;
    QString oracle;
};
// The formula statements in write order: update a linked formula, insert a
// formula and its link under the kind's new number, or delete an optional kind
// that is linked but not written. linked: kind -> linked formula number.
QString formulaBatch(qint64 typeNo, const QList<FormulaWrite>& kinds, const QMap<int, qint64>& linked,
                     const QMap<int, qint64>& newFormulaNos);

// The editor's reads: new numbers from the sequences (warranttypeno, formulano),
// a type's property digits, its template formulas, a parameter's number by name,
// the types whose code or name (column vc_warrant_code or vc_warrant_name) is
// the value (optioncount), the formulas linked to a template, and whether a type
// has its property row (customcount).
QString nextTypeNoSql();
QString nextFormulaNoSql();
QString typePropertiesSql(qint64 typeNo);
QString templateFormulasSql(qint64 typeNo);
QString paramNoByNameSql(const QString& name);
QString typeCountSql(const QString& column, const QString& value);
QString linkedTemplateFormulasSql(qint64 typeNo);
QString customPropertiesCountSql(qint64 typeNo);

// ---- template parameters -------------------------------------------------------------------
// Every valid base and general custom parameter the template may link.
QString parameterChoicesSql();
// The valid parameters linked to the template (the type number written as digits).
QString linkedParametersSql(const QString& typeNo);
QString linkParamInsertSql(qint64 typeNo, qint64 paramNo);
QString linkParamDeleteSql(qint64 typeNo, qint64 paramNo);

}  // namespace otc::templates

/*
 * Builds the SQL texts for option types, their properties, formulas and parameter links; nothing
 * is executed here. Selects come back without a closing semicolon, while inserts, updates and
 * deletes end in one, so that they can be joined into a batch. Free text goes through sqlLiteral
 * and type numbers through a conversion to integer, but ready-made lists are pasted in as they are
 * and must come from quotedList or numberList. Rows that belong to a template itself rather than
 * to a contract carry -1 in l_contract_no, and formula links also carry -1 in l_serial_modify.
 */
#include "module/templates/TypeSql.h"

#include "codes/Codes.h"
#include "module/data/SqlGateway.h"

namespace otc::templates {

using otc::data::sqlLiteral;

namespace {

QString n(qint64 value) { return QString::number(value); }

// The kind as it stands in the statements: its digit in quotes.
QString kindText(int kind) { return u'\'' + QString::number(kind) + u'\''; }

// The template list's select: one "0"-or-position column per property.
QString listSelect() {
    // Each property column holds the place of its digit in the type's list: for '1,4' digit 4
    // gives '3' and digit 2 gives '0'. The nvl covers a missing list, where instr yields null. The
    // search works because the digits are single characters. The text stops after the from clause,
    // so callers go on with their own where.
    QString sql = QStringLiteral("select a.vc_warrant_code,\n       a.vc_warrant_name,\n");
    for (const codes::TemplateProperty& p : codes::kTemplateProperties)
        sql += QStringLiteral("       nvl(to_char(instr(b.vc_property_types, '%1')),'0') as %2,\n")
                   .arg(p.digit)
                   .arg(QLatin1String(p.column));
    return sql + QStringLiteral(
                     "       a.c_status,a.l_warrant_type_no\n"
                     "  from totcoptionwarrantype a, totcoptionwarrantypecustom b\n");
}

}  // namespace

// Empty parts are dropped but blanks are kept: "A,,B" gives two literals, while "A, B" gives a
// second one that starts with a blank.
QString quotedList(const QString& commaJoined) {
    return quotedList(commaJoined.split(u',', Qt::SkipEmptyParts));
}

QString quotedList(const QStringList& items) {
    QStringList out;
    for (const QString& item : items)
        if (!item.isEmpty()) out << sqlLiteral(item);
    // No usable item gives an empty text, which typeQuerySql and templateItemsSql take as "no
    // restriction".
    return out.join(u',');
}

// Turns each item into a number and back, so that nothing but digits, signs and commas reaches the
// statement. Items that do not parse are dropped: " 12", "x" and "7" give "12,7". When none parses
// the result is empty, and a caller must not put that into an "in (...)" list.
QString numberList(const QStringList& numbers) {
    QStringList out;
    for (const QString& item : numbers) {
        bool ok = false;
        const qint64 value = item.trimmed().toLongLong(&ok);
        if (ok) out << n(value);
    }
    return out.join(u',');
}

// Sorting by parent first brings the top-level types, whose parent is -1, ahead of types with a
// positive parent number, so a tree can be built from them in one pass. Types with another status
// than '1' are left out.
QString typeTreeSql() {
    return QStringLiteral(
        "select t.l_warrant_type_parent_no,\n"
        "       t.l_warrant_type_no,\n"
        "       t.vc_warrant_code,\n"
        "       t.vc_warrant_name\n"
        "  from totcoptionwarrantype t\n"
        "  where t.c_status = '1'\n"
        " order by t.l_warrant_type_parent_no asc,t.l_warrant_type_no asc");
}

// The list is pasted between the brackets unchanged; it must be a non-empty result in the form
// numberList gives.
QString contractCountSql(const QString& numbers) {
    return QStringLiteral(
               "select count(*) as optioncount from totcoptionregister where l_warrant_type_no in (") +
           numbers + u')';
}

// The number arrives as text and passes through numberList as a list of one. If it does not parse,
// nothing follows the equals sign and the database rejects the statement.
QString templateContractCountSql(const QString& typeNo) {
    return QStringLiteral(
               "select count(*) as optioncount from totcoptionregister where l_warrant_type_no = ") +
           numberList({typeNo});
}

// The inner join means that a type without a row in totcoptionwarrantypecustom does not appear,
// and the parent condition drops top-level types even if their numbers are in the list.
QString typeListSql(const QString& numbers) {
    return listSelect() + QStringLiteral(" where a.l_warrant_type_no in ( ") + numbers +
           QStringLiteral(
               ")\n   and a.l_warrant_type_parent_no <> -1\n   and a.l_warrant_type_no = "
               "b.l_warrant_type_no");
}

// Each non-empty filter adds one more "and", so parents, templates and properties must all match.
// Within the properties one digit is enough: "1,4" becomes a bracket with two instr tests joined
// by "or". With three empty filters the statement lists the templates of all parents.
QString typeQuerySql(const QString& parentCodes, const QString& propertyDigits, const QString& templateCodes,
                     int* itemCount) {
    QString sql =
        listSelect() +
        QStringLiteral(
            " where a.l_warrant_type_no = b.l_warrant_type_no\n   and a.l_warrant_type_parent_no <> -1");
    if (!parentCodes.isEmpty())
        sql +=
            QStringLiteral(
                "\n   and a.l_warrant_type_parent_no in (select l_warrant_type_no from totcoptionwarrantype "
                "where vc_warrant_code in ( ") +
            parentCodes + QStringLiteral("))");
    if (!templateCodes.isEmpty())
        sql += QStringLiteral("\n   and a.vc_warrant_code in ( ") + templateCodes + u')';
    const QStringList items = propertyDigits.split(u',');
    // Splitting an empty text still gives one empty item, so the empty case is tested apart to
    // report 0 instead of 1. The pointer may be null when the count is not wanted.
    if (itemCount) *itemCount = propertyDigits.isEmpty() ? 0 : static_cast<int>(items.size());
    if (!propertyDigits.isEmpty()) {
        bool first = true;
        QString conditions;
        for (const QString& item : items) {
            const QString digit = item.trimmed();
            // Blank items are skipped before the flag is touched, so the opening bracket goes with
            // the first real digit wherever it stands.
            if (digit.isEmpty()) continue;
            // The digit stands inside a literal of its own.
            if (first)
                conditions += QStringLiteral("   and (instr(b.vc_property_types, ") + sqlLiteral(digit) +
                              QStringLiteral(") > 0");
            else
                conditions += QStringLiteral(" or instr(b.vc_property_types, ") + sqlLiteral(digit) +
                              QStringLiteral(") > 0 ");
            conditions += u'\n';
            first = false;
        }
        // The flag is still set when the text held nothing but commas and blanks. No bracket was
        // opened then, and the whole condition is left out.
        if (!first) sql += u'\n' + conditions + u')';
    }
    return sql;
}

// Removes the types together with their rows in totcoptionregister, so the contracts under them go
// as well. The formulas must be deleted before totcoptionlinkformula, because the subselect finds
// their numbers through those links; the other way round they would stay behind with nothing
// pointing to them. Neither step filters on l_contract_no, so the formulas of single contracts are
// included.
QString deleteTypesBatch(const QString& numbers) {
    const QString in = QStringLiteral(" in (") + numbers + QStringLiteral(");");
    return QStringLiteral("delete from totcoptionwarrantype where l_warrant_type_no") + in + u'\n' +
           QStringLiteral("delete from totcoptionwarrantypecustom where l_warrant_type_no") + in + u'\n' +
           QStringLiteral("delete from totcoptionregister where l_warrant_type_no") + in + u'\n' +
           QStringLiteral(
               "delete from totcoptionformula where l_formula_no in (select l_formula_no from "
               "totcoptionlinkformula where l_warrant_type_no in (") +
           numbers + QStringLiteral("));\n") +
           QStringLiteral("delete from totcoptionlinkformula where l_warrant_type_no") + in;
}

// The query dialog's fillList reads the columns vc_warrant_code and vc_warrant_name by name, here
// and in templateItemsSql, so both names must stay.
QString topLevelTypeItemsSql() {
    return QStringLiteral(
        "select t.vc_warrant_code,t.vc_warrant_name from totcoptionwarrantype t "
        "where t.l_warrant_type_parent_no = -1 order by t.l_warrant_type_no");
}

QString templateItemsSql(const QString& quotedParentCodes) {
    if (quotedParentCodes.isEmpty())
        return QStringLiteral(
            "select t.vc_warrant_code,t.vc_warrant_name from totcoptionwarrantype t "
            "where t.l_warrant_type_parent_no <> -1 order by t.l_warrant_type_no");
    // The inner select accepts top-level types alone, so a template that happens to share a ticked
    // code is not mistaken for a parent.
    return QStringLiteral(
               "select t.vc_warrant_code,t.vc_warrant_name from totcoptionwarrantype t "
               "where t.l_warrant_type_parent_no in (select l_warrant_type_no from totcoptionwarrantype "
               "where l_warrant_type_parent_no = -1 and vc_warrant_code in (") +
           quotedParentCodes + QStringLiteral(")) order by t.l_warrant_type_no");
}

// formulaBatch also stores this text as vc_formula_name, so a change here alters saved data as
// well as what is displayed. The names of kinds 2 and 4 are repeated as literals in
// defaultTemplateBatch. An unknown kind gives a null text.
QString formulaKindName(int kind) {
    switch (kind) {
        case 1:
            return QStringLiteral("行权监控");
        case 2:
            return QStringLiteral("期权费");
        case 3:
            return QStringLiteral("年化收益率");
        case 4:
            return QStringLiteral("回款金额");
        case 5:
            return QStringLiteral("年化收益率二段");
        case 6:
            return QStringLiteral("年化收益率三段");
        default:
            return {};
    }
}

// Holds the same six kinds as formulaWriteOrder, with the yield and the return amount the other
// way round; the two lists are not interchangeable where the order matters.
const QList<int>& formulaDrawOrder() {
    using namespace codes;
    static const QList<int> order{FormulaOptionFee,        FormulaYield,           FormulaReturnAmount,
                                  FormulaYieldSecondStage, FormulaYieldThirdStage, FormulaExerciseMonitoring};
    return order;
}

// formulaBatch walks this list, so a kind that is missing from it would be neither written nor
// deleted there.
const QList<int>& formulaWriteOrder() {
    using namespace codes;
    static const QList<int> order{FormulaOptionFee,        FormulaReturnAmount,    FormulaYield,
                                  FormulaYieldSecondStage, FormulaYieldThirdStage, FormulaExerciseMonitoring};
    return order;
}

const QList<int>& editorPropertyDigits() {
    // Built on the first call and kept for the life of the program. The order of the property
    // table carries over, and propertyList relies on it.
    static const QList<int> digits = [] {
        QList<int> out;
        for (const codes::TemplateProperty& p : codes::kTemplateProperties)
            if (p.offered()) out << p.digit;
        return out;
    }();
    return digits;
}

// Walks the offered digits instead of the ticked ones, which gives a fixed order without
// duplicates and drops digits that are not offered. Ticks 4, 1, 4 become "1,4" if the table has 1
// before 4; no ticks give an empty text.
QString propertyList(const QList<int>& tickedDigits) {
    QStringList out;
    for (int digit : editorPropertyDigits())
        if (tickedDigits.contains(digit)) out << QString::number(digit);
    return out.join(u',');
}

// Copies the template-level parameter links and then, for each formula kind, the formula under its
// new number and the link to it. Since these are "insert ... select" statements, a kind the source
// does not have simply adds no rows. For example, with newNo 50, sourceNo 20 and 301 stored for
// kind 2, the kind 2 formula of type 20 is duplicated as formula 301 and linked to type 50.
QString copyTemplateBatch(qint64 newNo, qint64 sourceNo, const QMap<int, qint64>& formulaNos) {
    QString batch = QStringLiteral(
                        "insert into totcoptionlinkparam\n"
                        "     ( l_warrant_type_no, l_contract_no, L_date, l_param_no )\n"
                        "select ") +
                    n(newNo) +
                    QStringLiteral(
                        ", l_contract_no, to_char(sysdate,'YYYYMMDD'), l_param_no\n"
                        "  from totcoptionlinkparam\n"
                        " where l_warrant_type_no = ") +
                    n(sourceNo) + QStringLiteral("\n   and l_contract_no = -1;\n");
    for (int kind = 1; kind <= 6; ++kind) {
        // A kind without a number in the map falls back to -1, so the map must cover each kind the
        // source type has.
        const QString formulaNo = n(formulaNos.value(kind, -1));
        batch += QStringLiteral(
                     "insert into totcoptionformula\n"
                     "     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, "
                     "vc_formula_oralce, "
                     "vc_formula_excel )\n"
                     "select ") +
                 formulaNo +
                 QStringLiteral(
                     ",\n       vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, "
                     "vc_formula_excel\n"
                     "  from totcoptionformula\n"
                     " where l_formula_no = (select l_formula_no from totcoptionlinkformula where "
                     "l_warrant_type_no = ") +
                 n(sourceNo) + QStringLiteral("\n   and c_cal_field_type = ") + kindText(kind) +
                 QStringLiteral(" and l_contract_no = -1 and l_serial_modify = -1);\n") +
                 QStringLiteral(
                     "insert into totcoptionlinkformula\n"
                     "     ( l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, "
                     "l_formula_no)\n"
                     "select ") +
                 n(newNo) +
                 QStringLiteral(
                     ",\n       l_contract_no,\n       l_serial_modify,\n       c_cal_field_type,\n"
                     "       to_char(sysdate,'YYYYMMDD'),\n") +
                 formulaNo + QStringLiteral("\n  from totcoptionlinkformula\n where l_warrant_type_no = ") +
                 n(sourceNo) +
                 QStringLiteral(
                     "\n   and l_contract_no = -1\n   and l_serial_modify = -1\n   and c_cal_field_type = ") +
                 kindText(kind) + QStringLiteral(";\n");
    }
    return batch;
}

// The same names are written out again in defaultTemplateBatch, and five of them also appear in
// its formula texts. A renamed parameter has to be changed in all these places.
const QStringList& defaultParameterNames() {
    static const QStringList names{
        QStringLiteral("期初开盘价"),    QStringLiteral("期初收盘价"), QStringLiteral("期末开盘价"),
        QStringLiteral("期末收盘价"),    QStringLiteral("当日开盘价"), QStringLiteral("当日收盘价"),
        QStringLiteral("当日最高价"),    QStringLiteral("当日最低价"), QStringLiteral("名义本金"),
        QStringLiteral("年化系数"),      QStringLiteral("参与率"),     QStringLiteral("交易期限"),
        QStringLiteral("起始日期"),      QStringLiteral("结束日期"),   QStringLiteral("期权费率"),
        QStringLiteral("预期年化收益率")};
    return names;
}

// Gives a new type its starting content: links to the default parameters, then the option fee
// formula (kind '2') and the return amount formula (kind '4'), each followed by its own link.
// Parameters are picked by name, so a name that totcoptionparam lacks is passed over without an
// error. Both formula numbers must have been drawn beforehand.
QString defaultTemplateBatch(qint64 newNo, qint64 feeFormulaNo, qint64 returnFormulaNo,
                             const DefaultParamNos& p) {
    // The sixteen names as the statement lists them (defaultParameterNames()).
    const QString names = QStringLiteral(
        "'期初开盘价','期初收盘价','期末开盘价','期末收盘价','当日开盘价',\n"
        "       '当日收盘价','当日最高价','当日最低价','名义本金'  ,'年化系数'  ,\n"
        "       '参与率'    ,'交易期限'  ,'起始日期'  ,'结束日期'  ,'期权费率'  ,'预期年化收益率'");
    const QString marker = QStringLiteral("@");
    // Each formula is stored in two forms: here parameter numbers between @ signs, below the
    // parameter names in braces. With principal 9 and fee rate 15 this text is "@9@*@15@". Both
    // forms must name the same parameters in the same order.
    const QString feeOracle = marker + p.principal + QStringLiteral("@*@") + p.feeRate + marker;
    const QString returnOracle = marker + p.principal + QStringLiteral("@*@") + p.annualFactor +
                                 QStringLiteral("@*@") + p.participation + QStringLiteral("@*@") +
                                 p.expectedYield + marker;
    const QString feeExcel = QStringLiteral("{名义本金}*{期权费率}");
    const QString returnExcel = QStringLiteral("{名义本金}*{年化系数}*{参与率}*{预期年化收益率}");
    const QString insertFormula = QStringLiteral(
        "insert into totcoptionformula\n"
        "     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, vc_formula_oralce, "
        "vc_formula_excel )\n"
        "values(");
    const QString insertLink = QStringLiteral(
        "insert into totcoptionlinkformula\n"
        "     ( l_warrant_type_no, l_contract_no, l_serial_modify, c_cal_field_type, l_date, l_formula_no)\n"
        "values(");
    // Carries its own commas, as it is placed between the quoted kind and the formula number in
    // the link inserts.
    const QString today = QStringLiteral(",to_number(to_char(sysdate,'YYYYMMDD')),");
    return QStringLiteral(
               "insert into totcoptionlinkparam\n"
               "     ( l_warrant_type_no, l_contract_no, l_date, l_param_no )\n"
               "select ") +
           n(newNo) +
           QStringLiteral(
               ", -1, to_number(to_char(sysdate, 'YYYYMMDD')), a.l_param_no\n"
               "  from totcoptionparam a\n"
               " where a.vc_param_name in (") +
           names + QStringLiteral(");\n") + insertFormula + n(feeFormulaNo) + QStringLiteral(",'期权费',") +
           sqlLiteral(feeExcel) + QStringLiteral(",'2',\n") + sqlLiteral(feeOracle) + u',' +
           sqlLiteral(feeExcel) + QStringLiteral(");\n") + insertLink + n(newNo) +
           QStringLiteral(",-1,-1,'2'") + today + n(feeFormulaNo) + QStringLiteral(");\n") + insertFormula +
           n(returnFormulaNo) + QStringLiteral(",'回款金额',") + sqlLiteral(returnExcel) +
           QStringLiteral(",'4',\n") + sqlLiteral(returnOracle) + u',' + sqlLiteral(returnExcel) +
           QStringLiteral(");\n") + insertLink + n(newNo) + QStringLiteral(",-1,-1,'4'") + today +
           n(returnFormulaNo) + QStringLiteral(");\n");
}

// Takes back what copyTemplateBatch or defaultTemplateBatch created for a number. The formulas go
// before their links, since the links are the way to find them. The type's own row and its
// property row are not touched.
QString cancelNewTypeBatch(qint64 newNo) {
    return QStringLiteral("delete from totcoptionlinkparam where l_warrant_type_no = ") + n(newNo) +
           QStringLiteral(
               ";delete from totcoptionformula where l_formula_no in (select l_formula_no from "
               "totcoptionlinkformula where l_warrant_type_no = ") +
           n(newNo) + QStringLiteral(");delete from totcoptionlinkformula where l_warrant_type_no = ") +
           n(newNo) + u';';
}

// A parentNo of -1 makes a top-level type. Status '1' is what typeTreeSql selects, so the type
// shows up in the tree. The template lists also need a property row, which insertPropertiesSql
// adds.
QString insertTypeSql(qint64 parentNo, qint64 newNo, const QString& code, const QString& name) {
    return QStringLiteral(
               "insert into totcoptionwarrantype\n"
               "     (  l_warrant_type_parent_no, l_warrant_type_no, vc_warrant_code, vc_warrant_name, "
               "c_status )\n"
               " values (") +
           n(parentNo) + QStringLiteral(",\n") + n(newNo) + u',' + sqlLiteral(code) + u',' +
           sqlLiteral(name) + QStringLiteral(",'1');\n");
}

// Changes nothing when the type has no property row yet; customPropertiesCountSql tells whether to
// update or to insert.
QString updatePropertiesSql(qint64 typeNo, const QString& propertyList) {
    return QStringLiteral("update totcoptionwarrantypecustom\n   set vc_property_types = ") +
           sqlLiteral(propertyList) + QStringLiteral("\n where l_warrant_type_no = ") + n(typeNo) +
           QStringLiteral(";\n");
}

QString insertPropertiesSql(qint64 typeNo, const QString& propertyList) {
    return QStringLiteral(
               "insert into totcoptionwarrantypecustom\n"
               "     (  l_warrant_type_no, vc_property_types, vc_stock_types )\n"
               " values (") +
           n(typeNo) + QStringLiteral(",\n") + sqlLiteral(propertyList) + QStringLiteral(",'(,)');\n");
}

// Brings the stored formulas of a type in line with the edited ones. A kind to be written is
// updated if it is already linked, otherwise inserted with a new link. An optional kind that is
// not to be written is deleted if linked. A required kind without an entry is left as it is.
QString formulaBatch(qint64 typeNo, const QList<FormulaWrite>& kinds, const QMap<int, qint64>& linked,
                     const QMap<int, qint64>& newFormulaNos) {
    QString batch;
    for (int kind : formulaWriteOrder()) {
        const FormulaWrite* entry = nullptr;
        // The loop does not stop at a match, so the last entry wins if a kind occurs twice.
        for (const FormulaWrite& k : kinds)
            if (k.kind == kind) entry = &k;
        const bool optional = kind == codes::FormulaYieldSecondStage ||
                              kind == codes::FormulaYieldThirdStage ||
                              kind == codes::FormulaExerciseMonitoring;
        // The write flag counts for the three optional kinds alone. A yield entry with write false
        // is still saved, whereas a second-stage entry with write false, or none at all, leads to
        // the delete branch.
        const bool write = entry && (entry->write || !optional);
        const bool isLinked = linked.contains(kind);
        if (write) {
            if (isLinked) {
                // Updating in place keeps the formula number, so the existing link stays valid.
                // The caption gets the same text as the excel column, and the kind in the
                // condition prevents a wrong number from overwriting a formula of another kind.
                batch += QStringLiteral("update totcoptionformula\n   set vc_formula_caption = ") +
                         sqlLiteral(entry->excel) + QStringLiteral(",\n       vc_formula_excel   = ") +
                         sqlLiteral(entry->excel) + QStringLiteral(",\n       vc_formula_oralce  = ") +
                         sqlLiteral(entry->oracle) + QStringLiteral("\n where l_formula_no = ") +
                         n(linked.value(kind)) + QStringLiteral("\n   and c_cal_field_type = ") +
                         kindText(kind) + QStringLiteral(";\n");
            } else {
                // The formula and its link share this number. It must have been drawn for each
                // kind that is written but not yet linked, or -1 would be stored.
                const QString formulaNo = n(newFormulaNos.value(kind, -1));
                batch +=
                    QStringLiteral(
                        "insert into totcoptionformula\n"
                        "     ( l_formula_no, vc_formula_name, vc_formula_caption, c_cal_field_type, "
                        "vc_formula_oralce, vc_formula_excel )\n"
                        "values( ") +
                    formulaNo + u',' + sqlLiteral(formulaKindName(kind)) + u',' + sqlLiteral(entry->excel) +
                    u',' + kindText(kind) + u',' + sqlLiteral(entry->oracle) + u',' +
                    sqlLiteral(entry->excel) + QStringLiteral(");\n") +
                    QStringLiteral(
                        "insert into totcoptionlinkformula\n"
                        "     ( l_warrant_type_no, l_contract_no, L_date, c_cal_field_type, l_formula_no, "
                        "l_serial_modify )\n"
                        "values( ") +
                    n(typeNo) + QStringLiteral(",-1,to_char(sysdate,'YYYYMMDD'),") + kindText(kind) + u',' +
                    formulaNo + QStringLiteral(",-1);\n");
            }
        } else if (optional && isLinked) {
            // The formula number comes from the map, not from a subselect, so here the order of
            // the two deletes is free. The link delete is held to the template-level row and
            // leaves the links of contracts alone.
            batch +=
                QStringLiteral("delete from totcoptionformula where l_formula_no = ") +
                n(linked.value(kind)) + QStringLiteral(" and c_cal_field_type = ") + kindText(kind) +
                QStringLiteral(";\n") +
                QStringLiteral("delete from totcoptionlinkformula where l_warrant_type_no = ") + n(typeNo) +
                QStringLiteral(" and l_contract_no = -1 and l_serial_modify = -1 and c_cal_field_type = ") +
                kindText(kind) + QStringLiteral(";\n");
        }
    }
    return batch;
}

// Each run uses up a number for good, even if the transaction is rolled back, so gaps in the type
// numbers are normal.
QString nextTypeNoSql() {
    return QStringLiteral("select seqotcoptwarranttypeno.nextval as warranttypeno from dual ");
}

// One run yields one number, so each formula kind needs a run of its own.
QString nextFormulaNoSql() {
    return QStringLiteral("select seqotcoptformulano.nextval as formulano from dual ");
}

QString typePropertiesSql(qint64 typeNo) {
    return QStringLiteral(
               "select vc_property_types from totcoptionwarrantypecustom where l_warrant_type_no =  ") +
           n(typeNo);
}

QString templateFormulasSql(qint64 typeNo) {
    return QStringLiteral(
               "select a.c_cal_field_type, a.vc_formula_oralce, a.vc_formula_caption\n"
               "  from totcoptionformula a, totcoptionlinkformula b\n"
               " where a.l_formula_no = b.l_formula_no\n"
               "   and b.l_warrant_type_no = ") +
           n(typeNo) + QStringLiteral("\n   and b.l_serial_modify = -1");
}

QString paramNoByNameSql(const QString& name) {
    return QStringLiteral("select l_param_no from totcoptionparam where vc_param_name = ") + sqlLiteral(name);
}

// The count takes in top-level types and templates alike, so a value is free just when no type on
// either level uses it.
QString typeCountSql(const QString& column, const QString& value) {
    // Only the two name columns are compared; anything else would change the statement.
    const QString field = column == QLatin1String("vc_warrant_name") ? QStringLiteral("vc_warrant_name")
                                                                     : QStringLiteral("vc_warrant_code");
    return QStringLiteral("select count(*) as optioncount from totcoptionwarrantype where ") + field +
           QStringLiteral(" = ") + sqlLiteral(value);
}

// The kinds and numbers this returns have the shape of the "linked" map of formulaBatch, and the
// two -1 conditions match the rows that formulaBatch inserts.
QString linkedTemplateFormulasSql(qint64 typeNo) {
    return QStringLiteral(
               "select c_cal_field_type,l_formula_no from totcoptionlinkformula where l_warrant_type_no = ") +
           n(typeNo) + QStringLiteral(" and l_contract_no = -1 and l_serial_modify = -1");
}

// A count of 0 means that updatePropertiesSql would find no row to change.
QString customPropertiesCountSql(qint64 typeNo) {
    return QStringLiteral(
               "select count(*) as customcount from totcoptionwarrantypecustom where l_warrant_type_no =  ") +
           n(typeNo);
}

QString parameterChoicesSql() {
    return QStringLiteral(
        "select * from totcoptionparam t where t.c_param_type in ('1','2') and t.c_status = '1' order by "
        "l_param_no");
}

// The distinct is needed because a parameter can be linked more than once, for instance with
// different dates. Parameters whose status is not '1' stay linked but are not returned.
QString linkedParametersSql(const QString& typeNo) {
    return QStringLiteral(
               "select distinct (a.l_param_no) l_param_no, b.vc_param_name,\n"
               "       b.vc_value,b.c_param_type\n"
               "  from totcoptionlinkparam a, totcoptionparam b\n"
               " where a.l_warrant_type_no = ") +
           numberList({typeNo}) +
           QStringLiteral(
               "\n   and a.l_contract_no     = -1\n"
               "   and a.l_param_no = b.l_param_no\n"
               "   and b.c_status = '1'\n"
               " order by b.c_param_type asc,l_param_no asc");
}

// Does not look for an existing link, so the caller has to know that the parameter is not linked
// yet.
QString linkParamInsertSql(qint64 typeNo, qint64 paramNo) {
    return QStringLiteral(
               "insert into totcoptionlinkparam (l_warrant_type_no,l_contract_no,l_date,l_param_no) values "
               "(\n") +
           n(typeNo) + QStringLiteral(",-1,to_char(sysdate,'YYYYMMDD'),") + n(paramNo) +
           QStringLiteral(");\n");
}

// Removes the template-level links of this parameter whatever their date, while links stored for
// single contracts stay.
QString linkParamDeleteSql(qint64 typeNo, qint64 paramNo) {
    return QStringLiteral("delete from totcoptionlinkparam where l_warrant_type_no = ") + n(typeNo) +
           QStringLiteral(" and l_contract_no = -1 and l_param_no = ") + n(paramNo) + QStringLiteral(";\n");
}

}  // namespace otc::templates

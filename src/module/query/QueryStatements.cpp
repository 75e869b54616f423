/*
 * Composes the SQL text that reads, writes, deletes and re-flags the saved condition sets, and the
 * lookup lists the dialogs offer; nothing is executed here. The functions keep no state, so the
 * same arguments give the same text. The two readers of saved sets share one scope filter, so a
 * set and its items are found by the same owner, key type and operator. Inserting and deleting go
 * out as one PL/SQL block each, so a set row and its item rows are written or removed together.
 */
#include "module/query/QueryStatements.h"

#include <QRegularExpression>

#include "module/data/SqlGateway.h"

namespace otc::query {

using otc::data::sqlLiteral;

namespace {

QString number(qint64 n) { return QString::number(n); }

// The filter starts with "and" and names the alias a, so it can only follow an existing where
// clause of a statement in which a is TTemplateQueryConfig. The config type '2' is the same
// constant that insertSetBlock writes; if the two differed, newly saved sets would not be read
// back.
QString restriction(const SetScope& scope) {
    return QStringLiteral("   and a.vc_config_key1 = ") + sqlLiteral(scope.ownerKey) +
           QStringLiteral("   and a.vc_config_key2 = ") + sqlLiteral(scope.keyType) +
           QStringLiteral("   and a.l_operator_no = ") + number(scope.operatorNo) +
           QStringLiteral("   and a.c_config_type = ") + QStringLiteral("'2'") + QStringLiteral(" ");
}

// Closes a block whose text has already opened with "begin". Any error rolls back the whole block
// and is raised again, so the caller learns of it instead of seeing a silent failure.
const QString kBlockEnd = QStringLiteral(" commit; ") + QStringLiteral("  exception when others then ") +
                          QStringLiteral("    rollback; ") + QStringLiteral("    raise; ") +
                          QStringLiteral("  end; ");

// A table name as the schema spells them; anything else cannot be one.
bool isTableName(const QString& name) {
    // Static, so the pattern is compiled once, on the first call. An empty name, a leading digit,
    // a blank or a dot fails, which means a schema-qualified name is refused too.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    return pattern.match(name).hasMatch();
}

}  // namespace

QString nextConfigIdSql() { return QStringLiteral("select seqgeneral.nextval from dual"); }

// The scope is stored only on the set row, so the items are joined to their set to be filtered.
// Ordering by l_index within a set returns the items in the order they were saved, which the
// reader needs to rebuild the same condition text.
QString savedItemsSql(const SetScope& scope) {
    return QStringLiteral(
               "select b.l_config_id,       b.vc_field_name||'|'||b.vc_config_logic||'|'||b.vc_config_value "
               "CtlValue   from TTemplateQueryConfig a,TTemplateFieldInfo b  where b.l_config_id = "
               "a.l_config_id ") +
           restriction(scope) + QStringLiteral(" order by b.l_config_id,b.l_index ");
}

// "where 1 = 1" is there so that the scope filter, which begins with "and", can follow it.
QString savedSetsSql(const SetScope& scope) {
    return QStringLiteral(
               " select a.l_config_id,a.vc_config_name,a.c_default    from TTemplateQueryConfig a   where 1 "
               "= 1 ") +
           restriction(scope) + QStringLiteral("  order by a.l_config_id ");
}

// The id must already be drawn from the sequence, because the set row and every item row carry it.
QString insertSetBlock(qint64 id, const QString& name, const SetScope& scope, const QString& defaultFlag,
                       const QList<ConditionItem>& items) {
    QString sql = QStringLiteral(
                      " begin insert into TTemplateQueryConfig(l_config_id,vc_config_name,     "
                      "vc_config_key1,vc_config_key2,c_config_type,c_default,     l_operator_no) values(") +
                  number(id) + u',' + sqlLiteral(name) + u',' + sqlLiteral(scope.ownerKey) + u',' +
                  sqlLiteral(scope.keyType) + u',' + QStringLiteral("'2'") + u',' + sqlLiteral(defaultFlag) +
                  u',' + number(scope.operatorNo) + QStringLiteral("); ");
    // l_index counts from 0 in list order: three items get 0, 1 and 2. An empty list writes the
    // set row alone.
    for (qsizetype i = 0; i < items.size(); ++i)
        sql += QStringLiteral(" insert into TTemplateFieldInfo(l_config_id,l_index,vc_field_name, ") +
               QStringLiteral("   vc_config_logic,vc_config_value) values(") + number(id) + u',' + number(i) +
               u',' + sqlLiteral(items.at(i).field) + u',' + sqlLiteral(items.at(i).op) + u',' +
               sqlLiteral(items.at(i).value) + QStringLiteral("); ");
    return sql + kBlockEnd;
}

// Removes the set row and its items in one transaction. An id that matches no row deletes nothing
// and still commits without an error.
QString deleteSetBlock(qint64 id) {
    return QStringLiteral(" begin delete TTemplateQueryConfig where l_config_id = ") + number(id) +
           QStringLiteral("; ") + QStringLiteral("       delete TTemplateFieldInfo where l_config_id = ") +
           number(id) + QStringLiteral("; ") + kBlockEnd;
}

// The order of the two updates matters when both ids are the same: the row is set to '2' first and
// ends as '1'. Only these two rows are touched, so firstId has to be the set that holds the
// default so far.
QString makeDefaultBlock(qint64 firstId, qint64 chosenId) {
    return QStringLiteral("begin ") +
           QStringLiteral(" update TTemplateQueryConfig set c_default='2'   where l_config_id=") +
           number(firstId) + QStringLiteral(" ") + QStringLiteral(";") +
           QStringLiteral(" update TTemplateQueryConfig set c_default='1'   where l_config_id=") +
           number(chosenId) + QStringLiteral(" ") + QStringLiteral("; commit; ") +
           QStringLiteral("  exception when others then ") + QStringLiteral("    rollback; ") +
           QStringLiteral("    raise; ") + QStringLiteral("  end; ");
}

// A single bare update: unlike the blocks it has no begin, commit or exception part.
QString cancelDefaultSql(qint64 id) {
    return QStringLiteral(" update TTemplateQueryConfig set c_default='2'   where l_config_id=") +
           number(id) + QStringLiteral(" ");
}

QString checkOperatorsSql(const QString& checkTable, const QString& checkColumn, const QString& orgId) {
    // The table comes from the dialog's column list; a name that is none gives no statement.
    if (!isTableName(checkTable)) return QString();
    QString sql = QStringLiteral(" select distinct b.l_operator_no,b.vc_operator_name    from ") +
                  checkTable + QStringLiteral(" a,toperator b,tcheck c ") +
                  QStringLiteral("  where a.l_input_no = c.l_input_no ") + QStringLiteral("    and c.") +
                  checkColumn + QStringLiteral(" = b.l_operator_no ");
    // The filter is added only for a number other than zero, and is written from the parsed value:
    // "12" gives "b.L_ORG_ID= 12", while "0" or an empty text leaves it out.
    bool ok = false;
    const qint64 org = orgId.toLongLong(&ok);
    if (ok && org != 0) sql += QStringLiteral("    and b.L_ORG_ID= ") + number(org);
    return sql + QStringLiteral("  order by b.l_operator_no ");
}

// A type counts as a leaf when no other row names it as its parent.
QString leafOptionTypesSql() {
    return QStringLiteral(
        "select t.l_warrant_type_no,t.vc_warrant_name from totcoptionwarrantype t where t.l_warrant_type_no "
        "not "
        "in (select m.l_warrant_type_parent_no from totcoptionwarrantype m) and t.c_status=1");
}

QString operatorsSql() {
    return QStringLiteral("select l_operator_no, vc_operator_name from toperator order by l_operator_no");
}

// Passing the same code twice is harmless: the in-list then matches that one item once.
QString flowReviewStatesSql(const QString& first, const QString& second) {
    return QStringLiteral(
               "select d.c_lemma_item,d.vc_item_name from TDICTIONARY d where d.L_dictionary_no='61188' and "
               "d.c_lemma_item in(") +
           sqlLiteral(first) + u',' + sqlLiteral(second) + QStringLiteral(") order by d.c_lemma_item");
}

}  // namespace otc::query

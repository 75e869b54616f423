/*
 * Finds the parameter names in a formula and looks up the current value of one of them. A value
 * takes up to three reads: the configured "table.column" text, a probe whether that table has the
 * version column, then the column itself. Each failure on the way ends in an empty text, so a
 * caller can't tell a failed read from an empty value.
 */
#include "module/intransit/ExerciseParams.h"

#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

QStringList parameterReferences(const QString& formula) {
    QStringList names;
    QString rest = formula;
    // The text is cut just after each "{", so "{A}*{B" gives "A" and an empty name.
    for (qsizetype open = rest.indexOf(u'{'); open >= 0; open = rest.indexOf(u'{')) {
        rest = rest.mid(open + 1);
        const qsizetype close = rest.indexOf(u'}');
        names << (close < 0 ? QString() : rest.left(close));
    }
    return names;
}

QString parameterValue(const QString& name, qint64 contractNo, qint64 serial) {
    using otc::data::ReadReport;
    const auto reference = otc::data::readValue(paramValueSql(name), QStringLiteral("vc_value"),
                                                ReadReport::trace(QString(), QStringLiteral("获取参数失败")));
    if (reference.failed() || !reference.value().isValid()) return QString();
    const QString text = reference.value().toString();
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0) return QString();
    const QString table = text.left(dot);
    const QString column = text.mid(dot + 1);
    // Both names become part of the SQL text as identifiers, which can't be quoted like values, so
    // they are checked before any statement is built from them.
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) return QString();
    const auto hasSerial = otc::data::readRows(
        tableHasSerialSql(table), [](const otc::db::TKWQuery&) {}, ReadReport::silent());
    // A failed probe counts as 0, like a table without the column; -1 then stands for no version.
    const QString sql = paramFieldSql(table, column, contractNo, hasSerial.valueOr(0) > 0 ? serial : -1);
    QString value;
    bool first = true;
    const auto read = otc::data::readRows(
        sql,
        [&](const otc::db::TKWQuery& q) {
            // When several rows match, the first one counts and the later ones are passed over.
            if (first) value = q.fieldAt(0).asString();
            first = false;
        },
        ReadReport::trace(QString(), QStringLiteral("获取参数取值失败")));
    return read.ok() ? value : QString();
}

}  // namespace otc::intransit

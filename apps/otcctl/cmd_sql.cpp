// otcctl sql "<statement>": runs one statement, batch or anonymous block in the
// Oracle dialect through the host's connection, exactly as the module would.
#include <QRegularExpression>

#include "Command.h"
#include "host/db/Connection.h"

namespace otcctl {
namespace {

// A statement that returns rows: select ... or with ... select.
bool isQuery(const QString& sql) {
    static const QRegularExpression lead(
        QStringLiteral("^\\s*(?:--[^\\n]*\\n\\s*|/\\*.*?\\*/\\s*)*\\(*\\s*(select|with)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return lead.match(sql).hasMatch();
}

// One field of the output, escaped so that it keeps the row format.
QString cell(const QVariant& value) {
    if (value.isNull()) return QString();
    if (value.typeId() == QMetaType::Double) return escapeValue(QString::number(value.toDouble(), 'g', 15));
    return escapeValue(value.toString());
}

int sql(const Context& ctx) {
    QStringList args = ctx.args;
    // --translate shows the engine's text of the statement instead of running it.
    const bool translateOnly = args.removeAll(QStringLiteral("--translate")) > 0;
    if (args.size() != 1 || args.first().trimmed().isEmpty()) {
        printErr("usage: otcctl sql [--translate] \"<statement or block>\"");
        return 2;
    }
    if (!openDatabase(ctx)) return 1;
    const QString statement = args.first();
    try {
        auto db = otc::db::defaultConnection();
        if (translateOnly) {
            printOut(db->translate(statement));
        } else if (isQuery(statement)) {
            QStringList columns;
            bool headerDone = false;
            db->forEachRow(
                statement, {},
                [&](const std::vector<QVariant>& row) {
                    if (!headerDone) {
                        printOut(columns.join('\t'));
                        headerDone = true;
                    }
                    QStringList fields;
                    fields.reserve(static_cast<qsizetype>(row.size()));
                    for (const QVariant& v : row) fields << cell(v);
                    printOut(fields.join('\t'));
                    return true;
                },
                &columns);
            if (!headerDone) printOut(columns.join('\t'));  // no rows: the header alone
        } else {
            const int changed = db->execute(statement);
            printOut(QString::number(changed));
        }
    } catch (const otc::db::DbError& e) {
        printErr(e.message());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace otcctl

OTCCTL_COMMAND(sql, "sql", "sql [--translate] \"<statement or block in the Oracle dialect>\"", otcctl::sql);

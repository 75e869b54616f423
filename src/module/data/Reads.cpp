/*
 * Runs read statements and turns exceptions into failed results. The value and count reads are
 * built on readRows, which opens the query, visits the rows and catches what is raised on the way.
 * A ReadReport goes along with each read: it traces the statement beforehand and reports a failure
 * in the manner the caller chose.
 */
#include "module/data/Reads.h"

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/log/Log.h"

namespace otc::data {

ReadReport ReadReport::box(const QString& tag, const QString& text, otc::host::PromptKind kind) {
    return ReadReport(Show::Box, tag, text, kind);
}

ReadReport ReadReport::trace(const QString& tag, const QString& text) {
    return ReadReport(Show::Trace, tag, text, otc::host::PromptKind::Information);
}

ReadReport ReadReport::silent(const QString& tag) {
    return ReadReport(Show::Silent, tag, QString(), otc::host::PromptKind::Information);
}

void ReadReport::before(const QString& sql) const {
    if (!tag_.isEmpty()) otc::log::Trace(5, tag_ + sql);
}

void ReadReport::failed(const QString& sql, const QString& error) const {
    const QString details = text_ + error + QStringLiteral(" The Sql is:") + sql;
    switch (show_) {
        case Show::Box: {
            // Only the box falls back to the bare error; the debug line carries text, error and
            // SQL in any case.
            const QString shown = text_.isEmpty() ? error : text_;
            if (kind_ == otc::host::PromptKind::Warning)
                AppMsgWarn(shown);
            else if (kind_ == otc::host::PromptKind::Stop)
                AppMsgStop(shown);
            else
                AppMsgBox(shown);
            AppMsgDebug(details);
            break;
        }
        case Show::Trace:
            otc::log::Trace(0, details);
            break;
        case Show::Silent:
            break;
    }
}

ReadResult<int> readRows(const QString& sql, const RowVisitor& each, const ReadReport& report) {
    return readRows(sql, QVariantMap(), each, report);
}

ReadResult<int> readRows(const QString& sql, const QVariantMap& params, const RowVisitor& each,
                         const ReadReport& report) {
    report.before(sql);
    int rows = 0;
    try {
        // Created inside the try so that an error raised while setting up the query also becomes a
        // failed result.
        otc::db::TKWQuery query(kwGetDbName());
        query.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it) query.setParam(it.key(), it.value());
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            // The visitor may be empty; rows are still counted.
            if (each) each(query);
            ++rows;
        }
    } catch (const std::exception& e) {
        // Visitor exceptions arrive here too. Rows visited before the error have already had their
        // effect, so a caller that collects rows must discard them on failure.
        const QString error = otc::db::errorMessage(e);
        report.failed(sql, error);
        return ReadResult<int>::failure(error);
    }
    return ReadResult<int>::success(rows);
}

ReadResult<QVariant> readValue(const QString& sql, const QString& fieldName, const ReadReport& report) {
    // Overwritten on each row, which is why the last one stands and no rows leave it invalid.
    QVariant value;
    const ReadResult<int> read = readRows(
        sql, [&](const otc::db::TKWQuery& query) { value = query.fieldByName(fieldName).value(); }, report);
    if (read.failed()) return ReadResult<QVariant>::failure(read.error());
    return ReadResult<QVariant>::success(value);
}

ReadResult<qint64> readCount(const QString& sql, const QString& fieldName, const ReadReport& report) {
    QString error;
    qint64 count = 0;
    const ReadResult<int> read = readRows(
        sql,
        [&](const otc::db::TKWQuery& query) {
            const QVariant v = query.fieldByName(fieldName).value();
            bool ok = false;
            // Tried as an integer first, which keeps large counts exact.
            count = v.toString().trimmed().toLongLong(&ok);
            if (!ok) {
                // Accepts whole numbers written with decimals: "12.0" gives 12, while "12.5"
                // differs from its truncated 12 and is refused.
                const double d = v.toString().trimmed().toDouble(&ok);
                ok = ok && d == static_cast<double>(static_cast<qint64>(d));
                count = static_cast<qint64>(d);
            }
            // Raised inside the visitor, so readRows reports it and fails the read. An empty text
            // ends here as well, and one bad row is enough even if the last row is good.
            if (!ok) throw otc::db::DbError(QStringLiteral("not a count: ") + v.toString());
        },
        report);
    if (read.failed()) return ReadResult<qint64>::failure(read.error());
    return ReadResult<qint64>::success(count);
}

}  // namespace otc::data

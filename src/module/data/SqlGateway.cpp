/*
 * Gives the screens a transactional write, a list reload that keeps its place, and rows as text
 * lines. Failures surface differently: ExecuteSql traces them and returns false, ReopenList
 * returns false and hands over or shows the message, and OpenSQL traces and raises. OpenSQL reads
 * through readRows, and FindRow searches the kind of lines it produces.
 */
#include "module/data/SqlGateway.h"

#include <QElapsedTimer>

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/log/Log.h"

namespace otc::data {

QString sqlLiteral(const QString& text) {
    // Doubling keeps a quote inside the text from ending the literal: a'b becomes 'a''b'. The copy
    // is needed because replace() changes the string in place.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

bool ExecuteSql(const QString& batch) {
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    try {
        // The block commits the batch as a whole or rolls it back and raises the error again.
        otc::db::TKWQuery query;
        // The commit follows the batch directly, so the last statement needs its own ";". The
        // closing raise is what lets a rolled-back batch reach the catch blocks below.
        query.setSql(QStringLiteral("begin\n") + batch +
                     QStringLiteral("\ncommit;exception when others then rollback; raise;end;"));
        query.execSql();
    } catch (const otc::db::DbError& e) {
        ok = false;
        otc::log::Trace(0, QStringLiteral("[场外期权]ExecuteSql执行出错:") + e.message() +
                               QStringLiteral(";SQL=[") + batch + u']');
    } catch (const std::exception& e) {
        ok = false;
        otc::log::Trace(0, QStringLiteral("[场外期权]ExecuteSql执行出错:") +
                               QString::fromStdString(e.what()) + QStringLiteral(";SQL=[") + batch + u']');
    }
    // Reached after success and failure alike, so the time is traced for both.
    otc::log::Trace(5, QStringLiteral("[场外期权]ExecuteSql执行SQL[") + batch + QStringLiteral("] 总耗时[") +
                           QString::number(timer.elapsed()) + u']');
    return ok;
}

bool ReopenList(otc::db::TKWQuery& query, const QString& sql, const QString& tag, const QString& keyFields,
                QString* error, const QString& traceTail) {
    // Must be read before close() loses the current row. The key stays empty for a closed or empty
    // list, and then no move back is tried.
    const QVariantList key =
        query.isActive() && !query.isEmpty() ? otc::db::GetLocateKey(query, keyFields) : QVariantList();
    const bool wasActive = query.isActive();
    const QString previousSql = query.sql();
    // Paired with enableControls() below; the exceptions in between are caught so that the grid is
    // not left detached.
    query.disableControls();
    bool ok = true;
    QString message;
    try {
        query.close();
        query.setSql(sql);
        otc::log::Trace(5, tag + sql + traceTail);
        query.open();
        // Still inside the try: an error raised while moving back counts as a failed read and
        // brings back the previous statement.
        if (!key.isEmpty()) otc::db::Locate(query, keyFields, key);
    } catch (const otc::db::DbError& e) {
        ok = false;
        message = e.message();
    } catch (const std::exception& e) {
        ok = false;
        message = QString::fromStdString(e.what());
    }
    if (!ok) {
        // A failed read keeps what the screen showed: the previous statement is
        // read again and the user stays on the same row.
        try {
            query.close();
            query.setSql(previousSql);
            // A list that was closed before gets its old statement back but is not opened.
            if (wasActive) {
                query.open();
                if (!key.isEmpty()) otc::db::Locate(query, keyFields, key);
            }
        } catch (const std::exception&) {
            // The list stays closed; the first error is the one reported.
        }
    }
    query.enableControls();
    // Reported only after the old rows are back and the grid follows again, so the stop box
    // appears over a restored list.
    if (!ok) {
        if (error)
            *error = message;
        else
            AppMsgStop(message);
    }
    return ok;
}

int OpenSQL(const QString& sql, QStringList& lines, const QString& separator, int fieldCount) {
    // Rows are gathered here first, so that an error halfway leaves the caller's lines untouched.
    QStringList out;
    QStringList cells;
    const otc::data::ReadResult<int> read = otc::data::readRows(sql, [&](const otc::db::TKWQuery& query) {
        // Limited to the fields there are: asking for 5 of 3 gives 3, and zero or less gives all.
        const int fields = fieldCount > 0 ? qMin(fieldCount, query.fieldCount()) : query.fieldCount();
        cells.clear();
        for (int c = 0; c < fields; ++c) cells << query.displayText(query.currentRow(), c);
        out << cells.join(separator);
    });
    // The read itself ran with the silent report, so this is where the failure is traced.
    if (read.failed()) {
        const QString text = QStringLiteral("函数OpenSQL执行SQL出错!") + read.error() +
                             QStringLiteral("\r\n") + QStringLiteral("出错SQL: ") + sql;
        otc::log::Trace(0, text + QStringLiteral("\r\n"));
        throw otc::db::DbError(text);
    }
    lines = std::move(out);
    return static_cast<int>(lines.size());
}

int FindRow(const QStringList& lines, const QString& key, int fieldNo, const QString& separator) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (kwGetCol(lines.at(i), fieldNo, separator) == key) return static_cast<int>(i);
    }
    // Tried only after no line matched. With "|" as separator, key "0" finds "|x" in the first
    // line, but a real "0" further down wins; an empty list gives -1.
    if (fieldNo == 0 && key == QLatin1String("0") && !lines.isEmpty() &&
        kwGetCol(lines.first(), 0, separator).isEmpty())
        return 0;
    return -1;
}

}  // namespace otc::data

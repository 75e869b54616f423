/*
 * Runs an SQL text on a connection, holds the rows in a RowStore and keeps one current row whose
 * moves are signalled to listeners. open() either fetches everything at once or leaves a cursor
 * behind, which timer slices, fetchMore() and fetchAll() drain through readSlice(); a non-null
 * cursor is the mark of an unfinished read. Navigation goes through moveTo(), so the row and its
 * eof/bof flags change together. A QueryField stores no data, only the query and its position, and
 * reads the store at the moment it is asked. A new statement text, database name or connection
 * closes the query first, since the held rows belong to the old one.
 */
#include "host/db/TKWQuery.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace otc::db {

// ---- fields ---------------------------------------------------------------------------

int QueryField::row() const { return row_ == -2 ? (query_ ? query_->currentRow() : -1) : row_; }

// QList::value() gives an empty name when the column is out of range, as for a field kept while
// the query was closed or reopened with fewer columns.
QString QueryField::fieldName() const { return isValid() ? query_->fieldNames().value(column_) : QString(); }

QVariant QueryField::value() const {
    const int r = row();
    return isValid() && r >= 0 ? query_->value(r, column_) : QVariant();
}

QString QueryField::asString() const {
    const int r = row();
    return isValid() && r >= 0 ? query_->text(r, column_) : QString();
}

// No current row gives 0. Text that is no number throws DbError instead of turning into 0.
qint64 QueryField::asInteger() const {
    const int r = row();
    if (!isValid() || r < 0) return 0;
    const QVariant v = query_->value(r, column_);
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        // The whole-number reading comes first because a double cannot hold every 64-bit value:
        // "9007199254740993" stays exact here. Only text such as "12.7" falls through to the
        // double, which the cast cuts to 12.
        const qint64 i = s.toLongLong(&ok);
        if (ok) return i;
        const double d = s.toDouble(&ok);
        if (ok) return qint64(d);
        throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    }
    return v.toLongLong();
}

double QueryField::asFloat() const {
    const int r = row();
    if (!isValid() || r < 0) return 0;
    const QVariant v = query_->value(r, column_);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok) throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
        return d;
    }
    return v.toDouble();
}

// An invalid field or a missing current row counts as null, so a false result means that a cell
// really was read.
bool QueryField::isNull() const {
    const int r = row();
    return !isValid() || r < 0 || query_->isNull(r, column_);
}

QString QueryField::displayText() const {
    const int r = row();
    return isValid() && r >= 0 ? query_->displayText(r, column_) : QString();
}

// ---- the query --------------------------------------------------------------------------

TKWQuery::TKWQuery(QObject* parent) : QObject(parent) {}

TKWQuery::TKWQuery(const QString& databaseName, QObject* parent)
    : QObject(parent), databaseName_(databaseName) {}

// The cursor writes into store_, so it goes while the store and the connection still exist. No
// closing signals are sent from here.
TKWQuery::~TKWQuery() { cursor_.reset(); }

// Setting the same name again leaves an open query and its rows alone.
void TKWQuery::setDatabaseName(const QString& name) {
    if (name == databaseName_) return;
    close();
    databaseName_ = name;
}

void TKWQuery::setConnection(std::shared_ptr<Connection> connection) {
    close();
    connection_ = std::move(connection);
}

// The name is looked up anew on each call; nothing is cached in connection_, which holds only a
// connection set directly.
std::shared_ptr<Connection> TKWQuery::connection() const {
    return connection_ ? connection_ : connectionByName(databaseName_);
}

void TKWQuery::setSql(const QString& sql) {
    if (sql == sql_) return;
    close();
    sql_ = sql;
}

void TKWQuery::addSql(const QString& line) {
    setSql(sql_.isEmpty() ? line : sql_ + QLatin1Char('\n') + line);
}

// ":Id" and "ID" both reach the entry "id". A name not seen before gets an empty entry, and the
// caller assigns through the reference.
QVariant& TKWQuery::paramByName(const QString& name) {
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    return params_[key.toLower()];
}

// active_ is set only after the rows, the name index and the hooks are in place, so an exception
// on the way leaves the query closed.
void TKWQuery::open() {
    if (active_) return;
    if (sql_.trimmed().isEmpty()) throw DbError(QStringLiteral("No SQL statement available"));
    const auto db = connection();
    emit aboutToOpen();
    store_.clear();
    fetchError_.clear();
    try {
        if (streamed_) {
            cursor_ = db->openCursor(sql_, params_, store_);
            // Asking for at least one row, even with firstRows 0, lets the code below choose the
            // current row from the row count. A false result means the list has ended, so a short
            // list is complete at once and needs no timer.
            if (!cursor_->fetch(std::max(1, pacing_.firstRows))) cursor_.reset();
        } else {
            db->fetchInto(sql_, params_, store_);
        }
        // With a cursor still open more rows will be added, so finish() waits for endFetch().
        if (!cursor_) store_.finish();
    } catch (...) {
        cursor_.reset();
        store_.clear();
        throw;
    }
    fieldIndex_.clear();
    const QStringList& names = store_.names();
    // Going backwards lets the first of equal names win: for ID, NAME, id the key "id" is first
    // set to 2 and then overwritten with 0.
    for (int i = names.size() - 1; i >= 0; --i) fieldIndex_.insert(names[i].toLower(), i);
    // hooks_ is kept by name and outlives a close; this per-column copy spares displayText() a
    // name lookup for each cell. Hooks for fields the result lacks are passed over.
    columnHooks_.assign(size_t(names.size()), DisplayHook());
    for (auto it = hooks_.constBegin(); it != hooks_.constEnd(); ++it) {
        const int column = fieldIndex(it.key());
        if (column >= 0) columnHooks_[size_t(column)] = it.value();
    }
    active_ = true;
    if (store_.rowCount() > 0) {
        current_ = 0;
        eof_ = false;
        bof_ = true;
    } else {
        current_ = -1;
        eof_ = bof_ = true;
    }
    emit opened();
    notifyCurrent();
    // Tested after the signals, because a slot may already have read the rest or closed the query.
    if (cursor_) scheduleSlice();
}

// ---- reading in slices -------------------------------------------------------------------

void TKWQuery::scheduleSlice() {
    // At most one timer is pending. If the query is closed and reopened before it fires, that same
    // timer serves the new cursor.
    if (sliceScheduled_) return;
    sliceScheduled_ = true;
    // A zero timer runs after the events already waiting (paint, input), so the
    // list stays usable while it fills.
    QTimer::singleShot(0, this, [this] {
        // Cleared before reading so that the next slice can be scheduled. A set sliceRows switches
        // the time limit off; otherwise the row count is 0, meaning unlimited, and sliceMs ends
        // the slice.
        sliceScheduled_ = false;
        if (cursor_ && readSlice(pacing_.sliceRows, pacing_.sliceRows > 0 ? 0 : pacing_.sliceMs))
            scheduleSlice();
    });
}

// A 0 for rows or milliseconds means no such limit; with both 0 the cursor is read to its end.
bool TKWQuery::readSlice(int rows, int milliseconds) {
    if (!cursor_) return false;
    // Rows are stepped in runs, with the clock looked at between them.
    constexpr int kRun = 256;
    const int before = store_.rowCount();
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        int left = rows > 0 ? rows : std::numeric_limits<int>::max();
        while (more && left > 0) {
            // A limit of 600 rows is read as 256, 256 and 88. Time is checked after a run, so a
            // slice can exceed its limit by the length of one run.
            const int run = std::min(left, kRun);
            more = cursor_->fetch(run);
            left -= run;
            if (milliseconds > 0 && clock.elapsed() >= milliseconds) break;
        }
    } catch (const std::exception& e) {
        // A failure after opening is not thrown, since the caller may be the event loop; the
        // message is kept and the read ends with the rows held so far.
        fetchError_ = errorMessage(e);
        more = false;
    }
    // open() read at least one row when more were to come, so the current row stands.
    const int after = store_.rowCount();
    if (after > before) emit rowsAppended(before, after - 1);
    if (!more) {
        // The cursor is released before the signal, so slots of fetchEnded() already see
        // isFetching() as false.
        endFetch();
        emit fetchEnded();
    }
    return more;
}

void TKWQuery::endFetch() {
    cursor_.reset();
    store_.finish();
}

// The count is kept at 1 or more because 0 would tell readSlice() to read everything. The slice
// that reaches the end returns false even if it added rows, so callers should look at the row
// count as well.
bool TKWQuery::fetchMore() {
    return cursor_ &&
           readSlice(std::max(1, pacing_.sliceRows > 0 ? pacing_.sliceRows : pacing_.firstRows), 0);
}

bool TKWQuery::fetchAll() {
    while (cursor_) readSlice(0, 0);
    return fetchError_.isEmpty();
}

void TKWQuery::cancelFetch() {
    if (!cursor_) return;
    endFetch();
}

// Slots of aboutToClose() can still read the held rows; by closed() they are gone. The statement,
// parameters and named hooks stay for the next open().
void TKWQuery::close() {
    if (!active_) return;
    cursor_.reset();
    emit aboutToClose();
    active_ = false;
    store_.clear();
    fieldIndex_.clear();
    columnHooks_.clear();
    current_ = -1;
    eof_ = bof_ = true;
    emit closed();
}

bool TKWQuery::sortRows(int column, bool descending, const QString& orderedSql) {
    if (!active_ || column < 0 || column >= store_.columnCount()) return false;
    fetchAll();  // rows arriving later would stand outside the order
    emit aboutToReorder();
    // Assigned directly, because setSql() would close the query and drop the rows being sorted.
    if (!orderedSql.isEmpty()) sql_ = orderedSql;
    const int current = store_.sortByColumn(column, descending, current_);
    if (current >= 0) current_ = current;
    emit reordered();
    // Sent even if the row number stayed the same, since all positions may now hold other records.
    notifyCurrent();
    return true;
}

void TKWQuery::setActive(bool active) {
    if (active)
        open();
    else
        close();
}

int TKWQuery::execSql() {
    if (sql_.trimmed().isEmpty()) throw DbError(QStringLiteral("No SQL statement available"));
    close();
    rowsAffected_ = connection()->execute(sql_, params_);
    return rowsAffected_;
}

// ---- navigation ------------------------------------------------------------------------

void TKWQuery::notifyCurrent() {
    // Moves made while controls are disabled collapse into one signal, which enableControls()
    // sends with the final row.
    if (disableCount_ > 0) {
        currentPending_ = true;
        return;
    }
    emit currentRowChanged(current_);
}

void TKWQuery::moveTo(int row, bool eof, bool bof) {
    eof_ = eof;
    bof_ = bof;
    // The flags are set before this return: next() on the last row must turn eof on although the
    // row, and so the signal, does not change.
    if (row == current_) return;
    current_ = row;
    notifyCurrent();
}

// Clamps to the held rows: 99 with 10 rows gives row 9. Landing on the last row does not set eof;
// that takes a step beyond it.
void TKWQuery::setCurrentRow(int row) {
    const int n = store_.rowCount();
    if (n == 0) return;
    row = std::clamp(row, 0, n - 1);
    moveTo(row, false, false);
}

void TKWQuery::first() {
    if (store_.rowCount() == 0) return;
    moveTo(0, false, true);
}

void TKWQuery::last() {
    fetchAll();
    const int n = store_.rowCount();
    if (n == 0) return;
    moveTo(n - 1, true, false);
}

void TKWQuery::next() {
    // Standing on the last held row of a streamed query, more must be read before that row can be
    // taken for the end. The count is read afterwards, as the final slice may add rows.
    if (cursor_ && current_ + 1 >= store_.rowCount()) fetchMore();
    const int n = store_.rowCount();
    if (n == 0) return;
    if (current_ + 1 >= n)
        moveTo(current_, true, false);
    else
        moveTo(current_ + 1, false, false);
}

void TKWQuery::prior() {
    if (store_.rowCount() == 0) return;
    if (current_ <= 0)
        moveTo(current_, false, true);
    else
        moveTo(current_ - 1, false, false);
}

void TKWQuery::moveBy(int distance) {
    const int n = store_.rowCount();
    if (n == 0 || distance == 0) return;
    // Widened so that a very large distance cannot overflow. With 10 rows and current row 7, a
    // distance of 5 gives 12 and ends on row 9 with eof, while 2 lands on row 9 without it.
    const long long target = (long long)current_ + distance;
    if (target >= n)
        moveTo(n - 1, true, false);
    else if (target < 0)
        moveTo(0, false, true);
    else
        moveTo(int(target), false, false);
}

// ---- fields and cells ----------------------------------------------------------------------

int TKWQuery::fieldIndex(const QString& name) const {
    return fieldIndex_.value(name.trimmed().toLower(), -1);
}

QueryField TKWQuery::findField(const QString& name) const {
    const int column = fieldIndex(name);
    return column >= 0 ? QueryField(this, column) : QueryField();
}

QueryField TKWQuery::fieldByName(const QString& name) const {
    const int column = fieldIndex(name);
    if (column < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return QueryField(this, column);
}

QueryField TKWQuery::fieldAt(int index) const {
    if (index < 0 || index >= store_.columnCount())
        throw DbError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return QueryField(this, index);
}

// Guards the cell readers below, so a position outside the held rows yields an empty value, or
// null, instead of reaching the store.
static bool validCell(const RowStore& s, int row, int column) {
    return row >= 0 && row < s.rowCount() && column >= 0 && column < s.columnCount();
}

QVariant TKWQuery::value(int row, int column) const {
    return validCell(store_, row, column) ? store_.value(row, column) : QVariant();
}

QString TKWQuery::text(int row, int column) const {
    return validCell(store_, row, column) ? store_.text(row, column) : QString();
}

bool TKWQuery::isNull(int row, int column) const {
    return !validCell(store_, row, column) || store_.isNull(row, column);
}

QString TKWQuery::displayText(int row, int column) const {
    if (!validCell(store_, row, column)) return QString();
    if (size_t(column) < columnHooks_.size() && columnHooks_[size_t(column)])
        return columnHooks_[size_t(column)](*this, row, store_.value(row, column));
    return store_.text(row, column);
}

// Kept by name for later opens and, if the field is in the open result, put in force at once. An
// empty hook removes the earlier one.
void TKWQuery::setDisplayHook(const QString& fieldName, DisplayHook hook) {
    const QString key = fieldName.trimmed().toLower();
    if (hook)
        hooks_.insert(key, hook);
    else
        hooks_.remove(key);
    const int column = fieldIndex(key);
    if (column >= 0 && size_t(column) < columnHooks_.size()) {
        columnHooks_[size_t(column)] = hook;
        // Skipping this while controls are disabled loses nothing, as enableControls() ends with
        // dataChanged().
        if (disableCount_ == 0) emit dataChanged();
    }
}

void TKWQuery::clearDisplayHooks() {
    hooks_.clear();
    // The slots are emptied rather than removed, so setDisplayHook() can still fill them while the
    // query is open.
    for (auto& h : columnHooks_) h = nullptr;
    if (active_ && disableCount_ == 0) emit dataChanged();
}

bool TKWQuery::hasDisplayHook(int column) const {
    return column >= 0 && size_t(column) < columnHooks_.size() && bool(columnHooks_[size_t(column)]);
}

// ---- notifications -----------------------------------------------------------------------------

void TKWQuery::disableControls() {
    if (disableCount_++ == 0) emit controlsStateChanged(true);
}

// Only the call matching the outermost disableControls() sends signals; a surplus call is ignored.
// Listeners learn that controls are on before the held-back row change arrives.
void TKWQuery::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    emit controlsStateChanged(false);
    if (currentPending_) {
        currentPending_ = false;
        emit currentRowChanged(current_);
    }
    emit dataChanged();
}

// ---- locate ---------------------------------------------------------------------------------------

namespace {

// "id; name;" gives "id" and "name": blanks and empty parts are dropped.
QStringList keyList(const QString& keyFields) {
    QStringList out;
    for (const QString& f : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty()) out.append(t);
    }
    return out;
}

// Keys compare by value: a number read from one statement matches the same
// number written as text by another. The wanted value is prepared once for a
// scan over many rows, so that no QVariant or QString is built per cell.
struct KeyProbe {
    bool null = false;
    QString text;
    QByteArray utf8;
    bool numeric = false;
    double number = 0;

    explicit KeyProbe(const QVariant& wanted) {
        null = !wanted.isValid() || wanted.isNull();
        if (null) return;
        text = wanted.toString();
        utf8 = text.toUtf8();
        // The wanted value is held as text and as a number, so "7.0" matches an integer cell 7.
        // For plain text numeric stays false, which rules out number cells.
        number = text.toDouble(&numeric);
    }

    bool matches(const RowStore::CellValue& cell) const {
        switch (cell.type) {
            case RowStore::Null:
                return null;
            case RowStore::Integer:  // its text always reads as a number
                return !null && numeric && double(cell.i) == number;
            case RowStore::Real:
                return !null && numeric && cell.d == number;
            default: {
                if (null) return false;
                // Equal bytes settle most matches without a conversion. Cell text is parsed only
                // if the wanted value is a number: "007" matches 7 this way.
                if (cell.bytes == std::string_view(utf8.constData(), size_t(utf8.size()))) return true;
                if (!numeric) return false;
                bool ok = false;
                const double value =
                    QString::fromUtf8(cell.bytes.data(), qsizetype(cell.bytes.size())).toDouble(&ok);
                return ok && value == number;
            }
        }
    }
};

}  // namespace

// Without a current row the list is empty, and locate() then returns false because the counts
// differ.
QVariantList TKWQuery::locateKey(const QString& keyFields) const {
    QVariantList out;
    if (!active_ || current_ < 0) return out;
    for (const QString& f : keyList(keyFields)) {
        const int column = fieldIndex(f);
        if (column < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(f));
        out.append(store_.value(current_, column));
    }
    return out;
}

bool TKWQuery::locate(const QString& keyFields, const QVariantList& values) {
    const QStringList keys = keyList(keyFields);
    if (!active_ || keys.isEmpty() || keys.size() != values.size()) return false;
    std::vector<int> columns;
    for (const QString& f : keys) {
        const int column = fieldIndex(f);
        if (column < 0) throw DbError(QStringLiteral("Field '%1' not found").arg(f));
        columns.push_back(column);
    }
    std::vector<KeyProbe> probes;
    for (const QVariant& v : values) probes.emplace_back(v);
    // The search starts at row 0, not at the current row, and has no upper bound here because a
    // streamed list can grow as it is scanned; the break below ends it once no cursor is left.
    for (int row = 0;; ++row) {
        while (row >= store_.rowCount() && cursor_) fetchMore();
        if (row >= store_.rowCount()) break;
        bool match = true;
        for (size_t k = 0; k < columns.size() && match; ++k)
            match = probes[k].matches(store_.cell(row, columns[k]));
        if (match) {
            moveTo(row, false, row == 0);
            return true;
        }
    }
    return false;
}

// The values come in the order of keyFields, so the same field list must be given to Locate() to
// find the row again.
QVariantList GetLocateKey(const TKWQuery& query, const QString& keyFields) {
    return query.locateKey(keyFields);
}

bool Locate(TKWQuery& query, const QString& keyFields, const QVariantList& values) {
    return query.locate(keyFields, values);
}

}  // namespace otc::db

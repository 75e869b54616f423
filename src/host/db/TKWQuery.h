#pragma once
// The host's query component: an SQL text in the Oracle dialect, opened on a
// connection named by database name, with its rows in memory, a current row,
// fields by case-insensitive name and the notifications a grid follows.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "host/db/Connection.h"
#include "host/db/RowStore.h"

namespace otc::db {

class TKWQuery;

// A field of the current row (or of a given row). Cheap to copy; reads the
// query's stored cells when asked.
class QueryField {
  public:
    QueryField() = default;
    QueryField(const TKWQuery* query, int column, int row = -2) : query_(query), column_(column), row_(row) {}

    bool isValid() const { return query_ && column_ >= 0; }
    int index() const { return column_; }
    QString fieldName() const;
    QVariant value() const;
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    bool isNull() const;
    // The text shown for the value: the field's display hook when set, else the plain text.
    QString displayText() const;

  private:
    int row() const;
    const TKWQuery* query_ = nullptr;
    int column_ = -1;
    int row_ = -2;  // -2: the query's current row
};

class TKWQuery : public QObject {
    Q_OBJECT
  public:
    using DisplayHook = std::function<QString(const TKWQuery&, int row, const QVariant&)>;

    explicit TKWQuery(QObject* parent = nullptr);
    explicit TKWQuery(const QString& databaseName, QObject* parent = nullptr);
    ~TKWQuery() override;

    // The database (kwGetDbName's name); empty means the default connection.
    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);
    // A connection given directly wins over the database name (tools, tests).
    void setConnection(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> connection() const;

    // The statement text. Changing it closes an open query.
    QString sql() const { return sql_; }
    void setSql(const QString& sql);
    void clearSql() { setSql(QString()); }
    void addSql(const QString& line);

    // Named parameters (":name"), bound at open/execSql; names case-insensitive, without the colon.
    QVariant& paramByName(const QString& name);
    void setParam(const QString& name, const QVariant& value) { paramByName(name) = value; }
    const QVariantMap& params() const { return params_; }
    void clearParams() { params_.clear(); }

    // Runs the query and holds its rows; raises DbError with the database's message
    // (the query stays closed). Opening an open query does nothing. A streamed
    // query holds the first rows when open() returns and reads the rest in
    // slices from the event loop (isFetching() until then).
    void open();
    // Closing stops a read still running.
    void close();

    // Reading a long list in slices. The first slice reads firstRows rows (or
    // all there are); each later one reads sliceRows rows when set, else for
    // about sliceMs, then gives the event loop back.
    struct FetchPacing {
        int firstRows = 1000;
        int sliceMs = 20;
        int sliceRows = 0;
    };
    void setStreamed(bool on) { streamed_ = on; }
    bool streamed() const { return streamed_; }
    void setFetchPacing(const FetchPacing& pacing) { pacing_ = pacing; }
    const FetchPacing& fetchPacing() const { return pacing_; }
    bool isFetching() const { return cursor_ != nullptr; }
    // Open with every row held: nothing left to read and no read failed.
    bool isComplete() const { return active_ && !cursor_ && fetchError_.isEmpty(); }
    // Reads what is left now, for what needs the whole list; false when the
    // read failed (fetchError()), the rows read before it stay.
    bool fetchAll();
    // Reads one more slice now; false when nothing is left to read.
    bool fetchMore();
    // Stops a running read; the rows read stay (isComplete() is false).
    void cancelFetch();
    // The database's message when the read failed after open (else empty).
    QString fetchError() const { return fetchError_; }
    bool isActive() const { return active_; }
    void setActive(bool active);
    // Puts the held rows in the column's order as the engine's ORDER BY on the
    // same column gives it (RowStore::sortByColumn), without reading again; the
    // current row stays on the same record. orderedSql, when given, becomes the
    // statement text (the statement whose order the rows now have) without
    // closing. False when closed or no such column.
    bool sortRows(int column, bool descending, const QString& orderedSql = QString());
    // Runs a statement or block that returns no rows; returns the rows changed.
    int execSql();
    int rowsAffected() const { return rowsAffected_; }

    // Rows and the current row (0-based; -1 when closed or empty). recNo is 1-based.
    int recordCount() const { return store_.rowCount(); }
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    int recNo() const { return current_ + 1; }
    void setRecNo(int recNo) { setCurrentRow(recNo - 1); }
    void first();
    void next();
    void prior();
    void last();
    void moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return store_.rowCount() == 0; }
    // Bytes the held rows take (RowStore::memoryBytes).
    size_t heldBytes() const { return store_.memoryBytes(); }

    // Fields.
    int fieldCount() const { return store_.columnCount(); }
    QStringList fieldNames() const { return store_.names(); }
    int fieldIndex(const QString& name) const;          // -1 when absent
    QueryField findField(const QString& name) const;    // invalid field when absent
    QueryField fieldByName(const QString& name) const;  // raises DbError when absent
    QueryField fieldAt(int index) const;
    QueryField field(int row, int column) const { return QueryField(this, column, row); }

    // Cells by row and column, for grids (O(1), no database access).
    QVariant value(int row, int column) const;
    QString text(int row, int column) const;
    bool isNull(int row, int column) const;
    QString displayText(int row, int column) const;

    // Display texts: a hook per field for the screens' "shown as" rules.
    void setDisplayHook(const QString& fieldName, DisplayHook hook);
    void clearDisplayHooks();
    bool hasDisplayHook(int column) const;

    // Stops the current-row and data notifications (a grid stops following) until
    // the matching enableControls; nested calls count.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }

    // Moves to the first row whose key fields ("f1;f2") hold the values; false
    // (and no move) when none does. A streamed query reads on until it finds
    // the row or the list ends.
    bool locate(const QString& keyFields, const QVariantList& values);
    QVariantList locateKey(const QString& keyFields) const;

  signals:
    void aboutToOpen();
    void opened();
    void aboutToClose();
    void closed();
    // The held rows are about to change order / changed order (sortRows).
    void aboutToReorder();
    void reordered();
    void currentRowChanged(int row);
    // Rows first..last arrived after open (a streamed read).
    void rowsAppended(int first, int last);
    // A streamed read ended: every row is held, or it failed (fetchError()).
    // Not emitted when the read is stopped or the query closed.
    void fetchEnded();
    void dataChanged();
    void controlsStateChanged(bool disabled);

  private:
    void moveTo(int row, bool eof, bool bof);
    // Reads up to rows rows (and, with a time limit, no longer than it); emits
    // rowsAppended and, when the read ends, fetchEnded. False when it ended.
    bool readSlice(int rows, int milliseconds);
    void scheduleSlice();
    void endFetch();
    void notifyCurrent();

    QString databaseName_;
    std::shared_ptr<Connection> connection_;
    QString sql_;
    QVariantMap params_;
    RowStore store_;
    QHash<QString, int> fieldIndex_;        // lower-case name -> column (first of equal names)
    QHash<QString, DisplayHook> hooks_;     // lower-case field name -> hook
    std::vector<DisplayHook> columnHooks_;  // resolved at open
    bool active_ = false;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int rowsAffected_ = 0;
    int disableCount_ = 0;
    bool currentPending_ = false;
    bool streamed_ = false;
    FetchPacing pacing_;
    std::unique_ptr<RowCursor> cursor_;
    bool sliceScheduled_ = false;
    QString fetchError_;
};

// The host's calls to remember and restore the current row by key fields.
QVariantList GetLocateKey(const TKWQuery& query, const QString& keyFields);
bool Locate(TKWQuery& query, const QString& keyFields, const QVariantList& values);

}  // namespace otc::db

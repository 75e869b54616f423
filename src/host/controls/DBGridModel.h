#pragma once
// Table model of the data grid over a query component: it reads the query's
// in-memory rows, so scrolling never goes back to the database.

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

namespace otc::db {
class TKWQuery;
}

namespace otc::controls {

class DataGrid;

class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit DBGridModel(DataGrid* grid);

    void setQuery(otc::db::TKWQuery* query);
    otc::db::TKWQuery* query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString cellText(int row, int column) const;
    // The grid's columns changed (count, fields, titles).
    void columnsChanged();
    void titlesChanged();
    // The query's rows were replaced or dropped.
    void rowsReset();
    // Rows arrived at the end of the query's list (a list read in slices).
    void rowsAppended();
    // Raw values of fields at a row, as texts (keeping the current row across a reopen).
    QStringList valuesAt(int row, const QStringList& fields) const;
    // First row whose fields hold the values; -1 when none.
    int findRow(const QStringList& fields, const QStringList& values) const;
    // The query's current row (-1 when closed or empty) and moving it.
    int queryCurrentRow() const;
    void setQueryCurrentRow(int row);
    bool queryControlsDisabled() const;

    // How many cell texts the grid asked for (tests check that painting reads only what is shown).
    qint64 cellReads() const { return cellReads_; }

  private:
    int fieldOf(int column) const;

    DataGrid* grid_;
    QPointer<otc::db::TKWQuery> query_;
    mutable QVector<int> fieldIndex_;  // per grid column; -2 = not resolved yet
    mutable qint64 cellReads_ = 0;
    int rows_ = 0;  // the rows the view has been told of
};

}  // namespace otc::controls

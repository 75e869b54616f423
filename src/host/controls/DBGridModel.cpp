/*
 * Presents the rows of a query to the view under the columns that the grid describes. The column
 * layout is read from the grid and the texts from the query, joined by a cache that maps grid
 * columns to query fields. The number of rows is a count of its own, changed only between begin
 * and end notifications, so the view is not surprised by rows it has not heard of. The grid must
 * therefore report column changes, resets and appended rows through the methods here.
 */
#include "host/controls/DBGridModel.h"

#include "host/controls/DataGrid.h"
#include "host/db/TKWQuery.h"

namespace otc::controls {

DBGridModel::DBGridModel(DataGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

namespace {

int heldRows(const otc::db::TKWQuery* query) { return query && query->isActive() ? query->recordCount() : 0; }

}  // namespace

void DBGridModel::setQuery(otc::db::TKWQuery* query) {
    beginResetModel();
    query_ = query;
    fieldIndex_.clear();
    rows_ = heldRows(query_);
    endResetModel();
}

int DBGridModel::rowCount(const QModelIndex& parent) const {
    // A closed query shows no rows at once, even before a reset has brought rows_ up to date.
    if (parent.isValid() || !query_ || !query_->isActive()) return 0;
    return rows_;
}

int DBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->columnCount();
}

int DBGridModel::fieldOf(int column) const {
    if (!query_ || column < 0 || column >= grid_->columnCount()) return -1;
    // A change in the number of columns drops the cache here. Other fields under the same number
    // of columns are noticed only when columnsChanged() clears it.
    if (fieldIndex_.size() != grid_->columnCount()) fieldIndex_.fill(-2, grid_->columnCount());
    int& index = fieldIndex_[column];
    if (index == -2) index = query_->fieldIndex(grid_->column(column).fieldName);
    return index;
}

QString DBGridModel::cellText(int row, int column) const {
    const int field = fieldOf(column);
    if (field < 0 || row < 0 || row >= rowCount()) return {};
    ++cellReads_;
    return query_->displayText(row, field);
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cellText(index.row(), index.column());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(grid_->column(index.column()).alignment);
        case Qt::DecorationRole: {
            const QIcon icon = grid_->cellIcon(index.row(), index.column());
            return icon.isNull() ? QVariant() : QVariant(icon);
        }
        default:
            return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= grid_->columnCount()) return {};
    if (role == Qt::DisplayRole) return grid_->column(section).title;
    return {};
}

void DBGridModel::columnsChanged() {
    beginResetModel();
    fieldIndex_.clear();
    endResetModel();
}

void DBGridModel::titlesChanged() {
    // With no columns the last section would be -1, which is no valid range.
    if (grid_->columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, grid_->columnCount() - 1);
}

void DBGridModel::rowsReset() {
    beginResetModel();
    fieldIndex_.clear();  // a reopened statement may name its columns differently
    rows_ = heldRows(query_);
    endResetModel();
}

void DBGridModel::rowsAppended() {
    // The view learns of the rows it has not been told of (a reset in between
    // may have counted some already).
    const int held = heldRows(query_);
    if (held <= rows_) return;
    // With 50 rows told and 80 held, rows 50 to 79 are announced as new.
    beginInsertRows(QModelIndex(), rows_, held - 1);
    rows_ = held;
    endInsertRows();
}

QStringList DBGridModel::valuesAt(int row, const QStringList& fields) const {
    QStringList out;
    if (!query_ || row < 0 || row >= rowCount()) return out;
    for (const QString& name : fields) {
        const int field = query_->fieldIndex(name.trimmed());
        // A missing field gives an empty text, so the result keeps the positions of the requested
        // fields.
        out << (field < 0 ? QString() : query_->text(row, field));
    }
    return out;
}

int DBGridModel::findRow(const QStringList& fields, const QStringList& values) const {
    if (!query_ || fields.size() != values.size()) return -1;
    // The names are resolved once before the rows are scanned, and one unknown name ends the
    // search. Two empty lists match the first row, if there is one.
    QList<int> columns;
    for (const QString& name : fields) {
        const int field = query_->fieldIndex(name.trimmed());
        if (field < 0) return -1;
        columns << field;
    }
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        bool same = true;
        for (int i = 0; same && i < columns.size(); ++i) same = query_->text(row, columns[i]) == values[i];
        if (same) return row;
    }
    return -1;
}

int DBGridModel::queryCurrentRow() const { return query_ && query_->isActive() ? query_->currentRow() : -1; }

void DBGridModel::setQueryCurrentRow(int row) {
    if (query_ && query_->isActive()) query_->setCurrentRow(row);
}

bool DBGridModel::queryControlsDisabled() const { return query_ && query_->controlsDisabled(); }

}  // namespace otc::controls

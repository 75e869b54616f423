#pragma once
// Pieces of the data grid: the title bar with per-column sort markers, the
// footer row under the rows, the delegate that applies the row painting hook,
// and the row selection.

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

namespace otc::controls {

class DataGrid;

class GridHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit GridHeader(DataGrid* grid);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    DataGrid* grid_;
};

class GridFooter : public QWidget {
    Q_OBJECT
  public:
    explicit GridFooter(DataGrid* grid);
    int rowHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    DataGrid* grid_;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridDelegate(DataGrid* grid);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    DataGrid* grid_;
};

// The grid's row selection. Qt's own model keeps one range per Ctrl+clicked row
// and searches them all for every click and every painted cell, so selecting
// many rows one by one costs the square of their number. This one keeps a flag
// per row and the order in which rows were selected; the view's clicks, keys
// and Ctrl+A reach it through select(), and the base model stays empty (the
// delegate paints from rowSelected()).
class GridSelection : public QItemSelectionModel {
    Q_OBJECT
  public:
    explicit GridSelection(QAbstractItemModel* model, QObject* parent = nullptr);

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void clear() override;
    void reset() override;

    bool rowSelected(int row) const;
    int selectedCount() const { return count_; }
    // Selected rows in the order they were selected (a row selected again counts from then).
    QList<int> rowsInOrder() const;
    // Drops the whole row selection (the base's clearSelection() sees nothing to clear).
    void clearRows();

  signals:
    void rowsChanged();

  private:
    using Range = std::pair<int, int>;  // first and last row
    static bool inRanges(const std::vector<Range>& ranges, int row);
    bool selectedWith(int row, const std::vector<Range>& current,
                      QItemSelectionModel::SelectionFlags command) const;
    void commitCurrent();

    // Rows fixed by earlier commands, and the selection being extended (a Shift
    // click or a drag replaces it until a command without Current comes).
    std::vector<std::uint8_t> committed_;
    std::vector<Range> current_;
    QItemSelectionModel::SelectionFlags currentCommand_ = QItemSelectionModel::NoUpdate;
    mutable std::vector<int> order_;  // rows as they became selected; stale entries are skipped
    int count_ = 0;
};

}  // namespace otc::controls

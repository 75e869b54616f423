#pragma once
// Pieces of the data grid: the title bar with per-column sort markers, the
// footer row under the rows, and the delegate that applies the row painting hook.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QWidget>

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

}  // namespace otc::controls

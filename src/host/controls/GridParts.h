#pragma once
// Pieces of the data grid: the title bar with per-column sort markers, the
// footer row under the rows, and the delegate that applies the row painting hook.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QWidget>

namespace otc::controls {

class TDBGridEh;

class GridHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit GridHeader(TDBGridEh* grid);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    TDBGridEh* grid_;
};

class GridFooter : public QWidget {
    Q_OBJECT
  public:
    explicit GridFooter(TDBGridEh* grid);
    int rowHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TDBGridEh* grid_;
};

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridDelegate(TDBGridEh* grid);

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    TDBGridEh* grid_;
};

}  // namespace otc::controls

#include "host/controls/GridParts.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "host/controls/DataGrid.h"

namespace otc::controls {

// ---- title bar ----------------------------------------------------------------------
GridHeader::GridHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex < 0 || logicalIndex >= grid_->columnCount()) return;
    const SortMarker marker = grid_->sortMarker(logicalIndex);
    if (marker == SortMarker::None) return;
    // Every column keeps its own marker, so it is drawn here rather than by Qt's single indicator.
    QStyleOptionHeader option;
    option.initFrom(this);
    const int side = std::min(10, rect.height() - 4);
    option.rect = QRect(rect.right() - side - 3, rect.top() + (rect.height() - side) / 2, side, side);
    option.sortIndicator =
        marker == SortMarker::Descending ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
    painter->save();
    style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, painter, this);
    painter->restore();
}

// ---- footer ---------------------------------------------------------------------------
GridFooter::GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

int GridFooter::rowHeight() const { return QFontMetrics(grid_->footerFont()).height() + 6; }

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(grid_->footerFont());
    const QHeaderView* header = grid_->horizontalHeader();
    const int offset = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    for (int logical = 0; logical < grid_->columnCount(); ++logical) {
        if (header->isSectionHidden(logical)) continue;
        const QRect cell(offset + header->sectionViewportPosition(logical), 0, header->sectionSize(logical),
                         height());
        if (cell.right() < 0 || cell.left() > width()) continue;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(cell.topRight(), cell.bottomRight());
        const GridColumn& column = grid_->column(logical);
        if (column.footerText.isEmpty()) continue;
        painter.setPen(palette().color(QPalette::ButtonText));
        // One line, vertically centred, clipped to its cell.
        painter.drawText(cell.adjusted(3, 0, -3, 0),
                         static_cast<int>(column.footerAlignment | Qt::TextSingleLine), column.footerText);
    }
}

// ---- row painting ------------------------------------------------------------------------
GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = option->state & QStyle::State_Selected;
    const RowStyle style = grid_->rowStyle(index.row(), selected);
    option->font = style.font;
    option->fontMetrics = QFontMetrics(style.font);
    if (selected) {
        option->palette.setColor(QPalette::Highlight, style.background);
        option->palette.setColor(QPalette::HighlightedText, style.textColor);
    } else {
        option->palette.setColor(QPalette::Text, style.textColor);
        option->backgroundBrush = style.background;
    }
}

}  // namespace otc::controls

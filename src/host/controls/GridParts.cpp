/*
 * Supplies the grid's title bar, footer, cell delegate and row selection. The three painting parts
 * keep only a pointer to the grid and ask it for markers, texts and row styles on each paint. The
 * selection works in whole rows: a committed flag per row, plus the ranges and command of the
 * gesture in progress laid over them. Its select() is where changes arrive; it updates the count
 * and the selection order by comparing each touched row before and after.
 */
#include "host/controls/GridParts.h"

#include <QPainter>
#include <QStyleOptionHeader>
#include <algorithm>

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
    // The base paints first, so the arrow lies on top of the title.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (logicalIndex < 0 || logicalIndex >= grid_->columnCount()) return;
    const SortMarker marker = grid_->sortMarker(logicalIndex);
    if (marker == SortMarker::None) return;
    // Every column keeps its own marker, so it is drawn here rather than by Qt's single indicator.
    QStyleOptionHeader option;
    option.initFrom(this);
    // The arrow shrinks with low title rows: a height of 24 gives 10 pixels starting 7 below the
    // top, a height of 12 gives 8 starting 2 below.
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
    // Qt fills the background before paintEvent, which itself draws only lines and texts.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

int GridFooter::rowHeight() const { return QFontMetrics(grid_->footerFont()).height() + 6; }

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(grid_->footerFont());
    const QHeaderView* header = grid_->horizontalHeader();
    // Section positions count from the header's viewport, while the footer also spans the row
    // header, so its width is added when shown.
    const int offset = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    for (int logical = 0; logical < grid_->columnCount(); ++logical) {
        if (header->isSectionHidden(logical)) continue;
        // Position and size come from the live header, so footer cells follow scrolling, moved
        // columns and changed widths at the next repaint.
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

// The base call fills the option from the model and must come first, as the row style then
// overrides it. Only the row is asked about, so the cells of a row share one look.
void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const bool selected = grid_->isRowSelected(index.row());
    option->state.setFlag(QStyle::State_Selected, selected);
    const RowStyle style = grid_->rowStyle(index.row(), selected);
    option->font = style.font;
    // Replaced along with the font, since text is measured and elided with these metrics.
    option->fontMetrics = QFontMetrics(style.font);
    // Styles draw selected items with the highlight colours and others with the text colour and
    // background brush, so the row style goes to whichever pair will be used.
    if (selected) {
        option->palette.setColor(QPalette::Highlight, style.background);
        option->palette.setColor(QPalette::HighlightedText, style.textColor);
    } else {
        option->palette.setColor(QPalette::Text, style.textColor);
        option->backgroundBrush = style.background;
    }
}

// ---- row selection --------------------------------------------------------------------------
GridSelection::GridSelection(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent) {}

// Both ends of a range count as inside.
bool GridSelection::inRanges(const std::vector<Range>& ranges, int row) {
    for (const Range& r : ranges)
        if (row >= r.first && row <= r.second) return true;
    return false;
}

// Tells whether a row is selected if the given ranges and command lay over the committed flags.
// Toggle inverts the committed flag, not what is shown, so a growing drag does not flip rows back
// and forth: with row 4 committed, toggling 3 to 5 shows 3 and 5, and shrinking to 3 brings 4
// back.
bool GridSelection::selectedWith(int row, const std::vector<Range>& current,
                                 QItemSelectionModel::SelectionFlags command) const {
    const bool fixed = row >= 0 && size_t(row) < committed_.size() && committed_[size_t(row)];
    if (!inRanges(current, row)) return fixed;
    if (command & Toggle) return !fixed;
    if (command & Deselect) return false;
    return (command & Select) ? true : fixed;
}

bool GridSelection::rowSelected(int row) const { return selectedWith(row, current_, currentCommand_); }

// Writes the gesture's result into the flags. The ranges are cleared only afterwards, because
// selectedWith() still reads them.
void GridSelection::commitCurrent() {
    for (const Range& r : current_)
        for (int row = r.first; row <= r.second; ++row)
            committed_[size_t(row)] = selectedWith(row, current_, currentCommand_) ? 1 : 0;
    current_.clear();
    currentCommand_ = NoUpdate;
}

void GridSelection::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    // An invalid index becomes an empty selection, so a Clear command still takes effect.
    select(index.isValid() ? QItemSelection(index, index) : QItemSelection(), command);
}

// The base class's select() is not called, so its own ranges are not filled here; rowSelected()
// and rowsInOrder() give the answer.
void GridSelection::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
    if (command == NoUpdate) return;
    const int rows = model() ? model()->rowCount() : 0;
    committed_.resize(size_t(rows), 0);
    std::vector<Range> ranges;
    for (const QItemSelectionRange& r : selection) {
        // Columns are ignored, so one cell stands for its row. Ranges are cut to the existing
        // rows, and an empty model leaves none.
        const int top = std::max(0, r.top()), bottom = std::min(rows - 1, r.bottom());
        if (top <= bottom) ranges.emplace_back(top, bottom);
    }
    // Clearing comes before the comparison below, so with Clear and Select together every row in
    // the new ranges counts as newly selected and gets a fresh place in the order.
    if (command & Clear) {
        std::fill(committed_.begin(), committed_.end(), 0);
        current_.clear();
        currentCommand_ = NoUpdate;
        order_.clear();
        count_ = 0;
    }
    // Without Current a new gesture begins and the old one becomes permanent. With Current the new
    // ranges replace the old ones, as in a drag.
    if (!(command & Current)) commitCurrent();
    if (command & (Toggle | Select | Deselect)) {
        // Only rows of the old or the new extension change; count them and note
        // the ones that became selected, in row order within the command.
        std::vector<Range> touched = current_;
        touched.insert(touched.end(), ranges.begin(), ranges.end());
        // Sorting lets done skip overlaps, so no row is counted twice. When a drag over 2 to 5
        // shrinks to 2 to 3, the first range covers 2 and 3, the second only 4 and 5, and the
        // count drops by two.
        std::sort(touched.begin(), touched.end());
        int done = -1;  // rows up to here were looked at
        for (const Range& r : touched) {
            for (int row = std::max(r.first, done + 1); row <= r.second; ++row) {
                const bool before = selectedWith(row, current_, currentCommand_);
                const bool after = selectedWith(row, ranges, command);
                if (before == after) continue;
                count_ += after ? 1 : -1;
                if (after) order_.push_back(row);
            }
            done = std::max(done, r.second);
        }
        current_ = std::move(ranges);
        currentCommand_ = command;
    }
    emit rowsChanged();
}

void GridSelection::clearRows() { select(QItemSelection(), Clear); }

void GridSelection::clear() {
    clearRows();
    QItemSelectionModel::clear();
}

// Flags, ranges, order and count go together, as they describe the same rows; the next select()
// sizes the flags again.
void GridSelection::reset() {
    const QSignalBlocker quiet(this);  // the rows are gone; the grid reads the new ones
    committed_.clear();
    current_.clear();
    currentCommand_ = NoUpdate;
    order_.clear();
    count_ = 0;
    QItemSelectionModel::reset();
}

QList<int> GridSelection::rowsInOrder() const {
    // The last time a row became selected is its place; entries of rows since
    // deselected, or selected again later, are skipped (and dropped).
    std::vector<std::uint8_t> seen(committed_.size(), 0);
    std::vector<int> kept;
    kept.reserve(size_t(count_));
    // Read from the back, the first hit of a row is its latest selection: 3, 7, 3 gives 7, 3 after
    // the reversal.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        const int row = *it;
        if (row < 0 || size_t(row) >= seen.size() || seen[size_t(row)] || !rowSelected(row)) continue;
        seen[size_t(row)] = 1;
        kept.push_back(row);
    }
    std::reverse(kept.begin(), kept.end());
    // Storing the shortened list keeps it from growing with repeated toggling.
    order_ = kept;
    return QList<int>(kept.begin(), kept.end());
}

}  // namespace otc::controls

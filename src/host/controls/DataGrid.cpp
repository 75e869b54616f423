/*
 * Shows a query as a grid with a movable header, an optional footer and row selection of its own.
 * The descriptions in columns_ are the lasting state of the columns; header and footer are brought
 * in line with them, and the user's resizing is written back. The current row is kept equal in
 * grid and query in both directions, with syncing_ marking a move under way so that it does not
 * echo. When the query closes, the current row is noted, and the next opening tries to return to
 * it. Saving first completes the rows and then picks the format by the file's suffix.
 */
#include "host/controls/DataGrid.h"

#include <QEvent>
#include <QFileInfo>
#include <QScrollBar>
#include <algorithm>
#include <atomic>

#include "host/controls/DBGridModel.h"
#include "host/controls/GridMenu.h"
#include "host/controls/GridParts.h"
#include "host/core/HostFunctions.h"
#include "host/core/Prompter.h"
#include "host/db/TKWQuery.h"

namespace otc::controls {

namespace {
// Shared by all grids of the process, so each new grid gets the next number, starting at 1.
std::atomic<quint64> nextGridSerial{1};
}

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent),
      model_(new DBGridModel(this)),
      header_(new GridHeader(this)),
      footer_(new GridFooter(this)),
      serial_(nextGridSerial++) {
    setHorizontalHeader(header_);
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setMultiSelect(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setVisible(false);
    // A copy taken once: a later change of the grid's own font does not reach the footer font.
    footerFont_ = font();
    footer_->hide();
    installGridMenu(this);
    // Every section reports its clicks, but only columns marked as title buttons pass them on.
    connect(header_, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical >= 0 && logical < columns_.size() && columns_[logical].titleButton)
            emit titleClick(logical);
    });
    // The grid uses the width it has: the last shown column (or the one the page names) takes
    // what the others leave.
    header_->setStretchLastSection(true);
    connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // Hiding a section reports it as resized to 0; the column keeps its width for when it is shown again.
        // The stretching column keeps its designed width too: its shown width follows the window.
        if (logical >= 0 && logical < columns_.size() && !header_->isSectionHidden(logical) && size > 0 &&
            !isStretching(logical))
            columns_[logical].width = size;
        footer_->update();
    });
    connect(header_, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    // setModel() has given the view a selection model of its own, and setSelectionModel() does not
    // delete the one it replaces. It is remembered here and deleted only after the grid's own
    // model has taken its place.
    QItemSelectionModel* standard = selectionModel();
    selection_ = new GridSelection(model_, this);
    setSelectionModel(selection_);
    delete standard;
    // The base selection model stays empty, so the view would not repaint for a changed row
    // selection by itself.
    connect(selection_, &GridSelection::rowsChanged, this, [this] {
        viewport()->update();
        emit rowSelectionChanged();
    });
}

DataGrid::~DataGrid() = default;

// ---- data -------------------------------------------------------------------------------
void DataGrid::setDataSource(otc::db::TKWQuery* query) {
    if (otc::db::TKWQuery* old = model_->query()) old->disconnect(this);
    model_->setQuery(query);
    if (query) {
        connect(query, &otc::db::TKWQuery::aboutToClose, this, &DataGrid::onQueryClosing);
        connect(query, &otc::db::TKWQuery::opened, this, &DataGrid::onQueryOpened);
        connect(query, &otc::db::TKWQuery::closed, this, [this] { model_->rowsReset(); });
        connect(query, &otc::db::TKWQuery::reordered, this, &DataGrid::onQueryReordered);
        connect(query, &otc::db::TKWQuery::rowsAppended, model_, &DBGridModel::rowsAppended);
        connect(query, &otc::db::TKWQuery::currentRowChanged, this, &DataGrid::onQueryCurrentRowChanged);
        connect(query, &otc::db::TKWQuery::controlsStateChanged, this, &DataGrid::onControlsChanged);
    }
    // Called for nullptr as well: the reset then empties the grid. A query that is already open is
    // shown at once, without waiting for its next signal.
    onQueryOpened();
}

otc::db::TKWQuery* DataGrid::dataSource() const { return model_->query(); }

int DataGrid::rowCount() const { return model_->rowCount(); }

void DataGrid::completeRows() const {
    if (otc::db::TKWQuery* query = model_->query()) query->fetchAll();
}

QString DataGrid::cellText(int row, int column) const { return model_->cellText(row, column); }

// ---- columns ---------------------------------------------------------------------------------
int DataGrid::addColumn(const QString& fieldName, const QString& title, int width, Qt::Alignment alignment,
                        bool visible) {
    QList<GridColumn> all = columns_;
    GridColumn column;
    column.fieldName = fieldName;
    column.title = title;
    column.width = width;
    column.alignment = alignment;
    column.visible = visible;
    all << column;
    // The shown order is read before setColumns() resets the model and is put back afterwards with
    // the new column at the right end. A shown order of 2, 0, 1 becomes 2, 0, 1, 3.
    const QList<int> order = visualOrder();
    setColumns(all);
    QList<int> keep = order;
    keep << static_cast<int>(all.size()) - 1;
    setVisualOrder(keep);
    return static_cast<int>(all.size()) - 1;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    columns_ = columns;
    // The reset comes first, because the header must have the new number of sections before widths
    // and visibility are set on them.
    model_->columnsChanged();
    applyColumns();
}

void DataGrid::applyColumns() {
    // Without the blocker each resize would run the sectionResized handler, which writes widths
    // back into columns_. The repaints that the signals would have caused are asked for below.
    const QSignalBlocker block(header_);
    for (int i = 0; i < columns_.size(); ++i) {
        header_->resizeSection(i, columns_[i].width);
        header_->setSectionHidden(i, !columns_[i].visible);
    }
    header_->viewport()->update();
    footer_->update();
}

bool DataGrid::isStretching(int column) const {
    if (column < 0 || column >= columns_.size()) return false;
    if (header_->sectionResizeMode(column) == QHeaderView::Stretch) return true;
    if (!header_->stretchLastSection()) return false;
    // Otherwise the rightmost shown section stretches. With columns standing as 0, 2, 1 and column
    // 1 hidden, that is column 2.
    for (int visual = header_->count() - 1; visual >= 0; --visual) {
        const int logical = header_->logicalIndex(visual);
        if (!header_->isSectionHidden(logical)) return logical == column;
    }
    return false;
}

void DataGrid::setStretchColumn(const QString& fieldName) {
    // An unknown field gives -1: then no section is set to stretch and the last shown column takes
    // the free width again.
    const int column = columnByField(fieldName);
    for (int i = 0; i < columns_.size(); ++i)
        header_->setSectionResizeMode(i, i == column ? QHeaderView::Stretch : QHeaderView::Interactive);
    header_->setStretchLastSection(column < 0);
}

int DataGrid::columnCount() const { return static_cast<int>(columns_.size()); }

const GridColumn& DataGrid::column(int index) const {
    // An index out of range yields this empty column, so the getters built on column() need no
    // range check of their own.
    static const GridColumn none;
    return index >= 0 && index < columns_.size() ? columns_[index] : none;
}

int DataGrid::columnByField(const QString& fieldName) const {
    // Field names are compared without regard to case, and the first of several equal names wins.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DataGrid::setColumnTitle(int column, const QString& title) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].title = title;
    model_->titlesChanged();
}

void DataGrid::setColumnVisible(int column, bool visible) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].visible = visible;
    header_->setSectionHidden(column, !visible);
    footer_->update();
}

bool DataGrid::isColumnVisible(int column) const { return this->column(column).visible; }

void DataGrid::setColumnWidth(int column, int width) {
    if (column < 0 || column >= columns_.size()) return;
    // Stored here directly, because the sectionResized handler does not record a width for a
    // hidden or stretching column.
    columns_[column].width = width;
    header_->resizeSection(column, width);
}

// The designed width, which for a stretching column differs from the width on the screen.
int DataGrid::columnWidth(int column) const { return this->column(column).width; }

void DataGrid::setColumnAlignment(int column, Qt::Alignment alignment) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].alignment = alignment;
    viewport()->update();
}

void DataGrid::setColumnTitleButton(int column, bool on) {
    if (column >= 0 && column < columns_.size()) columns_[column].titleButton = on;
}

QList<int> DataGrid::visualOrder() const {
    QList<int> order;
    for (int visual = 0; visual < header_->count(); ++visual) order << header_->logicalIndex(visual);
    return order;
}

// Moves the listed columns to the left end in the given order; the others follow in the order they
// had. From 0, 1, 2, 3 the list 3, 1 gives 3, 1, 0, 2. A number that is no section is skipped and
// takes up no place.
void DataGrid::setVisualOrder(const QList<int>& logicalColumns) {
    int target = 0;
    for (int logical : logicalColumns) {
        if (logical < 0 || logical >= header_->count()) continue;
        const int from = header_->visualIndex(logical);
        if (from != target) header_->moveSection(from, target);
        ++target;
    }
    footer_->update();
}

QList<int> DataGrid::visibleColumns() const {
    QList<int> out;
    for (int logical : visualOrder())
        if (column(logical).visible) out << logical;
    return out;
}

SortMarker DataGrid::sortMarker(int column) const { return this->column(column).sortMarker; }

void DataGrid::setSortMarker(int column, SortMarker marker) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].sortMarker = marker;
    header_->viewport()->update();
}

void DataGrid::clearSortMarkers() {
    for (GridColumn& c : columns_) c.sortMarker = SortMarker::None;
    header_->viewport()->update();
}

// ---- footer ---------------------------------------------------------------------------------------
void DataGrid::setFooterRowCount(int rows) {
    // There is at most one footer row, so a larger number counts as 1 and a negative one as 0.
    footerRows_ = std::clamp(rows, 0, 1);
    footer_->setVisible(footerRows_ > 0);
    // Reserves or gives back the strip below the rows that the footer covers.
    updateGeometries();
}

void DataGrid::setFooterText(int column, const QString& text, Qt::Alignment alignment) {
    if (column < 0 || column >= columns_.size()) return;
    columns_[column].footerText = text;
    columns_[column].footerAlignment = alignment;
    footer_->update();
}

QString DataGrid::footerText(int column) const { return this->column(column).footerText; }

void DataGrid::clearFooter() {
    // Only the texts go; the footer row and the alignments stay.
    for (GridColumn& c : columns_) c.footerText.clear();
    footer_->update();
}

void DataGrid::updateGeometries() {
    // The base class sets the viewport margins for its headers, so the footer's share of the
    // bottom margin has to be added after it, with the other sides taken over as they stand.
    QTableView::updateGeometries();
    const int footerHeight = footerRows_ > 0 ? footer_->rowHeight() : 0;
    const QMargins m = viewportMargins();
    if (m.bottom() != footerHeight) setViewportMargins(m.left(), m.top(), m.right(), footerHeight);
    if (footerHeight > 0) {
        const QRect vp = viewport()->geometry();
        // The footer also spans the left margin beside the rows. QRect::bottom() is the last line
        // inside the rectangle, hence the + 1: a viewport from 20 with height 100 ends at 119 and
        // the footer starts at 120.
        footer_->setGeometry(vp.left() - m.left(), vp.bottom() + 1, vp.width() + m.left(), footerHeight);
        footer_->raise();
    }
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The footer's cells stand under their columns, so only sideways scrolling moves them.
    if (dx != 0) footer_->update();
}

// ---- painting ------------------------------------------------------------------------------------------
void DataGrid::setRowPainter(RowPainter painter) {
    rowPainter_ = std::move(painter);
    viewport()->update();
}

RowStyle DataGrid::rowStyle(int row, bool selected) const {
    RowStyle style;
    style.selected = selected;
    style.font = font();
    style.textColor = palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
    style.background = palette().color(selected ? QPalette::Highlight : QPalette::Base);
    // The painter runs last and can override the palette's colours and the font. It is called only
    // for rows that exist.
    if (rowPainter_ && row >= 0 && row < rowCount()) rowPainter_(row, style);
    return style;
}

int DataGrid::rowHeight() const { return verticalHeader()->defaultSectionSize(); }

// The lower bound is the minimum section size set in the constructor.
void DataGrid::setRowHeight(int height) { verticalHeader()->setDefaultSectionSize(std::max(8, height)); }

void DataGrid::setTitleFont(const QFont& font) {
    header_->setFont(font);
    // Another font can change the header's height, and with it the place of the rows and the
    // footer.
    updateGeometries();
}

QFont DataGrid::titleFont() const { return header_->font(); }

void DataGrid::setFooterFont(const QFont& font) {
    footerFont_ = font;
    updateGeometries();
    footer_->update();
}

QFont DataGrid::footerFont() const { return footerFont_; }

// ---- selection -----------------------------------------------------------------------------------------
void DataGrid::setMultiSelect(bool on) {
    multiSelect_ = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DataGrid::selectRow(int row, bool select) {
    if (row < 0 || row >= rowCount()) return;
    // The selection mode limits only what the user does in the view. A selection made in code has
    // to drop the earlier rows itself to keep a single one.
    if (select && !multiSelect_) selection_->clearRows();
    const QModelIndex index = model_->index(row, 0);
    selection_->select(index, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                  QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags DataGrid::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    // Commands without Toggle, such as a plain click, stay as the view decided them.
    if (!event || !(command & QItemSelectionModel::Toggle)) return command;
    // A Ctrl+click selects or unselects its row, and a Ctrl+drag goes on doing the
    // same; the view would decide it from the base selection model, which the grid
    // keeps empty (GridSelection), so it is decided here from the grid's rows.
    if (event->type() == QEvent::MouseButtonPress)
        ctrlDragCommand_ =
            isRowSelected(index.row()) ? QItemSelectionModel::Deselect : QItemSelectionModel::Select;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
        // Toggle gives way to the command fixed at the press. A drag that starts on a selected row
        // thus unselects the rows it crosses, instead of flipping each by its own state.
        command &= ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Toggle);
        command |= ctrlDragCommand_;
    }
    return command;
}

void DataGrid::clearRowSelection() { selection_->clearRows(); }

QList<int> DataGrid::selectedRows() const { return selection_->rowsInOrder(); }

int DataGrid::selectedRowCount() const { return selection_->selectedCount(); }

bool DataGrid::isRowSelected(int row) const { return selection_->rowSelected(row); }

// Without a current row this passes -1, which selectRow() ignores.
void DataGrid::selectCurrentRow() { selectRow(currentRow(), true); }

int DataGrid::currentRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void DataGrid::setCurrentRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    // The current column is kept. Without one, the leftmost section is taken, and std::max turns
    // the -1 of an empty header into 0.
    const int column =
        std::max(0, currentIndex().isValid() ? currentIndex().column() : header_->logicalIndex(0));
    // NoUpdate moves the current cell and leaves the selected rows as they are.
    selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // A move within the same row is no change of record: the query is left alone and nothing is
    // emitted.
    if (current.row() == previous.row()) return;
    const int row = current.isValid() ? current.row() : -1;
    // The query answers a move with its own currentRowChanged signal. While syncing_ is set,
    // onQueryCurrentRowChanged() ignores it, so the two do not call each other in turn.
    if (!syncing_ && row >= 0 && model_->queryCurrentRow() != row) {
        syncing_ = true;
        model_->setQueryCurrentRow(row);
        syncing_ = false;
    }
    emit currentRowChanged(row);
}

void DataGrid::onQueryCurrentRowChanged(int row) {
    // Moves made while the controls are disabled are dropped here; onControlsChanged() catches up
    // with the last one when they are enabled again.
    if (syncing_ || model_->queryControlsDisabled()) return;
    syncing_ = true;
    if (row >= 0 && row < rowCount()) {
        setCurrentRow(row);
        scrollTo(model_->index(row, std::max(0, currentIndex().column())));
    }
    syncing_ = false;
}

void DataGrid::onControlsChanged(bool disabled) {
    // While the query's controls are disabled the grid neither follows nor repaints.
    setUpdatesEnabled(!disabled);
    if (!disabled) onQueryCurrentRowChanged(model_->queryCurrentRow());
}

// ---- keeping the current row across a reopen ---------------------------------------------------------
void DataGrid::onQueryClosing() {
    // The query must still be active here, because valuesAt() returns nothing for a closed one.
    // Without key fields only the row number is kept.
    keptRow_ = currentRow();
    keptValues_.clear();
    if (keptRow_ >= 0 && !keepKeyFields_.isEmpty())
        keptValues_ = model_->valuesAt(keptRow_, keepKeyFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts));
}

void DataGrid::onQueryOpened() {
    // Must come first: rowCount() and setCurrentRow() below rely on the row count that this
    // refreshes.
    model_->rowsReset();
    if (rowCount() == 0) return;
    int row = model_->queryCurrentRow();
    // A page that moved the query itself after opening wins; otherwise go back to the kept row.
    if (keptRow_ >= 0 && row <= 0) {
        // With key values the record is searched, and if it is gone the query's own row stands.
        // Without them the old position is used, cut to the last row: kept row 9 in a list of now
        // 5 rows becomes row 4.
        int found = -1;
        if (!keptValues_.isEmpty())
            found = model_->findRow(keepKeyFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts), keptValues_);
        else
            found = std::min(keptRow_, rowCount() - 1);
        if (found >= 0) row = found;
    }
    // Used up, so that the next opening does not jump back to an outdated row.
    keptRow_ = -1;
    keptValues_.clear();
    if (row < 0) row = 0;
    setCurrentRow(row);
    // Setting the current row usually moves the query through currentChanged(). This covers the
    // cases where it did not, such as while syncing_ is set.
    if (model_->queryCurrentRow() != row) model_->setQueryCurrentRow(row);
    scrollTo(model_->index(row, std::max(0, currentIndex().column())));
}

void DataGrid::onQueryReordered() {
    // Rows moved: what was selected is dropped, as after a reopen; the current
    // record stays current where it now stands.
    model_->rowsReset();
    const int row = model_->queryCurrentRow();
    if (row < 0) return;
    // The query already stands on this row, so the grid only follows and must not write the move
    // back.
    syncing_ = true;
    setCurrentRow(row);
    syncing_ = false;
    scrollTo(model_->index(row, std::max(0, currentIndex().column())));
}

// ---- save to file ---------------------------------------------------------------------------------------
bool DataGrid::saveToFile() {
    otc::host::Prompt prompt;
    prompt.kind = otc::host::PromptKind::SaveFile;
    prompt.caption = QStringLiteral("保存");
    prompt.text = QStringLiteral("Excel 文件 (*.xlsx);;CSV 文件 (*.csv)");
    const otc::host::PromptAnswer answer = otc::host::prompter().ask(prompt, this);
    // A cancelled prompt or a blank name ends quietly; the warning below is for a save that
    // failed.
    if (!answer.accepted || answer.text.trimmed().isEmpty()) return false;
    QString path = answer.text.trimmed();
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Another suffix is kept and .xlsx is added to it, so "list.txt" becomes "list.txt.xlsx".
    if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv")) path += QStringLiteral(".xlsx");
    if (saveToFile(path)) return true;
    AppMsgWarn(QStringLiteral("文件保存失败：") + path);
    return false;
}

bool DataGrid::saveToFile(const QString& path) const {
    // A list read in slices may hold only its first rows so far, and the export is meant to cover
    // the whole list.
    completeRows();
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return exportCsv(path);
    return exportXlsx(path);
}

}  // namespace otc::controls

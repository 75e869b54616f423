/*
 * Builds a list screen around one query and one grid: the statement is put together from text
 * pieces, read by the query and painted by the grid. Condition text, ticked boxes and title sort
 * only change stored state; listStatement() reads that state afresh, so a change reaches the grid
 * through reload() or, for some sorts, by reordering the rows already held. Long lists arrive in
 * slices after reopen() returns, and the query's signals drive the progress line. Screens set the
 * base statement, status column and boxes first, restore the stored ticks, then reload.
 */
#include "module/frame/ListPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include "host/controls/DataGrid.h"
#include "host/controls/GridPrinter.h"
#include "host/controls/TPanel.h"
#include "host/core/HostFunctions.h"
#include "host/db/TKWQuery.h"
#include "module/data/SqlGateway.h"
#include "module/frame/Settings.h"

namespace otc::frame {

// One record per tick box. The records belong to boxes_ and are freed by the destructor, while the
// widget belongs to its Qt parent pnlBoxes_. The order in boxes_ is the order of the status codes
// in the statement and decides which box colours a row.
struct ListPage::Box {
    QCheckBox* widget = nullptr;
    StatusBox setup;
    QColor colour;  // current font colour (invalid: window text)
};

namespace {

// One viewer shared by all list pages, created at first use, so installing it does not depend on
// static initialisation order. It starts empty and must be tested before it is called.
ListPage::SqlViewer& sqlViewer() {
    static ListPage::SqlViewer viewer;
    return viewer;
}

ListPage::ConditionTranslator& conditionTranslator() {
    static ListPage::ConditionTranslator translator;
    return translator;
}

}  // namespace

void ListPage::setSqlViewer(SqlViewer viewer) { sqlViewer() = std::move(viewer); }

void ListPage::setConditionTranslator(ConditionTranslator translator) {
    conditionTranslator() = std::move(translator);
}

ListPage::ListPage(QWidget* parent) : TKWForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    column_ = new QWidget(this);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(0);
    layout->addWidget(column_);

    pnlTool_ = new otc::controls::TPanel(column_, otc::controls::TPanel::alTop);
    pnlTool_->setObjectName(QStringLiteral("pnlTool"));
    columnLayout_->addWidget(pnlTool_);

    listArea_ = new QWidget(column_);
    auto* listLayout = new QVBoxLayout(listArea_);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    columnLayout_->addWidget(listArea_, 1);

    // The name is taken once, here; the query is a child of the page and keeps it across reloads.
    query_ = new otc::db::TKWQuery(kwGetDbName(), this);
    grid_ = new otc::controls::DataGrid(listArea_);
    grid_->setDataSource(query_);
    // The log texts are read when the signal arrives, so setExportLog may be called at any time
    // after construction. With the text "导出" and 120 rows the entry reads "导出120条。".
    connect(grid_, &otc::controls::DataGrid::savedToFile, this, [this] {
        if (exportLogTitle_.isEmpty()) return;
        WriteOperateLog(9, exportLogTitle_,
                        exportLogText_ + QString::number(grid_->rowCount()) + QStringLiteral("条。"),
                        QStringLiteral("1"), 0, 0, 1);
    });
    // Runs for a row as it is painted, so a changed box colour needs only a repaint. A row with a
    // red status shows red text normally and white text on red when selected.
    grid_->setRowPainter([this](int row, otc::controls::RowStyle& style) {
        const QColor text = grid_->palette().color(QPalette::Text);
        const QColor colour = rowColour(row);
        if (style.selected) {
            // A row of the window-text colour is marked in the highlight colour.
            style.background = colour == text ? grid_->palette().color(QPalette::Highlight) : colour;
            style.textColor = Qt::white;
        } else if (colour != text) {
            style.textColor = colour;
        }
    });
    connect(grid_, &otc::controls::DataGrid::titleClick, this, &ListPage::titleClicked);
    listLayout->addWidget(grid_, 1);

    // A long list is shown with its first rows and fills in from the event loop.
    query_->setStreamed(true);
    pnlProgress_ = new QWidget(listArea_);
    pnlProgress_->setObjectName(QStringLiteral("pnlProgress"));
    auto* progressLayout = new QHBoxLayout(pnlProgress_);
    progressLayout->setContentsMargins(6, 1, 6, 1);
    lblProgress_ = new QLabel(pnlProgress_);
    lblProgress_->setObjectName(QStringLiteral("lblProgress"));
    barProgress_ = new QProgressBar(pnlProgress_);
    barProgress_->setRange(0, 0);  // the length of the list is known only at its end
    barProgress_->setMaximumSize(160, 12);
    barProgress_->setTextVisible(false);
    progressLayout->addWidget(lblProgress_);
    progressLayout->addWidget(barProgress_);
    progressLayout->addStretch(1);
    pnlProgress_->hide();
    listLayout->addWidget(pnlProgress_);
    // Both signals lead to the same slot because it asks the query for its state instead of
    // relying on which signal came.
    connect(query_, &otc::db::TKWQuery::rowsAppended, this, &ListPage::showProgress);
    connect(query_, &otc::db::TKWQuery::opened, this, &ListPage::showProgress);
    connect(query_, &otc::db::TKWQuery::closed, pnlProgress_, &QWidget::hide);
    connect(query_, &otc::db::TKWQuery::fetchEnded, this, &ListPage::fetchEnded);

    pnlBoxes_ = new QWidget(listArea_);
    pnlBoxes_->setObjectName(QStringLiteral("pnlStatus"));
    boxLayout_ = new QHBoxLayout(pnlBoxes_);
    boxLayout_->setContentsMargins(6, 2, 6, 2);
    // This stretch stays the last item and keeps the boxes to the left; addStatusBox counts on it
    // being there.
    boxLayout_->addStretch(1);
    pnlBoxes_->hide();  // shown with the first box
    listLayout->addWidget(pnlBoxes_);
}

// The ticks are stored here, before the base class destructors delete the child widgets, because
// the values are read from the check boxes themselves. Deleting the records afterwards leaves the
// widgets to Qt.
ListPage::~ListPage() {
    if (storing_ == BoxStoring::OnDestroy) storeStatusBoxes();
    qDeleteAll(boxes_);
}

// Moves the whole column, tool panel included, into a splitter that takes its place in the page's
// layout. Index 1 is the column, so extra width goes to the list and the side widget keeps its
// size.
QSplitter* ListPage::placeBeside(QWidget* side) {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    layout()->removeWidget(column_);
    splitter->addWidget(side);
    splitter->addWidget(column_);
    splitter->setStretchFactor(1, 1);
    layout()->addWidget(splitter);
    return splitter;
}

// Later calls return the same panel. On first use the list area, with its progress line and boxes,
// moves into the upper half of a splitter. The splitter is appended to the column, so widgets
// added below the list before this call end up above it.
QWidget* ListPage::detailPanel() {
    if (pnlDetail_) return pnlDetail_;
    detailSplitter_ = new QSplitter(Qt::Vertical, column_);
    columnLayout_->removeWidget(listArea_);
    detailSplitter_->addWidget(listArea_);
    pnlDetail_ = new QWidget(detailSplitter_);
    pnlDetail_->setObjectName(QStringLiteral("pnlDetail"));
    detailSplitter_->addWidget(pnlDetail_);
    detailSplitter_->setStretchFactor(0, 1);
    columnLayout_->addWidget(detailSplitter_, 1);
    return pnlDetail_;
}

// isHidden tests the panel's own flag, not whether it is on screen, so the panel can count as
// shown while the page itself is not yet visible.
bool ListPage::detailShown() const { return pnlDetail_ && !pnlDetail_->isHidden(); }

// ---- the statement ----------------------------------------------------------------------------

QString ListPage::conditionSql() const {
    // The translation is pasted straight behind the base statement, so it must bring its own
    // leading space and "and".
    if (conditionText_.isEmpty() || !conditionTranslator()) return QString();
    return conditionTranslator()(conditionText_);
}

// Filters by the ticked codes unless the condition text already contains the status field, in any
// case. The bare field name is searched, so "a.c_status" in the condition counts as well. With
// codes 1 and 3 ticked the result has the form " and c_status in ('1','3')".
QString ListPage::statusCondition() const {
    if (!hasCodedBoxes()) return QString();
    if (!conditionText_.isEmpty() && conditionText_.contains(statusField_, Qt::CaseInsensitive))
        return QString();
    const QStringList codes = tickedCodes();
    // An empty "in ()" is not valid SQL, and leaving the filter out would show every status; a
    // condition that is never true gives the empty list that no ticks stand for.
    if (codes.isEmpty()) return QStringLiteral(" and 1=2 ");
    QStringList list;
    for (const QString& code : codes) list << otc::data::sqlLiteral(code);
    return QStringLiteral(" and ") + statusColumn_ + QStringLiteral(" in (") + list.join(u',') + u')';
}

// A title sort replaces the default order entirely. Both texts are held without the "order by"
// keywords.
QString ListPage::orderClause() const {
    if (!sortText_.isEmpty()) return QStringLiteral(" order by ") + sortText_;
    if (!defaultOrder_.isEmpty()) return QStringLiteral(" order by ") + defaultOrder_;
    return QString();
}

// The pieces are joined without separators, and the status piece starts with " and ". A page with
// coded boxes therefore needs a base statement that already ends inside a WHERE clause, such as
// "... where 1=1".
QString ListPage::listStatement() const {
    return baseStatement_ + conditionSql() + statusCondition() + orderClause();
}

// This is the text held by the query, which can differ from listStatement() once a condition or
// box has changed without a reload.
QString ListPage::currentSql() const { return query_->sql(); }

// ---- reading ----------------------------------------------------------------------------------

bool ListPage::reload() { return reopen(listStatement(), listTag_); }

bool ListPage::reopen(const QString& sql, const QString& tag) {
    grid_->clearRowSelection();
    // Painting stays off while the rows are exchanged and the current row is marked, and must be
    // switched on again on every path, failed reads included. The signals follow after that, so
    // listeners work on a page that paints.
    setUpdatesEnabled(false);
    const bool ok = otc::data::ReopenList(*query_, sql, tag, keyFields_);
    if (query_->isActive() && !query_->isEmpty()) grid_->selectCurrentRow();
    setUpdatesEnabled(true);
    emit listReloaded(ok);
    // When rows are still on their way the signal comes from fetchEnded instead.
    if (query_->isComplete()) emit listComplete();
    return ok;
}

bool ListPage::listFetching() const { return query_->isFetching(); }

bool ListPage::completeList() {
    // With nothing arriving the answer tells whether the held rows are the whole list, so it is
    // false after a read that broke off.
    if (!query_->isFetching()) return query_->isComplete();
    return query_->fetchAll();  // fetchEnded reports and signals
}

void ListPage::showProgress() {
    if (!query_->isFetching()) {
        // After a failed fetch the line stays, since it carries the message that the list is not
        // whole.
        if (query_->fetchError().isEmpty()) pnlProgress_->hide();
        return;
    }
    lblProgress_->setText(QStringLiteral("正在读取列表，已读取 %1 条…").arg(query_->recordCount()));
    // The bar may still be hidden from an earlier read that failed.
    barProgress_->show();
    pnlProgress_->show();
}

void ListPage::fetchEnded() {
    if (query_->isComplete()) {
        pnlProgress_->hide();
        emit listComplete();
        return;
    }
    // The rows read stay; the line says the list is not whole until the next read.
    lblProgress_->setText(QStringLiteral("列表读取出错，只显示已读取的 %1 条").arg(query_->recordCount()));
    barProgress_->hide();
    pnlProgress_->show();
    AppMsgStop(query_->fetchError());
}

// ---- status boxes -----------------------------------------------------------------------------

void ListPage::setPreferenceSection(const QString& section, BoxStoring storing) {
    // Set the section before restoring boxes or letting the user click them, since both loading
    // and storing look it up at that moment.
    section_ = section;
    storing_ = storing;
}

// A hidden box still counts: if it is ticked, its code goes into the statement like that of a
// visible one.
QCheckBox* ListPage::addStatusBox(const StatusBox& setup) {
    auto* box = new QCheckBox(setup.caption, pnlBoxes_);
    box->setObjectName(setup.name);
    box->setChecked(setup.ticked);
    // The mark sits on the widget because the settings helpers are handed the check box alone, not
    // its record.
    if (setup.alwaysTicked) box->setProperty(settings::kAlwaysTickedProperty, true);
    // Inserts before the closing stretch: with two boxes present the layout holds three items, and
    // the new box goes to index 2.
    boxLayout_->insertWidget(boxLayout_->count() - 1, box);
    if (setup.hidden) box->hide();
    pnlBoxes_->show();
    auto* entry = new Box{box, setup, QColor()};
    // The record must be in the list before setBoxColour runs, which finds the box by searching
    // boxes_.
    boxes_ << entry;
    setBoxColour(box, setup.colour);
    // clicked, not toggled: ticking a box from the preferences is no click.
    connect(box, &QCheckBox::clicked, this, [this, box] { statusBoxClicked(box); });
    return box;
}

QList<QCheckBox*> ListPage::statusBoxes() const {
    QList<QCheckBox*> out;
    for (const Box* b : boxes_) out << b->widget;
    return out;
}

QCheckBox* ListPage::statusBox(const QString& name) const {
    for (const Box* b : boxes_)
        if (b->widget->objectName() == name) return b->widget;
    return nullptr;
}

const ListPage::Box* ListPage::boxOf(const QCheckBox* box) const {
    for (const Box* b : boxes_)
        if (b->widget == box) return b;
    return nullptr;
}

// Does not reload, so call it before the first read for the stored ticks to take part in the
// statement.
void ListPage::restoreStatusBoxes() {
    for (auto it = boxes_.crbegin(); it != boxes_.crend(); ++it)
        if ((*it)->setup.remembered) settings::restoreFilterBox(section_, (*it)->widget);
}

void ListPage::storeStatusBoxes() const {
    for (const Box* b : boxes_)
        if (b->setup.remembered)
            kwSetOpConfig(section_, b->widget->objectName(), settings::filterBoxValue(b->widget), 0);
}

void ListPage::statusBoxClicked(QCheckBox* box) {
    const Box* b = boxOf(box);
    if (b && b->setup.remembered && storing_ == BoxStoring::OnClick)
        kwSetOpConfig(section_, box->objectName(), settings::filterBoxValue(box), 0);
    // A condition that names the status field suppresses the box filter, so keeping it could leave
    // the click without effect. The title sort is kept.
    clearCondition();
    reload();
}

QStringList ListPage::tickedCodes() const {
    QStringList codes;
    for (const Box* b : boxes_)
        if (!b->setup.code.isEmpty() && b->widget->isChecked()) codes << b->setup.code;
    return codes;
}

// Separates a page that does not filter by status from one where nothing is ticked; tickedCodes()
// is empty in both cases.
bool ListPage::hasCodedBoxes() const {
    for (const Box* b : boxes_)
        if (!b->setup.code.isEmpty()) return true;
    return false;
}

void ListPage::readBoxColours() {
    for (Box* b : boxes_) {
        if (b->setup.colourKey.isEmpty()) continue;
        const QString text = kwGetOpConfig(colourSection_, b->setup.colourKey, b->setup.colourDefault);
        // Falls back in two steps: the stored text, then the default text, then the colour the box
        // has now. The text is a decimal with red in the lowest byte, so "255" is red and
        // "16711680" is blue.
        setBoxColour(b->widget, settings::colorFromText(
                                    text, settings::colorFromText(b->setup.colourDefault, b->colour)));
    }
    grid_->viewport()->update();
}

QColor ListPage::boxColour(const QCheckBox* box) const {
    const Box* b = boxOf(box);
    return b && b->colour.isValid() ? b->colour : palette().color(QPalette::WindowText);
}

// Keeps the colour in two places: the record, which rowColour reads, and the check box palette,
// which colours the caption. An invalid colour stays invalid in the record, so matching rows use
// the grid's text colour. The grid is not repainted here.
void ListPage::setBoxColour(QCheckBox* box, const QColor& colour) {
    for (Box* b : boxes_) {
        if (b->widget != box) continue;
        b->colour = colour;
        QPalette p = box->palette();
        p.setColor(QPalette::WindowText, colour.isValid() ? colour : palette().color(QPalette::WindowText));
        box->setPalette(p);
    }
}

// Finds the first box, in the order added, whose codes include the row's status. Rows outside the
// held range, a missing status field and an unmatched status all give the grid's text colour.
QColor ListPage::rowColour(int row) const {
    const QColor text = grid_->palette().color(QPalette::Text);
    if (boxes_.isEmpty() || row < 0 || row >= query_->recordCount()) return text;
    const int column = query_->fieldIndex(statusField_);
    if (column < 0) return text;
    // Codes compare as numbers where they are numbers ("02" is status 2).
    const QString status = query_->text(row, column).trimmed();
    bool numeric = false;
    const int number = status.toInt(&numeric);
    for (const Box* b : boxes_) {
        // Without row codes of its own a box colours the rows of its filter code; with neither it
        // matches no row.
        const QStringList codes = b->setup.rowCodes.isEmpty() && !b->setup.code.isEmpty()
                                      ? QStringList{b->setup.code}
                                      : b->setup.rowCodes;
        for (const QString& code : codes) {
            bool codeNumeric = false;
            const int codeNumber = code.toInt(&codeNumeric);
            // Numbers are compared only if both sides parse: "02" equals "2", while "A" and "a"
            // differ because the text comparison is case-sensitive.
            const bool same = numeric && codeNumeric ? number == codeNumber : code == status;
            if (same) return b->colour.isValid() ? b->colour : text;
        }
    }
    return text;
}

// ---- sorting ------------------------------------------------------------------------------------

void ListPage::titleClicked(int column) {
    // These checks cover mouse clicks only; sortByColumn does none, so its other callers must pass
    // a valid column.
    if (!titleSort_ || column < 0 || column >= grid_->columnCount()) return;
    const otc::controls::GridColumn& c = grid_->column(column);
    if (c.fieldName.isEmpty() || !c.titleButton) return;
    sortByColumn(column);
}

void ListPage::sortByColumn(int column) {
    using otc::controls::SortMarker;
    // Any state but descending turns into descending. For a field c_date the clicks give "c_date
    // DESC", then "c_date", then "c_date DESC" again.
    const bool descending = grid_->sortMarker(column) != SortMarker::Descending;
    grid_->setSortMarker(column, descending ? SortMarker::Descending : SortMarker::Ascending);
    // Must be set before the next step, because both sorting the held rows and reloading build the
    // statement from it.
    sortText_ = sortField(column) + (descending ? QStringLiteral(" DESC") : QString());
    if (!sortHeldRows(column, descending)) reload();
}

bool ListPage::sortHeldRows(int column, bool descending) {
    // The rows held are the whole list; when the column's ORDER BY text is its own
    // field, the held rows sorted by it are what the read would give.
    const QString field = grid_->column(column).fieldName;
    // A page that maps c_code to "a.c_code", or to an expression, fails this comparison and reads
    // from the database.
    if (!query_->isActive() || sortField(column).compare(field, Qt::CaseInsensitive) != 0) return false;
    if (!query_->connection()->ordersTextsByBytes()) return false;  // the database's own collation decides
    const int index = query_->fieldIndex(field);
    if (index < 0) return false;
    // Follows the same steps as a read, so listeners of listReloaded notice no difference;
    // listComplete is not emitted from here.
    grid_->clearRowSelection();
    query_->sortRows(index, descending, listStatement());
    if (!query_->isEmpty()) grid_->selectCurrentRow();
    emit listReloaded(true);
    return true;
}

QString ListPage::sortField(int column) const { return grid_->column(column).fieldName; }

// ---- keys, print, export ------------------------------------------------------------------------

void ListPage::setListKeys(ListKeys keys) {
    // Each call creates new shortcuts on the grid, and Qt does not fire activated for two equal
    // ones in the same place, so bind a key only once. They work while the focus is in the grid or
    // its children, and the actions call virtual methods, so overrides take effect.
    auto bind = [this](const QKeySequence& sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, grid_);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    if (keys & ReloadKey) bind(QKeySequence(Qt::Key_F5), [this] { refresh(); });
    if (keys & DetailKey) bind(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { toggleDetailPanel(); });
    if (keys & SqlKey)
        bind(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), [this] {
            if (actionAllowed()) showListSql();
        });
}

void ListPage::refresh() { reload(); }

void ListPage::toggleDetailPanel() {
    // Does nothing until detailPanel() has created the panel.
    if (pnlDetail_) pnlDetail_->setVisible(pnlDetail_->isHidden());
}

void ListPage::showListSql() {
    if (sqlViewer())
        sqlViewer()(this, currentSql());
    else
        AppMsgBox(currentSql());
}

void ListPage::printList(const QString& title, const QString& keyFields) {
    grid_->clearRowSelection();
    // The key has to be taken before the preview, so that the row can be found again wherever
    // printing leaves the query. An empty or closed list gives an empty key, and the search is
    // skipped.
    const QVariantList key =
        query_->isActive() && !query_->isEmpty() ? otc::db::GetLocateKey(*query_, keyFields) : QVariantList();
    otc::controls::GridPrinter printer(grid_);
    printer.setOrientation(QPageLayout::Portrait);
    printer.setTitle(title);
    printer.preview(this);
    if (!key.isEmpty()) otc::db::Locate(*query_, keyFields, key);
    if (query_->isActive() && !query_->isEmpty()) grid_->selectCurrentRow();
}

void ListPage::setExportLog(const QString& logTitle, const QString& logText) {
    // An empty title turns the logging of context menu exports off.
    exportLogTitle_ = logTitle;
    exportLogText_ = logText;
}

bool ListPage::exportList(const QString& logTitle, const QString& logText) {
    // A grid without columns has nothing to save, so no save is tried and no log entry is written.
    if (grid_->columnCount() == 0) return false;
    if (!grid_->saveToFile()) return false;
    WriteOperateLog(9, logTitle, logText + QString::number(grid_->rowCount()) + QStringLiteral("条。"),
                    QStringLiteral("1"), 0, 0, 1);
    return true;
}

}  // namespace otc::frame

#pragma once
// The data grid every list page uses. It shows the rows a query component holds
// in memory (nothing is read from the database while scrolling), with column
// definitions, whole-row and multi-row selection (reported in selection order),
// sort markers the page sets on a title click, a footer row the page fills, a
// row painting hook, and save-to-file (.xlsx or .csv) of the visible columns.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>

namespace otc::db {
class TKWQuery;
}

namespace otc::controls {

class DBGridModel;
class GridFooter;
class GridHeader;
class GridSelection;

enum class SortMarker { None, Descending, Ascending };

struct GridColumn {
    QString fieldName;
    QString title;
    int width = 80;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool visible = true;
    bool titleButton = true;  // a click on the title is reported
    SortMarker sortMarker = SortMarker::None;
    QString footerText;
    Qt::Alignment footerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// What one row is painted with; the hook receives the defaults and changes them.
struct RowStyle {
    bool selected = false;
    QFont font;
    QColor textColor;
    QColor background;
};

class DataGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool multiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(int footerRowCount READ footerRowCount WRITE setFooterRowCount)
    Q_PROPERTY(int adjustedFontSize READ adjustedFontSize WRITE setAdjustedFontSize)
    Q_PROPERTY(QString keepRowKeyFields READ keepRowKeyFields WRITE setKeepRowKeyFields)

  public:
    using RowPainter = std::function<void(int row, RowStyle& style)>;
    // The icon drawn before a cell's text (a null icon for none).
    using CellIcon = std::function<QIcon(int row, int column)>;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Order in which grids were created, process-wide (pages register their last grid).
    quint64 creationSerial() const { return serial_; }

    // Data -------------------------------------------------------------------------
    void setDataSource(otc::db::TKWQuery* query);
    otc::db::TKWQuery* dataSource() const;
    int rowCount() const;
    // Reads the rest of a list that is still arriving (print and export write
    // every row); the query's error, if any, is the query's to report.
    void completeRows() const;
    // The cell as the grid shows it (the query's display text).
    QString cellText(int row, int column) const;

    // Columns ------------------------------------------------------------------------
    int addColumn(const QString& fieldName, const QString& title, int width = 80,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool visible = true);
    void setColumns(const QList<GridColumn>& columns);
    void clearColumns() { setColumns({}); }
    int columnCount() const;
    // The column that takes the width the others leave (by field; empty: the last shown one).
    void setStretchColumn(const QString& fieldName);
    bool isStretching(int column) const;
    const GridColumn& column(int index) const;
    int columnByField(const QString& fieldName) const;  // case-insensitive, -1 when absent
    void setColumnTitle(int column, const QString& title);
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setColumnTitleButton(int column, bool on);
    // Columns in the order the user sees them (logical indexes), and moving one.
    QList<int> visualOrder() const;
    void setVisualOrder(const QList<int>& logicalColumns);
    // Visible columns in visual order (what print and export write).
    QList<int> visibleColumns() const;

    // Sort markers: set by the page; a title click only reports.
    SortMarker sortMarker(int column) const;
    void setSortMarker(int column, SortMarker marker);
    void clearSortMarkers();

    // Footer ----------------------------------------------------------------------------
    int footerRowCount() const { return footerRows_; }
    void setFooterRowCount(int rows);  // 0 or 1
    void setFooterText(int column, const QString& text,
                       Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    QString footerText(int column) const;
    void clearFooter();
    GridFooter* footer() const { return footer_; }

    // Painting --------------------------------------------------------------------------
    void setRowPainter(RowPainter painter);
    void setCellIcon(CellIcon icon) { cellIcon_ = std::move(icon); }
    QIcon cellIcon(int row, int column) const { return cellIcon_ ? cellIcon_(row, column) : QIcon(); }
    RowStyle rowStyle(int row, bool selected) const;
    int rowHeight() const;
    void setRowHeight(int height);
    void setTitleFont(const QFont& font);
    QFont titleFont() const;
    void setFooterFont(const QFont& font);
    QFont footerFont() const;
    // The operator font size the columns were last widened for (0: never).
    int adjustedFontSize() const { return adjustedFontSize_; }
    void setAdjustedFontSize(int size) { adjustedFontSize_ = size; }

    // Selection -------------------------------------------------------------------------
    bool multiSelect() const { return multiSelect_; }
    void setMultiSelect(bool on);
    // Selected rows in the order they were selected.
    QList<int> selectedRows() const;
    int selectedRowCount() const;
    bool isRowSelected(int row) const;
    void selectRow(int row, bool select = true);
    void clearRowSelection();
    // Marks the query's current row as selected (the pages' "mark the current row").
    void selectCurrentRow();
    int currentRow() const;
    void setCurrentRow(int row);

    // Keeping the current row across a reopen: the key fields ("a;b") whose
    // values are remembered when the query closes and looked up when it opens
    // again; without key fields the row number is kept.
    QString keepRowKeyFields() const { return keepKeyFields_; }
    void setKeepRowKeyFields(const QString& fields) { keepKeyFields_ = fields; }

    // Save to file ------------------------------------------------------------------------
    // Asks for the file through the host's prompter and writes it; returns whether it saved.
    bool saveToFile();
    // Writes .csv for a ".csv" path, else an .xlsx workbook; false when it could not write.
    bool saveToFile(const QString& path) const;
    bool exportXlsx(const QString& path) const;
    bool exportCsv(const QString& path) const;

  signals:
    void titleClick(int column);
    void currentRowChanged(int row);
    void rowSelectionChanged();
    // A file written through the grid's context menu (pages log the export).
    void savedToFile(const QString& path);

  protected:
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    friend class GridFooter;
    void onQueryClosing();
    void onQueryOpened();
    void onQueryReordered();
    void onQueryCurrentRowChanged(int row);
    void onControlsChanged(bool disabled);
    void applyColumns();

    DBGridModel* model_;
    GridHeader* header_;
    GridFooter* footer_;
    QList<GridColumn> columns_;
    RowPainter rowPainter_;
    CellIcon cellIcon_;
    bool multiSelect_ = false;
    int footerRows_ = 0;
    int adjustedFontSize_ = 0;
    QFont footerFont_;
    GridSelection* selection_;
    mutable QItemSelectionModel::SelectionFlags ctrlDragCommand_ = QItemSelectionModel::Select;
    QString keepKeyFields_;
    QStringList keptValues_;
    int keptRow_ = -1;
    bool syncing_ = false;
    quint64 serial_ = 0;
};

}  // namespace otc::controls

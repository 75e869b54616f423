#pragma once
// The grid printer: prints a grid's visible columns with a title line, the
// column titles on every page, the footer row at the end and page numbers.
// Pages preview it first; the preview prints to a printer or to a PDF file.

#include <QPageLayout>
#include <QPointer>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace otc::controls {

class DataGrid;

class GridPrinter {
  public:
    explicit GridPrinter(DataGrid* grid = nullptr) : grid_(grid) {}

    void setDBGrid(DataGrid* grid) { grid_ = grid; }
    DataGrid* dbGrid() const { return grid_; }
    void setOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }
    QPageLayout::Orientation orientation() const { return orientation_; }
    // The title lines over the list (the pages set the first).
    void setTitle(const QString& title) { title_ = QStringList{title}; }
    void setTitleLines(const QStringList& lines) { title_ = lines; }
    QStringList titleLines() const { return title_; }

    // Shows the print preview modally (through the host's modal runner).
    int preview(QWidget* owner = nullptr);
    // Prints without preview on a prepared printer; returns the pages printed.
    int print(QPrinter* printer) const;
    bool printToPdf(const QString& path) const;
    // Lays the list out on any paged device; returns the number of pages (0 when nothing printed).
    int render(QPagedPaintDevice* device) const;

  private:
    QPointer<DataGrid> grid_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QStringList title_;
};

}  // namespace otc::controls

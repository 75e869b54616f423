/*
 * Builds a grid's popup menu and attaches it to the cells and the title row. Both export entries
 * go through one helper that asks for a path, has the grid write it and emits the grid's signal on
 * success. The column entries call back into the grid, so the menu keeps no state beyond the ticks
 * set while it was built.
 */
#include "host/controls/GridMenu.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

#include "host/controls/DataGrid.h"
#include "host/controls/GridPrinter.h"
#include "host/core/HostFunctions.h"
#include "host/core/Prompter.h"

namespace otc::controls {

namespace {

// Asks for a file of one kind and writes the grid there; the grid reports a saved file.
void exportAs(DataGrid* grid, const QString& filter, const QString& suffix) {
    QString path = otc::host::chooseSaveFile(QStringLiteral("保存"), filter, QString(), grid).trimmed();
    if (path.isEmpty()) return;
    // The grid picks the format from the ending, so the ending must match the menu entry: "list"
    // becomes "list.xlsx", "list.XLSX" stays, and "list.csv" chosen under Excel becomes
    // "list.csv.xlsx".
    if (QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) != 0) path += u'.' + suffix;
    if (!grid->saveToFile(path)) {
        AppMsgWarn(QStringLiteral("文件保存失败：") + path);
        return;
    }
    emit grid->savedToFile(path);
}

int visibleColumnCount(const DataGrid* grid) {
    int n = 0;
    for (int c = 0; c < grid->columnCount(); ++c) n += grid->isColumnVisible(c) ? 1 : 0;
    return n;
}

}  // namespace

QMenu* createGridMenu(DataGrid* grid, QWidget* parent) {
    auto* menu = new QMenu(parent ? parent : grid);
    menu->addAction(QStringLiteral("导出Excel"), grid, [grid] {
        exportAs(grid, QStringLiteral("Excel 文件 (*.xlsx)"), QStringLiteral("xlsx"));
    });
    menu->addAction(QStringLiteral("导出CSV"), grid,
                    [grid] { exportAs(grid, QStringLiteral("CSV 文件 (*.csv)"), QStringLiteral("csv")); });
    menu->addAction(QStringLiteral("打印预览"), grid, [grid] {
        GridPrinter printer(grid);
        printer.setTitle(grid->window()->windowTitle());
        printer.preview(grid);
    });
    menu->addSeparator();
    QMenu* columns = menu->addMenu(QStringLiteral("显示列"));
    // Entries follow the order on screen, but c is the logical index, which stays right when
    // columns are moved.
    for (int c : grid->visualOrder()) {
        QAction* a = columns->addAction(grid->column(c).title);
        a->setCheckable(true);
        // Set before the connect below, so the initial tick does not fire toggled and change the
        // grid.
        a->setChecked(grid->isColumnVisible(c));
        // The last shown column stays: a grid without columns could not be given any back.
        a->setEnabled(!grid->isColumnVisible(c) || visibleColumnCount(grid) > 1);
        QObject::connect(a, &QAction::toggled, grid, [grid, c](bool on) { grid->setColumnVisible(c, on); });
    }
    return menu;
}

void installGridMenu(DataGrid* grid) {
    // A fresh menu per right click keeps the ticks current. popup() returns at once, so the menu
    // lives on the heap and deletes itself on closing.
    const auto show = [grid](QWidget* from, const QPoint& pos) {
        QMenu* menu = createGridMenu(grid);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(from->mapToGlobal(pos));
    };
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, hence the viewport and not the
    // grid does the mapping.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, show](const QPoint& pos) { show(grid->viewport(), pos); });
    QHeaderView* header = grid->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, grid,
                     [header, show](const QPoint& pos) { show(header, pos); });
}

}  // namespace otc::controls

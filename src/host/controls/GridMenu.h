#pragma once
// The context menu every grid offers on its cells and its title row: export to
// a workbook or CSV file, print preview, and the columns to show. Hidden columns
// are kept by the grid layout when the operator saves it.

class QMenu;
class QWidget;

namespace otc::controls {

class DataGrid;

// Builds the menu for the grid (owned by the caller); the grid shows it on a
// right click. Tests take the actions from it and trigger them.
QMenu* createGridMenu(DataGrid* grid, QWidget* parent = nullptr);

// Installs the menu on the grid's cells and title row.
void installGridMenu(DataGrid* grid);

}  // namespace otc::controls

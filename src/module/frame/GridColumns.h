#pragma once
// A list screen's columns written as a table of field, title and width, and
// the grid columns made of it, so each screen states only its table.

#include <QList>
#include <span>

#include "host/controls/DataGrid.h"

namespace otc::frame {

struct ColumnSpec {
    const char* field;  // Latin-1
    const char* title;  // UTF-8
    int width;
};

// One grid column per row of the table, in its order; the rest keeps the
// grid column's defaults.
QList<otc::controls::GridColumn> gridColumns(std::span<const ColumnSpec> table);

}  // namespace otc::frame

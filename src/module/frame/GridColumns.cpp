/*
 * Converts a screen's column table into grid columns. The texts are copied into QStrings, so the
 * table need not outlive the call; an empty table gives an empty list.
 */
#include "module/frame/GridColumns.h"

namespace otc::frame {

QList<otc::controls::GridColumn> gridColumns(std::span<const ColumnSpec> table) {
    QList<otc::controls::GridColumn> columns;
    columns.reserve(static_cast<qsizetype>(table.size()));
    for (const ColumnSpec& c : table) {
        otc::controls::GridColumn column;
        column.fieldName = QString::fromLatin1(c.field);
        column.title = QString::fromUtf8(c.title);
        column.width = c.width;
        columns << column;
    }
    return columns;
}

}  // namespace otc::frame

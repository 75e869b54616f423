// Save-to-file of the data grid: the visible columns in the order shown, their
// titles as the first row and the cells' display texts.
#include <xlsxwriter.h>

#include <QFile>
#include <QStringConverter>
#include <QTextStream>
#include <algorithm>

#include "host/controls/DataGrid.h"

namespace otc::controls {

bool DataGrid::exportXlsx(const QString& path) const {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows are streamed to disk, so large lists stay small in memory
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    bool ok = sheet != nullptr;
    const QList<int> columns = visibleColumns();
    for (int c = 0; ok && c < columns.size(); ++c) {
        const GridColumn& col = column(columns[c]);
        // Excel's width unit is about seven pixels of the default font.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::max(4.0, col.width / 7.0), nullptr);
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), col.title.toUtf8().constData(),
                                    bold) == LXW_NO_ERROR;
    }
    const int rows = rowCount();
    for (int r = 0; ok && r < rows; ++r) {
        for (int c = 0; ok && c < columns.size(); ++c) {
            const QString text = cellText(r, columns[c]);
            if (text.isEmpty()) continue;
            ok = worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c),
                                        text.toUtf8().constData(), nullptr) == LXW_NO_ERROR;
        }
    }
    const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
    return ok && closed;
}

namespace {
QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
}  // namespace

bool DataGrid::exportCsv(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out.setGenerateByteOrderMark(true);  // spreadsheet programs then read the Chinese texts right
    const QList<int> columns = visibleColumns();
    QStringList line;
    for (int c : columns) line << csvField(column(c).title);
    out << line.join(QLatin1Char(',')) << "\r\n";
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        line.clear();
        for (int c : columns) line << csvField(cellText(r, c));
        out << line.join(QLatin1Char(',')) << "\r\n";
    }
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

}  // namespace otc::controls

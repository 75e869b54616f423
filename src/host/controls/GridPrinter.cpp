/*
 * Lays a grid out as a table on a printer, in a print preview or in a PDF file. Each way in ends
 * in render(), which measures in the device's own pixels, fits the columns to the page width,
 * fixes the page count and then draws page by page. The grid, the orientation and the title lines
 * are read afresh on every run, so they have to be set before it starts. Without a grid nothing is
 * drawn and the result is 0 or false.
 */
#include "host/controls/GridPrinter.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

#include "host/controls/DataGrid.h"
#include "host/core/ModalRunner.h"

namespace otc::controls {

// The result is whatever showModal() returns, not a page count. The printer is declared before the
// dialog that points to it, so it is destroyed after the dialog.
int GridPrinter::preview(QWidget* owner) {
    if (!grid_) return 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation_);
    QPrintPreviewDialog dialog(&printer, owner ? owner : grid_->window());
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { render(p); });
    return otc::host::showModal(&dialog);
}

int GridPrinter::print(QPrinter* printer) const {
    if (!printer) return 0;
    printer->setPageOrientation(orientation_);
    return render(printer);
}

bool GridPrinter::printToPdf(const QString& path) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageOrientation(orientation_);
    // An empty grid still counts as printed, because render() puts out at least one page.
    return render(&printer) > 0;
}

int GridPrinter::render(QPagedPaintDevice* device) const {
    if (!grid_ || !device) return 0;
    // Has to come before rowCount() is read, since the page count is fixed before the first row is
    // drawn.
    grid_->completeRows();
    device->setPageOrientation(orientation_);
    QPainter painter;
    if (!painter.begin(device)) return 0;

    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const double scale = device->logicalDpiX() / 96.0;  // grid widths are screen pixels
    const QList<int> columns = grid_->visibleColumns();

    // Columns keep their proportions and shrink together when the list is wider than the page.
    double total = 0;
    for (int c : columns) total += grid_->columnWidth(c) * scale;
    const double fit = total > page.width() ? page.width() / total : 1.0;
    QList<int> widths;
    for (int c : columns) widths << std::max(1, static_cast<int>(grid_->columnWidth(c) * scale * fit));

    QFont bodyFont = grid_->font();
    // Columns 12000 pixels wide on a page of 9000 give a fit of 0.75, so a 10 point font becomes 9
    // points (0.75 * 1.2 = 0.9). A fit above about 0.83 leaves the size alone, and 6 points is the
    // floor.
    bodyFont.setPointSizeF(std::max(6.0, bodyFont.pointSizeF() * std::min(1.0, fit * 1.2)));
    QFont titleFont = bodyFont;
    titleFont.setBold(true);
    QFont headFont = titleFont;
    headFont.setPointSizeF(bodyFont.pointSizeF() * 1.6);
    painter.setFont(bodyFont);
    const int lineHeight = static_cast<int>(QFontMetrics(bodyFont, device).height() * 1.4);
    const int headHeight = static_cast<int>(QFontMetrics(headFont, device).height() * 1.6);
    const int rows = grid_->rowCount();
    const bool footer = grid_->footerRowCount() > 0;

    const int top = page.top() + headHeight * static_cast<int>(title_.size()) + lineHeight / 2;
    const int bottom = page.bottom() - lineHeight * 2;  // room for the page number
    // One line goes to the column titles: 5000 pixels at a line height of 200 hold 25 lines, so 24
    // rows.
    const int perPage = std::max(1, (bottom - top) / lineHeight - 1);
    const int bodyRows = rows + (footer ? 1 : 0);
    // Rounds up: 50 rows at 24 a page give (50 + 23) / 24 = 3 pages. No rows at all still give one
    // page with the titles.
    const int pages = std::max(1, (bodyRows + perPage - 1) / perPage);

    auto drawRow = [&](int y, const QStringList& texts, const QList<Qt::Alignment>& aligns, bool grid) {
        int x = page.left();
        for (int i = 0; i < texts.size(); ++i) {
            const QRect cell(x, y, widths[i], lineHeight);
            if (grid) painter.drawRect(cell);
            painter.drawText(cell.adjusted(4, 0, -4, 0), static_cast<int>(aligns[i] | Qt::TextSingleLine),
                             texts[i]);
            x += widths[i];
        }
    };

    // Runs on across the pages. The index equal to rows stands for the footer, which is why it
    // comes last.
    int row = 0;
    for (int p = 0; p < pages; ++p) {
        if (p > 0) device->newPage();
        int y = page.top();
        painter.setFont(headFont);
        for (const QString& line : title_) {
            painter.drawText(QRect(page.left(), y, page.width(), headHeight), Qt::AlignCenter, line);
            y += headHeight;
        }
        y = top;
        QStringList titles;
        QList<Qt::Alignment> centre;
        for (int c : columns) {
            titles << grid_->column(c).title;
            centre << Qt::AlignCenter;
        }
        painter.setFont(titleFont);
        drawRow(y, titles, centre, true);
        y += lineHeight;
        painter.setFont(bodyFont);
        for (int n = 0; n < perPage && row < bodyRows; ++n, ++row) {
            QStringList texts;
            QList<Qt::Alignment> aligns;
            const bool footerRow = row >= rows;
            for (int c : columns) {
                const GridColumn& col = grid_->column(c);
                texts << (footerRow ? col.footerText : grid_->cellText(row, c));
                aligns << (((footerRow ? col.footerAlignment : col.alignment) & ~Qt::AlignVertical_Mask) |
                           Qt::AlignVCenter);
            }
            if (footerRow) painter.setFont(titleFont);
            drawRow(y, texts, aligns, true);
            y += lineHeight;
        }
        painter.setFont(bodyFont);
        painter.drawText(QRect(page.left(), page.bottom() - lineHeight, page.width(), lineHeight),
                         Qt::AlignCenter, QStringLiteral("第 %1 页 / 共 %2 页").arg(p + 1).arg(pages));
    }
    painter.end();
    return pages;
}

}  // namespace otc::controls

/*
 * Sets the font, row height and column widths of every QTableView below a form, whether it is a
 * DataGrid or a plain table. Both public entry points end in apply(), one with the operator's
 * settings and one with the caller's size. Each grid keeps in a property the size its columns were
 * last fitted to, and the next run takes that widening off before it adds the new one.
 */
#include "module/frame/TMFontSizeConfig.h"

#include <QHeaderView>
#include <QTableView>

#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"

namespace otc::frame {

namespace {

// The grid's own property; plain tables get a dynamic one of the same name.
const char* const kAdjustedProperty = "adjustedFontSize";

// An entry that is not a whole number, an empty one included, gives the fallback; ok is needed
// because toInt() also returns 0 on failure.
int preferenceInt(const QString& key, int fallback) {
    bool ok = false;
    const int value =
        kwGetOpConfig(QStringLiteral("Entrust_new"), key, QString::number(fallback)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

}  // namespace

TMFontSizeConfig::TMFontSizeConfig(QWidget* form) : QObject(form), form_(form) {}

int TMFontSizeConfig::adjustedSize(const QTableView* grid) {
    const QVariant v = grid->property(kAdjustedProperty);
    return v.isValid() ? v.toInt() : 0;
}

void TMFontSizeConfig::applyFromPreferences() {
    apply(preferenceInt(QStringLiteral("ColFontSize"), kDesignFontSize),
          preferenceInt(QStringLiteral("TradeNewRowHeight"), kDefaultRowHeight));
}

void TMFontSizeConfig::applySize(int size) { apply(size, kDefaultRowHeight); }

void TMFontSizeConfig::apply(int size, int rowHeight) {
    if (!form_) return;
    for (QTableView* grid : form_->findChildren<QTableView*>()) {
        QFont font = grid->font();
        font.setFamily(QStringLiteral("宋体"));
        font.setPointSize(size);
        grid->setFont(font);
        auto* eh = qobject_cast<otc::controls::DataGrid*>(grid);
        if (eh) {
            eh->setTitleFont(font);
            eh->setFooterFont(font);
            eh->setRowHeight(rowHeight);
        } else {
            grid->horizontalHeader()->setFont(font);
            grid->verticalHeader()->setMinimumSectionSize(1);
            grid->verticalHeader()->setDefaultSectionSize(rowHeight);
        }

        const int adjusted = adjustedSize(grid);
        // Font and row height are set on every call, but widths change only with the size, so a
        // column resized by hand keeps its width when the same size is applied again.
        if (adjusted == size) continue;
        // The widening of the size the grid was last adjusted to comes off first,
        // so that changing sizes never accumulates (the stored previous size of
        // the host's screens need not match what this grid got).
        const int columns = eh ? eh->columnCount() : (grid->model() ? grid->model()->columnCount() : 0);
        for (int c = 0; c < columns; ++c) {
            const QString title =
                eh ? eh->column(c).title
                   : grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const int bytes = GbkLength(title);
            int width = eh ? eh->columnWidth(c) : grid->horizontalHeader()->sectionSize(c);
            // For a title of 8 bytes, a first change to size 12 adds (12 - 9) * 8 = 24 pixels; a
            // later change to 10 takes those 24 off and adds 8.
            if (adjusted != 0) width -= (adjusted - kDesignFontSize) * bytes;
            width += (size - kDesignFontSize) * bytes;
            width = qMax(width, 0);
            if (eh)
                eh->setColumnWidth(c, width);
            else if (!grid->horizontalHeader()->isSectionHidden(c))
                grid->horizontalHeader()->resizeSection(c, width);
        }
        grid->setProperty(kAdjustedProperty, size);
    }
}

}  // namespace otc::frame

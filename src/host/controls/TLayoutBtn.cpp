/*
 * Keeps the column layouts of registered grids as text in the operator's preferences and puts them
 * back on request. Registration captures the grid's current layout as the one to reset to, so it
 * has to come after the columns are set up and before loadDefaultLayouts(), which walks the
 * registered grids only. The menu actions work on the active grid: layoutText() turns its columns
 * into text and applyLayoutText() parses such text back. The main entry holds a layout name, not a
 * layout, and steers what opens next time.
 */
#include "host/controls/TLayoutBtn.h"

#include <QAction>
#include <QCursor>
#include <QHash>

#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"

namespace otc::controls {

namespace {
// Lower case here matches the lower-casing in applyLayoutText(). A column without a field is known
// by its index, so column 3 becomes "#3".
QString columnId(const DataGrid* grid, int column) {
    const QString field = grid->column(column).fieldName;
    return field.isEmpty() ? QStringLiteral("#") + QString::number(column) : field.toLower();
}
}  // namespace

TLayoutBtn::TLayoutBtn(QWidget* parent) : QWidget(parent), menu_(new QMenu(this)) {
    QAction* load = menu_->addAction(loadCaption());
    load->setObjectName(QStringLiteral("mnLoad"));
    connect(load, &QAction::triggered, this, [this] { loadLayout(); });
    QAction* save = menu_->addAction(saveCaption());
    save->setObjectName(QStringLiteral("mnSave"));
    connect(save, &QAction::triggered, this, [this] { saveLayout(); });
    QAction* reset = menu_->addAction(defaultCaption());
    reset->setObjectName(QStringLiteral("mnDefault"));
    connect(reset, &QAction::triggered, this, [this] { resetLayout(); });
}

TLayoutBtn::Entry* TLayoutBtn::entryOf(const DataGrid* grid) {
    // A destroyed grid leaves a null pointer in its entry; the first test keeps a null argument
    // from matching it.
    for (Entry& e : entries_)
        if (e.grid && e.grid == grid) return &e;
    return nullptr;
}

const TLayoutBtn::Entry* TLayoutBtn::entryOf(const DataGrid* grid) const {
    return const_cast<TLayoutBtn*>(this)->entryOf(grid);
}

void TLayoutBtn::registerGrid(DataGrid* grid, const QString& layoutName, const QString& mainLayoutName) {
    if (!grid) return;
    Entry* entry = entryOf(grid);
    // Registering again only renames the entry; the design layout stays the one captured the first
    // time.
    if (!entry) {
        entries_.append(Entry{grid, {}, {}, layoutText(grid)});
        entry = &entries_.last();
    }
    entry->name = layoutName;
    entry->mainName = mainLayoutName;
    if (!active_) active_ = grid;
}

bool TLayoutBtn::isRegistered(const DataGrid* grid) const { return entryOf(grid) != nullptr; }

QString TLayoutBtn::layoutName(const DataGrid* grid) const {
    const Entry* e = entryOf(grid);
    return e ? e->name : QString();
}

QString TLayoutBtn::mainLayoutName(const DataGrid* grid) const {
    const Entry* e = entryOf(grid);
    return e ? e->mainName : QString();
}

void TLayoutBtn::loadDefaultLayouts() {
    for (const Entry& e : entries_) {
        if (!e.grid || e.mainName.isEmpty()) continue;
        // The main entry names the layout to open with; empty means the registered one.
        const QString opensWith = kwGetOpConfig(section(), e.mainName, QString());
        if (opensWith.isEmpty()) continue;
        // Two lookups: if the main entry "M" holds "L", the layout text is read from "L".
        const QString text = kwGetOpConfig(section(), opensWith, QString());
        if (!text.isEmpty()) applyLayoutText(e.grid, text);
    }
}

void TLayoutBtn::setActiveGrid(DataGrid* grid) {
    if (isRegistered(grid)) active_ = grid;
}

void TLayoutBtn::click() { menu_->popup(QCursor::pos()); }

bool TLayoutBtn::loadLayout() {
    const Entry* e = entryOf(active_);
    if (!e || e->name.isEmpty()) return false;
    const QString text = kwGetOpConfig(section(), e->name, QString());
    if (text.isEmpty() || !applyLayoutText(e->grid, text)) {
        AppMsgBox(QStringLiteral("没有保存的布局"));
        return false;
    }
    // Remembers the loaded layout as the opening one, which also replaces the blank entry left by
    // resetLayout().
    if (!e->mainName.isEmpty()) kwSetOpConfig(section(), e->mainName, e->name);
    return true;
}

bool TLayoutBtn::saveLayout() {
    const Entry* e = entryOf(active_);
    if (!e || e->name.isEmpty()) return false;
    kwSetOpConfig(section(), e->name, layoutText(e->grid));
    if (!e->mainName.isEmpty()) kwSetOpConfig(section(), e->mainName, e->name);
    AppMsgBox(QStringLiteral("布局保存成功"));
    return true;
}

void TLayoutBtn::resetLayout() {
    const Entry* e = entryOf(active_);
    if (!e) return;
    applyLayoutText(e->grid, e->designLayout);
    // The saved layout stays for 加载布局; the grid opens as designed from now on.
    if (!e->mainName.isEmpty()) kwSetOpConfig(section(), e->mainName, QString());
}

QString TLayoutBtn::layoutText(const DataGrid* grid) {
    if (!grid) return {};
    QStringList entries;
    for (int c : grid->visualOrder())
        entries << columnId(grid, c) + QLatin1Char(',') + QString::number(grid->columnWidth(c)) +
                       QLatin1Char(',') + (grid->isColumnVisible(c) ? QLatin1Char('1') : QLatin1Char('0'));
    return entries.join(QLatin1Char(';'));
}

// The text is parsed completely before the grid is touched, so a malformed entry leaves it as it
// was. With columns name and qty, "qty,80,1;old,50,1;name,120,0" skips old, puts qty first at
// width 80, and places name second, hidden.
bool TLayoutBtn::applyLayoutText(DataGrid* grid, const QString& text) {
    if (!grid || text.trimmed().isEmpty()) return false;
    QHash<QString, int> byId;
    for (int c = 0; c < grid->columnCount(); ++c) byId.insert(columnId(grid, c), c);

    struct Item {
        int column;
        int width;
        bool visible;
    };
    QList<Item> items;
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() != 3) return false;
        bool ok = false;
        const int width = parts[1].toInt(&ok);
        if (!ok || width < 0 || width > 10000) return false;
        if (parts[2] != QLatin1String("0") && parts[2] != QLatin1String("1")) return false;
        const auto it = byId.constFind(parts[0].trimmed().toLower());
        if (it == byId.constEnd()) continue;  // a column the program no longer has
        items.append(Item{it.value(), width, parts[2] == QLatin1String("1")});
    }
    // Nothing matched, so the text belongs to other columns and counts as no layout.
    if (items.isEmpty()) return false;

    QList<int> order;
    for (const Item& item : items) {
        // When a column is listed twice, its first entry wins.
        if (order.contains(item.column)) continue;
        order << item.column;
        grid->setColumnWidth(item.column, item.width);
        grid->setColumnVisible(item.column, item.visible);
    }
    // Columns the layout does not know keep their order after the known ones.
    for (int c : grid->visualOrder())
        if (!order.contains(c)) order << c;
    // Example: the grid shows 0, 1, 2 and the layout lists 2, 0; the order becomes 2, 0, 1.
    grid->setVisualOrder(order);
    return true;
}

}  // namespace otc::controls

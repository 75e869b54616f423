/*
 * Rebuilds the two-root parameter tree from the loaded list and a search text, and turns a node
 * back into its parameter name. Filling stores that name in the node's user data, which the
 * reverse look-up reads.
 */
#include "module/formula/ParamTree.h"

#include <QTreeWidget>

#include "host/core/HostFunctions.h"

namespace otc::formula {

bool parameterMatches(const QString& name, const QString& search) {
    const QString text = search.trimmed();
    if (text.isEmpty()) return true;
    return name.contains(text) || GetSpellStr(name).contains(text.toUpper());
}

void fillParamTree(QTreeWidget* tree, const QList<LoadedParam>& params, const QString& search) {
    tree->clear();
    if (params.isEmpty()) return;
    auto* base = new QTreeWidgetItem(tree, QStringList(QStringLiteral("基础参数")));
    auto* custom = new QTreeWidgetItem(tree, QStringList(QStringLiteral("自定义参数")));
    for (const LoadedParam& p : params) {
        if (!parameterMatches(p.name, search)) continue;
        // Type "1" goes under the base root; any other type, even an empty one, lands under the
        // custom root.
        auto* node = new QTreeWidgetItem(p.type == QLatin1String("1") ? base : custom, QStringList(p.name));
        node->setData(0, Qt::UserRole, p.name);
    }
    base->setExpanded(true);
    custom->setExpanded(true);
}

QString paramNameOf(const QTreeWidgetItem* item) {
    return item && item->parent() ? item->data(0, Qt::UserRole).toString() : QString();
}

}  // namespace otc::formula

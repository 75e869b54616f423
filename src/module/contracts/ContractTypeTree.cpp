/*
 * Fills a two-level tree with option types from the database and answers questions about the
 * selection. rebuild() runs one query for the types and one more per type for its children; the
 * record of each node is stored on its tree item, and lookups by number and the comma list read it
 * back through nodeData(). Selecting from code blocks the widget's signals, so typeChosen comes
 * from the user's clicks and from moves while the tree has focus.
 */
#include "module/contracts/ContractTypeTree.h"

#include <QStyle>

#include "host/db/TKWQuery.h"
#include "module/contracts/ContractStatements.h"
#include "module/data/Reads.h"
#include "module/log/Log.h"

namespace otc::contracts {

namespace {

// Starts above Qt::UserRole so that the record cannot collide with the text and icon roles.
constexpr int kNodeRole = Qt::UserRole + 1;
const QString kTreeTag = QStringLiteral("TfrmOtcoptionContractEntry.RefreshTreeView_sql:");
const QString kParentTag = QStringLiteral("TfrmOtcoptionContractEntry.RefreshTreeView_parent_sql:");
const QString kTreeFailed = QStringLiteral("更新树型视图失败!");

ContractTypeNode nodeOf(const otc::db::TKWQuery& q) {
    return ContractTypeNode{q.fieldByName(QStringLiteral("l_warrant_type_parent_no")).asInteger(),
                            q.fieldByName(QStringLiteral("l_warrant_type_no")).asInteger(),
                            q.fieldByName(QStringLiteral("vc_warrant_code")).asString(),
                            q.fieldByName(QStringLiteral("vc_warrant_name")).asString()};
}

}  // namespace

ContractTypeTree::ContractTypeTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("tvOptionType"));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinimumWidth(160);
    // Also fires for the node already selected. A click that moves the current node in a focused
    // tree emits typeChosen here and below, so listeners must bear repeats.
    connect(this, &QTreeWidget::itemClicked, this, [this] { emit typeChosen(); });
    // Keyboard moves choose the type as well.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        // now is null when the tree loses its current node.
        if (now && hasFocus()) emit typeChosen();
    });
}

// A null parent makes a root. The item belongs to its parent or the tree, and clear() deletes it.
QTreeWidgetItem* ContractTypeTree::addNode(QTreeWidgetItem* parent, const ContractTypeNode& node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, node.name);
    item->setIcon(0, style()->standardIcon(parent ? QStyle::SP_FileIcon : QStyle::SP_DirIcon));
    item->setData(0, kNodeRole, QVariant::fromValue(node));
    return item;
}

bool ContractTypeTree::rebuild() {
    const QSignalBlocker quiet(this);
    // Runs before the read, so a failed first query leaves an empty tree. Item pointers fetched
    // earlier dangle from here on.
    clear();
    QList<ContractTypeNode> types;
    const auto read = otc::data::readRows(
        contractTypeTreeTypes(), [&types](const otc::db::TKWQuery& q) { types << nodeOf(q); },
        otc::data::ReadReport::box(kParentTag, kTreeFailed));
    if (read.failed()) return false;
    // Each type's children go under the root added last, which is the type
    // itself for a top-level type (only those have children).
    QTreeWidgetItem* lastRoot = nullptr;
    // With types 10 (parent -1), 11 (parent 10) and 20 (parent -1), 11 adds no root, so its query
    // must return no rows, or they would land under 10.
    for (const ContractTypeNode& type : types) {
        if (type.parentNo == -1) lastRoot = addNode(nullptr, type);
        otc::log::Trace(5, QStringLiteral("TfrmOtcoptionContractEntry_sWarrantTypeNo = [") +
                               QString::number(type.typeNo) + u']');
        QList<ContractTypeNode> children;
        const auto childRead = otc::data::readRows(
            contractTypeTreeChildren(type.typeNo),
            [&children](const otc::db::TKWQuery& q) { children << nodeOf(q); },
            otc::data::ReadReport::box(kTreeTag, kTreeFailed));
        if (childRead.failed()) {
            expandAll();
            return false;
        }
        for (const ContractTypeNode& child : children) addNode(lastRoot, child);
    }
    expandAll();  // two levels: every child type in sight
    return true;
}

std::optional<ContractTypeNode> ContractTypeTree::nodeData(const QTreeWidgetItem* item) {
    if (!item) return std::nullopt;
    const QVariant v = item->data(0, kNodeRole);
    if (!v.canConvert<ContractTypeNode>()) return std::nullopt;
    return v.value<ContractTypeNode>();
}

// The iterator wants a non-const tree, hence the cast; the walk goes root, its children, next
// root.
QList<QTreeWidgetItem*> ContractTypeTree::nodesInOrder() const {
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(const_cast<ContractTypeTree*>(this)); *it; ++it) out << *it;
    return out;
}

QTreeWidgetItem* ContractTypeTree::firstSelected() const {
    for (QTreeWidgetItem* item : nodesInOrder())
        if (item->isSelected()) return item;
    return nullptr;
}

// Emits no typeChosen, so the caller has to refresh whatever depends on the selection.
void ContractTypeTree::selectNode(QTreeWidgetItem* item) {
    if (!item) return;
    const QSignalBlocker quiet(this);
    clearSelection();
    item->setSelected(true);
    setCurrentItem(item);
    scrollToItem(item);
}

void ContractTypeTree::selectFirst() {
    if (topLevelItemCount() > 0) selectNode(topLevelItem(0));
}

// Relies on addNode having put a record on each item; without one the optional would be empty when
// dereferenced.
bool ContractTypeTree::selectTypeNo(qint64 typeNo) {
    for (QTreeWidgetItem* item : nodesInOrder())
        if (nodeData(item)->typeNo == typeNo) {
            selectNode(item);
            return true;
        }
    return false;
}

// With 10 selected and 11 and 12 below it the result is "10,11,12"; with 11 selected it is "11".
QString ContractTypeTree::typeList() const {
    const std::optional<ContractTypeNode> selected = selectedNode();
    if (!selected) return QString();
    QString list = QString::number(selected->typeNo);
    for (QTreeWidgetItem* item : nodesInOrder())
        if (nodeData(item)->parentNo == selected->typeNo)
            list += u',' + QString::number(nodeData(item)->typeNo);
    return list;
}

}  // namespace otc::contracts

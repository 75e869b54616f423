#pragma once
// The option type tree of the contract pages: top-level types as roots, their
// child types below, no overall root. The entry and review pages list the
// contracts of the selected node (a root with its children).

#include <QString>
#include <QTreeWidget>
#include <optional>

namespace otc::contracts {

// The record each node carries.
struct ContractTypeNode {
    qint64 parentNo = -1;
    qint64 typeNo = 0;
    QString code;
    QString name;
};

class ContractTypeTree : public QTreeWidget {
    Q_OBJECT

  public:
    explicit ContractTypeTree(QWidget* parent = nullptr);

    // Reads the types again. A failed read shows "更新树型视图失败!" and keeps
    // the nodes added before it; false then.
    bool rebuild();

    static std::optional<ContractTypeNode> nodeData(const QTreeWidgetItem* item);
    QList<QTreeWidgetItem*> nodesInOrder() const;
    // The first selected node in tree order (nullptr for none).
    QTreeWidgetItem* firstSelected() const;
    std::optional<ContractTypeNode> selectedNode() const { return nodeData(firstSelected()); }
    // Selects one node alone and makes it current.
    void selectNode(QTreeWidgetItem* item);
    void selectFirst();
    // Selects the node of the type; false (nothing changed) when there is none.
    bool selectTypeNo(qint64 typeNo);

    // The selected type followed by every node whose parent it is, joined by ","
    // ("" with nothing selected).
    QString typeList() const;

  signals:
    // The user chose another node.
    void typeChosen();

  private:
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const ContractTypeNode& node);
};

}  // namespace otc::contracts

Q_DECLARE_METATYPE(otc::contracts::ContractTypeNode)

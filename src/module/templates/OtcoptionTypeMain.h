#pragma once
// The option type workspace: the two-level type tree under "总览" on the left;
// on the right the toolbar and the list of templates with the contract
// properties each carries. From here templates are added, copied, modified and
// deleted, their parameters changed and the list filtered.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

#include "module/frame/ListPage.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace otc::db {
class TKWQuery;
}
namespace otc::controls {
class DataGrid;
}

namespace otc::templates {

// The record each tree node carries.
struct TypeNodeData {
    qint64 parentNo = -2;
    qint64 typeNo = 0;
    QString code;
    QString name;
};

class TfrmOtcoptionTypeMain : public otc::frame::ListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionTypeMain(QWidget* parent = nullptr);
    ~TfrmOtcoptionTypeMain() override;

    // Rebuilds the tree, keeping the expansion state and the highlighted type.
    void RefreshTreeView();
    // Reopens the template list for the selected type (every template when none).
    void RefreshList();

    // The target of the buttons: always the highlighted tree node (root: nothing selected).
    QString selectedTypeNo() const { return selTypeNo_; }
    QString selectedCode() const { return selCode_; }
    QString selectedName() const { return selName_; }
    qint64 selectedParentNo() const { return selParentNo_; }

    // The toolbar actions.
    void addTemplate();
    void modifyParameters();
    void modifyAttributes();
    void deleteTemplate();
    void copyTemplate();
    void query();

    QTreeWidget* tree() const { return tvType_; }
    otc::db::TKWQuery* list() const { return ListPage::query(); }
    // The 查询 action below hides the list page's query(): list() is the query component here.
    QPushButton* button(const QString& caption) const;
    // The record of a node (nullptr for none).
    // The node record of a tree item, by value: an item hands out copies of its data only.
    static std::optional<TypeNodeData> nodeData(const QTreeWidgetItem* item);
    // Every node in tree order.
    QList<QTreeWidgetItem*> nodesInOrder() const;
    QTreeWidgetItem* nodeByTypeNo(qint64 typeNo) const;

  private:
    void buildUi();
    void nodeClicked(QTreeWidgetItem* item);
    void setTarget(QTreeWidgetItem* item);
    void listRowChosen(int row);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const TypeNodeData& data, int image);
    // The selected number and the numbers of the nodes under it, in tree order.
    QStringList selectedWithChildren(QStringList* names = nullptr) const;
    bool rootOrNothingSelected() const;
    // Whether the types have contracts; a failed count is reported and answers no.
    bool hasContracts(const QString& tag, const QString& countSql) const;
    // A selected template with contracts: the refusal is shown and the answer is true.
    bool templateHasContracts(const QString& refusal) const;
    void openEditor(const QString& mode, qint64 parentNo);

    QTreeWidget* tvType_ = nullptr;
    QList<QPushButton*> buttons_;
    QIcon images_[2];

    QString selTypeNo_;
    QString selCode_;
    QString selName_;
    qint64 selParentNo_ = -1;
    bool rebuilding_ = false;
};

}  // namespace otc::templates

Q_DECLARE_METATYPE(otc::templates::TypeNodeData)

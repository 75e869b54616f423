#pragma once
// The template parameter dialog: all parameters on the left, those the template
// may use on the right. Moves between the two are collected as statements and
// written in one batch on 确定.

#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>

#include "module/frame/TBaseDialogFrm.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace otc::templates {

struct ParamNodeData {
    QString paramNo;  // empty for a root
    QString name;
    QString paramType;  // "-1" for a root
    QString value;
};

class TfrmOtcModifyPapam : public otc::frame::TBaseDialogFrm {
    Q_OBJECT

  public:
    explicit TfrmOtcModifyPapam(QWidget* parent = nullptr);

    // Shows the dialog modally for the type; true when it closed with 确定.
    static bool Open(QWidget* owner, const QString& typeNo);

    void setTypeNo(const QString& typeNo) { typeNo_ = typeNo; }
    // Loads both trees (runs when the dialog is shown).
    void load();

    void addSelected();     // 添加>>
    void deleteSelected();  // <<删除

    QTreeWidget* allTree() const { return tvAll_; }
    QTreeWidget* linkedTree() const { return tvLinked_; }
    QLineEdit* allSearch() const { return edtAll_; }
    QLineEdit* linkedSearch() const { return edtLinked_; }
    QPushButton* addButton() const { return btnAdd_; }
    QPushButton* deleteButton() const { return btnDelete_; }
    const QString& pendingSql() const { return pending_; }
    const QList<ParamNodeData>& linkedParams() const { return linked_; }

    // The node record of a tree item, by value: an item hands out copies of its data only.
    static std::optional<ParamNodeData> nodeData(const QTreeWidgetItem* item);
    static const QColor& selectionColour();

  protected:
    void okClicked() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildUi();
    // Fills the tree with the roots and the parameters passing the filter.
    void fillTree(QTreeWidget* tree, const QList<ParamNodeData>& params, const QString& filter,
                  bool alwaysRoots);
    QTreeWidgetItem* rootFor(QTreeWidget* tree, const QString& paramType, bool create);
    QTreeWidgetItem* selectedNode(QTreeWidget* tree) const;
    void search(QLineEdit* edit);

    QString typeNo_;
    QList<ParamNodeData> all_;
    QList<ParamNodeData> linked_;
    QString pending_;
    bool loaded_ = false;
    QTreeWidget* tvAll_ = nullptr;
    QTreeWidget* tvLinked_ = nullptr;
    QLineEdit* edtAll_ = nullptr;
    QLineEdit* edtLinked_ = nullptr;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
};

}  // namespace otc::templates

Q_DECLARE_METATYPE(otc::templates::ParamNodeData)

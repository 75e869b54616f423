#pragma once
// What the contract entry and review pages share: the option type tree left of
// the list, the toolbar, the contract columns and their texts, the reload of
// tree and list (刷新(F5), F5, the type-change message), the current contract's
// actions, print and export. Each page states its statement, boxes, colours and
// its own actions.

#include <QList>
#include <QString>
#include <functional>

#include "host/core/HostFunctions.h"
#include "module/contracts/ContractListTexts.h"
#include "module/contracts/ContractRequests.h"
#include "module/frame/ListPage.h"

class QAbstractButton;
class QCheckBox;
class QPushButton;

namespace otc::contracts {

class ContractTypeTree;
class TfrmOtcoptionContractDeatil;

class ContractListPage : public otc::frame::ListPage {
    Q_OBJECT

  public:
    // The trace tag of the list read, and how the list shows its fields.
    ContractListPage(QWidget* parent, const QString& listTag, const ContractListTexts& texts);

    ContractTypeTree* typeTree() const { return tree_; }
    // A toolbar button by its caption (nullptr when none).
    QAbstractButton* button(const QString& caption) const;

    // 刷新(F5): rebuilds the tree keeping the selected type, then loads the list.
    void refresh() override;
    // Loads the contracts of the selected type (a status box click and a title
    // sort as well); false when there is no type or the read failed.
    bool loadList();
    bool reload() override;

    // The current row: whether it is a contract (a list row whose number is not 0),
    // and a field's value text.
    bool hasCurrentContract() const;
    // Whether the current row is highlighted (a ctrl click may take it out of the selection).
    bool currentRowHighlighted() const;
    QString currentText(const QString& field) const;
    ContractVersion currentContract() const;

    const ComputerInfo& computerInfo() const { return computerInfo_; }
    // The detail view of the current contract, under the list.
    TfrmOtcoptionContractDeatil* detailView() const { return frmDetail_; }

  protected:
    // The statement of the types listed (without the status condition).
    virtual QString listBase(const QString& typeList) const = 0;
    // Enables the actions for the current row; runs whenever it or its data changes.
    virtual void updateActions() = 0;
    // A double click on a row of the list.
    virtual void rowDoubleClicked() {}

    QPushButton* addToolButton(const QString& objectName, const QString& caption,
                               std::function<void()> action);
    void addToolWidget(QWidget* widget);
    void addToolStretch();
    // Builds the tree afresh, selects the first node and loads the list.
    void showTypes();
    // Print and export, with the page's texts.
    void setPrintTitle(const QString& title) { printTitle_ = title; }
    void setExportTexts(const QString& logTitle, const QString& logText);
    void printContracts();
    // The colour dialog with one row per box, in order (the dialog's other rows
    // hidden); on OK the boxes take the colours written and the list is read again.
    void chooseBoxColours(const QString& caption, const QList<QCheckBox*>& boxes);
    void exportContracts();

    void typeChanged() override { refresh(); }
    void readComputerInfo() { kwGetComputerInfo(computerInfo_); }

  private:
    void rowChanged();

    ContractTypeTree* tree_ = nullptr;
    TfrmOtcoptionContractDeatil* frmDetail_ = nullptr;
    QList<QAbstractButton*> buttons_;
    ComputerInfo computerInfo_;
    QString printTitle_;
    QString exportLogTitle_;
    QString exportLogText_;
};

}  // namespace otc::contracts

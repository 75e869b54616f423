#pragma once
// The contract entry page ("合约录入"), first page of the trade workspace: the
// option type tree, the contracts of the selected type filtered by seven status
// boxes, and the actions on the current contract: add, modify, copy, delete,
// the exercise-monitoring check, exercise and the two roll-backs.

#include <QString>

#include "module/contracts/ContractListPage.h"

class QMenu;
class QPushButton;
class QToolButton;

namespace otc::contracts {

class TfrmOtcoptionContractEntry : public ContractListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionContractEntry(QWidget* parent = nullptr);
    ~TfrmOtcoptionContractEntry() override;

    // The toolbar actions.
    void addContract();
    void modifyContract();
    void copyContract();
    void deleteContract();
    void checkMonitoring();
    void exerciseContract();
    void rollBackAwaitingExercise();
    void rollBackExercise();
    void queryContracts();
    void setColours();

    // The arrow buttons beside 行权监控(&W) and 行权(&O), and their menus.
    QToolButton* monitorArrow() const { return btnMonitorArrow_; }
    QToolButton* exerciseArrow() const { return btnExerciseArrow_; }
    QMenu* monitorMenu() const { return pmMonitor_; }
    QMenu* exerciseMenu() const { return pmExercise_; }

    // " and a.c_status in (...)": '-1' replaced by '1' when 有效 is ticked, then
    // the other ticked statuses; nothing when the query condition names c_status.
    QString statusCondition() const override;

  protected:
    QString listBase(const QString& typeList) const override;
    void updateActions() override;
    void rowDoubleClicked() override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildToolbar();
    void addStatusBoxes();
    // Opens the element editor (mode 1 modifies, 0 adds or copies); true when it saved.
    bool openElementEditor(const QString& typeNo, const QString& contractNo, const QString& version,
                           int mode);
    // The element editor on the current contract (modify, or add as a copy); the list is read again when it
    // saved.
    void openEditorOnCurrent(int mode);
    // Sends a withdrawal of the current contract; true when the back end accepted it.
    bool withdrawCurrent(QLatin1String operation, void (*report)(const QString&),
                         const QString& failurePrefix);
    void rollBack(const QString& question, QLatin1String operation);
    bool modifiable() const;

    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnModify_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnCopy_ = nullptr;
    QPushButton* btnMonitor_ = nullptr;
    QPushButton* btnExercise_ = nullptr;
    QToolButton* btnMonitorArrow_ = nullptr;
    QToolButton* btnExerciseArrow_ = nullptr;
    QMenu* pmMonitor_ = nullptr;
    QMenu* pmExercise_ = nullptr;
};

}  // namespace otc::contracts

#pragma once
// The trade workspace: the contract entry page and, where system parameter
// 63166 allows it, the contract review page, on two tabs. A tab change makes
// its page the target of the type-change message and reloads it.

#include "module/frame/Workspace.h"

namespace otc::contracts {

class TfrmOtcoptionContractEntry;
class TfrmOtcoptionContractCheck;

class TfrmOtcoptionTradeMain : public otc::frame::Workspace {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionTradeMain(QWidget* parent = nullptr);

    TfrmOtcoptionContractEntry* entryPage() const { return frmEntry_; }
    // nullptr once the review tab was destroyed.
    TfrmOtcoptionContractCheck* checkPage() const { return frmCheck_; }
    QWidget* entrySheet() const { return tsEntry_; }
    QWidget* checkSheet() const { return tsCheck_; }

  protected:
    void tabChanged(QWidget* sheet) override;
    void installLayoutMenus() override;

  private:
    bool reviewAllowed() const;

    QWidget* tsEntry_ = nullptr;
    QWidget* tsCheck_ = nullptr;
    TfrmOtcoptionContractEntry* frmEntry_ = nullptr;
    TfrmOtcoptionContractCheck* frmCheck_ = nullptr;
};

}  // namespace otc::contracts

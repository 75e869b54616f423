#pragma once
// The in-transit workspace: the in-transit page and, from the first time its
// tab is activated, the settlement review page.

#include "module/frame/Workspace.h"

namespace otc::intransit {

class TfrmOtcoptionRegmgt;
class TfrmOtcoptionRegisterCheck;

class TfrmOtcoptionRegMgtMain : public otc::frame::Workspace {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRegMgtMain(QWidget* parent = nullptr);

    TfrmOtcoptionRegmgt* regmgtPage() const { return frmRegmgt_; }
    // Null until the review tab is first activated.
    TfrmOtcoptionRegisterCheck* checkPage() const { return frmRegisterCheck_; }
    QWidget* regmgtSheet() const { return tsRegmgt_; }
    QWidget* checkSheet() const { return tsRegisterCheck_; }

  protected:
    void tabChanged(QWidget* sheet) override;
    void installLayoutMenus() override;

  private:
    QWidget* tsRegmgt_ = nullptr;
    QWidget* tsRegisterCheck_ = nullptr;
    TfrmOtcoptionRegmgt* frmRegmgt_ = nullptr;
    TfrmOtcoptionRegisterCheck* frmRegisterCheck_ = nullptr;
};

}  // namespace otc::intransit

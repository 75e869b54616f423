#pragma once
// The parameter workspace: the base parameter page and the custom parameter
// page on two tabs drawn as flat buttons.

#include "module/frame/Workspace.h"

namespace otc::formula {

class TfrmOtcoptionBasepaset;
class TfrmOtcoptionCustompaset;

class TfrmOtcoptionPPMain : public otc::frame::Workspace {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionPPMain(QWidget* parent = nullptr);

    TfrmOtcoptionBasepaset* basePage() const { return frmBasepaset_; }
    TfrmOtcoptionCustompaset* customPage() const { return frmCustompaset_; }
    QWidget* baseSheet() const { return tsBase_; }
    QWidget* customSheet() const { return tsCustom_; }

  protected:
    void installLayoutMenus() override;

  private:
    QWidget* tsBase_ = nullptr;
    QWidget* tsCustom_ = nullptr;
    TfrmOtcoptionBasepaset* frmBasepaset_ = nullptr;
    TfrmOtcoptionCustompaset* frmCustompaset_ = nullptr;
};

}  // namespace otc::formula

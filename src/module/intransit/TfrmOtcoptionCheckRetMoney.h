#pragma once
// The return-of-money review dialog (回款复核): the contract's return of money
// with the fee and the return formula, approved or refused with a reason.

#include "module/intransit/ReviewDialog.h"

namespace otc::intransit {

class TfrmOtcoptionCheckRetMoney : public ReviewDialog, public ReturnRows {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionCheckRetMoney(QWidget* parent = nullptr);

  protected:
    void load() override;
};

}  // namespace otc::intransit

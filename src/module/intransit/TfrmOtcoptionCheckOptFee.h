#pragma once
// The option fee review dialog (期权费支付复核): the contract's fee payment with
// its formula and the fee under review, approved or refused with a reason.

#include "module/intransit/ReviewDialog.h"

namespace otc::intransit {

class TfrmOtcoptionCheckOptFee : public ReviewDialog, public FeeRows {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionCheckOptFee(QWidget* parent = nullptr);

  protected:
    void load() override;
};

}  // namespace otc::intransit

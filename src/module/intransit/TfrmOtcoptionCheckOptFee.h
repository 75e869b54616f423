#pragma once
// The option fee review dialog (期权费支付复核): the contract's fee payment with
// its formula and the fee under review, approved or refused with a reason.

#include "module/intransit/ReviewDialog.h"

namespace otc::intransit {

class TfrmOtcoptionCheckOptFee : public ReviewDialog {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionCheckOptFee(QWidget* parent = nullptr);

    otc::controls::TKWEDIT* fundEdit() const { return edtFund_; }
    otc::controls::TKWEDIT* combiEdit() const { return edtCombi_; }
    otc::controls::TKWEDIT* balanceEdit() const { return edtBalance_; }
    otc::controls::TKWEDIT* feeRateEdit() const { return edtFeeRate_; }
    otc::controls::TKWEDIT* payDateEdit() const { return edtPayDate_; }
    otc::controls::TKWEDIT* feeEdit() const { return edtFee_; }
    otc::controls::TKWEDIT* accountEdit() const { return edtAccount_; }
    QPlainTextEdit* formulaMemo() const { return memFormula_; }

  protected:
    void load() override;

  private:
    otc::controls::TKWEDIT* edtFund_ = nullptr;
    otc::controls::TKWEDIT* edtCombi_ = nullptr;
    otc::controls::TKWEDIT* edtBalance_ = nullptr;
    otc::controls::TKWEDIT* edtFeeRate_ = nullptr;
    otc::controls::TKWEDIT* edtPayDate_ = nullptr;
    otc::controls::TKWEDIT* edtFee_ = nullptr;
    otc::controls::TKWEDIT* edtAccount_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
};

}  // namespace otc::intransit

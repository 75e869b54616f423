#pragma once
// The return-of-money review dialog (回款复核): the contract's return of money
// with the fee and the return formula, approved or refused with a reason.

#include "module/intransit/ReviewDialog.h"

namespace otc::intransit {

class TfrmOtcoptionCheckRetMoney : public ReviewDialog {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionCheckRetMoney(QWidget* parent = nullptr);

    otc::controls::TKWEDIT* fundEdit() const { return edtFund_; }
    otc::controls::TKWEDIT* combiEdit() const { return edtCombi_; }
    otc::controls::TKWEDIT* contractCodeEdit() const { return edtContractCode_; }
    otc::controls::TKWEDIT* warrantEdit() const { return edtWarrant_; }
    otc::controls::TKWEDIT* rivalEdit() const { return edtRival_; }
    otc::controls::TKWEDIT* balanceEdit() const { return edtBalance_; }
    otc::controls::TKWEDIT* backBalanceEdit() const { return edtBackBalance_; }
    otc::controls::TKWEDIT* feeEdit() const { return edtFee_; }
    QWidget* feePanel() const { return pnlFee_; }
    QPlainTextEdit* formulaMemo() const { return memFormula_; }

  protected:
    void load() override;

  private:
    otc::controls::TKWEDIT* edtFund_ = nullptr;
    otc::controls::TKWEDIT* edtCombi_ = nullptr;
    otc::controls::TKWEDIT* edtContractCode_ = nullptr;
    otc::controls::TKWEDIT* edtWarrant_ = nullptr;
    otc::controls::TKWEDIT* edtRival_ = nullptr;
    otc::controls::TKWEDIT* edtBalance_ = nullptr;
    otc::controls::TKWEDIT* edtBackBalance_ = nullptr;
    otc::controls::TKWEDIT* edtFee_ = nullptr;
    QWidget* pnlFee_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
};

}  // namespace otc::intransit

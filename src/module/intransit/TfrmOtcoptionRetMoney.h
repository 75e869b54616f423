#pragma once
// The return-of-money dialog (回款确认): shows the contract, has the back end
// work out its yield and return amount, takes the return amount (and the fee
// while it is not paid) and sends the return-of-money confirmation.

#include "module/intransit/SettlementDialog.h"

class QPlainTextEdit;

namespace otc::intransit {

class TfrmOtcoptionRetMoney : public SettlementDialog {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRetMoney(QWidget* parent = nullptr);

    static int Execute(const QString& parameterText, QWidget* owner = nullptr);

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
    void confirm() override;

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

#pragma once
// The option fee payment dialog (期权费支付确认): shows the contract with its
// fee formula and the counterparty's bank account, takes the fee amount (never
// negative, never above the notional principal) and sends the fee payment.

#include "module/intransit/SettlementDialog.h"

class QPlainTextEdit;

namespace otc::intransit {

class TfrmOtcoptionPayOptFee : public SettlementDialog {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionPayOptFee(QWidget* parent = nullptr);

    // Creates the dialog, shows it modally, frees it and returns its modal result.
    static int Execute(const QString& parameterText, QWidget* owner = nullptr);

    otc::controls::TKWEDIT* fundEdit() const { return edtFund_; }
    otc::controls::TKWEDIT* combiEdit() const { return edtCombi_; }
    otc::controls::TKWEDIT* balanceEdit() const { return edtBalance_; }
    otc::controls::TKWEDIT* feeRateEdit() const { return edtFeeRate_; }
    otc::controls::TKWEDIT* payDateEdit() const { return edtPayDate_; }
    otc::controls::TKWEDIT* feeEdit() const { return edtFee_; }
    otc::controls::TKWEDIT* accountEdit() const { return edtAccount_; }
    QPlainTextEdit* formulaMemo() const { return memFormula_; }

    // The checks of the fee field, each failing one with its box; true when all pass.
    bool checkFee();

  protected:
    void load() override;
    void confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    double principal_ = 0;
    otc::controls::TKWEDIT* edtFund_ = nullptr;
    otc::controls::TKWEDIT* edtCombi_ = nullptr;
    otc::controls::TKWEDIT* edtBalance_ = nullptr;
    otc::controls::TKWEDIT* edtFeeRate_ = nullptr;
    otc::controls::TKWEDIT* edtPayDate_ = nullptr;
    otc::controls::TKWEDIT* edtFee_ = nullptr;
    otc::controls::TKWEDIT* edtAccount_ = nullptr;
    QPlainTextEdit* memFormula_ = nullptr;
    // The fee text last checked and whether it passed: leaving the field and
    // pressing 确认支付 right after it check once.
    QString checkedFee_;
    bool feeChecked_ = false;
    bool feeValid_ = false;
    bool checking_ = false;
};

}  // namespace otc::intransit

#pragma once
// The option fee payment dialog (期权费支付确认): shows the contract with its
// fee formula and the counterparty's bank account, takes the fee amount (never
// negative, never above the notional principal) and sends the fee payment.

#include "module/intransit/SettlementDialog.h"

namespace otc::intransit {

class TfrmOtcoptionPayOptFee : public SettlementDialog, public FeeRows {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionPayOptFee(QWidget* parent = nullptr);

    // Creates the dialog, shows it modally, frees it and returns its modal result.
    static int Execute(const QString& parameterText, QWidget* owner = nullptr);

    // The checks of the fee field, each failing one with its box; true when all pass.
    bool checkFee();

  protected:
    void load() override;
    void confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    double principal_ = 0;
    // The fee text last checked and whether it passed: leaving the field and
    // pressing 确认支付 right after it check once.
    QString checkedFee_;
    bool feeChecked_ = false;
    bool feeValid_ = false;
    bool checking_ = false;
};

}  // namespace otc::intransit

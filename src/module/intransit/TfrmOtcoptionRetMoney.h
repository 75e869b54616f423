#pragma once
// The return-of-money dialog (回款确认): shows the contract, has the back end
// work out its yield and return amount, takes the return amount (and the fee
// while it is not paid) and sends the return-of-money confirmation.

#include "module/intransit/SettlementDialog.h"

namespace otc::intransit {

class TfrmOtcoptionRetMoney : public SettlementDialog, public ReturnRows {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRetMoney(QWidget* parent = nullptr);

    static int Execute(const QString& parameterText, QWidget* owner = nullptr);

  protected:
    void load() override;
    void confirm() override;
};

}  // namespace otc::intransit

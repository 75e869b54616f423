#pragma once
// The settlement review page (场外期权复核): the fee payments and returns of
// money waiting for a second operator, and the contracts whose settlement
// review was refused; opens the fee review and the return-of-money review.

#include <QStringList>

#include "module/intransit/InTransitListPage.h"

namespace otc::intransit {

struct ReviewBoxes;

class TfrmOtcoptionRegisterCheck : public InTransitListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRegisterCheck(QWidget* parent = nullptr);

    QString listStatement() const override;
    // Refused rows in the refused colour while that box is ticked, then returns
    // of money, then fee payments waiting for review.
    QColor rowColour(int row) const override;

    // The current row as "field=value" texts in column order.
    QStringList rowParameters() const;

    void reviewFee();     // 期权费复核
    void reviewReturn();  // 回款复核
    void print();

  protected:
    void updateActions() override;
    otc::query::StatusColourDialog* createColourDialog() override;

  private:
    ReviewBoxes tickedBoxes() const;
    int flowKind(int row) const;
};

}  // namespace otc::intransit

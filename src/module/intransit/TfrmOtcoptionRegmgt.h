#pragma once
// The in-transit page (场外在途管理): the contracts between entry and completion
// by status, their fee payment, return of money and exercise through the
// settlement dialogs, and the roll-back of each step through withdrawal
// requests.

#include "module/intransit/InTransitListPage.h"

namespace otc::intransit {

class TfrmOtcoptionRegmgt : public InTransitListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRegmgt(QWidget* parent = nullptr);

    // " and a.c_status in (...)" of the ticked boxes in the order 1,2,3,7,5,4,8;
    // " and 1=2 " with none. A query condition is applied as well.
    QString statusCondition() const override;
    QString listStatement() const override;

    // The text the settlement dialogs are opened with, for the current row.
    QString settlementParameters() const;

    void payFee();            // 期权费支付
    void returnMoney();       // 回款确认
    void exercise();          // 行权确认
    void rollBackFee();       // 期权费回溯
    void rollBackReturn();    // 回款回溯
    void rollBackExercise();  // 行权回溯
    void rollBackAwaiting();  // 待行权回溯
    void print();

  protected:
    void updateActions() override;
    otc::query::StatusColourDialog* createColourDialog() override;

  private:
    // Opens a settlement dialog on the current row; its success text and a reload on 1.
    void settle(int (*open)(const QString&, QWidget*), const QString& successText);
    void rollBack(const QString& step, const QString& operType, const QString& successText);
};

}  // namespace otc::intransit

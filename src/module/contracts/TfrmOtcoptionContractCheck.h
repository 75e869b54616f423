#pragma once
// The contract review page ("合约复核"), second page of the trade workspace:
// the contracts of the selected option type filtered by review state, reviewed
// one by one in the review dialog or several at once in one batch request.

#include <QString>

#include "module/contracts/ContractListPage.h"

class QPushButton;

namespace otc::contracts {

class TfrmOtcoptionContractCheck : public ContractListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionContractCheck(QWidget* parent = nullptr);
    ~TfrmOtcoptionContractCheck() override;

    // 合约复核(&C): the review dialog for one selected row, one batch request for several.
    void reviewSelected();
    void setColours();

    // " and (a.c_status in (...)" + the passed-review clause when 复核通过 is ticked + " ) ".
    QString statusCondition() const override;
    // Unreviewed rows in the window text, refused rows in 复核拒绝's colour, all others in 复核通过's.
    QColor rowColour(int row) const override;

  protected:
    QString listBase(const QString& typeList) const override;
    void updateActions() override;
    void rowDoubleClicked() override;
    void showEvent(QShowEvent* event) override;

  private:
    void addStatusBoxes();
    void reviewOne(int row);
    void reviewBatch(const QList<int>& rows);
    QString rowText(int row, const QString& field) const;

    QPushButton* btnReview_ = nullptr;
};

}  // namespace otc::contracts

#pragma once
// The contract report workspace: contracts of the register or of its history,
// filtered by the 在途 and 已完结 boxes and the report query, with the column
// totals in the footer, the totals of the selected rows under the list and the
// detail view of the current row in the bottom panel.

#include "module/frame/ListPage.h"

class QLabel;
class QPushButton;

namespace otc::contracts {
class TfrmOtcoptionContractDeatil;
}

namespace otc::report {

// The sums of the selected rows, as the label under the list shows them.
struct SelectionTotals {
    double fee = 0;
    double backBalance = 0;
    double balance = 0;
    QString text() const;
};

class TfrmOtcoptionReportMain : public otc::frame::ListPage {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionReportMain(QWidget* parent = nullptr);
    ~TfrmOtcoptionReportMain() override;

    QPushButton* button(const QString& caption) const;
    QCheckBox* inTransitBox() const;
    QCheckBox* finishedBox() const;
    QCheckBox* historyBox() const;
    QLabel* totalsLabel() const { return lblTotals_; }
    otc::contracts::TfrmOtcoptionContractDeatil* detailView() const { return detail_; }

    // The toolbar actions.
    void advancedQuery();
    void print();
    void exportRows();
    // Adds up the selected rows into the label (after a mouse release over the list).
    SelectionTotals totalSelection();

    QString statusCondition() const override;
    QString listStatement() const override;
    bool reload() override;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildColumns();
    void fillFooter();
    void currentRowChanged();

    otc::contracts::TfrmOtcoptionContractDeatil* detail_ = nullptr;
    QLabel* lblTotals_ = nullptr;
    QList<QPushButton*> buttons_;
};

}  // namespace otc::report

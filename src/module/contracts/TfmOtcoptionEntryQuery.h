#pragma once
// The entry query: narrows the contract entry list by fund, combination,
// contract status, fee payment status, maturity date range and option code.

#include "module/query/TfrmBaseMgntQryTemplate.h"

namespace otc::contracts {

class TfmOtcoptionEntryQuery : public otc::query::TfrmBaseMgntQryTemplate {
    Q_OBJECT

  public:
    explicit TfmOtcoptionEntryQuery(QWidget* parent = nullptr);

    // Shows the dialog with the page's condition text (mode 0, caption "合约查询",
    // the page's form name, no column list). On OK: 1 and the new text;
    // otherwise 0 and the text unchanged.
    static int Open(QWidget* owner, QString& conditionText, const otc::query::QueryOptions& options);

    otc::controls::TFUNDCOMBOX* fundSelector() const { return cbFund_; }
    otc::controls::TCOMBICOMBOX* combiSelector() const { return cbCombi_; }
    otc::controls::Tkwcheckcombo* statusList() const { return cbStatus_; }
    otc::controls::Tkwcheckcombo* payStatusList() const { return cbPayStatus_; }
    otc::controls::TKWDATETIMEPICKER* dateFrom() const { return dtFrom_; }
    otc::controls::TKWDATETIMEPICKER* dateTo() const { return dtTo_; }
    otc::controls::TKWEDIT* codeEdit() const { return edCode_; }

  protected:
    void setDefaults() override;

  private:
    otc::controls::TFUNDCOMBOX* cbFund_ = nullptr;
    otc::controls::TCOMBICOMBOX* cbCombi_ = nullptr;
    otc::controls::Tkwcheckcombo* cbStatus_ = nullptr;
    otc::controls::Tkwcheckcombo* cbPayStatus_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtFrom_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtTo_ = nullptr;
    otc::controls::TKWEDIT* edCode_ = nullptr;
};

}  // namespace otc::contracts

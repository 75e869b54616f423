#pragma once
// The in-transit query: narrows the in-transit and settlement review lists by
// fund, combination, option code and name, pay status, contract status (the
// codes the page allows) and contract date range.

#include <QStringList>

#include "module/query/TfrmBaseMgntQryTemplate.h"

namespace otc::intransit {

class TfrmOtcoptionRegmgtQuery : public otc::query::TfrmBaseMgntQryTemplate {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionRegmgtQuery(QWidget* parent = nullptr);

    // Shows the dialog with the page's condition text (mode 0, caption
    // "在途管理查询", the page's component name, no column list). Of params
    // (name=value texts) it reads "EntryStatus", the comma-separated status
    // codes 合约状态 offers. On OK: 1 and the new text; otherwise 0.
    static int Open(QWidget* owner, QString& conditionText, const otc::query::QueryOptions& options,
                    const QStringList& params);

    // The status codes 合约状态 offers (all of the dictionary when empty).
    void setEntryStatus(const QStringList& codes) { entryStatus_ = codes; }

    otc::controls::TFUNDCOMBOX* fundSelector() const { return cbFund_; }
    otc::controls::TCOMBICOMBOX* combiSelector() const { return cbCombi_; }
    otc::controls::TKWEDIT* codeEdit() const { return edCode_; }
    otc::controls::TKWEDIT* nameEdit() const { return edName_; }
    otc::controls::Tkwcheckcombo* payStatusList() const { return cbPayStatus_; }
    otc::controls::Tkwcheckcombo* statusList() const { return cbStatus_; }
    otc::controls::TKWDATETIMEPICKER* dateFrom() const { return dtFrom_; }
    otc::controls::TKWDATETIMEPICKER* dateTo() const { return dtTo_; }

  protected:
    void setDefaults() override;

  private:
    QStringList entryStatus_;
    otc::controls::TFUNDCOMBOX* cbFund_ = nullptr;
    otc::controls::TCOMBICOMBOX* cbCombi_ = nullptr;
    otc::controls::TKWEDIT* edCode_ = nullptr;
    otc::controls::TKWEDIT* edName_ = nullptr;
    otc::controls::Tkwcheckcombo* cbPayStatus_ = nullptr;
    otc::controls::Tkwcheckcombo* cbStatus_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtFrom_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtTo_ = nullptr;
};

}  // namespace otc::intransit

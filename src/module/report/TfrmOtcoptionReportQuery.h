#pragma once
// The report query ("报表查询"): narrows the contract report by fund,
// combination, counterparty, option type, status, underlying type and code,
// option code, and the contract and fee payment date ranges.
//
// The exercise trigger and confirmation dates, the review states and the
// operators carry no condition key, so they cannot narrow the list; they are
// shown disabled until contracts can be selected by their flow records.

#include "module/query/TfrmBaseMgntQryTemplate.h"

namespace otc::controls {
class TSTOCKCODECOMBOX;
class TTradeRivalCombox;
}  // namespace otc::controls

namespace otc::report {

class TfrmOtcoptionReportQuery : public otc::query::TfrmBaseMgntQryTemplate {
    Q_OBJECT

  public:
    explicit TfrmOtcoptionReportQuery(QWidget* parent = nullptr);

    // Shows the dialog with the workspace's condition text (mode 0, caption
    // "报表查询", the workspace's component name, no column list). On OK: 1 and
    // the new text; otherwise 0 and the text unchanged.
    static int Open(QWidget* owner, QString& conditionText, const otc::query::QueryOptions& options);

    otc::controls::TFUNDCOMBOX* fundSelector() const { return cbFund_; }
    otc::controls::TCOMBICOMBOX* combiSelector() const { return cbCombi_; }
    otc::controls::TTradeRivalCombox* rivalSelector() const { return cbRival_; }
    otc::controls::Tkwcheckcombo* typeList() const { return cbType_; }
    otc::controls::Tkwcheckcombo* statusList() const { return cbStatus_; }
    otc::controls::Tkwcheckcombo* targetTypeList() const { return cbTargetType_; }
    otc::controls::TSTOCKCODECOMBOX* stockSelector() const { return cbStock_; }
    otc::controls::TKWEDIT* codeEdit() const { return edCode_; }
    otc::controls::TKWDATETIMEPICKER* dateFrom() const { return dtFrom_; }
    otc::controls::TKWDATETIMEPICKER* dateTo() const { return dtTo_; }
    otc::controls::TKWDATETIMEPICKER* feeDateFrom() const { return dtFeeFrom_; }
    otc::controls::TKWDATETIMEPICKER* feeDateTo() const { return dtFeeTo_; }
    // The controls that select nothing (trigger and confirmation dates, review states, operators).
    QList<QWidget*> controlsWithoutCondition() const { return withoutCondition_; }

  protected:
    void setDefaults() override;

  private:
    otc::controls::Tkwcheckcombo* addListWithoutCondition(const QString& caption, const QString& sql, int row,
                                                          int column);

    otc::controls::TFUNDCOMBOX* cbFund_ = nullptr;
    otc::controls::TCOMBICOMBOX* cbCombi_ = nullptr;
    otc::controls::TTradeRivalCombox* cbRival_ = nullptr;
    otc::controls::Tkwcheckcombo* cbType_ = nullptr;
    otc::controls::Tkwcheckcombo* cbStatus_ = nullptr;
    otc::controls::Tkwcheckcombo* cbTargetType_ = nullptr;
    otc::controls::TSTOCKCODECOMBOX* cbStock_ = nullptr;
    otc::controls::TKWEDIT* edCode_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtFrom_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtTo_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtFeeFrom_ = nullptr;
    otc::controls::TKWDATETIMEPICKER* dtFeeTo_ = nullptr;
    QList<QWidget*> withoutCondition_;
};

}  // namespace otc::report

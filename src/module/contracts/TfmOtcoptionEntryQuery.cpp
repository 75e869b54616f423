/*
 * Builds the filter dialog for the contract entry list and hands its result back as condition
 * text. The constructor adds the filters through the base template, giving each the SQL column it
 * tests and its position numbers. Open passes the caller's condition text to the template's open,
 * which runs the dialog.
 */
#include "module/contracts/TfmOtcoptionEntryQuery.h"

#include "host/controls/Selectors.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/TPanel.h"

namespace otc::contracts {

TfmOtcoptionEntryQuery::TfmOtcoptionEntryQuery(QWidget* parent) : TfrmBaseMgntQryTemplate(parent) {
    setObjectName(QStringLiteral("fmOtcoptionEntryQuery"));
    cbFund_ = addFundSelector(QStringLiteral("a.l_fund_id"), 0, 0);
    cbCombi_ = addCombiSelector(QStringLiteral("a.l_combi_id"), 0, 1);
    cbCombi_->setHideExpired(true);
    cbStatus_ = addDictionaryList(QStringLiteral("合约状态:"), QStringLiteral("a.c_status"),
                                  QStringLiteral("61187"), {}, 1, 0);
    cbStatus_->setObjectName(QStringLiteral("cbStatus"));
    cbPayStatus_ = addPayStatusList(1, 1);
    // The comparison sign is part of the field name, so both ends of the range test the same
    // column with opposite signs.
    std::tie(dtFrom_, dtTo_) = addDateRange(QStringLiteral("合约日期:"), QStringLiteral("a.L_end_date>"),
                                            QStringLiteral("a.L_end_date<"), 2);
    edCode_ = addTextCondition(QStringLiteral("期权编号:"), QStringLiteral("a.vc_contract_code||1"), 3, 0);
    edCode_->setObjectName(QStringLiteral("edContractCode"));
}

void TfmOtcoptionEntryQuery::setDefaults() { resetDateRanges(); }

int TfmOtcoptionEntryQuery::Open(QWidget* owner, QString& conditionText,
                                 const otc::query::QueryOptions& options) {
    return open<TfmOtcoptionEntryQuery>(owner, conditionText, options);
}

}  // namespace otc::contracts

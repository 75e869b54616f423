/*
 * Builds the in-transit query dialog and opens it with the contract status codes the page allows.
 * The constructor ties each input row to a column of the alias a, and the base template owns the
 * handling of those rows. Open reads the codes from the parameter texts and hands them to the
 * dialog through setEntryStatus, where the status list fetches them through its callback.
 */
#include "module/intransit/TfrmOtcoptionRegmgtQuery.h"

#include "host/controls/Selectors.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/TPanel.h"

namespace otc::intransit {

TfrmOtcoptionRegmgtQuery::TfrmOtcoptionRegmgtQuery(QWidget* parent) : TfrmBaseMgntQryTemplate(parent) {
    setObjectName(QStringLiteral("frmOtcoptionRegmgtQuery"));
    cbFund_ = addFundSelector(QStringLiteral("a.l_fund_id"), 0, 0);
    cbCombi_ = addCombiSelector(QStringLiteral("a.l_combi_id"), 0, 1);
    edCode_ = addTextCondition(QStringLiteral("期权编号:"), QStringLiteral("a.vc_contract_code||1"), 1, 0);
    edCode_->setObjectName(QStringLiteral("edContractCode"));
    edName_ = addTextCondition(QStringLiteral("期权名称:"), QStringLiteral("a.vc_contract_name||1"), 1, 1);
    edName_->setObjectName(QStringLiteral("edContractName"));
    cbPayStatus_ = addPayStatusList(2, 0);
    // The codes come with the opening values, so the list asks for them when it is first used.
    cbStatus_ = addDictionaryList(
        QStringLiteral("合约状态:"), QStringLiteral("a.c_status"), QStringLiteral("61187"),
        [this] { return entryStatus_; }, 2, 1);
    cbStatus_->setObjectName(QStringLiteral("cbStatus"));
    std::tie(dtFrom_, dtTo_) = addDateRange(QStringLiteral("合约日期:"), QStringLiteral("a.L_date>"),
                                            QStringLiteral("a.L_date<"), 3);
}

// Only the date range has a default here; the other rows get none from this override.
void TfrmOtcoptionRegmgtQuery::setDefaults() { resetDateRanges(); }

int TfrmOtcoptionRegmgtQuery::Open(QWidget* owner, QString& conditionText,
                                   const otc::query::QueryOptions& options, const QStringList& params) {
    QStringList codes;
    // Text after the first "=" counts as the value and empty parts are skipped, so "EntryStatus=1,
    // 2,,3" gives 1, 2 and 3. A later EntryStatus replaces an earlier one.
    for (const QString& param : params)
        if (param.section(u'=', 0, 0).trimmed() == QLatin1String("EntryStatus"))
            codes = param.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    for (QString& code : codes) code = code.trimmed();
    return open<TfrmOtcoptionRegmgtQuery>(
        owner, conditionText, options,
        [&codes](TfrmOtcoptionRegmgtQuery& dialog) { dialog.setEntryStatus(codes); });
}

}  // namespace otc::intransit

/*
 * Lays out the controls of the report query and ties each usable one to a column of the list
 * statement through its condition key. The keys carry the alias a where the statement's tables
 * need it. Lists are filled on first use instead of while the dialog is built. Controls without a
 * key are gathered in withoutCondition_ and disabled together at the end of the constructor.
 */
#include "module/report/TfrmOtcoptionReportQuery.h"

#include "host/controls/Selectors.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/TPanel.h"
#include "module/query/QueryStatements.h"

namespace otc::report {

using otc::controls::Tkwcheckcombo;

namespace {

const QString kTag = QStringLiteral("TfrmOtcoptionReportQuery_FillList_sql:");
const QString kNoCondition = QStringLiteral("该条件不参与查询");

}  // namespace

// Places the controls by row and column: selectors and lists in rows 0 to 3, the two effective
// date ranges in rows 4 and 5, the controls without a condition from row 6 on.
TfrmOtcoptionReportQuery::TfrmOtcoptionReportQuery(QWidget* parent) : TfrmBaseMgntQryTemplate(parent) {
    setObjectName(QStringLiteral("frmOtcoptionReportQuery"));
    cbFund_ = addFundSelector(QStringLiteral("a.l_fund_id"), 0, 0);
    cbCombi_ = addCombiSelector(QStringLiteral("a.l_combi_id"), 0, 1);
    // Set before the signal is connected, so the combination selector starts with the same filter
    // that an emptied fund choice gives it later.
    cbCombi_->setFundFilter(QStringLiteral("-1"));
    // The combinations follow the chosen funds.
    connect(cbFund_, &Tkwcheckcombo::textChanged, this, [this](const QString& funds) {
        // An empty text is replaced by "-1", so the filter is never handed on empty. The refresh
        // has to come after it, otherwise the list would still follow the previous funds.
        cbCombi_->setFundFilter(funds.isEmpty() ? QStringLiteral("-1") : funds);
        cbCombi_->refresh();
    });

    cbRival_ = new otc::controls::TTradeRivalCombox(conditionArea());
    cbRival_->setObjectName(QStringLiteral("cbRival"));
    cbRival_->setMultiSelect(true);
    cbRival_->setConditionKey(QStringLiteral("a.l_rival_id"));
    addCondition(QStringLiteral("交易对手:"), cbRival_, 1, 0);
    cbType_ = new Tkwcheckcombo(conditionArea());
    cbType_->setObjectName(QStringLiteral("cbWarrantType"));
    cbType_->setConditionKey(QStringLiteral("a.l_warrant_type_no"));
    addCondition(QStringLiteral("期权类型:"), cbType_, 1, 1);
    // The lambda holds the read back until the list is first used, so opening the dialog does not
    // wait for it.
    fillOnFirstUse(cbType_, [] { return readItems(otc::query::leafOptionTypesSql(), kTag); });

    // A choice here puts a.c_status into the condition text, and
    // TfrmOtcoptionReportMain::statusCondition then drops the filter of its boxes.
    cbStatus_ = addDictionaryList(QStringLiteral("合约状态:"), QStringLiteral("a.c_status"),
                                  QStringLiteral("61187"), {}, 2, 0);
    cbStatus_->setObjectName(QStringLiteral("cbStatus"));
    cbTargetType_ = addDictionaryList(
        QStringLiteral("标的类型:"), QStringLiteral("vc_target_type||1"), QStringLiteral("61189"),
        [] {
            return QStringList{QStringLiteral("1"), QStringLiteral("4")};
        },
        2, 1);
    cbTargetType_->setObjectName(QStringLiteral("cbTargetType"));

    // Security codes are texts ("000001"): written as literals, so leading zeros count.
    cbStock_ = new otc::controls::TSTOCKCODECOMBOX(conditionArea());
    cbStock_->setObjectName(QStringLiteral("cbStockCode"));
    cbStock_->setConditionKey(QStringLiteral("a.vc_target_code||1"));
    addCondition(QStringLiteral("证券代码:"), cbStock_, 3, 0);
    edCode_ = addTextCondition(QStringLiteral("期权编号:"), QStringLiteral("a.vc_contract_code||1"), 3, 1);
    edCode_->setObjectName(QStringLiteral("edContractCode"));

    // The key already contains the comparison sign, one for each end of the range. The returned
    // pair is unpacked straight into the two members.
    std::tie(dtFrom_, dtTo_) = addDateRange(QStringLiteral("合约日期:"), QStringLiteral("a.L_date>"),
                                            QStringLiteral("a.L_date<"), 4);
    std::tie(dtFeeFrom_, dtFeeTo_) =
        addDateRange(QStringLiteral("期权费支付日期:"), QStringLiteral("a.L_feepay_date>"),
                     QStringLiteral("a.L_feepay_date<"), 5);
    int row = 6;
    // Takes rows 6 and 7 through row++, which is why the lists below start at row 8. The empty
    // keys leave these dates without a column to filter.
    for (const QString& caption : {QStringLiteral("行权触发日期:"), QStringLiteral("行权确认日期:")}) {
        const auto [from, to] = addDateRange(caption, QString(), QString(), row++);
        withoutCondition_ << from << to;
    }
    using otc::query::flowReviewStatesSql;
    addListWithoutCondition(QStringLiteral("合约复核状态:"), flowReviewStatesSql("2", "3"), 8, 0);
    addListWithoutCondition(QStringLiteral("期权费支付复核状态:"), flowReviewStatesSql("6", "7"), 8, 1);
    addListWithoutCondition(QStringLiteral("回款复核状态:"), flowReviewStatesSql("b", "c"), 9, 0);
    addListWithoutCondition(QStringLiteral("操作员:"), otc::query::operatorsSql(), 9, 1);
    addListWithoutCondition(QStringLiteral("合约复核操作员:"), otc::query::operatorsSql(), 10, 0);
    addListWithoutCondition(QStringLiteral("期权费支付复核操作员:"), otc::query::operatorsSql(), 10, 1);
    addListWithoutCondition(QStringLiteral("回款确认复核操作员:"), otc::query::operatorsSql(), 11, 0);
    // Has to stay behind the last addition to withoutCondition_; a control added later would
    // remain enabled although it filters nothing.
    for (QWidget* control : withoutCondition_) {
        control->setEnabled(false);
        control->setToolTip(kNoCondition);
    }
}

// Adds a list like the others but sets no condition key, and records it in withoutCondition_ for
// the constructor to disable.
Tkwcheckcombo* TfrmOtcoptionReportQuery::addListWithoutCondition(const QString& caption, const QString& sql,
                                                                 int row, int column) {
    auto* list = new Tkwcheckcombo(conditionArea());
    addCondition(caption, list, row, column);
    // sql is captured by value because the read runs later, when the reference parameter may no
    // longer be valid.
    fillOnFirstUse(list, [sql] { return readItems(sql, kTag); });
    withoutCondition_ << list;
    return list;
}

void TfrmOtcoptionReportQuery::setDefaults() {
    resetDateRanges();
    cbStock_->refresh();
}

// The base template creates and runs a dialog of this type. conditionText goes in as the present
// condition and comes back changed on OK, which advancedQuery recognises by the result 1.
int TfrmOtcoptionReportQuery::Open(QWidget* owner, QString& conditionText,
                                   const otc::query::QueryOptions& options) {
    return open<TfrmOtcoptionReportQuery>(owner, conditionText, options);
}

}  // namespace otc::report

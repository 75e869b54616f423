#pragma once
// The rules of the two in-transit pages that need no widgets: which settlement
// steps a row allows, the review page's condition for its boxes, and the error
// text of a refused withdrawal.

#include <QString>

namespace otc::intransit {

// The fields of a list row the actions go by (dates as listed, "YYYY-MM-DD").
struct RowState {
    QString status;        // c_status
    QString payStatus;     // c_pay_status
    QString feePayDate;    // l_feepay_date
    QString endDate;       // l_end_date
    QString advanceClose;  // c_advance_close_flag
};

struct InTransitActions {
    bool payFee = false;            // 期权费支付
    bool exercise = false;          // 行权确认
    bool returnMoney = false;       // 回款确认
    bool rollBackExercise = false;  // 行权回溯
    bool rollBackReturn = false;    // 回款回溯
    bool rollBackFee = false;       // 期权费回溯
    bool rollBackAwaiting = false;  // 待行权回溯
};

// The steps the row allows on the day (the host's date, "YYYY-MM-DD").
InTransitActions inTransitActions(const RowState& row, const QString& today);

// The ticked boxes of the review page.
struct ReviewBoxes {
    bool valid = false;     // 显示有效
    bool optFee = false;    // 显示支付待复核
    bool retMoney = false;  // 显示回款待复核
    bool refused = false;   // 显示复核拒绝
};

// The condition the review select is narrowed by.
QString reviewCondition(const ReviewBoxes& boxes);
// The review page's whole statement: the review select with the condition and
// the query condition's SQL, the refused select added while no query condition
// is set, or the refused select alone when it is the only box ticked.
QString reviewStatement(const ReviewBoxes& boxes, const QString& conditionText, const QString& conditionSql);

// "ErrMsg", and the sixth "|" part of "RetMsg_1" on a new line when it has one.
QString withdrawErrorText(const QString& errMsg, const QString& retMsg1);

}  // namespace otc::intransit

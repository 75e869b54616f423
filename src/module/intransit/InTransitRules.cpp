/*
 * Decides from plain values which settlement steps a contract row allows, puts together the review
 * page's SQL, and words the error of a refused withdrawal. Nothing here reads the database or
 * keeps state: results depend on the arguments alone. reviewStatement is the entry for the review
 * list and calls reviewCondition for the part that depends on the boxes.
 */
#include "module/intransit/InTransitRules.h"

#include <QStringList>

#include "codes/Codes.h"
#include "module/data/SqlGateway.h"
#include "module/intransit/InTransitSql.h"

namespace otc::intransit {

using otc::data::sqlLiteral;

namespace {

using otc::codes::ContractStatus;
using otc::codes::PayStatus;

// Codes compare as the numbers they are ("02" is status 2).
bool is(const QString& status, QLatin1String code) {
    // Text that is no number, the empty text included, matches no status.
    bool ok = false;
    const int n = status.trimmed().toInt(&ok);
    return ok && n == QString(code).toInt();
}

QString quotedCodes(std::initializer_list<QLatin1String> codes) {
    QStringList out;
    for (QLatin1String c : codes) out << sqlLiteral(c);
    return out.join(u',');
}

}  // namespace

// Dates are compared as text, which gives calendar order because "YYYY-MM-DD" runs from year to
// day: "2024-03-01" >= "2024-02-29" holds. An empty date sorts before any day and so counts as
// reached. Contract status goes through is(), while the pay status must equal its code exactly.
InTransitActions inTransitActions(const RowState& row, const QString& today) {
    const QString& s = row.status;
    InTransitActions a;
    a.payFee = (is(s, ContractStatus::Valid) || is(s, ContractStatus::AwaitingExercise) ||
                is(s, ContractStatus::Exercised)) &&
               today >= row.feePayDate && row.payStatus == PayStatus::Unpaid;
    if (is(s, ContractStatus::AwaitingExercise) && row.advanceClose == QLatin1String("1"))
        a.exercise = true;  // early termination: no need to wait for the end date
    else
        a.exercise =
            (is(s, ContractStatus::Valid) || is(s, ContractStatus::AwaitingExercise)) && today >= row.endDate;
    a.returnMoney = is(s, ContractStatus::Exercised);
    a.rollBackExercise = is(s, ContractStatus::Exercised);
    a.rollBackReturn = is(s, ContractStatus::ReturnUnreviewed) || is(s, ContractStatus::Finished);
    a.rollBackFee = row.payStatus == PayStatus::PaidUnreviewed || row.payStatus == PayStatus::Paid;
    a.rollBackAwaiting = is(s, ContractStatus::AwaitingExercise);
    return a;
}

QString reviewCondition(const ReviewBoxes& boxes) {
    // A condition no row meets keeps the list empty when no box is ticked.
    if (!boxes.valid && !boxes.optFee && !boxes.retMoney && !boxes.refused)
        return QStringLiteral(" and 1=2 ");
    QString statuses;
    QString pays;
    if (boxes.valid) {
        statuses =
            quotedCodes({ContractStatus::Valid, ContractStatus::AwaitingExercise, ContractStatus::Exercised});
        pays = quotedCodes({PayStatus::Unpaid, PayStatus::Paid});
    }
    auto add = [](QString& list, QLatin1String code) {
        if (!list.isEmpty()) list += u',';
        list += sqlLiteral(code);
    };
    if (boxes.retMoney) add(statuses, ContractStatus::ReturnUnreviewed);
    if (boxes.optFee) add(pays, PayStatus::PaidUnreviewed);
    // With the valid box ticked both lists must hold, so the other boxes only widen them. Without
    // it a row needs to match just one: return and fee boxes together give " and (a.c_status in
    // (...) or a.c_pay_status in (...))".
    if (boxes.valid)
        return QStringLiteral(" and a.c_status in (") + statuses + QStringLiteral(")") +
               QStringLiteral(" and a.c_pay_status in (") + pays + QStringLiteral(")");
    QString condition;
    if (!statuses.isEmpty()) condition = QStringLiteral(" and (a.c_status in (") + statuses + u')';
    if (!pays.isEmpty())
        condition += (condition.isEmpty() ? QStringLiteral(" and (a.c_pay_status in (")
                                          : QStringLiteral(" or a.c_pay_status in (")) +
                     pays + u')';
    // The outer bracket is needed because more SQL follows: "and" binds tighter than "or", so a
    // query condition would otherwise narrow only the last part.
    if (!condition.isEmpty()) condition += u')';
    return condition;
}

QString reviewStatement(const ReviewBoxes& boxes, const QString& conditionText, const QString& conditionSql) {
    const QString query = conditionText.isEmpty() ? QString() : conditionSql;
    // The refused select stands alone here, so reviewCondition is never asked about that box by
    // itself, for which it would give an empty condition.
    if (boxes.refused && !boxes.valid && !boxes.optFee && !boxes.retMoney) return refusedListSql() + query;
    QString sql = reviewListSql() + reviewCondition(boxes) + query;
    if (conditionText.isEmpty() && boxes.refused)
        sql += QStringLiteral("\r\n") + QStringLiteral(" union all ") + QStringLiteral("\r\n") +
               refusedListSql();
    return sql;
}

QString withdrawErrorText(const QString& errMsg, const QString& retMsg1) {
    const QStringList parts = retMsg1.split(u'|');
    // "a|b|c|d|e|f" adds "f". Empty parts count in the split, so five bars are enough to reach the
    // sixth part.
    return parts.size() >= 6 ? errMsg + QStringLiteral("\r\n") + parts.at(5) : errMsg;
}

}  // namespace otc::intransit

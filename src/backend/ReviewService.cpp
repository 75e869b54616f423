// "svc_cwopt_review": review of contracts ("1"), fee payments ("2") and
// returns of money ("3"), approving ("1") or refusing ("2") every item of the
// request or none.

#include "backend/Contracts.h"
#include "backend/Services.h"
#include "host/core/HostFunctions.h"

namespace otc::backend {

namespace {

constexpr int kMaxItems = 1000;
constexpr int kReasonBytes = 512;

// What differs between the three reviews before anything is written, so that reviewOne can run the
// same state and four-eyes checks for each.
struct ReviewKind {
    QString caption;       // the step under review, for the four-eyes message
    QString subject;       // what is reviewed, for the item message
    QString requiredCode;  // status (or pay status) the item must have
    bool onPayStatus;      // whether the code is the pay status
    QList<int> stepFlows;  // flow kinds of the step under review
};

// Refuses an unknown type, which is why the last else in reviewOne can stand for "3".
ReviewKind kindOf(const QString& businFlag) {
    if (businFlag == QLatin1String("1"))
        return {QStringLiteral("录入或修改"),
                QString(),
                QString(codes::ContractStatus::Unreviewed),
                false,
                {codes::FlowEntry, codes::FlowModified}};
    if (businFlag == QLatin1String("2"))
        return {QStringLiteral("期权费支付"),
                QStringLiteral("期权费支付"),
                QString(codes::PayStatus::PaidUnreviewed),
                true,
                {codes::FlowFeePaid}};
    if (businFlag == QLatin1String("3"))
        return {QStringLiteral("回款确认"),
                QStringLiteral("回款"),
                QString(codes::ContractStatus::ReturnUnreviewed),
                false,
                {codes::FlowMoneyReturned}};
    throw Refusal(kBadRequest, QStringLiteral("业务类型(c_busin_flag)[%1]无效，应为1合约、2期权费支付或3回款")
                                   .arg(businFlag.left(20)));
}

// The check is on unless the parameter, once trimmed, is exactly "0"; an empty or unexpected value
// leaves it on.
bool fourEyesOn() {
    return GetSysParameter(kFourEyesParameter, QStringLiteral("1")).toString().trimmed() !=
           QLatin1String("0");
}

// Reviews the item whose fields end in the given number and returns its success message. State and
// operator are checked before the update, and a failure is thrown as a Refusal that review catches
// and records for that item.
QString reviewOne(ServiceCall& call, const QString& businFlag, const ReviewKind& kind, bool approve, int op,
                  const QString& reason, const Terminal& terminal, bool fourEyes, int item) {
    const qint64 no =
        call.requiredInt(QStringLiteral("l_contract_no_%1").arg(item), QStringLiteral("合约序号"));
    const int serial =
        call.requiredInt32(QStringLiteral("l_serial_modify_%1").arg(item), QStringLiteral("合约修改序号"));
    const ContractRow row = requireContract(call, no, serial);
    // A fee review looks at the pay status alone, so the contract status does not matter to it;
    // the other two look at the contract status.
    if (kind.onPayStatus ? row.payStatus != kind.requiredCode : row.status != kind.requiredCode) {
        if (kind.onPayStatus)
            throw Refusal(kBadState,
                          QStringLiteral("合约[%1]期权费支付状态为【%2】，不是【已支付未复核】，不允许复核")
                              .arg(no)
                              .arg(payStatusText(row.payStatus)));
        throw Refusal(kBadState, QStringLiteral("合约[%1]状态为【%2】，不是【%3】，不允许复核")
                                     .arg(no)
                                     .arg(statusText(row.status), statusText(kind.requiredCode)));
    }
    if (fourEyes) {
        int stepOperator = lastFlowOperator(call, no, serial, kind.stepFlows);
        // For a contract review a negative result means the flow gave no operator, so the one on
        // the contract row is compared instead. The other two kinds have no such fallback.
        if (stepOperator < 0 && businFlag == QLatin1String("1")) stepOperator = row.operatorNo;
        if (stepOperator == op)
            throw Refusal(kFourEyes, QStringLiteral("合约[%1]的%2由操作员[%3]经办，复核须由其他操作员进行")
                                         .arg(no)
                                         .arg(kind.caption)
                                         .arg(op));
    }

    // A refused fee or return goes back to the state before its step, Unpaid or Exercised, so the
    // step can be repeated. A refused contract gets a status of its own, ReviewRefused.
    QVariantMap columns;
    int flow = 0;
    if (businFlag == QLatin1String("1")) {
        columns.insert(QStringLiteral("c_status"), QString(approve ? codes::ContractStatus::Valid
                                                                   : codes::ContractStatus::ReviewRefused));
        flow = approve ? codes::FlowReviewPassed : codes::FlowReviewRefused;
    } else if (businFlag == QLatin1String("2")) {
        columns.insert(QStringLiteral("c_pay_status"),
                       QString(approve ? codes::PayStatus::Paid : codes::PayStatus::Unpaid));
        // The null value clears the fee that the payment stored; an approved payment keeps it.
        if (!approve) columns.insert(QStringLiteral("en_check_fee"), QVariant());
        flow = approve ? codes::FlowFeeReviewPassed : codes::FlowFeeReviewRefused;
    } else {
        columns.insert(QStringLiteral("c_status"),
                       QString(approve ? codes::ContractStatus::Finished : codes::ContractStatus::Exercised));
        flow = approve ? codes::FlowReturnReviewPassed : codes::FlowReturnReviewRefused;
    }
    updateContract(call, row, columns, terminal);
    // The reason is kept only for a refusal; one sent along with an approval is dropped.
    writeFlow(call, no, serial, flow, op, approve ? QString() : reason, terminal);
    // The subject is empty for contracts, so the text runs straight from the contract number to
    // the review result.
    return QStringLiteral("合约[%1]%2复核%3")
        .arg(no)
        .arg(kind.subject, approve ? QStringLiteral("通过") : QStringLiteral("拒绝"));
}

// Reads what applies to the whole request first, then reviews the items one by one. The reply is
// filled only if none was refused.
void review(ServiceCall& call) {
    const QString businFlag = call.text(QStringLiteral("c_busin_flag")).trimmed();
    const ReviewKind kind = kindOf(businFlag);
    const QString operType = call.text(QStringLiteral("c_oper_type")).trimmed();
    if (operType != QLatin1String("1") && operType != QLatin1String("2"))
        throw Refusal(
            kBadRequest,
            QStringLiteral("操作类型(c_oper_type)[%1]无效，应为1通过或2拒绝").arg(operType.left(20)));
    const bool approve = operType == QLatin1String("1");
    const qint64 count = call.requiredInt(QStringLiteral("review_count"), QStringLiteral("复核条数"));
    // The upper bound also keeps the count within the int used by the loop below.
    if (count < 1 || count > kMaxItems)
        throw Refusal(kBadRequest, QStringLiteral("复核条数[%1]无效").arg(count));
    const int op = call.operatorNo();
    const Terminal terminal = call.terminal();
    const QString reason = call.text(QStringLiteral("vc_reason"));
    call.checkLength(reason, kReasonBytes, QStringLiteral("拒绝原因"));
    // Read once, so that all items of a request are judged under the same setting.
    const bool fourEyes = fourEyesOn();

    Packet items;
    QList<int> done;
    int firstCode = 0;
    QString firstError;
    // The loop goes on after a refusal, so the caller learns the result of each item at once. Only
    // a Refusal is caught here; any other exception ends the loop.
    for (int i = 1; i <= count; ++i) {
        try {
            items.set(QStringLiteral("RetMsg_%1").arg(i),
                      reviewOne(call, businFlag, kind, approve, op, reason, terminal, fourEyes, i));
            done << i;
        } catch (const Refusal& r) {
            items.set(QStringLiteral("RetMsg_%1").arg(i), r.message());
            // The first refusal decides the code and message of the whole request, with 0 meaning
            // none so far.
            if (firstCode == 0) {
                firstCode = r.code();
                firstError = r.message();
            }
        }
    }
    items.set(QStringLiteral("return_count"), count);
    // With three items of which the second fails, messages 1 and 3 are rewritten as not reviewed,
    // while message 2 keeps its own reason.
    if (firstCode != 0) {
        // The whole request is rolled back: the items that passed are not reviewed either.
        for (int i : done)
            items.set(QStringLiteral("RetMsg_%1").arg(i),
                      QStringLiteral("合约[%1]未复核：同批其他记录复核失败，全部回滚")
                          .arg(call.text(QStringLiteral("l_contract_no_%1").arg(i)).trimmed()));
        // The item messages travel with the refusal, as the assignment to the reply below is not
        // reached. A request of one item shows its error without the rollback prefix.
        throw Refusal(firstCode,
                      count == 1 ? firstError : QStringLiteral("复核失败，全部回滚：") + firstError, items);
    }
    call.reply() = items;
}

}  // namespace

int reviewService(const QString& request, QString& reply) { return runService(request, reply, review); }

}  // namespace otc::backend

// "svc_cwopt_registermgt": fee payment ("1"), exercise monitoring triggered
// ("2"), exercise confirmed ("3") and return of money ("4") of one contract version.

#include <QSet>
#include <algorithm>
#include <cmath>

#include "backend/Contracts.h"
#include "backend/Services.h"

namespace otc::backend {

namespace {

// Runs one step of a contract version's life. Inputs are checked first, the row is loaded once,
// and each branch tests that row before it calls updateContract and then writeFlow. A refusal
// leaves by throw, so no branch reaches its update with a failed check.
void registerMgt(ServiceCall& call) {
    const QString operType = call.text(QStringLiteral("c_oper_type")).trimmed();
    static const QSet<QString> operations = {"1", "2", "3", "4"};
    // Limits operType to the four known values, which lets the last else below stand for "4"
    // without testing it.
    if (!operations.contains(operType))
        throw Refusal(kBadRequest, QStringLiteral("操作类型(c_oper_type)[%1]无效").arg(operType.left(20)));
    const qint64 no = call.requiredInt(QStringLiteral("l_contract_no"), QStringLiteral("合约序号"));
    const int serial = call.requiredInt32(QStringLiteral("l_serial_modify"), QStringLiteral("合约修改序号"));
    const int op = call.operatorNo();
    const Terminal terminal = call.terminal();
    const ContractRow row = requireContract(call, no, serial);
    // Builds the refusal without throwing it, so each caller writes the throw and the message
    // names both the contract status and the pay status.
    const auto refuseState = [&](const QString& step) {
        return Refusal(kBadState, QStringLiteral("合约[%1]状态为【%2】、期权费%3，不允许%4")
                                      .arg(no)
                                      .arg(statusText(row.status), payStatusText(row.payStatus), step));
    };

    if (operType == QLatin1String("1")) {
        // The fee may still be paid while exercise is awaited or done, but not in later states
        // such as ReturnUnreviewed.
        const bool payable = row.status == codes::ContractStatus::Valid ||
                             row.status == codes::ContractStatus::AwaitingExercise ||
                             row.status == codes::ContractStatus::Exercised;
        if (!payable || row.payStatus != codes::PayStatus::Unpaid)
            throw refuseState(QStringLiteral("支付期权费"));
        const double fee =
            call.requiredAmount(QStringLiteral("en_fee_balance"), QStringLiteral("期权费金额"));
        // Compared in units of 0.0001, as the payment dialog rounds the fee.
        const double units = std::round(fee * 10000);
        // The sign is tested on the rounded units, and a fee of zero is accepted.
        if (units < 0) throw Refusal(kBadRequest, QStringLiteral("期权费金额不能小于0！"));
        // Both sides are rounded alike, so a fee equal to the balance passes despite stray
        // decimals: 100.00004 against 100 gives 1000000 units on each side and is stored as 100.
        if (units > std::round(row.balance * 10000))
            throw Refusal(kBadRequest, QStringLiteral("期权费金额不能大于名义本金！"));
        // Only the pay status moves; c_status stays as it was. The fee review accepts an item only
        // in PaidUnreviewed.
        updateContract(call, row,
                       {{QStringLiteral("c_pay_status"), QString(codes::PayStatus::PaidUnreviewed)},
                        {QStringLiteral("en_check_fee"), units / 10000}},
                       terminal);
        // The operator recorded with this flow kind is the one the four-eyes check of the fee
        // review looks for.
        writeFlow(call, no, serial, codes::FlowFeePaid, op, QString(), terminal);
    } else if (operType == QLatin1String("2")) {
        // Two causes share this message: a wrong status, or a contract whose trigger is not "1".
        // The suffix is added only for the second.
        if (row.status != codes::ContractStatus::Valid || row.trigger != QLatin1String("1"))
            throw Refusal(
                kBadState,
                QStringLiteral("合约[%1]状态为【%2】%3，不能触发行权监控")
                    .arg(no)
                    .arg(statusText(row.status),
                         row.trigger == QLatin1String("1") ? QString() : QStringLiteral("且不含行权监控")));
        // AwaitingExercise is what lets operation "3" go ahead before the end date.
        updateContract(call, row,
                       {{QStringLiteral("c_status"), QString(codes::ContractStatus::AwaitingExercise)},
                        {QStringLiteral("c_trigger_active"), QStringLiteral("1")}},
                       terminal);
        writeFlow(call, no, serial, codes::FlowTriggered, op, QString(), terminal);
    } else if (operType == QLatin1String("3")) {
        // The later of the calendar day and the business date counts, so a business date that lags
        // behind does not hold back an exercise already due.
        const int reached = std::max(ServiceCall::today(), call.businessDate());
        const bool allowed = row.status == codes::ContractStatus::AwaitingExercise ||
                             (row.status == codes::ContractStatus::Valid && reached >= row.endDate);
        if (!allowed) {
            // A Valid contract fails only because its end date lies ahead, so that date is quoted;
            // other states get the general refusal.
            if (row.status == codes::ContractStatus::Valid)
                throw Refusal(kBadState,
                              QStringLiteral("合约[%1]未到期(到期日%2)，不能行权").arg(no).arg(row.endDate));
            throw refuseState(QStringLiteral("行权"));
        }
        const int back = call.requiredDate(QStringLiteral("l_back_date"), QStringLiteral("回款日期"));
        // A back date equal to the begin date is accepted.
        if (back < row.beginDate) throw Refusal(kBadRequest, QStringLiteral("回款日期不能小于开始日期"));
        updateContract(call, row,
                       {{QStringLiteral("c_status"), QString(codes::ContractStatus::Exercised)},
                        {QStringLiteral("l_back_date"), back}},
                       terminal);
        writeFlow(call, no, serial, codes::FlowExercised, op, QString(), terminal);
    } else {
        // A refused return review puts the contract back to Exercised, so the return can then be
        // entered again.
        if (row.status != codes::ContractStatus::Exercised) throw refuseState(QStringLiteral("回款确认"));
        const double amount =
            call.requiredAmount(QStringLiteral("en_back_balance"), QStringLiteral("回款金额"));
        if (amount < 0) throw Refusal(kBadRequest, QStringLiteral("回款金额不能小于0"));
        // The amount is stored to four decimals: 12.34567 becomes 123457 units and then 12.3457.
        updateContract(call, row,
                       {{QStringLiteral("c_status"), QString(codes::ContractStatus::ReturnUnreviewed)},
                        {QStringLiteral("en_back_balance"), std::round(amount * 10000) / 10000}},
                       terminal);
        writeFlow(call, no, serial, codes::FlowMoneyReturned, op, QString(), terminal);
    }
    call.reply().set(QStringLiteral("l_contract_no"), no);
    call.reply().set(QStringLiteral("l_serial_modify"), serial);
}

}  // namespace

int registerMgtService(const QString& request, QString& reply) {
    return runService(request, reply, registerMgt);
}

}  // namespace otc::backend

// "svc_cwopt_withdraw": deletion ("1") and the roll-backs of fee payment ("2"),
// awaiting exercise ("3"), exercise ("4") and return of money ("5"); every item
// of the request or none.

#include <QSet>

#include "backend/Contracts.h"
#include "backend/Services.h"

namespace otc::backend {

namespace {

// Bounds the work one request can do while it holds the write transaction.
constexpr int kMaxItems = 1000;

struct Withdrawal {
    QString step;  // what the operation does, for messages and the flow record
    int flow;
};

// Refuses anything but the five codes, which lets withdrawOne() treat its last branch as "5"
// without testing for it.
Withdrawal withdrawalOf(const QString& operType) {
    if (operType == QLatin1String("1")) return {QStringLiteral("删除合约"), codes::FlowDeleted};
    if (operType == QLatin1String("2")) return {QStringLiteral("回溯期权费支付"), codes::FlowFeeRolledBack};
    if (operType == QLatin1String("3")) return {QStringLiteral("回溯待行权"), codes::FlowTriggerRolledBack};
    if (operType == QLatin1String("4")) return {QStringLiteral("回溯行权"), codes::FlowExerciseRolledBack};
    if (operType == QLatin1String("5")) return {QStringLiteral("回溯回款确认"), codes::FlowReturnRolledBack};
    throw Refusal(kBadRequest, QStringLiteral("操作类型(c_oper_type)[%1]无效").arg(operType.left(20)));
}

// Returns the contract's new status.
QString withdrawOne(ServiceCall& call, const QString& operType, const Withdrawal& w, int op,
                    const Terminal& terminal, qint64 no, int serial) {
    const ContractRow row = requireContract(call, no, serial);
    // Builds the refusal without throwing it; each branch throws it when its own condition fails.
    const auto refuse = [&]() {
        return Refusal(kBadState, QStringLiteral("合约[%1]状态为【%2】、期权费%3，不允许%4")
                                      .arg(no)
                                      .arg(statusText(row.status), payStatusText(row.payStatus), w.step));
    };
    QVariantMap columns;
    // A contract can be deleted before review or while valid, but not while a fee payment waits
    // for review: that payment has to be rolled back with "2" first. A fee already in state Paid
    // does not prevent deletion.
    if (operType == QLatin1String("1")) {
        if ((row.status != codes::ContractStatus::Unreviewed && row.status != codes::ContractStatus::Valid) ||
            row.payStatus == codes::PayStatus::PaidUnreviewed)
            throw refuse();
        columns.insert(QStringLiteral("c_status"), QString(codes::ContractStatus::Cancelled));
    } else if (operType == QLatin1String("2")) {
        // Looks at the payment state alone; the contract's status is neither tested nor changed.
        if (row.payStatus != codes::PayStatus::PaidUnreviewed && row.payStatus != codes::PayStatus::Paid)
            throw refuse();
        columns.insert(QStringLiteral("c_pay_status"), QString(codes::PayStatus::Unpaid));
        // An invalid QVariant stands for null: the checked fee is emptied, not set to zero.
        columns.insert(QStringLiteral("en_check_fee"), QVariant());
    } else if (operType == QLatin1String("3")) {
        if (row.status != codes::ContractStatus::AwaitingExercise) throw refuse();
        columns.insert(QStringLiteral("c_status"), QString(codes::ContractStatus::Valid));
        // The trigger flag goes back together with the status, so a contract returned to Valid is
        // not left marked as triggered.
        columns.insert(QStringLiteral("c_trigger_active"), QStringLiteral("0"));
    } else if (operType == QLatin1String("4")) {
        if (row.status != codes::ContractStatus::Exercised) throw refuse();
        // Goes back one step only. Getting an exercised contract to Valid takes "4" and then "3".
        columns.insert(QStringLiteral("c_status"), QString(codes::ContractStatus::AwaitingExercise));
    } else {
        // Both the unreviewed and the finished return go back to Exercised, so one roll-back
        // undoes the return whether or not it was reviewed.
        if (row.status != codes::ContractStatus::ReturnUnreviewed &&
            row.status != codes::ContractStatus::Finished)
            throw refuse();
        columns.insert(QStringLiteral("c_status"), QString(codes::ContractStatus::Exercised));
    }
    updateContract(call, row, columns, terminal);
    writeFlow(call, no, serial, w.flow, op, w.step, terminal);
    // A fee roll-back puts no c_status into columns, so the status read at the start is returned
    // for it.
    return columns.value(QStringLiteral("c_status"), row.status).toString();
}

// Item text: contract | version | operation | code | status | message.
QString itemText(qint64 no, int serial, const QString& operType, int code, const QString& status,
                 const QString& message) {
    // Status and message are filled in by one arg() call, so a "%1" inside a message is not taken
    // for a placeholder.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(no)
        .arg(serial)
        .arg(operType)
        .arg(code)
        .arg(status, message);
}

// Goes through all items even after one fails, so that the reply can tell the user about every bad
// record at once. Nothing is kept in that case: the final throw makes runService() roll back the
// updates of the items that went well.
void withdraw(ServiceCall& call) {
    const QString operType = call.text(QStringLiteral("c_oper_type")).trimmed();
    const Withdrawal w = withdrawalOf(operType);
    const qint64 count = call.requiredInt(QStringLiteral("withdraw_count"), QStringLiteral("记录条数"));
    if (count < 1 || count > kMaxItems)
        throw Refusal(kBadRequest, QStringLiteral("记录条数[%1]无效").arg(count));
    const int op = call.operatorNo();
    const Terminal terminal = call.terminal();

    Packet items;
    QList<int> done;
    int firstCode = 0;
    QString firstError;
    for (int i = 1; i <= count; ++i) {
        // Declared outside the try so that the refusal text can name the contract; they stay 0 if
        // the field itself could not be read.
        qint64 no = 0;
        int serial = 0;
        try {
            no = call.requiredInt(QStringLiteral("l_contract_no_%1").arg(i), QStringLiteral("合约序号"));
            serial = call.requiredInt32(QStringLiteral("l_serial_modify_%1").arg(i),
                                        QStringLiteral("合约修改序号"));
            const QString status = withdrawOne(call, operType, w, op, terminal, no, serial);
            items.set(QStringLiteral("RetMsg_%1").arg(i),
                      itemText(no, serial, operType, 0, status, w.step + QStringLiteral("成功")));
            done << i;
        } catch (const Refusal& r) {
            // Only refusals are collected. A database error leaves the loop and reaches
            // runService(), which may run the whole batch again.
            items.set(QStringLiteral("RetMsg_%1").arg(i),
                      itemText(no, serial, operType, r.code(), QString(), r.message()));
            // The first refusal gives the whole request its result code; later ones show only in
            // their own item.
            if (firstCode == 0) {
                firstCode = r.code();
                firstError = r.message();
            }
        }
    }
    items.set(QStringLiteral("return_count"), count);
    if (firstCode != 0) {
        // Items that succeeded hold a success text that the rollback makes untrue, so it is
        // replaced. With three items and the second refused with -3, items 1 and 3 get -3 and the
        // "not processed" text, while item 2 keeps its own message.
        for (int i : done) {
            // Plain conversions are enough: items in done have already passed requiredInt() and
            // requiredInt32().
            const qint64 no = call.text(QStringLiteral("l_contract_no_%1").arg(i)).trimmed().toLongLong();
            const int serial = call.text(QStringLiteral("l_serial_modify_%1").arg(i)).trimmed().toInt();
            items.set(QStringLiteral("RetMsg_%1").arg(i),
                      itemText(no, serial, operType, firstCode, QString(),
                               QStringLiteral("未处理：同批其他记录失败，全部回滚")));
        }
        // The item texts travel as the refusal's extra fields, since the call's own reply is not
        // sent after a refusal.
        throw Refusal(firstCode, w.step + QStringLiteral("失败"), items);
    }
    call.reply() = items;
}

}  // namespace

// Uses the default write access, so the batch holds the write lock from its start and needs no
// needWriteLock().
int withdrawService(const QString& request, QString& reply) { return runService(request, reply, withdraw); }

}  // namespace otc::backend

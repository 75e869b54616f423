/*
 * Reads and changes single contract versions in the register and keeps the log of steps taken on
 * them. A version is identified by its contract number and serial together. A service usually gets
 * a row from requireContract, decides on its status, and passes the row back to updateContract,
 * which uses its key. writeFlow then logs the step, and lastFlowOperator answers from that log who
 * took one. All of it runs on the connection of the ServiceCall passed in.
 */
#include "backend/Contracts.h"

#include "host/db/Connection.h"

namespace otc::backend {

namespace {

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

// A code without a caption is returned as it is, so a message still shows which value was found.
QString statusText(const QString& status) {
    const QString caption = codes::ContractStatus::caption(status);
    return caption.isEmpty() ? status : caption;
}

QString payStatusText(const QString& payStatus) {
    const QString caption = codes::PayStatus::caption(payStatus);
    return caption.isEmpty() ? payStatus : caption;
}

std::optional<ContractRow> findContract(ServiceCall& call, qint64 contractNo, int serialModify) {
    // In a request that writes, the row stays locked until its transaction
    // ends: a request racing for the same version waits and then decides on
    // what this one left.
    const QString lock = call.writable() ? QStringLiteral(" for update") : QString();
    const auto rs = call.db().query(
        QStringLiteral("select l_contract_no, l_serial_modify, vc_contract_code, vc_contract_name, c_status, "
                       "c_pay_status, c_trigger, c_trigger_active, en_balance, l_begin_date, l_end_date, "
                       "l_operator_no from totcoptionregister "
                       "where l_contract_no = :no and l_serial_modify = :serial") +
            lock,
        {{QStringLiteral("no"), contractNo}, {QStringLiteral("serial"), serialModify}});
    if (rs.rows.empty()) return std::nullopt;
    const auto& r = rs.rows.front();
    // The indexes follow the select list above, so a column added there must go at the end or the
    // numbers below must move with it. A null number reads as 0, a null text as an empty string.
    ContractRow row;
    row.contractNo = r[0].toLongLong();
    row.serialModify = r[1].toInt();
    row.code = textOf(r[2]);
    row.name = textOf(r[3]);
    row.status = textOf(r[4]);
    row.payStatus = textOf(r[5]);
    row.trigger = textOf(r[6]);
    row.triggerActive = textOf(r[7]);
    row.balance = r[8].toDouble();
    row.beginDate = r[9].toInt();
    row.endDate = r[10].toInt();
    row.operatorNo = r[11].toInt();
    return row;
}

ContractRow requireContract(ServiceCall& call, qint64 contractNo, int serialModify) {
    const auto row = findContract(call, contractNo, serialModify);
    if (!row)
        throw Refusal(kNotFound, QStringLiteral("合约[%1]版本[%2]不存在").arg(contractNo).arg(serialModify));
    return *row;
}

// Each map key serves as column name and as placeholder: {en_fee: 5} becomes "en_fee = :en_fee"
// with 5 bound. Keys go into the statement as text, so they must come from the code and not from a
// request.
void setContractColumns(ServiceCall& call, const ContractRow& row, const QVariantMap& columns) {
    // Without columns the statement would have nothing after "set".
    if (columns.isEmpty()) return;
    QVariantMap params = columns;
    QStringList sets;
    for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    // The k_ names keep the key's placeholders apart from those of the columns being set.
    params.insert(QStringLiteral("k_no"), row.contractNo);
    params.insert(QStringLiteral("k_serial"), row.serialModify);
    call.db().execute(QStringLiteral("update totcoptionregister set ") + sets.join(QStringLiteral(", ")) +
                          QStringLiteral(" where l_contract_no = :k_no and l_serial_modify = :k_serial"),
                      params);
}

void updateContract(ServiceCall& call, const ContractRow& row, const QVariantMap& columns,
                    const Terminal& terminal) {
    // The terminal fields are inserted last, so they replace entries of the same name the caller
    // passed.
    QVariantMap all = columns;
    all.insert(QStringLiteral("vc_ip_address"), terminal.ipAddress);
    all.insert(QStringLiteral("vc_mac"), terminal.mac);
    all.insert(QStringLiteral("vc_volserial_no"), terminal.volSerialNo);
    all.insert(QStringLiteral("vc_terminalinfo_extend"), terminal.extend);
    setContractColumns(call, row, all);
}

void writeFlow(ServiceCall& call, qint64 contractNo, int serialModify, int flowFlag, int operatorNo,
               const QString& reason, const Terminal& terminal) {
    const QVariantMap key{{QStringLiteral("no"), contractNo}, {QStringLiteral("serial"), serialModify}};
    const auto rs = call.db().query(QStringLiteral("select max(l_serial_no) from totcoptionflow "
                                                   "where l_contract_no = :no and l_serial_modify = :serial"),
                                    key);
    // Flow records are numbered from 1 within a version. max() over no rows gives one row holding
    // null, which is why null is tested as well as an empty result; after records 1 and 2 the next
    // is 3.
    const int next =
        (rs.rows.empty() || rs.rows.front().front().isNull()) ? 1 : rs.rows.front().front().toInt() + 1;
    QVariantMap params = key;
    params.insert(QStringLiteral("serial_no"), next);
    // l_date holds the business date and l_oper_date the date from today(); the two can differ.
    params.insert(QStringLiteral("l_date"), call.businessDate());
    params.insert(QStringLiteral("oper_date"), ServiceCall::today());
    params.insert(QStringLiteral("oper_time"), ServiceCall::nowTime());
    params.insert(QStringLiteral("flag"), flowFlag);
    params.insert(QStringLiteral("op"), operatorNo);
    params.insert(QStringLiteral("reason"), reason);
    params.insert(QStringLiteral("stamp"), ServiceCall::nowStamp());
    params.insert(QStringLiteral("ip"), terminal.ipAddress);
    params.insert(QStringLiteral("mac"), terminal.mac);
    params.insert(QStringLiteral("vol"), terminal.volSerialNo);
    params.insert(QStringLiteral("ext"), terminal.extend);
    call.db().execute(
        QStringLiteral(
            "insert into totcoptionflow (l_contract_no, l_serial_modify, l_serial_no, l_date, l_oper_date, "
            "l_oper_time, l_flow_flag, l_transact_operator, vc_refuse_reason, d_datetime, vc_ip_address, "
            "vc_mac, vc_volserial_no, vc_terminalinfo_extend) values (:no, :serial, :serial_no, :l_date, "
            ":oper_date, :oper_time, :flag, :op, :reason, :stamp, :ip, :mac, :vol, :ext)"),
        params);
}

int lastFlowOperator(ServiceCall& call, qint64 contractNo, int serialModify, const QList<int>& flags) {
    QStringList list;
    // The flags are integers joined into the statement, so {1, 3} gives "in (1,3)".
    for (int f : flags) list << QString::number(f);
    const auto rs = call.db().query(
        QStringLiteral("select l_transact_operator from totcoptionflow where l_contract_no = :no and "
                       "l_serial_modify = :serial and l_flow_flag in (%1) order by l_serial_no desc")
            .arg(list.join(QLatin1Char(','))),
        {{QStringLiteral("no"), contractNo}, {QStringLiteral("serial"), serialModify}});
    // The rows come in descending serial order, so the first is the latest. A record without an
    // operator gives -1 too, the same as no record.
    if (rs.rows.empty() || rs.rows.front().front().isNull()) return -1;
    return rs.rows.front().front().toInt();
}

}  // namespace otc::backend

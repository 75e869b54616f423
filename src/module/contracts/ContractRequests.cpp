/*
 * Fills the request packets for withdrawing, reviewing and checking contract versions, and for
 * marking their monitoring condition as met. Each function writes into the packet of the caller's
 * request and sends nothing. Withdrawal and review carry numbered items with a count, while the
 * monitoring and trigger requests name a single version in fields without a suffix.
 */
#include "module/contracts/ContractRequests.h"

#include "codes/Codes.h"

namespace otc::contracts {

void fillWithdrawRequest(otc::data::ServiceRequest& request, QLatin1String operation,
                         const ContractVersion& contract, const ComputerInfo& info) {
    TkwPackage& p = request.packet();
    p.SetValue(QStringLiteral("c_oper_type"), QString(operation));
    // The count has to agree with the numbered fields below: one item, suffix _1.
    p.SetInteger(QStringLiteral("withdraw_count"), 1);
    p.SetValue(QStringLiteral("l_contract_no_1"), contract.contractNo);
    p.SetValue(QStringLiteral("l_serial_modify_1"), contract.version);
    request.addTerminalFields(info);
}

// Joins both texts without a separator; RetMsg_1 belongs to the single item that
// fillWithdrawRequest sends.
QString withdrawErrorText(const otc::data::ServiceRequest& reply) {
    return reply.errMsg() + reply.replyValue(QStringLiteral("RetMsg_1"));
}

void fillReviewRequest(otc::data::ServiceRequest& request, QLatin1String operation,
                       const QList<ContractVersion>& contracts, const QString& reason,
                       const ComputerInfo& info) {
    TkwPackage& p = request.packet();
    p.SetValue(QStringLiteral("c_busin_flag"), QString(codes::ReviewBusiness::Contract));
    p.SetValue(QStringLiteral("c_oper_type"), QString(operation));
    p.SetInteger(QStringLiteral("review_count"), contracts.size());
    // Suffixes start at 1 while the list starts at 0: two contracts give l_contract_no_1 and
    // l_contract_no_2 with review_count 2. An empty list sends count 0 and no items.
    for (int i = 0; i < contracts.size(); ++i) {
        const QString n = QString::number(i + 1);
        p.SetValue(QStringLiteral("l_contract_no_") + n, contracts[i].contractNo);
        p.SetValue(QStringLiteral("l_serial_modify_") + n, contracts[i].version);
    }
    p.SetValue(QStringLiteral("l_operator_no"), kwGetOperatorNo());
    // One reason covers the whole batch, so it carries no item number.
    p.SetValue(QStringLiteral("vc_reason"), reason);
    request.addWorkstationFields(info);
}

void fillMonitoringRequest(otc::data::ServiceRequest& request, const ContractVersion& contract) {
    TkwPackage& p = request.packet();
    p.SetValue(QStringLiteral("l_contract_no"), contract.contractNo);
    p.SetValue(QStringLiteral("l_serial_modify"), contract.version);
    // The formula kind selects the exercise-monitoring formula.
    p.SetValue(QStringLiteral("c_cal_field_type"), codes::formulaKindCode(codes::FormulaExerciseMonitoring));
}

void fillTriggerRequest(otc::data::ServiceRequest& request, const ContractVersion& contract,
                        const ComputerInfo& info) {
    TkwPackage& p = request.packet();
    p.SetValue(QStringLiteral("c_oper_type"), QString(codes::RegisterOperation::Triggered));
    p.SetValue(QStringLiteral("l_contract_no"), contract.contractNo);
    p.SetValue(QStringLiteral("l_serial_modify"), contract.version);
    request.addTerminalFields(info);
}

}  // namespace otc::contracts

// "xvc_cwopt_formulacal": the value of one formula of a contract version.

#include "backend/Contracts.h"
#include "backend/FormulaEngine.h"
#include "backend/Services.h"

namespace otc::backend {

namespace {

void formulaCal(ServiceCall& call) {
    const qint64 no = call.requiredInt(QStringLiteral("l_contract_no"), QStringLiteral("合约序号"));
    const int serial = call.requiredInt32(QStringLiteral("l_serial_modify"), QStringLiteral("合约修改序号"));
    const QString kind = call.text(QStringLiteral("c_cal_field_type")).trimmed();
    if (codes::formulaKindOf(kind) == 0)
        throw Refusal(kBadRequest, QStringLiteral("计算类型(c_cal_field_type)[%1]无效").arg(kind.left(20)));
    const ContractRow row = requireContract(call, no, serial);
    FormulaEngine engine(call, no, serial);
    const double value = engine.evaluateKind(kind);
    // The return amount formula reads the expected yield from the register, so a
    // yield computed while the contract is in transit is kept for it.
    if (codes::formulaKindOf(kind) == codes::FormulaYield && codes::ContractStatus::inTransit(row.status)) {
        call.needWriteLock();
        setContractColumns(call, row, {{QStringLiteral("en_year_yield_rate"), value}});
    }
    call.reply().set(QStringLiteral("en_value"), FormulaEngine::formatValue(value));
}

}  // namespace

int formulaCalService(const QString& request, QString& reply) {
    // Only a yield kept for the return amount writes; everything else reads.
    return runService(request, reply, formulaCal, Access::kRead);
}

}  // namespace otc::backend

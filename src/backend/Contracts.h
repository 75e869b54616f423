#pragma once
// Contract register rows and their flow records, as the services read and
// change them inside their transaction.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "backend/ServiceCall.h"
#include "codes/Codes.h"

namespace otc::backend {

struct ContractRow {
    qint64 contractNo = 0;
    int serialModify = 0;
    QString code;
    QString name;
    QString status;
    QString payStatus;
    QString trigger;
    QString triggerActive;
    double balance = 0;
    int beginDate = 0;
    int endDate = 0;
    int operatorNo = 0;
};

// Text of a contract status code (dictionary 61187).
QString statusText(const QString& status);
QString payStatusText(const QString& payStatus);

// Reads a contract version and locks its row for the rest of the request.
std::optional<ContractRow> findContract(ServiceCall& call, qint64 contractNo, int serialModify);
// Refuses with "合约...不存在" when the version is not in the register.
ContractRow requireContract(ServiceCall& call, qint64 contractNo, int serialModify);

// Sets columns of one contract version (column names are the code's own).
void setContractColumns(ServiceCall& call, const ContractRow& row, const QVariantMap& columns);
// The same, together with the terminal fields of the step.
void updateContract(ServiceCall& call, const ContractRow& row, const QVariantMap& columns,
                    const Terminal& terminal);

// Appends the version's next flow record.
void writeFlow(ServiceCall& call, qint64 contractNo, int serialModify, int flowFlag, int operatorNo,
               const QString& reason, const Terminal& terminal);

// Operator of the latest flow record of one of the kinds for this version; -1 when none.
int lastFlowOperator(ServiceCall& call, qint64 contractNo, int serialModify, const QList<int>& flags);

}  // namespace otc::backend

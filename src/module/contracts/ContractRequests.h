#pragma once
// The contract pages' requests to the back end: withdrawal (delete and the two
// roll-backs), review (one contract or a batch), the exercise-monitoring check
// with its trigger request. Each fills a ServiceRequest in the field order the
// service reads; the caller sends it and tells the user.

#include <QList>
#include <QString>

#include "host/core/HostFunctions.h"
#include "module/data/ServiceRequest.h"

namespace otc::contracts {

// A contract version as the requests name it (texts as the lists hold them).
struct ContractVersion {
    QString contractNo;
    QString version;
};

// One withdrawal item, on the fixed route.
void fillWithdrawRequest(otc::data::ServiceRequest& request, QLatin1String operation,
                         const ContractVersion& contract, const ComputerInfo& info);
// The error text of a failed withdrawal: "ErrMsg" then the item's "RetMsg_1".
QString withdrawErrorText(const otc::data::ServiceRequest& reply);

// The review of the contracts, numbered from 1; the reason is empty when approving.
void fillReviewRequest(otc::data::ServiceRequest& request, QLatin1String operation,
                       const QList<ContractVersion>& contracts, const QString& reason,
                       const ComputerInfo& info);

// The exercise-monitoring formula of a contract version (no terminal fields).
void fillMonitoringRequest(otc::data::ServiceRequest& request, const ContractVersion& contract);
// The register request that marks the monitoring condition as met.
void fillTriggerRequest(otc::data::ServiceRequest& request, const ContractVersion& contract,
                        const ComputerInfo& info);

}  // namespace otc::contracts

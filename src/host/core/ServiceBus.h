#pragma once
// The host's service bus: services registered by name, called in-process with a
// request text, answering a result code and a reply text.

#include <QString>
#include <functional>

namespace otc::host {

// A service handler fills the reply and returns the result code (0 success, negative failure).
using ServiceHandler = std::function<int(const QString& request, QString& reply)>;

void registerService(const QString& name, ServiceHandler handler);
void unregisterService(const QString& name);
bool hasService(const QString& name);
int callService(const QString& name, const QString& request, QString& reply);

}  // namespace otc::host

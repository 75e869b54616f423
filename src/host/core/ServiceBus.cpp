/*
 * Calls services inside the process by name, through a table of handlers guarded by one mutex. A
 * handler has to be registered before its name is called. callService copies the handler out under
 * the lock, runs it without the lock, and turns a missing name or an exception into a negative
 * code with an error reply.
 */
#include "host/core/ServiceBus.h"

#include <QHash>
#include <exception>
#include <mutex>

namespace otc::host {

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, ServiceHandler> services;
};

// Built on first use, so services can be registered during static initialisation too.
Registry& registry() {
    static Registry r;
    return r;
}

QString errorReply(int code, const QString& message) {
    return QStringLiteral("<ErrCode>%1</ErrCode><ErrMsg>%2</ErrMsg>").arg(code).arg(message);
}

}  // namespace

void registerService(const QString& name, ServiceHandler handler) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Registering an empty handler removes the name, so hasService() does not report a service
    // that cannot run.
    if (handler)
        r.services.insert(name, std::move(handler));
    else
        r.services.remove(name);
}

void unregisterService(const QString& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.services.remove(name);
}

bool hasService(const QString& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return r.services.contains(name);
}

int callService(const QString& name, const QString& request, QString& reply) {
    ServiceHandler handler;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // value() gives an empty handler for an unknown name. The copy stays callable even if the
        // entry is replaced or removed during the call.
        handler = r.services.value(name);
    }
    // The handler runs outside the lock: a service may call or register others.
    if (!handler) {
        reply = errorReply(-1, QStringLiteral("服务[%1]不存在").arg(name));
        return -1;
    }
    try {
        // The handler's own code is passed on unchanged.
        return handler(request, reply);
    } catch (const std::exception& e) {
        // A failing service is a failed call for the caller, never a crash of the client.
        reply = errorReply(-2, QStringLiteral("服务[%1]执行出错:%2").arg(name, QString::fromUtf8(e.what())));
        return -2;
    } catch (...) {
        reply = errorReply(-2, QStringLiteral("服务[%1]执行出错").arg(name));
        return -2;
    }
}

}  // namespace otc::host

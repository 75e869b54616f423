/*
 * Ties the back end's service names to their handlers on the host's service bus. One table drives
 * registering, unregistering and listing, so a row added there takes effect in all three.
 */
#include <utility>

#include "backend/Services.h"
#include "host/core/ServiceBus.h"

namespace otc::backend {

namespace {

const std::pair<const char*, int (*)(const QString&, QString&)> kServices[] = {
    {"xvc_cwopt_entr", entryService},
    {"svc_cwopt_review", reviewService},
    {"svc_cwopt_registermgt", registerMgtService},
    {"svc_cwopt_withdraw", withdrawService},
    {"xvc_cwopt_formulacal", formulaCalService},
    {"svc_cwopt_archive", archiveService},
};

}  // namespace

void registerServices() {
    for (const auto& [name, handler] : kServices) host::registerService(QString::fromLatin1(name), handler);
}

void unregisterServices() {
    for (const auto& [name, handler] : kServices) host::unregisterService(QString::fromLatin1(name));
}

QStringList serviceNames() {
    QStringList names;
    for (const auto& [name, handler] : kServices) names << QString::fromLatin1(name);
    return names;
}

}  // namespace otc::backend

// C linkage keeps the symbol name unmangled, so that it can be looked up by this plain name.
extern "C" void otc_backend_register() { otc::backend::registerServices(); }

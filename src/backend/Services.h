#pragma once
// The back-end services as bus handlers: each takes the request text, fills the
// reply text and returns the result code (0 success, negative refusal).

#include <QString>
#include <QStringList>

namespace otc::backend {

int entryService(const QString& request, QString& reply);        // "xvc_cwopt_entr"
int reviewService(const QString& request, QString& reply);       // "svc_cwopt_review"
int registerMgtService(const QString& request, QString& reply);  // "svc_cwopt_registermgt"
int withdrawService(const QString& request, QString& reply);     // "svc_cwopt_withdraw"
int formulaCalService(const QString& request, QString& reply);   // "xvc_cwopt_formulacal"
int archiveService(const QString& request, QString& reply);      // "svc_cwopt_archive"

// System parameter that turns the four-eyes rule of reviews off when "0".
constexpr int kFourEyesParameter = 63901;

// Registers every service above on the host's bus under its name.
void registerServices();
void unregisterServices();
QStringList serviceNames();

}  // namespace otc::backend

// Called by the host client at start.
extern "C" void otc_backend_register();

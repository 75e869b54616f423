/*
 * Carries attachment transfers to the host's file-transfer library. Settings are read from the
 * system parameters into a plain struct, handed to the connection, and packed into a fresh server
 * record for each call, so changed settings apply from the next transfer on. Uploads and deletions
 * leave a trace line with their outcome, and the outcome goes back to the caller unchanged.
 */
#include "module/attachments/FileServer.h"

#include <QUuid>

#include "host/core/HostFunctions.h"
#include "module/attachments/AttachmentRules.h"
#include "module/frame/Settings.h"
#include "module/log/Log.h"

namespace otc::attachments {

namespace settings = otc::frame::settings;

FileServerSettings FileServerSettings::fromSystemParameters() {
    FileServerSettings s;
    s.address = settings::systemParameterText(settings::kFileServerAddress);
    bool ok = false;
    // An empty or non-numeric parameter leaves ok false, and the port falls back to 111; " 2100 "
    // is read as 2100.
    const int port = settings::systemParameterText(settings::kFileServerPort).trimmed().toInt(&ok);
    s.port = ok ? port : 111;
    s.user = settings::systemParameterText(settings::kFileServerUser);
    s.password = settings::systemParameterText(settings::kFileServerPassword);
    s.root = settings::systemParameterText(settings::kFileServerRoot);
    return s;
}

bool FileServerConnection::connectServer() {
    // Nothing is sent to the server here: connected means that a user name is set, not that the
    // server answers. The transfer methods below do not consult the flag.
    connected_ = !settings_.user.isEmpty();
    return connected_;
}

QString FileServerConnection::addressText() const {
    return serverAddressText(settings_.address, settings_.port);
}

namespace {

// Transfers are traced with the server and user, never the password.
otc::host::TransferOutcome traced(const QString& what, const QString& detail,
                                  const otc::host::TransferOutcome& outcome) {
    // The error text is added just for a failed transfer; the numeric result is written either
    // way.
    otc::log::Trace(5, what + detail + QStringLiteral(" 结果:") + QString::number(outcome.result) +
                           (outcome.ok() ? QString() : QStringLiteral(" ") + outcome.error));
    return outcome;
}

}  // namespace

otc::host::TransferServer FileServerConnection::record() const {
    return {addressText(), settings_.user, settings_.password, kMode};
}

otc::host::TransferOutcome FileServerConnection::upload(const QString& localFile, const QString& folder,
                                                        const QString& serverFile,
                                                        const Progress& progress) const {
    // The scope is a named local so that it lives until the transfer has returned; an unnamed
    // temporary would be gone before the transfer starts.
    otc::host::FileTransfer::ProgressScope scope(progress);
    // The transfer runs while the arguments are evaluated, so the trace is written after it ends,
    // and an exception from the library leaves no trace line. Folder and file are joined without a
    // separator here, which fits a folder ending in "/" as uploadFolder makes it.
    return traced(QStringLiteral("附件上传:"),
                  where() + localFile + QStringLiteral(" -> ") + folder + serverFile,
                  otc::host::FileTransfer::upload(record(), localFile, folder, serverFile, kUploadTimeLimit));
}

otc::host::TransferOutcome FileServerConnection::download(const QString& remotePath,
                                                          const QString& localFolder,
                                                          const QString& localName,
                                                          const Progress& progress) const {
    otc::host::FileTransfer::ProgressScope scope(progress);
    return otc::host::FileTransfer::download(record(), remotePath, localFolder, localName,
                                             kDownloadTimeLimit);
}

otc::host::TransferOutcome FileServerConnection::erase(const QString& remotePath) const {
    return traced(QStringLiteral("附件删除:"), where() + remotePath,
                  otc::host::FileTransfer::erase(record(), remotePath));
}

QString FileServerConnection::where() const {
    return settings_.user + QStringLiteral("@") + addressText() + QStringLiteral(" ");
}

QString newServerFileName() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace otc::attachments

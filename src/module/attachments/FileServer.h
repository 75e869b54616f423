#pragma once
// The file server as attachments reach it: its settings (system parameters
// 60616, 60617, 60618, 60619 and 60621) and a connection holding the server
// record every transfer carries. The password is kept for the transfers only:
// it is never traced, logged or shown.

#include <QString>
#include <functional>

#include "host/core/FileTransfer.h"

namespace otc::attachments {

struct FileServerSettings {
    QString address;  // name, IP address, or a local store "file:///folder"
    int port = 111;
    QString user;
    QString password;  // never traced or shown
    QString root = QStringLiteral("/");

    // Reads the system parameters with their defaults.
    static FileServerSettings fromSystemParameters();
};

class FileServerConnection {
  public:
    // Time limits of the library calls (seconds).
    static constexpr int kUploadTimeLimit = 60;
    static constexpr int kDownloadTimeLimit = 120;
    static constexpr int kMode = 10;

    void setSettings(const FileServerSettings& settings) { settings_ = settings; }
    const FileServerSettings& settings() const { return settings_; }

    // Builds the server record; without a user name the connection stays closed.
    bool connectServer();
    void disconnectServer() { connected_ = false; }
    bool reconnect() {
        disconnectServer();
        return connectServer();
    }
    bool connected() const { return connected_; }
    // The address as the library is given it.
    QString addressText() const;

    // Library calls with the server record. They raise
    // otc::host::FileTransferLoadError when the library cannot be loaded.
    using Progress = otc::host::FileTransfer::Progress;
    otc::host::TransferOutcome upload(const QString& localFile, const QString& folder,
                                      const QString& serverFile, const Progress& progress = {}) const;
    otc::host::TransferOutcome download(const QString& remotePath, const QString& localFolder,
                                        const QString& localName, const Progress& progress = {}) const;
    otc::host::TransferOutcome erase(const QString& remotePath) const;

  private:
    otc::host::TransferServer record() const;
    QString where() const;  // user@address, for the traces

    FileServerSettings settings_;
    bool connected_ = false;
};

// A new server file name: a GUID in its 36-character form without braces.
QString newServerFileName();

}  // namespace otc::attachments

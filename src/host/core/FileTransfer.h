#pragma once
// The host's file-transfer library (libssh_ext_lib.so beside the host
// executable), loaded by its full path on first use. Its functions are looked
// up by name on first use; texts go in and out as UTF-8.

#include <QString>
#include <functional>
#include <stdexcept>

namespace otc::host {

// A loading failure of the library or of one of its functions; what() is the
// host's message text (UTF-8).
class FileTransferLoadError : public std::runtime_error {
  public:
    explicit FileTransferLoadError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

struct TransferOutcome {
    int result = 0;  // 0 on success, 2 when the remote file does not exist
    QString error;   // the library's error text
    bool ok() const { return result == 0; }
    bool remoteFileMissing() const { return result == 2; }
};

// What every call carries: the server record of the caller.
struct TransferServer {
    QString address;  // as the library reads it: "host:port", "[v6]:port", "file:///folder"
    QString user;
    QString password;
    int mode = 10;
};

class FileTransfer {
  public:
    // The library's full path: the host executable's folder + "/libssh_ext_lib.so".
    static QString libraryPath();

    // Each call raises FileTransferLoadError when the library or the function
    // cannot be loaded.
    static TransferOutcome upload(const TransferServer& server, const QString& localFile,
                                  const QString& remoteFolder, const QString& remoteName, int timeLimit);
    static TransferOutcome download(const TransferServer& server, const QString& remotePath,
                                    const QString& localFolder, const QString& localName, int timeLimit);
    static TransferOutcome erase(const TransferServer& server, const QString& remotePath);

    // Reports the progress of the calls made while it is alive (bytes done,
    // bytes in all, -1 when unknown). Ignored when the library reports none.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    class ProgressScope {
      public:
        explicit ProgressScope(Progress progress);
        ~ProgressScope();
        ProgressScope(const ProgressScope&) = delete;
        ProgressScope& operator=(const ProgressScope&) = delete;

      private:
        Progress previous_;
    };

    // Forgets the loaded library, so the next call loads it again from path
    // (tests point it at another file; empty: libraryPath()).
    static void reset(const QString& path = QString());
};

}  // namespace otc::host

#pragma once
// One way of reaching the file store: an SFTP server or a local folder. Each
// call opens what it needs and closes it again; a failure answers the text
// the user is shown.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "FileTransfer.h"
#include "ServerAddress.h"

namespace otc::sshext {

struct Credentials {
    std::string user;
    std::string password;
};

// The time a call may take in all, from its start.
class Deadline {
  public:
    explicit Deadline(int seconds)
        : seconds_(seconds > 0 ? seconds : 60), end_(Clock::now() + std::chrono::seconds(seconds_)) {}
    bool passed() const { return Clock::now() >= end_; }
    int seconds() const { return seconds_; }
    std::string exceededText() const;

  private:
    using Clock = std::chrono::steady_clock;
    int seconds_;
    Clock::time_point end_;
};

// The calling thread's progress callback, and a report to it.
void setProgress(FtpProgressFn callback, void* context);
void reportProgress(long long done, long long total);

// What a failed call answers: the text the user is shown and the result code.
struct Failure {
    Failure(std::string message, int resultCode = 1) : text(std::move(message)), code(resultCode) {}
    Failure(const char* message) : text(message) {}
    std::string text;
    int code = 1;
};
// The result code of a call whose remote file does not exist.
inline constexpr int kNoSuchFile = 2;
Failure noSuchFile(const std::string& remotePath);

// A failure, or nothing on success.
using Outcome = std::optional<Failure>;

class Transport {
  public:
    virtual ~Transport() = default;
    virtual Outcome upload(const std::string& localFile, const std::string& remoteFolder,
                           const std::string& remoteName, const Deadline& deadline) = 0;
    virtual Outcome download(const std::string& remotePath, const std::string& localFolder,
                             const std::string& localName, const Deadline& deadline) = 0;
    virtual Outcome erase(const std::string& remotePath, const Deadline& deadline) = 0;
};

std::unique_ptr<Transport> makeSftpTransport(const ServerAddress& address, const Credentials& credentials);
std::unique_ptr<Transport> makeLocalStore(const ServerAddress& address);

// Local files: a name that is one plain file name (no "/", not "." or "..").
bool isPlainFileName(const std::string& name);
// Creates the folder and its parents; the failure text, or nothing.
Outcome makeLocalFolder(const std::string& folder);

}  // namespace otc::sshext

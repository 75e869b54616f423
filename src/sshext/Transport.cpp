/*
 * Holds what the transports share: the progress callback, failure texts and local file checks.
 */
#include "Transport.h"

#include <filesystem>
#include <system_error>

#include "FileTransfer.h"

namespace otc::sshext {

namespace {
// Per thread, so parallel calls report to their own callers. A null callback turns reporting off.
thread_local FtpProgressFn progressCallback = nullptr;
thread_local void* progressContext = nullptr;
}  // namespace

void setProgress(FtpProgressFn callback, void* context) {
    progressCallback = callback;
    progressContext = context;
}

void reportProgress(long long done, long long total) {
    if (progressCallback) progressCallback(progressContext, done, total);
}

std::string Deadline::exceededText() const { return "传输超过时间限制(" + std::to_string(seconds_) + "秒)"; }

Failure noSuchFile(const std::string& remotePath) {
    return {"文件服务器上没有文件:" + remotePath, kNoSuchFile};
}

// Rejecting "/" and ".." keeps a name from leaving the folder it is joined to.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Outcome makeLocalFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // An existing folder is no error for create_directories and passes.
    if (ec || !std::filesystem::is_directory(folder)) return "无法创建本地目录:" + folder;
    return std::nullopt;
}

}  // namespace otc::sshext

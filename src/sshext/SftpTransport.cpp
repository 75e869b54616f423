// SFTP through libssh: password log-in, the server's host key checked against
// the known-hosts files, every blocking step bounded by the call's time limit.

#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

#include "Transport.h"

namespace otc::sshext {

namespace fs = std::filesystem;

namespace {

// Size of one read or write; progress and the time limit are looked at after each such block.
constexpr std::size_t kBlock = 32 * 1024;

// A remote path checked to stay made of plain parts; absolute when given so.
std::optional<std::string> checkedRemote(const std::string& path) {
    // The normalised form loses the leading "/", so it is put back for absolute paths: "/a//b"
    // gives "/a/b" and "a/b" stays relative. "/" alone is refused, so callers get a path with at
    // least one part.
    const auto relative = normalisedRelativePath(path);
    if (!relative || relative->empty()) return std::nullopt;
    return (!path.empty() && path.front() == '/') ? "/" + *relative : *relative;
}

// Owns one connection and the SFTP channel on it, for the length of one transport call. open comes
// first and once per object; the other methods use the handles it sets. Copying is deleted because
// two owners would free the same handles.
class SftpSession {
  public:
    SftpSession() = default;
    SftpSession(const SftpSession&) = delete;
    SftpSession& operator=(const SftpSession&) = delete;
    ~SftpSession() {
        // The SFTP session runs over the SSH session and has to go first. The null checks let this
        // also clean up after an open that stopped halfway.
        if (sftp_) sftp_free(sftp_);
        if (ssh_) {
            if (ssh_is_connected(ssh_)) ssh_disconnect(ssh_);
            ssh_free(ssh_);
        }
    }

    // The order matters: options before connecting, the host key before the password, so that the
    // password is not sent to a server whose key was refused, and SFTP last. On failure it just
    // returns; the destructor releases whatever was created.
    Outcome open(const ServerAddress& address, const Credentials& credentials, const Deadline& deadline) {
        const std::string where = address.host + ":" + std::to_string(address.port);
        ssh_ = ssh_new();
        if (!ssh_) return std::string("无法建立连接:内存不足");
        // ssh_options_set takes untyped pointers and reads an unsigned int for the port and a long
        // for the timeout, so these variables need exactly these types.
        const unsigned int port = static_cast<unsigned int>(address.port);
        const long timeout = deadline.seconds();
        const int no = 0;
        ssh_options_set(ssh_, SSH_OPTIONS_HOST, address.host.c_str());
        ssh_options_set(ssh_, SSH_OPTIONS_PORT, &port);
        ssh_options_set(ssh_, SSH_OPTIONS_USER, credentials.user.c_str());
        ssh_options_set(ssh_, SSH_OPTIONS_TIMEOUT, &timeout);
        // The user's ssh configuration must not redirect the file server.
        ssh_options_set(ssh_, SSH_OPTIONS_PROCESS_CONFIG, &no);
        // With the variable set, that file alone decides which hosts are known: the global list is
        // pointed at an empty one. An empty value counts as not set.
        if (const char* knownHosts = std::getenv("OTC_SSH_KNOWN_HOSTS"); knownHosts && *knownHosts) {
            ssh_options_set(ssh_, SSH_OPTIONS_KNOWNHOSTS, knownHosts);
            ssh_options_set(ssh_, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
        }
        if (ssh_connect(ssh_) != SSH_OK) return "无法连接文件服务器" + where + ":" + ssh_get_error(ssh_);

        // Only a recorded, matching key goes on. No branch records a new key, so a server must be
        // registered beforehand.
        switch (ssh_session_is_known_server(ssh_)) {
            case SSH_KNOWN_HOSTS_OK:
                break;
            case SSH_KNOWN_HOSTS_CHANGED:
            case SSH_KNOWN_HOSTS_OTHER:
                return "文件服务器" + where + "的主机密钥与已知主机记录不符,已拒绝连接";
            case SSH_KNOWN_HOSTS_UNKNOWN:
            case SSH_KNOWN_HOSTS_NOT_FOUND:
                return "文件服务器" + where + "的主机密钥未登记为已知主机,已拒绝连接";
            default:
                return "无法核对文件服务器" + where + "的主机密钥:" + ssh_get_error(ssh_);
        }

        // The null user name makes libssh take the one set through SSH_OPTIONS_USER above.
        const int auth = ssh_userauth_password(ssh_, nullptr, credentials.password.c_str());
        if (auth != SSH_AUTH_SUCCESS)
            return "登录文件服务器" + where + "失败:用户" + credentials.user + "的用户名或密码不正确";

        sftp_ = sftp_new(ssh_);
        if (!sftp_ || sftp_init(sftp_) != SSH_OK) return "文件服务器" + where + "不提供SFTP:" + error();
        return std::nullopt;
    }

    sftp_session sftp() const { return sftp_; }
    std::string error() const { return ssh_get_error(ssh_); }
    // SFTP status of the last request, which lets callers tell a missing file from other failures.
    int sftpError() const { return sftp_ ? sftp_get_error(sftp_) : SSH_FX_FAILURE; }

    // Creates each missing folder of the path.
    Outcome makeFolders(const std::string& folder) {
        // Prefixes grow from the root or from the log-in folder: "/a/b" tries "/a" and "/a/b",
        // while "a/b" tries "./a" and "./a/b". The folder must not be empty because of front();
        // checkedRemote sees to that.
        std::string prefix = folder.front() == '/' ? "" : ".";
        std::size_t start = 0;
        while (start < folder.size()) {
            auto end = folder.find('/', start);
            if (end == std::string::npos) end = folder.size();
            const std::string part = folder.substr(start, end - start);
            start = end + 1;
            if (part.empty()) continue;
            prefix += "/" + part;
            if (isFolder(prefix)) continue;
            // The second isFolder covers another client creating the same folder between the check
            // and the mkdir; that counts as success.
            if (sftp_mkdir(sftp_, prefix.c_str(), 0750) != SSH_OK && !isFolder(prefix))
                return "无法在文件服务器上创建目录" + prefix + ":" + error();
        }
        return std::nullopt;
    }

    // sftp_stat follows symbolic links, so a link to a folder counts as one. A failed stat of
    // whatever kind answers false.
    bool isFolder(const std::string& path) {
        sftp_attributes attributes = sftp_stat(sftp_, path.c_str());
        if (!attributes) return false;
        const bool folder = attributes->type == SSH_FILEXFER_TYPE_DIRECTORY;
        sftp_attributes_free(attributes);
        return folder;
    }

  private:
    ssh_session ssh_ = nullptr;
    sftp_session sftp_ = nullptr;
};

std::string uniqueSuffix() {
    // One generator per thread, seeded at its first use, so no lock is needed.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return std::to_string(random());
}

// Keeps just the address and log-in data. Each call opens a session of its own and drops it on
// return, so no connection is shared between calls.
class SftpTransport : public Transport {
  public:
    SftpTransport(ServerAddress address, Credentials credentials)
        : address_(std::move(address)), credentials_(std::move(credentials)) {}

    // Writes to a hidden partial file and renames it at the end, so the target name does not show
    // a half-written file. The first failure is kept, and later steps are skipped once it is set,
    // apart from the close and the removal of the partial file.
    Outcome upload(const std::string& localFile, const std::string& remoteFolder,
                   const std::string& remoteName, const Deadline& deadline) override {
        const auto folder = checkedRemote(remoteFolder);
        if (!folder || !isPlainFileName(remoteName)) return "服务器路径无效:" + remoteFolder + remoteName;
        // Opened before connecting, so an unreadable local file fails without touching the server.
        std::ifstream in(localFile, std::ios::binary);
        if (!in) return "无法打开文件:" + localFile;
        std::error_code ec;
        const auto total = static_cast<long long>(fs::file_size(localFile, ec));

        SftpSession session;
        if (auto fail = session.open(address_, credentials_, deadline)) return fail;
        if (auto fail = session.makeFolders(*folder)) return fail;

        const std::string target = *folder + "/" + remoteName;
        // "a.pdf" becomes something like ".a.pdf.123.part". It lies in the target folder, so the
        // final step is a rename within one folder.
        const std::string partial = *folder + "/." + remoteName + "." + uniqueSuffix() + ".part";
        // O_EXCL refuses a name that already exists instead of writing into someone else's partial
        // file.
        sftp_file file = sftp_open(session.sftp(), partial.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0640);
        if (!file) return "无法在文件服务器上写入" + target + ":" + session.error();

        Outcome failure;
        std::vector<char> block(kBlock);
        long long done = 0;
        // A short last read sets the stream's end flag but still delivers bytes, so gcount
        // decides. 70000 bytes go out as 32768, 32768 and 4464; an exact multiple of the block
        // size ends on a read of 0.
        while (!failure && in) {
            in.read(block.data(), static_cast<std::streamsize>(block.size()));
            const auto got = in.gcount();
            if (got <= 0) break;
            std::size_t written = 0;
            // sftp_write may take fewer bytes than offered, so the rest of the block is offered
            // again.
            while (written < static_cast<std::size_t>(got)) {
                const auto n =
                    sftp_write(file, block.data() + written, static_cast<std::size_t>(got) - written);
                if (n <= 0) {
                    failure = "写入文件服务器失败" + target + ":" + session.error();
                    break;
                }
                written += static_cast<std::size_t>(n);
            }
            done += got;
            // A total of -1 tells the callback that the size is unknown.
            if (!failure) reportProgress(done, ec ? -1 : total);
            if (!failure && deadline.passed()) failure = deadline.exceededText();
        }
        // Reaching the end sets eof and fail but not bad, so this catches real read errors only.
        if (!failure && in.bad()) failure = "读取文件失败:" + localFile;
        // The close stands first in the condition so that it runs after a failure too. It comes
        // before the rename because a server may report a write error only now.
        if (sftp_close(file) != SSH_OK && !failure)
            failure = "写入文件服务器失败" + target + ":" + session.error();
        if (!failure && sftp_rename(session.sftp(), partial.c_str(), target.c_str()) != SSH_OK)
            failure = "写入文件服务器失败" + target + ":" + session.error();
        // A partial copy never stays behind (the connection may be gone by now).
        if (failure) sftp_unlink(session.sftp(), partial.c_str());
        return failure;
    }

    // Mirrors upload: the bytes go to a hidden partial file beside the target, which gets its
    // final name only when complete.
    Outcome download(const std::string& remotePath, const std::string& localFolder,
                     const std::string& localName, const Deadline& deadline) override {
        const auto source = checkedRemote(remotePath);
        if (!source || !isPlainFileName(localName)) return "服务器路径无效:" + remotePath;
        SftpSession session;
        if (auto fail = session.open(address_, credentials_, deadline)) return fail;

        long long total = -1;
        if (sftp_attributes attributes = sftp_stat(session.sftp(), source->c_str())) {
            // A folder or other special entry is answered like a missing file, with kNoSuchFile.
            // The attributes have to be freed on both ways out.
            if (attributes->type != SSH_FILEXFER_TYPE_REGULAR) {
                sftp_attributes_free(attributes);
                return noSuchFile(remotePath);
            }
            total = static_cast<long long>(attributes->size);
            sftp_attributes_free(attributes);
        } else {
            return session.sftpError() == SSH_FX_NO_SUCH_FILE
                       ? noSuchFile(remotePath)
                       : "无法读取文件服务器上的" + remotePath + ":" + session.error();
        }
        sftp_file file = sftp_open(session.sftp(), source->c_str(), O_RDONLY, 0);
        if (!file) return "无法读取文件服务器上的" + remotePath + ":" + session.error();

        // Comes after the remote file was opened, so a failed lookup leaves no new local folder.
        // From here on failures are collected instead of returned, since the remote handle must
        // still be closed.
        Outcome failure = makeLocalFolder(localFolder);
        const fs::path target = fs::path(localFolder) / localName;
        const fs::path partial = fs::path(localFolder) / ("." + localName + "." + uniqueSuffix() + ".part");
        if (!failure) {
            std::ofstream out(partial, std::ios::binary | std::ios::trunc);
            if (!out) failure = "无法写入文件:" + target.string();
            std::vector<char> block(kBlock);
            long long done = 0;
            while (!failure) {
                // 0 means the end of the file, a negative value an error.
                const auto n = sftp_read(file, block.data(), block.size());
                if (n == 0) break;
                if (n < 0) {
                    failure = "读取文件服务器上的" + remotePath + "失败:" + session.error();
                    break;
                }
                out.write(block.data(), n);
                if (!out) failure = "写入文件失败:" + target.string();
                done += n;
                if (!failure) reportProgress(done, total);
                if (!failure && deadline.passed()) failure = deadline.exceededText();
            }
            // Closing flushes the stream's buffer, so a full disk may show only here; the state is
            // checked afterwards for that reason.
            out.close();
            if (!failure && !out) failure = "写入文件失败:" + target.string();
            // Compares with the size read before the transfer: 900 bytes of an announced 1000 is a
            // failure, and so is a file that grew meanwhile.
            if (!failure && total >= 0 && done != total)
                failure = "读取文件服务器上的" + remotePath + "不完整";
        }
        sftp_close(file);
        std::error_code ec;
        if (!failure) {
            fs::rename(partial, target, ec);
            if (ec) failure = "写入文件失败:" + target.string() + "(" + ec.message() + ")";
        }
        // Also reached when the partial file was never created; remove then does nothing, and the
        // ec overload does not throw.
        if (failure) fs::remove(partial, ec);
        return failure;
    }

    Outcome erase(const std::string& remotePath, const Deadline& deadline) override {
        const auto target = checkedRemote(remotePath);
        if (!target) return "服务器路径无效:" + remotePath;
        SftpSession session;
        if (auto fail = session.open(address_, credentials_, deadline)) return fail;
        // A missing file gives kNoSuchFile, so the caller can tell it from other failures, which
        // carry code 1.
        if (sftp_unlink(session.sftp(), target->c_str()) != SSH_OK)
            return session.sftpError() == SSH_FX_NO_SUCH_FILE
                       ? noSuchFile(remotePath)
                       : "删除文件服务器上的" + remotePath + "失败:" + session.error();
        return std::nullopt;
    }

  private:
    ServerAddress address_;
    Credentials credentials_;
};

}  // namespace

// Does not connect yet; address and log-in problems show at the first call.
std::unique_ptr<Transport> makeSftpTransport(const ServerAddress& address, const Credentials& credentials) {
    return std::make_unique<SftpTransport>(address, credentials);
}

}  // namespace otc::sshext

// The exported functions: read the address, pick the transport, report the
// outcome as the C interface does.

#include "FileTransfer.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "Transport.h"

namespace {

using namespace otc::sshext;

// Turns a null argument into an empty string, because building a std::string from a null pointer
// is undefined.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Copies the message with malloc, since c_free releases it with free; the extra byte holds the
// terminating zero. If the allocation fails, *error is null but the code is still returned, so the
// return value decides success.
int fail(char** error, const std::string& message, int code = 1) {
    if (error) {
        *error = static_cast<char*>(std::malloc(message.size() + 1));
        if (*error) std::memcpy(*error, message.c_str(), message.size() + 1);
    }
    return code;
}

template <typename Call>
int run(const char* address, const char* user, const char* password, char** error, Call call) {
    // Cleared before any work, so after a success the caller finds null rather than a stale
    // pointer.
    if (error) *error = nullptr;
    // Exceptions end here as code 1, because callers of the C interface cannot catch them.
    try {
        const auto parsed = parseServerAddress(text(address));
        if (!parsed) return fail(error, "文件服务器地址无效:" + text(address));
        std::unique_ptr<Transport> transport = parsed->isLocalStore()
                                                   ? makeLocalStore(*parsed)
                                                   : makeSftpTransport(*parsed, {text(user), text(password)});
        const Outcome outcome = call(*transport);
        // An Outcome holds a value only on failure; an empty one becomes 0.
        return outcome ? fail(error, outcome->text, outcome->code) : 0;
    } catch (const std::exception& e) {
        return fail(error, std::string("文件传输出错:") + e.what());
    } catch (...) {
        return fail(error, "文件传输出错");
    }
}

}  // namespace

extern "C" {

int ftp_upload_file(const char* address, const char* user, const char* password, int /*mode*/,
                    const char* localFile, const char* remoteFolder, const char* remoteName, char** error,
                    int timeLimit) {
    // Capturing by reference is sound because run calls the lambda before it returns. The Deadline
    // is built inside it, after the address is parsed and the transport made.
    return run(address, user, password, error, [&](Transport& t) {
        return t.upload(text(localFile), text(remoteFolder), text(remoteName), Deadline(timeLimit));
    });
}

int ftp_download_file(const char* address, const char* user, const char* password, int /*mode*/,
                      const char* remotePath, const char* localFolder, const char* localName, char** error,
                      int timeLimit) {
    return run(address, user, password, error, [&](Transport& t) {
        return t.download(text(remotePath), text(localFolder), text(localName), Deadline(timeLimit));
    });
}

int ftp_erase_file(const char* address, const char* user, const char* password, int /*mode*/,
                   const char* remotePath, char** error) {
    return run(address, user, password, error,
               [&](Transport& t) { return t.erase(text(remotePath), Deadline(60)); });
}

int c_free(char* text) {
    std::free(text);
    return 0;
}

void ftp_set_progress(FtpProgressFn callback, void* context) { otc::sshext::setProgress(callback, context); }
}

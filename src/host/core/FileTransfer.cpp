/*
 * Runs uploads, downloads and deletions through C functions found at run time with dlopen and
 * dlsym. Each call gets its function from transferFunction(), which loads the library when needed
 * and keeps the pointer, then passes UTF-8 texts and hands the returned error buffer to
 * takeError(). One process-wide Library record holds the handle and the pointers under a mutex,
 * which is not held while the transfer itself runs. The progress callback is a separate shared
 * value, installed before an upload or download and put back when a ProgressScope ends. reset()
 * must not run during a transfer, because it unloads the library.
 */
#include "host/core/FileTransfer.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include "host/core/HostFunctions.h"

namespace otc::host {

namespace {

using UploadFn = int (*)(const char*, const char*, const char*, int, const char*, const char*, const char*,
                         char**, int);
using DownloadFn = int (*)(const char*, const char*, const char*, int, const char*, const char*, const char*,
                           char**, int);
using EraseFn = int (*)(const char*, const char*, const char*, int, const char*, char**);
using FreeFn = int (*)(char*);
using ProgressFn = void (*)(void*, long long, long long);
using SetProgressFn = void (*)(ProgressFn, void*);

// The name the host's messages give the library.
const QString kLibraryName = QStringLiteral("ssh_ext_lib.dll");

// The function pointers are valid only while handle is open, so reset() clears them together with
// it.
struct Library {
    QMutex mutex;
    QString path;  // empty: libraryPath()
    void* handle = nullptr;
    UploadFn upload = nullptr;
    DownloadFn download = nullptr;
    EraseFn erase = nullptr;
    FreeFn release = nullptr;
    SetProgressFn setProgress = nullptr;
    // Tells "not looked up yet" from "looked up and absent" for setProgress, which is optional and
    // may stay null.
    bool progressLookedUp = false;
};

Library& library() {
    static Library lib;
    return lib;
}

FileTransfer::Progress& currentProgress() {
    static FileTransfer::Progress progress;
    return progress;
}

// The library takes a plain function pointer, so this forwards to the std::function. The test is
// needed because calling an empty std::function throws.
void onProgress(void*, long long done, long long total) {
    if (currentProgress()) currentProgress()(done, total);
}

void* loadedHandle(Library& lib) {
    // The caller holds lib.mutex, which is not recursive, so nothing here may lock it again. After
    // a failed dlopen the handle stays null and the next call tries again.
    if (!lib.handle) {
        const QString path = lib.path.isEmpty() ? FileTransfer::libraryPath() : lib.path;
        // RTLD_NOW resolves the library's undefined symbols at load, so a missing one shows here
        // as a load failure and not in the middle of a transfer.
        lib.handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle)
            throw FileTransferLoadError(QStringLiteral("DLL [ ") + kLibraryName +
                                        QStringLiteral(" ] 加载失败！"));
    }
    return lib.handle;
}

template <typename Fn>
Fn transferFunction(Fn& slot, const char* name) {
    Library& lib = library();
    QMutexLocker lock(&lib.mutex);
    if (!slot) {
        void* symbol = dlsym(loadedHandle(lib), name);
        if (!symbol)
            throw FileTransferLoadError(QStringLiteral("DLL [ ") + kLibraryName +
                                        QStringLiteral(" ] 函数 [ ") + QString::fromLatin1(name) +
                                        QStringLiteral(" ] 加载失败！"));
        slot = reinterpret_cast<Fn>(symbol);
    }
    // The handle is open at this point: a filled slot implies it, and an empty one has just gone
    // through loadedHandle().
    if (!lib.progressLookedUp) {
        lib.setProgress = reinterpret_cast<SetProgressFn>(dlsym(lib.handle, "ftp_set_progress"));
        lib.progressLookedUp = true;
    }
    return slot;
}

// The error text as a QString, released with the library's c_free. A failure
// to release is not the caller's concern: it goes to the debug log.
QString takeError(char* error) {
    if (!error) return QString();
    // The text must be copied before the buffer goes back to the library.
    const QString text = QString::fromUtf8(error);
    Library& lib = library();
    QMutexLocker lock(&lib.mutex);
    const QString path = lib.path.isEmpty() ? FileTransfer::libraryPath() : lib.path;
    if (!lib.release) {
        if (!lib.handle) {
            AppMsgDebug(QStringLiteral("加载 DLL [ ") + path + QStringLiteral(" ] 失败！"));
            return text;
        }
        lib.release = reinterpret_cast<FreeFn>(dlsym(lib.handle, "c_free"));
        if (!lib.release) {
            AppMsgDebug(QStringLiteral("DLL [ ") + path + QStringLiteral(" ] 函数 [ c_free ] 加载失败！"));
            return text;
        }
    }
    lib.release(error);
    return text;
}

void installProgress() {
    Library& lib = library();
    // With no progress wanted a null callback is installed, which replaces one left from an
    // earlier scope. setProgress is known only after transferFunction() has run.
    if (lib.setProgress) lib.setProgress(currentProgress() ? onProgress : nullptr, nullptr);
}

}  // namespace

FileTransferLoadError::FileTransferLoadError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString FileTransfer::libraryPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libssh_ext_lib.so");
}

TransferOutcome FileTransfer::upload(const TransferServer& server, const QString& localFile,
                                     const QString& remoteFolder, const QString& remoteName, int timeLimit) {
    const UploadFn fn = transferFunction(library().upload, "ftp_upload_file");
    installProgress();
    char* error = nullptr;
    // The toUtf8() temporaries live until the end of this whole expression, so the pointers stay
    // valid during the call.
    const int result =
        fn(server.address.toUtf8().constData(), server.user.toUtf8().constData(),
           server.password.toUtf8().constData(), server.mode, localFile.toUtf8().constData(),
           remoteFolder.toUtf8().constData(), remoteName.toUtf8().constData(), &error, timeLimit);
    return {result, takeError(error)};
}

TransferOutcome FileTransfer::download(const TransferServer& server, const QString& remotePath,
                                       const QString& localFolder, const QString& localName, int timeLimit) {
    const DownloadFn fn = transferFunction(library().download, "ftp_download_file");
    installProgress();
    char* error = nullptr;
    const int result =
        fn(server.address.toUtf8().constData(), server.user.toUtf8().constData(),
           server.password.toUtf8().constData(), server.mode, remotePath.toUtf8().constData(),
           localFolder.toUtf8().constData(), localName.toUtf8().constData(), &error, timeLimit);
    return {result, takeError(error)};
}

TransferOutcome FileTransfer::erase(const TransferServer& server, const QString& remotePath) {
    // A deletion takes no time limit and installs no progress callback.
    const EraseFn fn = transferFunction(library().erase, "ftp_erase_file");
    char* error = nullptr;
    const int result =
        fn(server.address.toUtf8().constData(), server.user.toUtf8().constData(),
           server.password.toUtf8().constData(), server.mode, remotePath.toUtf8().constData(), &error);
    return {result, takeError(error)};
}

FileTransfer::ProgressScope::ProgressScope(Progress progress) : previous_(std::move(currentProgress())) {
    currentProgress() = std::move(progress);
}

// Nested scopes must end in reverse order, since each puts back the callback it found. Installing
// it at once keeps the library from reporting to the ended scope.
FileTransfer::ProgressScope::~ProgressScope() {
    currentProgress() = std::move(previous_);
    installProgress();
}

void FileTransfer::reset(const QString& path) {
    Library& lib = library();
    QMutexLocker lock(&lib.mutex);
    // The pointers below belong to this handle; one left set would make transferFunction() skip
    // the lookup and return an address in the unloaded library.
    if (lib.handle) dlclose(lib.handle);
    lib.handle = nullptr;
    lib.upload = nullptr;
    lib.download = nullptr;
    lib.erase = nullptr;
    lib.release = nullptr;
    lib.setProgress = nullptr;
    lib.progressLookedUp = false;
    lib.path = path;
}

}  // namespace otc::host

#pragma once
// The host's file-transfer library (libssh_ext_lib.so): four functions with C
// linkage that move attachment files to and from a file server. The module
// loads the library by its full path and looks the functions up by name.
//
// Every text is zero-terminated UTF-8. An address is "host:port",
// "[IPv6 address]:port", or a local folder store "file:///folder" (also in
// brackets with a port, which the store ignores). Functions return 0 on
// success, 2 when the remote file does not exist, 1 for any other failure;
// otherwise *error receives a text made with malloc that the caller
// hands back to c_free. The mode number is accepted and not interpreted; the
// time limit is in seconds (0 or less: 60).
//
// SFTP connections check the server's host key against the known-hosts file
// ($OTC_SSH_KNOWN_HOSTS, else the user's ~/.ssh/known_hosts and the system's
// /etc/ssh/ssh_known_hosts) and refuse an unknown or changed key. The password
// never appears in an error text.

#define OTC_FT_EXPORT __attribute__((visibility("default")))

extern "C" {

// Copies localFile to the server as remoteFolder/remoteName; missing folders
// are created. The file appears under its name only when it arrived whole.
OTC_FT_EXPORT int ftp_upload_file(const char* address, const char* user, const char* password, int mode,
                                  const char* localFile, const char* remoteFolder, const char* remoteName,
                                  char** error, int timeLimit);

// Copies the server's remotePath to localFolder/localName (the folder is
// created when missing); an existing local file is replaced only by a whole copy.
OTC_FT_EXPORT int ftp_download_file(const char* address, const char* user, const char* password, int mode,
                                    const char* remotePath, const char* localFolder, const char* localName,
                                    char** error, int timeLimit);

// Removes remotePath from the server.
OTC_FT_EXPORT int ftp_erase_file(const char* address, const char* user, const char* password, int mode,
                                 const char* remotePath, char** error);

// Releases an error text of the functions above (null is accepted). Returns 0.
OTC_FT_EXPORT int c_free(char* text);

// Optional: the progress of the transfers of the calling thread, reported
// after every block (bytes done, bytes in all; total is -1 when unknown).
// A null callback stops the reports.
using FtpProgressFn = void (*)(void* context, long long done, long long total);
OTC_FT_EXPORT void ftp_set_progress(FtpProgressFn callback, void* context);
}

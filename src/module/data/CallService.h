#pragma once
// The module's one service call and the machinery around it: the host's
// call-chain trace, the service log, and the check for the bus client at load.

#include <QString>
#include <functional>

// Hands the request to the host's service bus (_Zyt_CallServiceF) after
// reporting the call to the host's call-chain trace. Returns the bus's result
// code (0 success, negative failure) and reply unchanged; shows and catches nothing.
int CallService(const QString& serviceName, const QString& requestText, QString& replyText, int flag = 1,
                const QString& route = QStringLiteral("0"));

namespace otc::data {

// Messages of the call path to the service log ("CallService" file log).
void writeServiceLog(const QString& text, int level = 0);
// Frees the service log writer; the module's unload hook calls it.
void shutdownServiceLog();

// The module's own file name (name and extension), taken once.
QString moduleFileName();

// Seams for tests: how the host executable is opened and searched, and where
// service log messages go. Installing hooks also resets the trace look-up.
struct CallTraceHooks {
    std::function<void*()> openHost;                                // nullptr when the host cannot be loaded
    std::function<void*(void* handle, const char* symbol)> lookup;  // nullptr when missing
    std::function<void(const QString& text, int level)> serviceLog;
};
void setCallTraceHooks(CallTraceHooks hooks);
void resetCallTraceHooks();

// The client library check at load. The error text (empty when the module may
// load) for a host executable, given whether the bus client library is loaded
// or loadable and whether its file lies in the host executable's folder.
QString clientLibraryError(const QString& hostExecutable, bool libraryAvailable, bool libraryInHostFolder);
// The check itself, on the bus client the host library provides; the frame's
// load hook calls it and fails the load with the error text.
bool checkServiceClientLibrary(QString* error = nullptr);
// File name of the bus client library.
QString serviceClientLibrary();

}  // namespace otc::data

// Functions the module looks up by name in the host executable.
#include "host/core/HostExports.h"

#include <QMainWindow>
#include <QPointer>

#include "HostState.h"
#include "host/core/HostContext.h"

namespace otchost {

namespace {
QPointer<QMainWindow> g_main;
QPointer<QWidget> g_active;
}  // namespace

void setMainWindow(QMainWindow* window) { g_main = window; }
QMainWindow* mainWindow() { return g_main; }
void setActiveForm(QWidget* form) { g_active = form; }
QWidget* activeForm() { return g_active; }

}  // namespace otchost

#define OTCHOST_EXPORT extern "C" __attribute__((visibility("default")))

OTCHOST_EXPORT std::uint64_t GetMainWindowHandle() {
    auto* w = otchost::mainWindow();
    return w ? static_cast<std::uint64_t>(w->winId()) : 0;
}

// Workspaces live in the main window's tabs: the host runs an application frame.
OTCHOST_EXPORT int GetAppFrame() { return otchost::mainWindow() ? 1 : 0; }

OTCHOST_EXPORT std::uint64_t GetActiveFormHandle() {
    auto* w = otchost::activeForm();
    return w ? static_cast<std::uint64_t>(w->winId()) : 0;
}

OTCHOST_EXPORT int KwGetActiveWindow() { return otchost::mainWindow() ? 1 : 0; }

// The host has no skin library.
OTCHOST_EXPORT int kwGetSkinValues() { return 0; }

// Call-chain trace: one line per service call in the host's log folder.
OTCHOST_EXPORT void running_log(const char* module, const char* text, const char* service) {
    otc::host::appendHostLog(QStringLiteral("running"), QStringLiteral("%1\t%2\t%3")
                                                            .arg(QString::fromUtf8(module ? module : ""),
                                                                 QString::fromUtf8(text ? text : ""),
                                                                 QString::fromUtf8(service ? service : "")));
}

// Keep the exported types and the declarations in one place in step.
static_assert(std::is_same_v<decltype(&GetMainWindowHandle), GetMainWindowHandleFn>);
static_assert(std::is_same_v<decltype(&GetAppFrame), GetAppFrameFn>);
static_assert(std::is_same_v<decltype(&GetActiveFormHandle), GetActiveFormHandleFn>);
static_assert(std::is_same_v<decltype(&KwGetActiveWindow), KwGetActiveWindowFn>);
static_assert(std::is_same_v<decltype(&kwGetSkinValues), KwGetSkinValuesFn>);
static_assert(std::is_same_v<decltype(&running_log), RunningLogFn>);

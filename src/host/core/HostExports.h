#pragma once
// Functions the host client exports from its executable with C linkage. The
// module looks them up by name at run time (dlopen of the executable, dlsym);
// these are their types. Window handles are decimal window ids (QWidget::winId()).

#include <cstdint>

extern "C" {
using GetMainWindowHandleFn = std::uint64_t (*)();  // the host's main window, 0 when none
using GetAppFrameFn = int (*)();                    // non-zero when the host runs an application frame
using GetActiveFormHandleFn = std::uint64_t (*)();  // the host's active workspace window, 0 when none
using KwGetActiveWindowFn = int (*)();  // 0 when the host has no active window (module form must hide)
using KwGetSkinValuesFn = int (*)();    // non-zero when the host is skinned
// Call-chain trace: module file name (no folder), a text (empty from the module), service name. UTF-8.
using RunningLogFn = void (*)(const char* module, const char* text, const char* service);
}

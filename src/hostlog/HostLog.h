#pragma once
// The host's log library (libpubfunmodel.so). The module reaches it by name at
// run time and calls kwwritelog(text, sub-name, level); the host decides what
// to do with the lines: here, one daily file per sub-name in the host's log
// folder ($OTC_LOG_DIR, else ~/.local/share/otcoption/log).

extern "C" {

// Texts are UTF-8; either may be null (taken as empty). Never throws.
using KwWriteLogFn = void (*)(const char* text, const char* subName, int level);

__attribute__((visibility("default"))) void kwwritelog(const char* text, const char* subName, int level);
}

#pragma once
// The module's entry points: each creates its workspace without an owner and
// hands it to the host, which is responsible for it from then on.

#include <QWidget>

#include "module/frame/Module.h"

// Declares an exported entry point creating the workspace class. The two
// arguments come from the host and are not used. A module that could not load
// properly says why and opens nothing.
#define OTC_ENTRY_POINT(name, Workspace)                                                \
    extern "C" __attribute__((visibility("default"))) QWidget* name(int, const char*) { \
        if (!otc::frame::entryPointAllowed()) return nullptr;                           \
        return new Workspace(nullptr);                                                  \
    }

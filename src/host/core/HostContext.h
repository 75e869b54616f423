#pragma once
// Session state of the host that is not part of the module's function library:
// the application title shown in message boxes and the host's folders.

#include <QString>

namespace otc::host {

// Caption of the host's message boxes; the application display name unless set.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// The host's log folder: $OTC_LOG_DIR, else ~/.local/share/otcoption/log. Created on demand.
QString logDir();

// Appends one time-stamped line to the daily file <logDir>/<name>_YYYYMMDD.log (UTF-8).
void appendHostLog(const QString& name, const QString& text);

// Drops the caches the function library keeps (dictionaries, preferences,
// workstation information); the next call reads again.
void clearHostCaches();

}  // namespace otc::host

#pragma once
// Module-wide state set up when the library is loaded: the date and time formats
// the module's own formatting and parsing use, and the application handle of
// the moment of loading.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

namespace otc::frame {

inline constexpr QChar kDateSeparator = u'-';
inline constexpr const char* kShortDateFormat = "yyyy-MM-dd";
inline constexpr const char* kLongDateFormat = "yyyy-MM-dd";
inline constexpr const char* kLongTimeFormat = "HH:mm:ss";

// The locale the module formats numbers and dates with (independent of the
// host's own locale settings).
const QLocale& moduleLocale();

QString formatDate(const QDate& date);           // "yyyy-MM-dd"
QString formatTime(const QTime& time);           // "HH:mm:ss"
QString formatDateTime(const QDateTime& value);  // "yyyy-MM-dd HH:mm:ss"
QDate parseDate(const QString& text);            // invalid when the text is no such date
QTime parseTime(const QString& text);

// What the load hook remembered of the application object (0 when there was none yet).
quintptr rememberedApplicationHandle();

// Why the module must not open its workspaces ("" when it may): the service
// bus client the host needs is missing.
QString moduleLoadError();
// Reports the load error with the host's stop box; true when there is none.
bool entryPointAllowed();

// The load and unload steps (run by the library's load hooks; callable again in tests).
void onModuleLoad();
void onModuleUnload();

}  // namespace otc::frame

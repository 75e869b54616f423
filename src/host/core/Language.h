#pragma once
// The host client speaks Chinese whatever the machine's locale: Qt's own
// buttons and dialogs in Chinese, and Chinese month and day names in dates and
// calendars.

class QCoreApplication;

namespace otc::host {

// Sets the Chinese locale as the default and installs Qt's Chinese translations
// on the application. False when the translation files are missing (the locale
// is set all the same).
bool useChineseLanguage(QCoreApplication& app);

}  // namespace otc::host

#pragma once
// Where the host executable lives; the log settings and default log folders
// are found beside it.

#include <QString>

namespace otc::log {

// Full path of the running executable (the host), resolved through /proc.
QString hostExecutablePath();

// Folder of a file path, without trailing "/" ("" when there is none).
QString folderOf(const QString& filePath);

// Integer key of an ini file, read the way the host's ini files are meant:
// section and key names compare without case, blanks around names and values
// are ignored. Returns fallback when the file, section or key is missing or the
// value is not a whole number.
int readIniInt(const QString& iniPath, const QString& section, const QString& key, int fallback);

}  // namespace otc::log

#pragma once
// Files, names and text rules of the file log writer.

#include <QByteArray>
#include <QString>

namespace otc::log {

// Settings file: the given path (trimmed) under the host executable's folder;
// else "KwServerInfo.ini" there for the server processes; else the
// executable's lower-case file name with ".ini" for its extension.
QString writerSettingsFile(const QString& hostExePath, const QString& settingsPath);

// Log folder with trailing "/": the given one (trimmed), else "Logs/" beside
// the host executable.
QString writerFolder(const QString& hostExePath, const QString& folder);

// <key>_<date>_<n>.log
QString rolledName(const QString& key, const QString& date, int n);

void createIfMissing(const QString& path);
// Size in bytes, -1 when the file does not exist.
qint64 fileSize(const QString& path);
// Opens (creating when missing), appends the bytes in one write and closes;
// returns how many bytes reached the file.
qsizetype appendToFile(const QString& path, const QByteArray& bytes);

QString maskSessionId(const QString& text);
bool dropsBySelectFilter(const QString& text, int levelAtQueueing);

}  // namespace otc::log

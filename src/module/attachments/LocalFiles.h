#pragma once
// The local side of attachment transfers: the "Temp" folder beside the host
// executable, file names made from database texts, and whether a file is open
// in another program.

#include <QString>

namespace otc::attachments {

// The "Temp" folder of the host executable's folder.
QString tempFolder();
// Puts the temporary copies elsewhere (tests running side by side each use
// their own); an empty path restores the host's "Temp".
void setTempFolder(const QString& folder);
// Deletes every file (not sub-folders) in the folder; files in use stay.
void clearFolderFiles(const QString& folder);

// A file name for name + extension read from the database that stays one
// plain name inside its folder: path separators, control characters and the
// characters a file name cannot hold become "_", and a name that would be
// empty, "." or ".." falls back to the given fallback (the server file name).
QString safeFileName(const QString& name, const QString& extension, const QString& fallback);
// An extension as the database holds it, kept only when it is "." followed
// by characters a file name may hold ("" otherwise).
QString safeExtension(const QString& extension);

// Whether a process of this machine has the file open (or holds a lock on it).
bool isFileInUse(const QString& path);

// Size of a file that can be opened for reading; 0 when it cannot.
qint64 readableFileSize(const QString& path);

}  // namespace otc::attachments

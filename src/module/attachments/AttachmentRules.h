#pragma once
// The rules of attachments that need no widgets: size texts, name checks, the
// upload folder, the server address form, who may change a row, and which
// actions each operating state of the list offers.

#include <QString>

namespace otc::attachments {

// The size as the lists and the dialog show it: below 1024 "<n>字节", then
// Kb, Mb and Gb with two decimals cut (not rounded) in the shortest form
// (1536 -> "1.5Kb", 1024 -> "1Kb").
QString sizeText(qint64 bytes);

// Whether an attachment name holds a character a file name cannot have:
// a double quote or one of * / : < > ? \ |.
bool nameHasForbiddenCharacter(const QString& name);
// The message for such a name.
QString forbiddenNameMessage();

// The extension of a file path with its "." ("" when it has none).
QString fileExtension(const QString& path);
// The default attachment name of a chosen file: its name with every
// occurrence of its extension removed.
QString defaultAttachmentName(const QString& path);

// The upload folder: root, module, business date and operator joined by single
// "/" (no doubled "/" after the root), ending in "/".
QString uploadFolder(const QString& root, const QString& moduleId, const QString& businessDate,
                     const QString& operatorNo);

// The address the file-transfer library is given: trimmed, in "[" "]" when it
// holds a ":", then ":" + port.
QString serverAddressText(const QString& address, int port);

// The server path of an attachment: folder + "/" + file.
inline QString serverPath(const QString& folder, const QString& file) {
    return folder + QStringLiteral("/") + file;
}

// Whether a server folder and file read from a row are of the form our own
// uploads give them: no "." or ".." parts, no "\\" or control characters, and
// a file name that is one plain name.
bool isOwnServerPath(const QString& folder, const QString& file);

// Whether a row of the group may be changed (modified, deleted, invalidated)
// by the operator: by its first character in permission modes 1 ("0", "1",
// "2") and 2 ("0", "3"), always in other modes, and otherwise only by the
// operator who added it.
bool mayChangeRow(int permissionMode, const QString& group, const QString& rowOperator,
                  const QString& currentOperator);

// Whether a group is a temporary one (it begins with "0").
inline bool isTemporaryGroup(const QString& group) { return group.startsWith(QLatin1Char('0')); }

// The actions an operating state enables.
struct ListActions {
    bool addButton = false;
    bool addMenu = false;
    bool modify = false;
    bool remove = false;
    bool download = false;
    bool open = false;
    bool invalidate = false;
};
// rowsPresent: the list is not empty. In state 5 the row actions (modify,
// delete, download, open, invalidate) then follow the current row: on for a
// row the current operator added, off for anyone else's.
ListActions actionsForState(int state, bool rowsPresent, bool mayAdd);

// The operation-log detail of an attachment action.
QString operationLogDetail(const QString& folder, const QString& serverFile, const QString& nameWithExtension,
                           const QString& group, const QString& ending);

}  // namespace otc::attachments

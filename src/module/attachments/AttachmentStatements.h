#pragma once
// The SQL of the attachment list: reading a group's rows and adding,
// changing, invalidating and deleting one row of tadjunctlist. Texts are
// quoted literals with single quotes doubled, numbers digits.

#include <QString>

namespace otc::attachments::sql {

// The list of the module's attachments in the groups: the additional groups
// (comma-separated) and the current group, additional first; no group
// condition when both are empty.
QString listStatement(const QString& moduleId, const QString& currentGroup, const QString& additionalGroups);

struct NewAttachment {
    QString serverFolder;
    QString serverFile;
    QString operatorNo;
    QString addTime;  // "YYYY-MM-DD HH:mm:ss"
    QString group;
    QString moduleId;
    qint64 fileSize = 0;
    QString name;
    QString typeCode;
    int businessDate = 0;
    QString contractNo;
    QString extension;
};
QString insertStatement(const NewAttachment& a);

// The changes of 修改 on the row (old folder, old file).
struct AttachmentChange {
    QString name;
    QString typeCode;
    QString contractNo;
    bool sizeChanged = false;
    qint64 fileSize = 0;
    bool fileChanged = false;  // a new file was uploaded: folder, file and extension change
    QString serverFolder;
    QString serverFile;
    QString extension;
};
QString updateStatement(const QString& oldFolder, const QString& oldFile, const AttachmentChange& c);

QString deleteStatement(const QString& folder, const QString& file);
QString invalidateStatement(const QString& folder, const QString& file);

}  // namespace otc::attachments::sql

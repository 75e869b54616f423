/*
 * Builds the SQL text for tadjunctlist and executes nothing; the caller runs the returned string.
 * Texts pass through sqlLiteral and id fields held as text through numberOrNull, so a new field
 * has to take one of these ways into a statement. A row is addressed by its server folder and
 * server file together, and the update, delete and invalidate statements all use that pair as
 * their condition.
 */
#include "module/attachments/AttachmentStatements.h"

#include <QStringList>

#include "module/data/SqlGateway.h"

namespace otc::attachments::sql {

using otc::data::sqlLiteral;

namespace {

// A module id goes into the statement as a number; anything else reads as no module.
QString numberOrNull(const QString& moduleId) {
    // " 12 " becomes 12 and "12a" becomes null. In the list condition, "L_MODULE_ID = null" is
    // true for no row, so a bad module id reads an empty list and not the rows of all modules.
    bool ok = false;
    const qint64 n = moduleId.trimmed().toLongLong(&ok);
    return ok ? QString::number(n) : QStringLiteral("null");
}

}  // namespace

QString listStatement(const QString& moduleId, const QString& currentGroup, const QString& additionalGroups) {
    QString sql =
        QStringLiteral(
            "select S_SVR_PATH  ,   S_FILE_EXT,  S_SVR_FILE   ,    L_OPERATOR_NO ,    D_ADDTIME   ,  "
            "S_GROUP_ID,       L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,    L_FILE_TYPE  , L_AVAIL_DATE   "
            ",  L_INVAL_DATE   ,       C_ENABLE   , S_FILE_CODE  from tadjunctlist  ") +
        QStringLiteral(" where   L_MODULE_ID = ") + numberOrNull(moduleId);
    QString groups;
    if (!additionalGroups.isEmpty() && !currentGroup.isEmpty())
        groups = additionalGroups + QLatin1Char(',') + currentGroup;
    else
        groups = additionalGroups.isEmpty() ? currentGroup : additionalGroups;
    if (!groups.isEmpty()) {
        // One literal whose commas become "','": every group a literal of its own.
        QString literal = sqlLiteral(groups);
        // Quoting has to come before this split, since sqlLiteral would double the quotes added
        // here. The groups 0A,3B become '0A,3B' and then '0A','3B'. A comma inside a group id
        // would therefore split it in two.
        literal.replace(QLatin1Char(','), QStringLiteral("','"));
        sql += QStringLiteral(" and   S_GROUP_ID in (") + literal + QLatin1Char(')');
    }
    return sql;
}

QString insertStatement(const NewAttachment& a) {
    // The values follow the column list by position, so both must be changed together. The
    // business date is written twice, for L_AVAIL_DATE and L_INVAL_DATE, and C_ENABLE starts as
    // '1'.
    return QStringLiteral(
               " insert into tadjunctlist (  S_SVR_PATH  ,     S_SVR_FILE   ,     L_OPERATOR_NO ,    "
               "D_ADDTIME   ,  "
               "S_GROUP_ID,     L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,   L_FILE_TYPE  , L_AVAIL_DATE   "
               ",  "
               "L_INVAL_DATE   ,    C_ENABLE   , S_FILE_CODE, S_FILE_EXT )    values        (") +
           sqlLiteral(a.serverFolder) + QStringLiteral(", ") + sqlLiteral(a.serverFile) +
           QStringLiteral(", ") + numberOrNull(a.operatorNo) + QStringLiteral(", to_date( ") +
           sqlLiteral(a.addTime) + QStringLiteral(", 'yyyy-MM-DD  HH24:MI:SS') , ") + sqlLiteral(a.group) +
           QStringLiteral(",   ") + numberOrNull(a.moduleId) + QLatin1Char(',') +
           QString::number(a.fileSize) + QLatin1Char(',') + sqlLiteral(a.name) + QStringLiteral(",  ") +
           numberOrNull(a.typeCode) + QStringLiteral(", ") + QString::number(a.businessDate) +
           QLatin1Char(',') + QString::number(a.businessDate) + QStringLiteral(",'1',") +
           sqlLiteral(a.contractNo) + QStringLiteral(", ") + sqlLiteral(a.extension) + QStringLiteral("  )");
}

QString updateStatement(const QString& oldFolder, const QString& oldFile, const AttachmentChange& c) {
    QString sql = QStringLiteral(" update tadjunctlist set S_FILE_NAME = ") + sqlLiteral(c.name) +
                  QStringLiteral(", L_FILE_TYPE = ") + numberOrNull(c.typeCode) +
                  QStringLiteral(", S_FILE_CODE = ") + sqlLiteral(c.contractNo);
    // Size has its own flag because it can change while the server file name stays the same.
    if (c.sizeChanged) sql += QStringLiteral(", L_FILE_SIZE = ") + QString::number(c.fileSize);
    // Folder, file and extension change together, so a row does not mix the place of one stored
    // file with the extension of another. The condition below uses the old pair, as the row still
    // holds it when the statement looks for it.
    if (c.fileChanged)
        sql += QStringLiteral(", S_SVR_PATH = ") + sqlLiteral(c.serverFolder) +
               QStringLiteral(", S_SVR_FILE = ") + sqlLiteral(c.serverFile) +
               QStringLiteral(", S_FILE_EXT = ") + sqlLiteral(c.extension);
    return sql + QStringLiteral(" where S_SVR_PATH = ") + sqlLiteral(oldFolder) +
           QStringLiteral(" and S_SVR_FILE = ") + sqlLiteral(oldFile);
}

QString deleteStatement(const QString& folder, const QString& file) {
    return QStringLiteral(" delete  tadjunctlist where S_SVR_PATH = ") + sqlLiteral(folder) +
           QStringLiteral(" ") + QStringLiteral(" and S_SVR_FILE = ") + sqlLiteral(file);
}

// Withdraws the attachment but keeps its row, unlike deleteStatement; the list condition does not
// test C_ENABLE, so the row is still listed.
QString invalidateStatement(const QString& folder, const QString& file) {
    return QStringLiteral(" update  TadjunctList set C_ENABLE = '0' where S_SVR_PATH = ") +
           sqlLiteral(folder) + QStringLiteral(" ") + QStringLiteral(" and S_SVR_FILE = ") + sqlLiteral(file);
}

}  // namespace otc::attachments::sql

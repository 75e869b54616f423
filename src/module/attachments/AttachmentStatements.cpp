#include "module/attachments/AttachmentStatements.h"

#include <QStringList>

namespace otc::attachments::sql {

QString quoted(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

namespace {

// A module id goes into the statement as a number; anything else reads as no module.
QString numberOrNull(const QString& moduleId) {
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
        QString literal = quoted(groups);
        literal.replace(QLatin1Char(','), QStringLiteral("','"));
        sql += QStringLiteral(" and   S_GROUP_ID in (") + literal + QLatin1Char(')');
    }
    return sql;
}

QString insertStatement(const NewAttachment& a) {
    return QStringLiteral(
               " insert into tadjunctlist (  S_SVR_PATH  ,     S_SVR_FILE   ,     L_OPERATOR_NO ,    "
               "D_ADDTIME   ,  "
               "S_GROUP_ID,     L_MODULE_ID,  L_FILE_SIZE ,  S_FILE_NAME  ,   L_FILE_TYPE  , L_AVAIL_DATE   "
               ",  "
               "L_INVAL_DATE   ,    C_ENABLE   , S_FILE_CODE, S_FILE_EXT )    values        (") +
           quoted(a.serverFolder) + QStringLiteral(", ") + quoted(a.serverFile) + QStringLiteral(", ") +
           numberOrNull(a.operatorNo) + QStringLiteral(", to_date( ") + quoted(a.addTime) +
           QStringLiteral(", 'yyyy-MM-DD  HH24:MI:SS') , ") + quoted(a.group) + QStringLiteral(",   ") +
           numberOrNull(a.moduleId) + QLatin1Char(',') + QString::number(a.fileSize) + QLatin1Char(',') +
           quoted(a.name) + QStringLiteral(",  ") + numberOrNull(a.typeCode) + QStringLiteral(", ") +
           QString::number(a.businessDate) + QLatin1Char(',') + QString::number(a.businessDate) +
           QStringLiteral(",'1',") + quoted(a.contractNo) + QStringLiteral(", ") + quoted(a.extension) +
           QStringLiteral("  )");
}

QString updateStatement(const QString& oldFolder, const QString& oldFile, const AttachmentChange& c) {
    QString sql = QStringLiteral(" update tadjunctlist set S_FILE_NAME = ") + quoted(c.name) +
                  QStringLiteral(", L_FILE_TYPE = ") + numberOrNull(c.typeCode) +
                  QStringLiteral(", S_FILE_CODE = ") + quoted(c.contractNo);
    if (c.sizeChanged) sql += QStringLiteral(", L_FILE_SIZE = ") + QString::number(c.fileSize);
    if (c.fileChanged)
        sql += QStringLiteral(", S_SVR_PATH = ") + quoted(c.serverFolder) +
               QStringLiteral(", S_SVR_FILE = ") + quoted(c.serverFile) + QStringLiteral(", S_FILE_EXT = ") +
               quoted(c.extension);
    return sql + QStringLiteral(" where S_SVR_PATH = ") + quoted(oldFolder) +
           QStringLiteral(" and S_SVR_FILE = ") + quoted(oldFile);
}

QString deleteStatement(const QString& folder, const QString& file) {
    return QStringLiteral(" delete  tadjunctlist where S_SVR_PATH = ") + quoted(folder) +
           QStringLiteral(" ") + QStringLiteral(" and S_SVR_FILE = ") + quoted(file);
}

QString invalidateStatement(const QString& folder, const QString& file) {
    return QStringLiteral(" update  TadjunctList set C_ENABLE = '0' where S_SVR_PATH = ") + quoted(folder) +
           QStringLiteral(" ") + QStringLiteral(" and S_SVR_FILE = ") + quoted(file);
}

}  // namespace otc::attachments::sql

/*
 * Turns attachment facts into texts and yes/no answers, without widgets, database or network. Each
 * function works from its arguments alone, with no state carried between calls, so results depend
 * on neither call order nor earlier calls. The path helpers build on one another: the default name
 * takes its extension from fileExtension, and the upload folder comes out with the closing "/"
 * that lets a file name be appended directly. The permission and state rules return plain values,
 * and the caller applies them to its buttons and messages.
 */
#include "module/attachments/AttachmentRules.h"

#include <QFileInfo>
#include <QStringList>

namespace otc::attachments {

namespace {

// value / unit cut to two decimals, in the shortest decimal form.
QString cutTwoDecimals(qint64 bytes, qint64 unit) {
    // Multiplying before the division keeps two decimals in integer arithmetic, and the division
    // cuts the rest: 1536 bytes in Kb give 153600 / 1024 = 150, shown as "1.5". The product must
    // fit in a qint64.
    const qint64 hundredths = bytes * 100 / unit;
    QString text = QString::number(hundredths / 100);
    const qint64 rest = hundredths % 100;
    if (rest != 0) {
        // Padding to two digits keeps the place value: a rest of 5 becomes "05" and so ".05",
        // while 50 loses its zero and becomes ".5". The trimming loop stops because rest is not 0
        // here.
        QString decimals = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}

}  // namespace

QString sizeText(qint64 bytes) {
    constexpr qint64 kb = 1024, mb = 1024 * kb, gb = 1024 * mb;
    if (bytes < kb) return QString::number(bytes) + QStringLiteral("字节");
    if (bytes < mb) return cutTwoDecimals(bytes, kb) + QStringLiteral("Kb");
    if (bytes < gb) return cutTwoDecimals(bytes, mb) + QStringLiteral("Mb");
    return cutTwoDecimals(bytes, gb) + QStringLiteral("Gb");
}

bool nameHasForbiddenCharacter(const QString& name) {
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    for (const QChar c : name)
        if (forbidden.contains(c)) return true;
    return false;
}

QString forbiddenNameMessage() {
    return QStringLiteral("附件名称不能包含下列任何字符之一:\r\n     < > / \\ | : \" * ?");
}

QString fileExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The last dot decides, so "a.tar.gz" gives ".gz", and a name that starts with its only dot is
    // all extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

QString defaultAttachmentName(const QString& path) {
    QString name = QFileInfo(path).fileName();
    const QString extension = fileExtension(path);
    if (!extension.isEmpty()) name.remove(extension);
    return name;
}

QString uploadFolder(const QString& root, const QString& moduleId, const QString& businessDate,
                     const QString& operatorNo) {
    QString folder = root;
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return folder + QLatin1Char('/') + moduleId + QLatin1Char('/') + businessDate + QLatin1Char('/') +
           operatorNo + QLatin1Char('/');
}

QString serverAddressText(const QString& address, int port) {
    QString host = address.trimmed();
    // The brackets keep the colons of an IPv6 address apart from the one before the port: "::1"
    // with port 111 becomes "[::1]:111".
    if (host.contains(QLatin1Char(':'))) host = QLatin1Char('[') + host + QLatin1Char(']');
    return host + QLatin1Char(':') + QString::number(port);
}

bool isOwnServerPath(const QString& folder, const QString& file) {
    auto plain = [](const QString& part) {
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
        for (const QChar c : part)
            if (c.unicode() < 0x20 || c == QLatin1Char('\\')) return false;
        return true;
    };
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || !plain(file)) return false;
    // Empty parts are skipped, so leading, trailing or doubled "/" do not matter, but a single
    // ".." anywhere rejects the whole path.
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (!plain(part)) return false;
    return true;
}

bool mayChangeRow(int permissionMode, const QString& group, const QString& rowOperator,
                  const QString& currentOperator) {
    // The empty check below is needed because contains() is true for an empty string, which would
    // let a row without a group pass.
    const QString first = group.left(1);
    bool allowed = true;
    if (permissionMode == 1)
        allowed = !first.isEmpty() && QStringLiteral("0,1,2").contains(first);
    else if (permissionMode == 2)
        allowed = !first.isEmpty() && QStringLiteral("0,3").contains(first);
    return allowed || rowOperator.trimmed() == currentOperator.trimmed();
}

ListActions actionsForState(int state, bool rowsPresent, bool mayAdd) {
    ListActions a;
    auto rowActions = [&](bool on) { a.modify = a.remove = a.download = a.open = a.invalidate = on; };
    switch (state) {
        case 1:
            a.open = rowsPresent;
            break;
        case 5:
            a.open = rowsPresent;
            a.addButton = true;  // the row actions follow the current row's operator
            break;
        case 2:
            a.addButton = a.addMenu = true;
            rowActions(rowsPresent);
            break;
        case 3:
        case 4:
            a.addButton = a.addMenu = mayAdd;
            rowActions(rowsPresent);
            break;
        // An unknown state leaves all actions off.
        default:
            break;
    }
    return a;
}

QString operationLogDetail(const QString& folder, const QString& serverFile, const QString& nameWithExtension,
                           const QString& group, const QString& ending) {
    return QStringLiteral("附件路径【") + folder + QStringLiteral("】,文件编码【") + serverFile +
           QStringLiteral("】，文件名称【") + nameWithExtension + QStringLiteral("】，指令号【") + group +
           QStringLiteral("】") + ending;
}

}  // namespace otc::attachments

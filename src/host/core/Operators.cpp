#include "host/core/Operators.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include "host/db/Connection.h"

namespace otc::host {

namespace {

// Active means status "1"; older rows without a status count as active.
const char* kActive = "(c_status is null or c_status = '1')";

// Compares without stopping at the first difference.
bool sameText(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

QString passwordHash(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QList<LoginOperator> loginOperators() {
    QList<LoginOperator> out;
    const auto rs = otc::db::defaultConnection()->query(
        QStringLiteral(
            "select l_operator_no, vc_operator_name from toperator where %1 order by l_operator_no")
            .arg(QLatin1String(kActive)));
    for (const auto& row : rs.rows) out.append({row[0].toInt(), row[1].toString()});
    return out;
}

bool checkOperatorPassword(int operatorNo, const QString& password) {
    const auto rs = otc::db::defaultConnection()->query(
        QStringLiteral(
            "select vc_password_salt, vc_password_hash from toperator where l_operator_no = :op and %1")
            .arg(QLatin1String(kActive)),
        {{QStringLiteral("op"), operatorNo}});
    if (rs.rows.empty()) return false;
    const QString salt = rs.rows.front()[0].toString();
    const QString stored = rs.rows.front()[1].toString().trimmed().toLower();
    if (stored.isEmpty()) return false;
    return sameText(passwordHash(salt, password).toLatin1(), stored.toLatin1());
}

void setOperatorPassword(int operatorNo, const QString& password) {
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    const QString salt = QString::fromLatin1(raw.toHex());
    const int changed = otc::db::defaultConnection()->execute(
        QStringLiteral("update toperator set vc_password_salt = :salt, vc_password_hash = :hash where "
                       "l_operator_no = :op"),
        {{QStringLiteral("salt"), salt},
         {QStringLiteral("hash"), passwordHash(salt, password)},
         {QStringLiteral("op"), operatorNo}});
    if (changed == 0) throw otc::db::DbError(QStringLiteral("操作员%1不存在").arg(operatorNo));
}

}  // namespace otc::host

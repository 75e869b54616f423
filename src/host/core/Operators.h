#pragma once
// Operators who may log in to the host, and their passwords (kept as the hex
// SHA-256 of salt + password, never in the clear).

#include <QList>
#include <QString>

namespace otc::host {

struct LoginOperator {
    int operatorNo = 0;
    QString name;
};

// Active operators of the default connection, by number.
QList<LoginOperator> loginOperators();

// Whether the password is the operator's (false for an unknown or inactive operator).
bool checkOperatorPassword(int operatorNo, const QString& password);

// Stores a new password with a fresh salt; throws otc::db::DbError for an unknown operator.
void setOperatorPassword(int operatorNo, const QString& password);

QString passwordHash(const QString& salt, const QString& password);

}  // namespace otc::host

#pragma once
// Operators who may log in to the host, and their passwords. A password is kept
// as an Argon2id hash text (libsodium's form: algorithm, cost, salt and hash in
// one string), never in the clear. Rows written before Argon2id hold the hex
// SHA-256 of salt + password; such a row is upgraded at the operator's next
// successful log-in.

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
// A right password over an old hash (salted SHA-256, or Argon2id of a lower cost)
// stores a fresh Argon2id hash in its place.
bool checkOperatorPassword(int operatorNo, const QString& password);

// Stores a new password as an Argon2id hash; throws otc::db::DbError for an unknown operator.
void setOperatorPassword(int operatorNo, const QString& password);

// The Argon2id hash text of a password with a fresh salt.
QString hashPassword(const QString& password);

// Hex SHA-256 of salt + password: the form of rows from before Argon2id.
QString legacyPasswordHash(const QString& salt, const QString& password);

}  // namespace otc::host

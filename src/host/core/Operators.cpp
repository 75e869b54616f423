/*
 * Lists the operators who may log in, checks their passwords and stores new ones, all on the table
 * toperator. A check reads salt and hash of an active operator, lets verify() pick the algorithm
 * from the form of the stored text, and writes a fresh hash when verify() reports an old form or
 * cost. New hashes come from hashPassword(), which holds the salt inside its text, so both updates
 * set the salt column to null.
 */
#include "host/core/Operators.h"

#include <sodium.h>

#include <QCryptographicHash>

#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"

namespace otc::host {

namespace {

// Active means status "1"; older rows without a status count as active.
const char* kActive = "(c_status is null or c_status = '1')";

// libsodium's cost for interactive log-ins: about a tenth of a second and 64 MiB per try.
const unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
// These two limits serve both hashPassword() and the rehash test in verify(). They must stay the
// same in both places, or a row just upgraded would be rewritten at the next log-in.
const size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void initSodium() {
    // Safe to call again and from several threads; fails only without a random source.
    if (sodium_init() < 0) throw otc::db::DbError(QStringLiteral("密码库初始化失败"));
}

// The prefix alone separates the two stored forms; a hex SHA-256 holds no dollar sign.
bool isArgon2(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }

// Compares without stopping at the first difference.
bool sameText(const QByteArray& a, const QByteArray& b) {
    // sodium_memcmp reads the same number of bytes from both sides, so the sizes must be compared
    // first.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

// needsRehash is acted on only together with matches, since the new hash needs the right password
// in clear text.
struct Verdict {
    bool matches = false;
    bool needsRehash = false;
};

// The salt argument matters only for the legacy form. An Argon2 text carries its own salt and
// cost, which crypto_pwhash_str_verify reads from it.
Verdict verify(const QString& salt, const QString& stored, const QString& password) {
    const QByteArray pw = password.toUtf8();
    if (isArgon2(stored)) {
        initSodium();
        const QByteArray text = stored.toLatin1();
        if (crypto_pwhash_str_verify(text.constData(), pw.constData(), size_t(pw.size())) != 0) return {};
        // Non-zero when the stored cost differs from the current limits, so a changed limit
        // reaches each row at its operator's next successful log-in.
        return {true, crypto_pwhash_str_needs_rehash(text.constData(), kOpsLimit, kMemLimit) != 0};
    }
    // toHex() gives lower-case digits, so a row stored as "AB12 " has to become "ab12" before the
    // comparison.
    const QString legacy = stored.trimmed().toLower();
    // A row without a hash refuses every password, the empty one included.
    if (legacy.isEmpty()) return {};
    return {sameText(legacyPasswordHash(salt, password).toLatin1(), legacy.toLatin1()), true};
}

}  // namespace

// The salt comes first, and the joined text is encoded as UTF-8. Changing the order, encoding or
// digest would lock out operators whose rows are not yet upgraded.
QString legacyPasswordHash(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString hashPassword(const QString& password) {
    initSodium();
    const QByteArray pw = password.toUtf8();
    // crypto_pwhash_STRBYTES includes the closing zero byte, which fromLatin1 relies on to find
    // the end.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), size_t(pw.size()), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw otc::db::DbError(QStringLiteral("密码散列失败(内存不足)"));
    return QString::fromLatin1(out);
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
    auto db = otc::db::defaultConnection();
    const auto rs = db->query(
        QStringLiteral(
            "select vc_password_salt, vc_password_hash from toperator where l_operator_no = :op and %1")
            .arg(QLatin1String(kActive)),
        {{QStringLiteral("op"), operatorNo}});
    // An unknown number and an inactive operator end here alike, because the query filters on
    // both.
    if (rs.rows.empty()) return false;
    const QString salt = rs.rows.front()[0].toString();
    const QString stored = rs.rows.front()[1].toString();
    const Verdict v = verify(salt, stored, password);
    if (v.matches && v.needsRehash) {
        // Only over the hash just checked: a password changed meanwhile stays as it was set.
        // A right password stays right when the new hash cannot be stored; the next log-in tries again.
        try {
            // hashPassword() runs inside this try as well, so too little memory for the new hash
            // is logged and the log-in still succeeds. If the stored hash has changed since it was
            // read, the condition on :old matches no row and nothing is written.
            db->execute(
                QStringLiteral("update toperator set vc_password_hash = :hash, vc_password_salt = null "
                               "where l_operator_no = :op and vc_password_hash = :old"),
                {{QStringLiteral("hash"), hashPassword(password)},
                 {QStringLiteral("op"), operatorNo},
                 {QStringLiteral("old"), stored}});
        } catch (const otc::db::DbError& e) {
            AppMsgDebug(QStringLiteral("操作员%1的密码散列未能更新:%2").arg(operatorNo).arg(e.message()));
        }
    }
    return v.matches;
}

// There is no status filter, unlike in the log-in queries: an inactive operator can be given a
// password but still cannot log in.
void setOperatorPassword(int operatorNo, const QString& password) {
    const int changed = otc::db::defaultConnection()->execute(
        QStringLiteral("update toperator set vc_password_salt = null, vc_password_hash = :hash where "
                       "l_operator_no = :op"),
        {{QStringLiteral("hash"), hashPassword(password)}, {QStringLiteral("op"), operatorNo}});
    // No changed row means the operator number is not in the table.
    if (changed == 0) throw otc::db::DbError(QStringLiteral("操作员%1不存在").arg(operatorNo));
}

}  // namespace otc::host

/*
 * Runs one back-end request from its text to its reply text, and gives service bodies checked
 * access to the request's fields. runService() parses the request once, opens a transaction,
 * builds a ServiceCall over it and passes that to the body. The field readers report bad input by
 * throwing Refusal, so a body can use what they return without testing it again, and the throw
 * leads to the rollback. A ServiceCall lives for a single run of the body: a rerun for the write
 * lock or after a conflict starts with a new one, its reply empty and its business date unread.
 */
#include "backend/ServiceCall.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

#include "backend/RequestText.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"

namespace otc::backend {

namespace {

// Texts of the terminal fields are kept to a width the register can hold.
constexpr int kTerminalFieldBytes = 256;
// Counted in GBK bytes, as checkLength() measures.
constexpr int kTerminalExtendBytes = 1024;

// Thrown by needWriteLock() in a read transaction; runService runs the request again.
struct WriteLockNeeded {};

// Splits the number by division: 20240305 gives 2024, 3 and 5. The range test comes first so that
// the casts to int cannot overflow; an impossible day such as 20240230 passes it and is left to
// QDate, which makes an invalid date of it.
QDate toDate(qint64 yyyymmdd) {
    if (yyyymmdd < 10000101 || yyyymmdd > 99991231) return {};
    return QDate(int(yyyymmdd / 10000), int(yyyymmdd / 100 % 100), int(yyyymmdd % 100));
}

}  // namespace

// The limit itself is excluded: 9999999999999999 passes and 1e16 does not. NaN and infinities fail
// at isfinite().
bool withinAmountRange(double value) { return std::isfinite(value) && std::fabs(value) < kAmountLimit; }

bool validDate(qint64 yyyymmdd) { return toDate(yyyymmdd).isValid(); }

// Counts calendar days with a sign: 20240228 to 20240301 gives 2 (a leap year), the reverse -2.
// QDate answers 0 when either date is invalid, so validate both first if that must be told apart
// from equal dates.
int daysBetween(int fromYyyymmdd, int toYyyymmdd) {
    return int(toDate(fromYyyymmdd).daysTo(toDate(toYyyymmdd)));
}

bool ServiceCall::present(const QString& name) const { return !request_.value(name).trimmed().isEmpty(); }

QString ServiceCall::requiredText(const QString& name, const QString& caption) const {
    const QString v = request_.value(name);
    if (v.trimmed().isEmpty())
        throw Refusal(kBadRequest, QStringLiteral("请求缺少%1(%2)").arg(caption, name));
    // Only the blank test trims; the caller gets the text with its outer spaces.
    return v;
}

qint64 ServiceCall::requiredInt(const QString& name, const QString& caption) const {
    const auto v = optionalInt(name, caption);
    if (!v) throw Refusal(kBadRequest, QStringLiteral("请求缺少%1(%2)").arg(caption, name));
    return *v;
}

// Reads 64 bits first and then tests the range, so 4294967297 is refused instead of being cut down
// to 1.
int ServiceCall::requiredInt32(const QString& name, const QString& caption) const {
    const qint64 n = requiredInt(name, caption);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw Refusal(kBadRequest, QStringLiteral("%1(%2)不是有效的整数：%3").arg(caption, name).arg(n));
    return int(n);
}

std::optional<qint64> ServiceCall::optionalInt(const QString& name, const QString& caption) const {
    const QString v = request_.value(name).trimmed();
    if (v.isEmpty()) return std::nullopt;
    bool ok = false;
    // ok stays false when the text test fails, so a malformed number and one too large for 64 bits
    // end in the same refusal.
    const qint64 n = wholeNumberText(v) ? v.toLongLong(&ok) : 0;
    if (!ok)
        throw Refusal(kBadRequest, QStringLiteral("%1(%2)不是有效的整数：%3").arg(caption, name, v.left(40)));
    return n;
}

double ServiceCall::requiredNumber(const QString& name, const QString& caption) const {
    const QString v = requiredText(name, caption).trimmed();
    bool ok = false;
    const double d = decimalText(v) ? v.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(d))
        throw Refusal(kBadRequest, QStringLiteral("%1(%2)不是有效的数字：%3").arg(caption, name, v.left(40)));
    return d;
}

double ServiceCall::requiredAmount(const QString& name, const QString& caption) const {
    const double d = requiredNumber(name, caption);
    if (!withinAmountRange(d))
        throw Refusal(kBadRequest, QStringLiteral("%1(%2)超出范围，整数部分不能超过16位").arg(caption, name));
    return d;
}

std::optional<int> ServiceCall::optionalDate(const QString& name, const QString& caption) const {
    QString v = request_.value(name).trimmed();
    // "0" counts as no date, so requiredDate() reports it as a missing field, not as an invalid
    // date.
    if (v.isEmpty() || v == QLatin1String("0")) return std::nullopt;
    // "2024-03-05" becomes "20240305". Dashes are removed only when they stand at both expected
    // places; any other form goes on unchanged to the number test.
    if (v.size() == 10 && v[4] == QLatin1Char('-') && v[7] == QLatin1Char('-')) v.remove(QLatin1Char('-'));
    bool ok = false;
    const qint64 n = wholeNumberText(v) ? v.toLongLong(&ok) : 0;
    if (!ok || !validDate(n))
        throw Refusal(kBadRequest, QStringLiteral("%1(%2)不是有效的日期：%3").arg(caption, name, v.left(40)));
    return int(n);
}

int ServiceCall::requiredDate(const QString& name, const QString& caption) const {
    const auto d = optionalDate(name, caption);
    if (!d) throw Refusal(kBadRequest, QStringLiteral("请求缺少%1(%2)").arg(caption, name));
    return *d;
}

// Characters are tested before length, so the byte count is taken on text GBK can hold. A Chinese
// character takes two bytes there: four of them fill a limit of 8.
void ServiceCall::checkLength(const QString& value, int maxBytes, const QString& caption) const {
    const QString bad = firstUnencodable(value);
    if (!bad.isEmpty())
        throw Refusal(kBadRequest,
                      QStringLiteral("%1不能包含无法保存的字符【%2】(%3)").arg(caption, bad, codePoint(bad)));
    if (GbkLength(value) > maxBytes)
        throw Refusal(kBadRequest, QStringLiteral("%1长度不能超过%2个字节").arg(caption).arg(maxBytes));
}

void ServiceCall::checkLine(const QString& value, int maxBytes, const QString& caption) const {
    for (const QChar c : value)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            throw Refusal(kBadRequest, QStringLiteral("%1不能包含制表符或换行").arg(caption));
    checkLength(value, maxBytes, caption);
}

// Leaves the body by an exception that runService() catches, so a body must let it pass and must
// call this before it changes anything. In a write transaction it does nothing.
void ServiceCall::needWriteLock() const {
    if (!writable_) throw WriteLockNeeded();
}

int ServiceCall::operatorNo() {
    const qint64 no = requiredInt(QStringLiteral("l_operator_no"), QStringLiteral("操作员编号"));
    const auto rs = db_.query(QStringLiteral("select l_operator_no from toperator where l_operator_no = :no"),
                              {{QStringLiteral("no"), no}});
    if (rs.rows.empty()) throw Refusal(kBadOperator, QStringLiteral("操作员[%1]不存在").arg(no));
    return int(no);
}

Terminal ServiceCall::terminal() const {
    // Absent fields are let through as they are. Only the extend text may hold tabs and line
    // breaks, hence checkLength() for it and checkLine() for the others.
    Terminal t{text(QStringLiteral("vc_ip_address")), text(QStringLiteral("vc_mac")),
               text(QStringLiteral("vc_volserial_no")), text(QStringLiteral("vc_terminalinfo_extend"))};
    checkLine(t.ipAddress, kTerminalFieldBytes, QStringLiteral("IP地址"));
    checkLine(t.mac, kTerminalFieldBytes, QStringLiteral("MAC地址"));
    checkLine(t.volSerialNo, kTerminalFieldBytes, QStringLiteral("硬盘序列号"));
    checkLength(t.extend, kTerminalExtendBytes, QStringLiteral("委托扩展信息"));
    return t;
}

int ServiceCall::businessDate() {
    // Read once and kept, so all steps of one run work with the same date even if it changes
    // meanwhile.
    if (!businessDate_) businessDate_ = kwGetInitDate();
    return *businessDate_;
}

int ServiceCall::today() { return DateTimeToInt(QDateTime::currentDateTime()); }

int ServiceCall::nowTime() {
    const QTime t = QTime::currentTime();
    // 09:05:07 gives 90507: as a number it has no leading zero.
    return t.hour() * 10000 + t.minute() * 100 + t.second();
}

QString ServiceCall::nowStamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// Times a request is tried when the server gives it up for a lock cycle or a
// serialization conflict with another workstation's request.
constexpr int kConflictAttempts = 3;

}  // namespace

// The body can run more than once for one request, so effects outside the database transaction
// would be repeated. The outer loop counts conflict attempts; the inner one repeats the body under
// the write lock and does not use up an attempt.
int runService(const QString& requestText, QString& replyText, const ServiceBody& body, Access access) {
    Packet request;
    const bool wellFormed = request.read(requestText);
    Packet reply;
    int code = kOk;
    QString message;
    std::shared_ptr<db::Connection> db;
    bool open = false;
    // Clears open before rolling back, so it can be called on every path: it does nothing if no
    // transaction was begun or the commit went through.
    const auto rollback = [&] {
        if (!open) return;
        open = false;
        try {
            db->rollback();
        } catch (const std::exception&) {
            // The engine may already have rolled back; the refusal stands either way.
        }
    };
    for (int attempt = 1;; ++attempt) {
        code = kOk;
        message.clear();
        reply = Packet();
        bool retry = false;
        try {
            // Thrown inside the try so that bad text is answered like any other refusal, before a
            // connection is fetched.
            if (const auto fault = requestTextFault(requestText)) throw Refusal(kBadRequest, *fault);
            if (!wellFormed) throw Refusal(kBadRequest, QStringLiteral("请求报文格式不正确"));
            db = db::defaultConnection();
            // Set anew for each attempt: a read request that had moved up to the write lock starts
            // its next attempt as a reader again.
            bool writable = access == Access::kWrite;
            for (;;) {
                writable ? db->begin() : db->beginRead();
                open = true;
                ServiceCall call(request, *db, writable);
                try {
                    body(call);
                } catch (const WriteLockNeeded&) {
                    // Nothing was written yet: start again under the write lock.
                    rollback();
                    writable = true;
                    continue;
                }
                db->commit();
                open = false;
                // Taken only after the commit. If the commit throws, open is still true, the
                // rollback below runs and the body's reply is discarded.
                reply = call.reply();
                break;
            }
        } catch (const Refusal& r) {
            // A refusal built with 0 or a positive code would look like success to the caller, so
            // it is turned into kBadRequest.
            code = r.code() < 0 ? r.code() : kBadRequest;
            message = r.message();
            reply = r.extra();
        } catch (const db::DbError& e) {
            code = kDatabaseError;
            message = QStringLiteral("数据库错误：") + e.message();
            // Attempts 1 and 2 may be repeated; a conflict on the third is reported as a database
            // error.
            retry = e.isConflict() && attempt < kConflictAttempts;
        } catch (const std::exception& e) {
            code = kDatabaseError;
            message = QStringLiteral("服务处理失败：") + QString::fromUtf8(e.what());
        }
        rollback();
        if (!retry) break;
    }
    Packet out;
    out.set(QStringLiteral("ErrCode"), code);
    out.set(QStringLiteral("ErrMsg"), message);
    replyText = out.text() + reply.text();
    return code;
}

}  // namespace otc::backend

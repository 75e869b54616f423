#pragma once
// What every back-end service shares: the request read into a packet, one
// database transaction, refusals with a negative code and a Chinese "ErrMsg"
// (nothing changed), and validated access to the request's fields.

#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "backend/Packet.h"
#include "backend/RequestText.h"

namespace otc::db {
class Connection;
}

namespace otc::backend {

// Result codes of refused requests (always negative; 0 is success).
enum ResultCode : int {
    kOk = 0,
    kBadRequest = -1,    // malformed packet, missing or invalid field
    kNotFound = -2,      // contract, fund, type ... not found
    kBadState = -3,      // the contract's state does not allow the step
    kBadOperator = -4,   // operator unknown
    kFourEyes = -5,      // reviewer made the step under review
    kFormulaError = -6,  // formula cannot be evaluated
    kDatabaseError = -9,
};

// A refusal: the transaction is rolled back and the reply carries the code, the
// message and any extra fields (batch item messages).
class Refusal : public std::exception {
  public:
    Refusal(int code, QString message, Packet extra = {})
        : code_(code),
          message_(std::move(message)),
          extra_(std::move(extra)),
          what_(message_.toStdString()) {}
    int code() const { return code_; }
    const QString& message() const { return message_; }
    const Packet& extra() const { return extra_; }
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    int code_;
    QString message_;
    Packet extra_;
    std::string what_;
};

struct Terminal {
    QString ipAddress;
    QString mac;
    QString volSerialNo;
    QString extend;
};

class ServiceCall {
  public:
    ServiceCall(const Packet& request, db::Connection& db, bool writable = true)
        : request_(request), db_(db), writable_(writable) {}

    const Packet& request() const { return request_; }
    Packet& reply() { return reply_; }
    db::Connection& db() { return db_; }

    // Field access; caption is the field's Chinese name for messages.
    QString text(const QString& name) const { return request_.value(name); }
    bool present(const QString& name) const;  // present and not blank
    QString requiredText(const QString& name, const QString& caption) const;
    qint64 requiredInt(const QString& name, const QString& caption) const;
    std::optional<qint64> optionalInt(const QString& name, const QString& caption) const;
    // The same within the range of an int (a version number), so that a huge
    // number cannot wrap round to another version.
    int requiredInt32(const QString& name, const QString& caption) const;
    double requiredNumber(const QString& name, const QString& caption) const;
    // A number an amount column can hold (see kAmountLimit).
    double requiredAmount(const QString& name, const QString& caption) const;
    // A YYYYMMDD date; also accepts "YYYY-MM-DD".
    int requiredDate(const QString& name, const QString& caption) const;
    std::optional<int> optionalDate(const QString& name, const QString& caption) const;
    // Refuses a text longer than maxBytes in GBK, or holding a character GBK
    // cannot store. A one-line text (a code, a name) may not hold tabs or line
    // breaks either; other control characters never pass the request check.
    void checkLength(const QString& value, int maxBytes, const QString& caption) const;
    void checkLine(const QString& value, int maxBytes, const QString& caption) const;

    // The request's operator (l_operator_no), which must exist.
    int operatorNo();
    // The terminal fields of the request, length-checked.
    Terminal terminal() const;

    // A request run with a read transaction calls this before its first write:
    // the request is then run again from the start under the write lock.
    void needWriteLock() const;
    bool writable() const { return writable_; }

    int businessDate();  // YYYYMMDD
    static int today();
    static int nowTime();       // HHMMSS
    static QString nowStamp();  // "YYYY-MM-DD HH:MM:SS"

  private:
    const Packet& request_;
    Packet reply_;
    db::Connection& db_;
    bool writable_;
    std::optional<int> businessDate_;
};

// Runs one request: reads it, opens the transaction, runs the body, commits and
// answers code 0 with an empty "ErrMsg"; on a refusal or database error rolls
// back and answers the negative code with "ErrCode" and "ErrMsg".
// A request that changes nothing (kRead) runs in a read transaction, so a
// writer elsewhere does not hold it up; it may still ask for the write lock.
using ServiceBody = std::function<void(ServiceCall&)>;
enum class Access { kWrite, kRead };
int runService(const QString& requestText, QString& replyText, const ServiceBody& body,
               Access access = Access::kWrite);

// Amount columns are NUMBER(20,4): finite, with at most 16 digits before the point.
constexpr double kAmountLimit = 1e16;
bool withinAmountRange(double value);

// YYYYMMDD as a date (invalid when it is not one).
bool validDate(qint64 yyyymmdd);
int daysBetween(int fromYyyymmdd, int toYyyymmdd);

}  // namespace otc::backend

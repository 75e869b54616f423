#pragma once
// The module's reads: rows, one value, a count. Each answers a ReadResult that
// holds either the value or the database's error text; nothing is thrown at the
// caller and a failure never passes for an empty answer. How a screen tells the
// user about a failure is a ReadReport: the host's information box with the
// screen's text (details on the debug output), a trace line only, or nothing.
//
//     const auto count = otc::data::readCount(sql, "optioncount",
//                                             ReadReport::box(tag, "获取期权类型序号失败"));
//     if (count.failed()) ...;  // the screen states what follows from a failed read
//
// List screens read through ReopenList (SqlGateway.h), which keeps the current row.

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <utility>

#include "host/core/Prompter.h"

namespace otc::db {
class TKWQuery;
}

namespace otc::data {

template <typename T>
class [[nodiscard]] ReadResult {
  public:
    static ReadResult success(T value) {
        ReadResult r;
        r.value_ = std::move(value);
        return r;
    }
    static ReadResult failure(QString error) {
        ReadResult r;
        r.error_ = std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    bool failed() const { return !ok(); }
    // The value of a successful read (check ok() first).
    const T& value() const { return *value_; }
    // The value, or fallback after a failure: for callers whose screen rule says the
    // action goes on with what it has.
    T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }
    // The database's message after a failure; empty on success.
    const QString& error() const { return error_; }

  private:
    ReadResult() = default;
    std::optional<T> value_;
    QString error_;
};

// What a screen does around one read: the tag it traces the statement with at
// level 5 before reading (no trace when empty), and how it reports a failure.
class ReadReport {
  public:
    enum class Show { Box, Trace, Silent };

    // The host's box of the given kind with text (the database's own message when
    // text is empty), and text + error + " The Sql is:" + SQL on the debug output.
    static ReadReport box(const QString& tag, const QString& text,
                          otc::host::PromptKind kind = otc::host::PromptKind::Information);
    // A level-0 module-log line text + error + " The Sql is:" + SQL; no box.
    static ReadReport trace(const QString& tag, const QString& text);
    // No report: the caller looks at the result itself.
    static ReadReport silent(const QString& tag = QString());

    Show show() const { return show_; }
    void before(const QString& sql) const;
    void failed(const QString& sql, const QString& error) const;

  private:
    ReadReport(Show show, QString tag, QString text, otc::host::PromptKind kind)
        : show_(show), tag_(std::move(tag)), text_(std::move(text)), kind_(kind) {}

    Show show_;
    QString tag_;
    QString text_;
    otc::host::PromptKind kind_;
};

// Called with the query standing on each row in turn.
using RowVisitor = std::function<void(const otc::db::TKWQuery&)>;

// Opens the statement on the host's database and visits every row in order; the
// number of rows read. A visitor that raises (an absent field) fails the read.
ReadResult<int> readRows(const QString& sql, const RowVisitor& each,
                         const ReadReport& report = ReadReport::silent());
// The same with parameters of the query (":name" in the statement, keys without the colon).
ReadResult<int> readRows(const QString& sql, const QVariantMap& params, const RowVisitor& each,
                         const ReadReport& report = ReadReport::silent());

// The field of the last row (the last one stands, as the dialogs' reads have
// it); an invalid value when there are no rows.
ReadResult<QVariant> readValue(const QString& sql, const QString& fieldName,
                               const ReadReport& report = ReadReport::silent());

// A count: the field of the last row as a whole number, 0 without rows. A value
// that is not a whole number fails the read.
ReadResult<qint64> readCount(const QString& sql, const QString& fieldName,
                             const ReadReport& report = ReadReport::silent());

}  // namespace otc::data

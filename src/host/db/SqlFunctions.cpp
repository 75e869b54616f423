#include "host/db/SqlFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <cmath>
#include <cstring>
#include <string>

#include "host/db/OracleValues.h"

// Oracle's functions with Oracle's meaning: an empty text is NULL, numbers
// and texts convert into each other where Oracle converts them, and dates are
// ISO texts "YYYY-MM-DD HH:MM:SS".

namespace otc::db {

namespace {

using Args = sqlite3_value**;

bool isNull(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

bool isNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

std::string_view textOf(sqlite3_value* v) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// Text form of any value as Oracle converts it implicitly.
std::string asText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_value_int64(v));
        case SQLITE_FLOAT:
            return oracleNumberText(sqlite3_value_double(v));
        case SQLITE_NULL:
            return {};
        default:
            return std::string(textOf(v));
    }
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, const OracleNumber& n) {
    if (n.isInteger)
        sqlite3_result_int64(ctx, n.integer);
    else
        sqlite3_result_double(ctx, n.real);
}

void resultError(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.data(), int(message.size()));
}

// A value as a number; false when the text is not one (ORA-01722).
bool asNumber(sqlite3_value* v, OracleNumber& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            out = OracleNumber::fromInteger(sqlite3_value_int64(v));
            return true;
        case SQLITE_FLOAT:
            out = OracleNumber::fromReal(sqlite3_value_double(v));
            return true;
        default:
            return parseOracleNumber(textOf(v), out);
    }
}

// ---- nvl, nvl2, decode, greatest, least, concatenation -------------------------------

void fnNvl(sqlite3_context* ctx, int, Args a) { sqlite3_result_value(ctx, isNull(a[0]) ? a[1] : a[0]); }

void fnNvl2(sqlite3_context* ctx, int, Args a) { sqlite3_result_value(ctx, isNull(a[0]) ? a[2] : a[1]); }

// Equality as decode compares: the first search value's type decides, and
// NULL matches NULL.
bool decodeEqual(sqlite3_value* expr, sqlite3_value* search, bool numeric) {
    const bool en = isNull(expr), sn = isNull(search);
    if (en || sn) return en && sn;
    if (numeric) {
        OracleNumber x, y;
        if (!asNumber(expr, x) || !asNumber(search, y)) return false;
        return x.value() == y.value();
    }
    return asText(expr) == asText(search);
}

void fnDecode(sqlite3_context* ctx, int argc, Args a) {
    if (argc < 3) {
        resultError(ctx, "ORA-00938: not enough arguments for function DECODE");
        return;
    }
    const bool numeric = isNumeric(a[1]);
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (decodeEqual(a[0], a[i], numeric)) {
            sqlite3_result_value(ctx, a[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(ctx, a[i]);
    else
        sqlite3_result_null(ctx);
}

// greatest/least: any NULL gives NULL; the first argument's type decides how
// the others compare.
void pickExtreme(sqlite3_context* ctx, int argc, Args a, bool greatest) {
    for (int i = 0; i < argc; ++i) {
        if (isNull(a[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    if (isNumeric(a[0])) {
        OracleNumber best;
        asNumber(a[0], best);
        for (int i = 1; i < argc; ++i) {
            OracleNumber x;
            if (!asNumber(a[i], x)) {
                resultError(ctx, "ORA-01722: invalid number");
                return;
            }
            if (greatest ? x.value() > best.value() : x.value() < best.value()) best = x;
        }
        resultNumber(ctx, best);
        return;
    }
    int best = 0;
    std::string bestText = asText(a[0]);
    for (int i = 1; i < argc; ++i) {
        std::string t = asText(a[i]);
        if (greatest ? t > bestText : t < bestText) {
            best = i;
            bestText = std::move(t);
        }
    }
    sqlite3_result_value(ctx, a[best]);
}

void fnGreatest(sqlite3_context* ctx, int argc, Args a) { pickExtreme(ctx, argc, a, true); }
void fnLeast(sqlite3_context* ctx, int argc, Args a) { pickExtreme(ctx, argc, a, false); }

void fnConcat(sqlite3_context* ctx, int argc, Args a) {
    std::string out;
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(a[i]) != SQLITE_NULL) out += asText(a[i]);
    resultText(ctx, out);
}

// ---- texts --------------------------------------------------------------------------

QString qtext(sqlite3_value* v) {
    const std::string s = asText(v);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

void resultQText(sqlite3_context* ctx, const QString& s) {
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void fnSubstr(sqlite3_context* ctx, int argc, Args a) {
    for (int i = 0; i < argc; ++i)
        if (isNull(a[i])) return sqlite3_result_null(ctx);
    const QString s = qtext(a[0]);
    const std::u32string chars = s.toStdU32String();
    const long long len = static_cast<long long>(chars.size());
    long long pos = static_cast<long long>(std::trunc(sqlite3_value_double(a[1])));
    if (pos == 0) pos = 1;
    if (pos < 0) pos = len + pos + 1;
    if (pos < 1 || pos > len) return sqlite3_result_null(ctx);
    long long count = len - pos + 1;
    if (argc > 2) {
        const double n = std::trunc(sqlite3_value_double(a[2]));
        if (n < 1) return sqlite3_result_null(ctx);
        count = std::min<long long>(count, static_cast<long long>(n));
    }
    resultQText(ctx, QString::fromStdU32String(chars.substr(size_t(pos - 1), size_t(count))));
}

void fnInstr(sqlite3_context* ctx, int argc, Args a) {
    for (int i = 0; i < argc; ++i)
        if (isNull(a[i])) return sqlite3_result_null(ctx);
    const std::u32string s = qtext(a[0]).toStdU32String();
    const std::u32string sub = qtext(a[1]).toStdU32String();
    const long long pos = argc > 2 ? sqlite3_value_int64(a[2]) : 1;
    const long long occurrence = argc > 3 ? sqlite3_value_int64(a[3]) : 1;
    if (pos == 0 || occurrence < 1) return sqlite3_result_int64(ctx, 0);
    const long long len = static_cast<long long>(s.size());
    const long long sublen = static_cast<long long>(sub.size());
    long long found = 0;
    if (pos > 0) {
        for (long long i = pos - 1; i + sublen <= len; ++i)
            if (s.compare(size_t(i), size_t(sublen), sub) == 0 && ++found == occurrence)
                return sqlite3_result_int64(ctx, i + 1);
    } else {
        for (long long i = std::min(len + pos, len - sublen); i >= 0; --i)
            if (s.compare(size_t(i), size_t(sublen), sub) == 0 && ++found == occurrence)
                return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int64(ctx, 0);
}

void fnTrim(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    std::string s = asText(a[0]);
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return sqlite3_result_null(ctx);
    const size_t e = s.find_last_not_of(' ');
    resultText(ctx, s.substr(b, e - b + 1));
}

// ---- conversions ---------------------------------------------------------------------

void fnToChar(sqlite3_context* ctx, int argc, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    if (argc == 1 || isNull(a[1])) {
        if (argc > 1) return sqlite3_result_null(ctx);
        return resultText(ctx, asText(a[0]));
    }
    const std::string_view format = textOf(a[1]);
    std::string out, error;
    if (isDateFormat(format)) {
        OracleDate d;
        if (isNumeric(a[0]) || !parseIsoDate(textOf(a[0]), d))
            return resultError(ctx, "ORA-01722: invalid number (to_char of a date needs a date value)");
        out = formatOracleDate(d, format);
    } else {
        OracleNumber n;
        if (!asNumber(a[0], n)) return resultError(ctx, "ORA-01722: invalid number");
        if (!formatOracleNumber(n.value(), format, out, error)) return resultError(ctx, error);
    }
    resultText(ctx, out);
}

void fnToDate(sqlite3_context* ctx, int argc, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    const std::string input = asText(a[0]);
    OracleDate d;
    std::string error;
    if (argc == 1 || isNull(a[1])) {
        if (argc > 1) return sqlite3_result_null(ctx);
        if (!parseIsoDate(input, d) && !parseOracleDate(input, "YYYYMMDD", d, error))
            return resultError(ctx, "ORA-01861: literal does not match format string");
    } else if (!parseOracleDate(input, textOf(a[1]), d, error)) {
        return resultError(ctx, error);
    }
    resultText(ctx, d.iso());
}

void fnToNumber(sqlite3_context* ctx, int argc, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    OracleNumber n;
    if (isNumeric(a[0])) return sqlite3_result_value(ctx, a[0]);
    std::string text = asText(a[0]);
    if (argc > 1) std::erase_if(text, [](char c) { return c == ',' || c == '$'; });
    if (!parseOracleNumber(text, n)) return resultError(ctx, "ORA-01722: invalid number");
    resultNumber(ctx, n);
}

void fnSysdate(sqlite3_context* ctx, int, Args) {
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// ---- numbers -----------------------------------------------------------------------------

void fnMod(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    OracleNumber x, y;
    if (!asNumber(a[0], x) || !asNumber(a[1], y)) return resultError(ctx, "ORA-01722: invalid number");
    if (x.isInteger && y.isInteger) {
        if (y.integer == 0) return sqlite3_result_int64(ctx, x.integer);
        return sqlite3_result_int64(ctx, x.integer % y.integer);
    }
    if (y.value() == 0) return sqlite3_result_double(ctx, x.value());
    sqlite3_result_double(ctx, x.value() - y.value() * std::trunc(x.value() / y.value()));
}

// trunc of a number (to n decimals) or of a date (to its day).
void fnTrunc(sqlite3_context* ctx, int argc, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    OracleDate d;
    if (!isNumeric(a[0]) && parseIsoDate(textOf(a[0]), d)) {
        d.hour = d.minute = d.second = 0;
        return resultText(ctx, d.iso());
    }
    OracleNumber x;
    if (!asNumber(a[0], x)) return resultError(ctx, "ORA-01722: invalid number");
    const long long places = argc > 1 ? sqlite3_value_int64(a[1]) : 0;
    if (x.isInteger && places >= 0) return sqlite3_result_int64(ctx, x.integer);
    const double scale = std::pow(10.0, double(places));
    const double r = std::trunc(x.value() * scale) / scale;
    if (places <= 0 && std::fabs(r) < 9.2e18) return sqlite3_result_int64(ctx, static_cast<long long>(r));
    sqlite3_result_double(ctx, r);
}

// ---- sequences ---------------------------------------------------------------------------

std::string upperCase(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct SequenceRow {
    bool whole = false;  // the last number is an integer
    sqlite3_int64 last = 0;
    bool positive = false;  // sign of the last number, also when it is not an integer
    sqlite3_int64 increment = 0;
};

// Reads the sequence's row. Returns false (with the error set on ctx) when the
// sequence is missing or the table cannot be read.
bool readSequence(sqlite3_context* ctx, const std::string& name, SequenceRow& row) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value, increment FROM otc_sequence WHERE name = ?1", -1, &stmt,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        resultError(ctx, "ORA-02289: sequence does not exist: " + upperCase(name));
        return false;
    }
    sqlite3_bind_text(stmt, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        row.whole = sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
        row.last = row.whole ? sqlite3_column_int64(stmt, 0) : 0;
        row.positive = sqlite3_column_double(stmt, 0) > 0;
        row.increment = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : 0;
    } else {
        resultError(ctx, rc == SQLITE_DONE ? "ORA-02289: sequence does not exist: " + upperCase(name)
                                           : std::string(sqlite3_errmsg(db)));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW;
}

// nextval adds the increment to the last number issued; a sequence that cannot
// give a new number (its increment is 0, or the step would leave the 64-bit
// range of the value column, our MAXVALUE and MINVALUE) raises Oracle's error
// at once rather than handing out the same number again.
void sequenceStep(sqlite3_context* ctx, sqlite3_value* nameValue, bool advance) {
    std::string name = asText(nameValue);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    SequenceRow row;
    if (!readSequence(ctx, name, row)) return;
    const std::string upper = upperCase(name);
    if (!advance) {
        if (!row.whole) return resultError(ctx, "ORA-08002: sequence " + upper + ".CURRVAL is not valid");
        return sqlite3_result_int64(ctx, row.last);
    }
    if (row.increment == 0)
        return resultError(ctx, "ORA-04002: INCREMENT must be a non-zero integer: " + upper);
    sqlite3_int64 next = 0;
    if (!row.whole || __builtin_add_overflow(row.last, row.increment, &next)) {
        const bool up = row.whole ? row.increment > 0 : row.positive;
        return resultError(ctx, "ORA-08004: sequence " + upper + ".NEXTVAL " +
                                    (up ? "exceeds MAXVALUE" : "goes below MINVALUE") +
                                    " and cannot be instantiated");
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* write = nullptr;
    int rc =
        sqlite3_prepare_v2(db, "UPDATE otc_sequence SET value = ?2 WHERE name = ?1", -1, &write, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(write, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(write, 2, next);
        rc = sqlite3_step(write);
    }
    if (rc != SQLITE_DONE) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(write);
        return resultError(ctx, message);
    }
    sqlite3_finalize(write);
    sqlite3_result_int64(ctx, next);
}

void fnNextval(sqlite3_context* ctx, int, Args a) { sequenceStep(ctx, a[0], true); }
void fnCurrval(sqlite3_context* ctx, int, Args a) { sequenceStep(ctx, a[0], false); }

struct FunctionDef {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

const FunctionDef kFunctions[] = {
    {"nvl", 2, fnNvl, true},
    {"nvl2", 3, fnNvl2, true},
    {"decode", -1, fnDecode, true},
    {"greatest", -1, fnGreatest, true},
    {"least", -1, fnLeast, true},
    {"otc_concat", -1, fnConcat, true},
    {"substr", 2, fnSubstr, true},
    {"substr", 3, fnSubstr, true},
    {"instr", 2, fnInstr, true},
    {"instr", 3, fnInstr, true},
    {"instr", 4, fnInstr, true},
    {"trim", 1, fnTrim, true},
    {"to_char", 1, fnToChar, true},
    {"to_char", 2, fnToChar, true},
    {"to_date", 1, fnToDate, true},
    {"to_date", 2, fnToDate, true},
    {"to_number", 1, fnToNumber, true},
    {"to_number", 2, fnToNumber, true},
    {"mod", 2, fnMod, true},
    {"trunc", 1, fnTrunc, true},
    {"trunc", 2, fnTrunc, true},
    {"otc_sysdate", 0, fnSysdate, false},
    {"otc_nextval", 1, fnNextval, false},
    {"otc_currval", 1, fnCurrval, false},
};

}  // namespace

void registerOracleFunctions(sqlite3* db) {
    for (const FunctionDef& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
}

}  // namespace otc::db

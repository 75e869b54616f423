#include "host/db/SqlFunctions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/db/OracleValues.h"
#include "host/db/SqliteValue.h"

// Oracle's functions with Oracle's meaning: an empty text is NULL, numbers
// and texts convert into each other where Oracle converts them, and dates are
// ISO texts "YYYY-MM-DD HH:MM:SS".

namespace otc::db {

using namespace sqlitefn;

namespace {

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
    // Two texts compare as they stand, without a copy of either.
    if (sqlite3_value_type(expr) == SQLITE_TEXT && sqlite3_value_type(search) == SQLITE_TEXT)
        return textOf(expr) == textOf(search);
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

// The characters of a text (code points), for the functions that count in them.
std::u32string charsOf(sqlite3_value* v) { return qtext(v).toStdU32String(); }

void resultChars(sqlite3_context* ctx, const std::u32string& s) {
    resultQText(ctx, QString::fromStdU32String(s));
}

// Cuts the characters of `set` from the start and/or the end.
std::u32string trimmedChars(std::u32string s, const std::u32string& set, bool leading, bool trailing) {
    size_t b = 0, e = s.size();
    if (leading)
        while (b < e && set.find(s[b]) != std::u32string::npos) ++b;
    if (trailing)
        while (e > b && set.find(s[e - 1]) != std::u32string::npos) --e;
    return s.substr(b, e - b);
}

void fnTrim(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultChars(ctx, trimmedChars(charsOf(a[0]), U" ", true, true));
}

// otc_trim(mode, char, text): trim(both|leading|trailing 'c' from text).
void fnTrimFrom(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[1]) || isNull(a[2])) return sqlite3_result_null(ctx);
    const std::u32string set = charsOf(a[1]);
    if (set.size() != 1) return resultError(ctx, "ORA-30001: trim set should have only one character");
    const std::string_view mode = textOf(a[0]);
    resultChars(ctx, trimmedChars(charsOf(a[2]), set, mode != "T", mode != "L"));
}

void sideTrim(sqlite3_context* ctx, int argc, Args a, bool leading) {
    if (isNull(a[0]) || (argc > 1 && isNull(a[1]))) return sqlite3_result_null(ctx);
    resultChars(ctx, trimmedChars(charsOf(a[0]), argc > 1 ? charsOf(a[1]) : U" ", leading, !leading));
}

void fnLtrim(sqlite3_context* ctx, int argc, Args a) { sideTrim(ctx, argc, a, true); }
void fnRtrim(sqlite3_context* ctx, int argc, Args a) { sideTrim(ctx, argc, a, false); }

// replace(text, search[, replacement]): a missing or NULL replacement removes the text.
void fnReplace(sqlite3_context* ctx, int argc, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    QString s = qtext(a[0]);
    if (isNull(a[1])) return resultQText(ctx, s);
    const QString to = argc > 2 && !isNull(a[2]) ? qtext(a[2]) : QString();
    resultQText(ctx, s.replace(qtext(a[1]), to));
}

// Columns a character takes on a screen: two for the wide East Asian ones
// (ideographs, kana, hangul, full-width forms), one for the others.
int displayWidth(char32_t c) {
    const bool wide =
        (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

// The first characters of s that fit into width columns; a wide character
// that would be cut in half leaves a blank.
std::u32string fitted(const std::u32string& s, long long width) {
    std::u32string out;
    long long used = 0;
    for (char32_t c : s) {
        const int w = displayWidth(c);
        if (used + w > width) break;
        out += c;
        used += w;
    }
    if (used < width && out.size() < s.size()) out += U' ';
    return out;
}

// lpad/rpad(text, n[, fill]): to n columns as the text shows on a screen (the
// dialect's "display length": a Chinese character takes two), cut when longer.
void pad(sqlite3_context* ctx, int argc, Args a, bool left) {
    for (int i = 0; i < argc; ++i)
        if (isNull(a[i])) return sqlite3_result_null(ctx);
    Decimal n;
    if (!asDecimal(a[1], n)) return resultError(ctx, "ORA-01722: invalid number");
    const long long width = std::clamp<long long>(n.truncated(0).toInteger().value_or(0), 0, 32767);
    if (width == 0) return sqlite3_result_null(ctx);
    const std::u32string s = charsOf(a[0]);
    long long textWidth = 0;
    for (char32_t c : s) textWidth += displayWidth(c);
    if (textWidth >= width) return resultChars(ctx, fitted(s, width));
    const std::u32string fill = argc > 2 ? charsOf(a[2]) : U" ";
    std::u32string cycle;
    for (long long w = 0; w < width - textWidth; w += displayWidth(fill[cycle.size() % fill.size()]))
        cycle += fill[cycle.size() % fill.size()];
    const std::u32string padding = fitted(cycle, width - textWidth);
    resultChars(ctx, left ? padding + s : s + padding);
}

void fnLpad(sqlite3_context* ctx, int argc, Args a) { pad(ctx, argc, a, true); }
void fnRpad(sqlite3_context* ctx, int argc, Args a) { pad(ctx, argc, a, false); }

void fnLength(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(charsOf(a[0]).size()));
}

// The database character set is AL32UTF8: lengthb counts UTF-8 bytes.
void fnLengthb(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(asText(a[0]).size()));
}

// Each letter by its own case partner, as the dialect maps them: Ä <-> ä, and
// ß stays ß (no letter becomes two).
void mapCase(sqlite3_context* ctx, Args a, char32_t (*map)(char32_t)) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    std::u32string s = charsOf(a[0]);
    for (char32_t& c : s) c = map(c);
    resultChars(ctx, s);
}

void fnUpper(sqlite3_context* ctx, int, Args a) {
    mapCase(ctx, a, [](char32_t c) { return QChar::toUpper(c); });
}

void fnLower(sqlite3_context* ctx, int, Args a) {
    mapCase(ctx, a, [](char32_t c) { return QChar::toLower(c); });
}

// initcap: the first letter of each word upper-case, the others lower-case;
// words are separated by anything that is no letter or digit.
void fnInitcap(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    QString s = qtext(a[0]);
    bool start = true;
    for (QChar& c : s) {
        c = start ? c.toUpper() : c.toLower();
        start = !c.isLetterOrNumber();
    }
    resultQText(ctx, s);
}

// chr(n) and ascii(c) in AL32UTF8: a character's code is the number its UTF-8
// bytes make (chr(50052) is "Ä", ascii('Ä') is 50052).
void fnChr(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    Decimal n;
    if (!asDecimal(a[0], n)) return resultError(ctx, "ORA-01722: invalid number");
    const long long code = n.truncated(0).toInteger().value_or(-1);
    if (code < 0 || code > 0xFFFFFFFFLL) return resultError(ctx, "ORA-01722: invalid number");
    std::string bytes;
    for (long long c = code; c > 0; c >>= 8) bytes.insert(bytes.begin(), char(c & 0xFF));
    if (bytes.empty()) bytes.push_back('\0');
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    if (text.contains(QChar::ReplacementCharacter) ||
        text.toUtf8() != QByteArray(bytes.data(), qsizetype(bytes.size())))
        return resultError(ctx, "ORA-03001: unimplemented feature: chr(" + std::to_string(code) +
                                    ") is no character of the database character set AL32UTF8");
    sqlite3_result_text(ctx, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
}

void fnAscii(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    const QString s = qtext(a[0]);
    const QByteArray first = QString::fromStdU32String(s.toStdU32String().substr(0, 1)).toUtf8();
    long long code = 0;
    for (char c : first) code = code << 8 | static_cast<unsigned char>(c);
    sqlite3_result_int64(ctx, code);
}

// translate(text, from, to): each character of from becomes the one at its place
// in to, or goes when to is shorter; a NULL argument gives NULL.
void fnTranslate(sqlite3_context* ctx, int, Args a) {
    for (int i = 0; i < 3; ++i)
        if (isNull(a[i])) return sqlite3_result_null(ctx);
    const std::u32string s = charsOf(a[0]), from = charsOf(a[1]), to = charsOf(a[2]);
    std::u32string out;
    for (char32_t c : s) {
        const size_t at = from.find(c);
        if (at == std::u32string::npos)
            out += c;
        else if (at < to.size())
            out += to[at];
    }
    resultChars(ctx, out);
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
    // The value decides which kind of mask it takes: 'D' is a weekday of a date
    // and the decimal point of a number.
    OracleDate d;
    if (!isNumeric(a[0]) && parseIsoDate(textOf(a[0]), d)) {
        if (!formatOracleDate(d, format, out, error)) return resultError(ctx, error);
    } else if (!isNumeric(a[0]) && isDateFormat(format)) {
        return resultError(ctx, "ORA-01722: invalid number (to_char of a date needs a date value)");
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
    if (argc > 1) {
        if (isNull(a[1])) return sqlite3_result_null(ctx);
        std::string plain, error;
        if (!numberTextForMask(text, textOf(a[1]), plain, error)) return resultError(ctx, error);
        text = plain;
    }
    if (!parseOracleNumber(text, n)) return resultError(ctx, "ORA-01722: invalid number");
    resultNumber(ctx, n);
}

void fnSysdate(sqlite3_context* ctx, int, Args) {
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    sqlite3_result_text(ctx, now.constData(), int(now.size()), SQLITE_TRANSIENT);
}

// ---- numbers -----------------------------------------------------------------------------

// ---- sequences ---------------------------------------------------------------------------

// What this connection's session has drawn: currval answers the value that
// nextval last gave in the same session, and none before it.
struct SequenceSession {
    std::map<std::string, sqlite3_int64> last;
};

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
void fnNextval(sqlite3_context* ctx, int, Args a) {
    std::string name = asText(a[0]);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    SequenceRow row;
    if (!readSequence(ctx, name, row)) return;
    const std::string upper = upperCase(name);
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
    static_cast<SequenceSession*>(sqlite3_user_data(ctx))->last[name] = next;
    sqlite3_result_int64(ctx, next);
}

void fnCurrval(sqlite3_context* ctx, int, Args a) {
    std::string name = asText(a[0]);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto& last = static_cast<SequenceSession*>(sqlite3_user_data(ctx))->last;
    const auto it = last.find(name);
    if (it == last.end())
        return resultError(
            ctx, "ORA-08002: sequence " + upperCase(name) + ".CURRVAL is not yet defined in this session");
    sqlite3_result_int64(ctx, it->second);
}

// ---- comparisons ---------------------------------------------------------------------------

// otc_compare(a, b): -1, 0 or 1 as the dialect compares a and b: a number
// beside a text makes the text a number (ORA-01722 when it is none), two
// texts compare by their bytes; NULL when either is NULL.
void fnCompare(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    if (isNumeric(a[0]) || isNumeric(a[1])) {
        Decimal x, y;
        if (!asDecimal(a[0], x) || !asDecimal(a[1], y)) return resultError(ctx, "ORA-01722: invalid number");
        return sqlite3_result_int(ctx, compare(x, y));
    }
    const std::string_view x = textOf(a[0]), y = textOf(a[1]);
    sqlite3_result_int(ctx, x < y ? -1 : (x > y ? 1 : 0));
}

// ---- scalar subqueries -------------------------------------------------------------------

constexpr const char* kTooManyRows = "ORA-01427: single-row subquery returns more than one row";

// otc_single(v): the one value of a scalar subquery; a second row is an error.
struct Single {
    sqlite3_value* value;
    long long rows;
};

void singleStep(sqlite3_context* ctx, int, Args a) {
    auto* s = static_cast<Single*>(sqlite3_aggregate_context(ctx, sizeof(Single)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    if (++s->rows > 1) return resultError(ctx, kTooManyRows);
    s->value = sqlite3_value_dup(a[0]);
}

void singleFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Single*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->value) return sqlite3_result_null(ctx);
    if (s->rows == 1) sqlite3_result_value(ctx, s->value);
    sqlite3_value_free(s->value);
}

void fnSingleCount(sqlite3_context* ctx, int, Args a) {
    if (sqlite3_value_int64(a[0]) > 1) return resultError(ctx, kTooManyRows);
    sqlite3_result_value(ctx, a[0]);
}

// ---- row identities --------------------------------------------------------------------

// otc_rowid(rowid, table): the rowid, read where a join's rows are picked
// before they are joined back. The engine gives a view's, a subquery's or a
// common table expression's rowid as NULL; a NULL is only a table's missing
// outer-join match, so one of anything that is no table is refused.
void fnRowid(sqlite3_context* ctx, int, Args a) {
    if (!isNull(a[0])) return sqlite3_result_value(ctx, a[0]);
    sqlite3_stmt* stmt = nullptr;
    bool table = false;
    if (sqlite3_prepare_v2(
            sqlite3_context_db_handle(ctx),
            "select 1 from pragma_table_list where name = ?1 collate nocase and type = 'table'", -1, &stmt,
            nullptr) == SQLITE_OK) {
        sqlite3_bind_value(stmt, 1, a[1]);
        table = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    if (!table)
        return resultError(ctx,
                           "ORA-03001: unimplemented feature: rownum with grouping, DISTINCT or ORDER BY "
                           "over a join of " +
                               asText(a[1]) + ", which is no table");
    sqlite3_result_null(ctx);
}

// ---- listagg ---------------------------------------------------------------------------

// otc_listagg(value, separator, directions, key...): the values in the order
// of the keys ('A' ascending, 'D' descending per key; NULL keys sort last
// ascending, first descending, the other way for 'a' and 'd'), joined by the
// separator; NULL values are left out. Also an analytic function over a
// partition (listagg ... over (partition by ...)): rows leave a window frame
// in the order they entered it.
struct ListaggRow {
    std::string value;
    std::vector<sqlite3_value*> keys;
    long long seq = 0;  // the row's place among the rows stepped in
};

struct Listagg {
    std::string separator, directions;
    std::vector<ListaggRow> rows;
    long long stepped = 0, left = 0;  // rows stepped in, rows that left the frame
    bool ordered = true;              // rows in key order since the last change
    ~Listagg() {
        for (ListaggRow& r : rows)
            for (sqlite3_value* k : r.keys) sqlite3_value_free(k);
    }
};

Listagg* listagg(sqlite3_context* ctx, bool create) {
    auto** slot = static_cast<Listagg**>(sqlite3_aggregate_context(ctx, create ? sizeof(Listagg*) : 0));
    if (!slot) return nullptr;
    if (!*slot && create) *slot = new Listagg;
    return *slot;
}

void listaggStep(sqlite3_context* ctx, int argc, Args a) {
    Listagg* agg = listagg(ctx, true);
    if (!agg) return sqlite3_result_error_nomem(ctx);
    if (argc < 3) return resultError(ctx, "ORA-00909: invalid number of arguments");
    const long long seq = agg->stepped++;
    if (agg->rows.empty()) {
        agg->separator = asText(a[1]);
        agg->directions = asText(a[2]);
    }
    if (isNull(a[0])) return;
    ListaggRow row{asText(a[0]), {}, seq};
    for (int i = 3; i < argc; ++i) row.keys.push_back(sqlite3_value_dup(a[i]));
    agg->rows.push_back(std::move(row));
    agg->ordered = false;
}

// The row that entered the frame first leaves it.
void listaggInverse(sqlite3_context* ctx, int, Args) {
    Listagg* agg = listagg(ctx, false);
    if (!agg) return;
    const long long seq = agg->left++;
    auto it =
        std::find_if(agg->rows.begin(), agg->rows.end(), [&](const ListaggRow& r) { return r.seq == seq; });
    if (it == agg->rows.end()) return;  // a NULL value, never kept
    for (sqlite3_value* k : it->keys) sqlite3_value_free(k);
    agg->rows.erase(it);
}

// -1, 0, 1 as the dialect orders two key values (numbers by value, texts by their bytes).
int compareKeys(sqlite3_value* x, sqlite3_value* y) {
    const bool xn = isNull(x), yn = isNull(y);
    if (xn || yn) return xn == yn ? 0 : (xn ? 1 : -1);
    Decimal dx, dy;
    if (isNumeric(x) && isNumeric(y) && asDecimal(x, dx) && asDecimal(y, dy)) return compare(dx, dy);
    const std::string tx = asText(x), ty = asText(y);
    return tx < ty ? -1 : (tx > ty ? 1 : 0);
}

void listaggResult(sqlite3_context* ctx, Listagg* agg) {
    if (!agg || agg->rows.empty()) return sqlite3_result_null(ctx);
    if (!agg->ordered) {
        std::sort(agg->rows.begin(), agg->rows.end(), [&](const ListaggRow& l, const ListaggRow& r) {
            for (size_t k = 0; k < l.keys.size() && k < r.keys.size(); ++k) {
                const char dir = k < agg->directions.size() ? agg->directions[k] : 'A';
                const bool ln = isNull(l.keys[k]), rn = isNull(r.keys[k]);
                if (ln != rn) {
                    const bool nullsLast = dir == 'A' || dir == 'd';
                    return nullsLast ? rn : ln;
                }
                int c = compareKeys(l.keys[k], r.keys[k]);
                if (dir == 'D' || dir == 'd') c = -c;
                if (c != 0) return c < 0;
            }
            return l.seq < r.seq;  // ties in the order read
        });
        agg->ordered = true;
    }
    std::string out;
    for (size_t i = 0; i < agg->rows.size(); ++i) {
        if (i) out += agg->separator;
        out += agg->rows[i].value;
    }
    if (out.size() > 4000) return resultError(ctx, "ORA-01489: result of string concatenation is too long");
    resultText(ctx, out);
}

void listaggValue(sqlite3_context* ctx) { listaggResult(ctx, listagg(ctx, false)); }

void listaggFinal(sqlite3_context* ctx) {
    Listagg* agg = listagg(ctx, false);
    listaggResult(ctx, agg);
    delete agg;
}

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
    {"otc_trim", 3, fnTrimFrom, true},
    {"ltrim", 1, fnLtrim, true},
    {"ltrim", 2, fnLtrim, true},
    {"rtrim", 1, fnRtrim, true},
    {"rtrim", 2, fnRtrim, true},
    {"replace", 2, fnReplace, true},
    {"replace", 3, fnReplace, true},
    {"lpad", 2, fnLpad, true},
    {"lpad", 3, fnLpad, true},
    {"rpad", 2, fnRpad, true},
    {"rpad", 3, fnRpad, true},
    {"length", 1, fnLength, true},
    {"lengthb", 1, fnLengthb, true},
    {"upper", 1, fnUpper, true},
    {"lower", 1, fnLower, true},
    {"initcap", 1, fnInitcap, true},
    {"chr", 1, fnChr, true},
    {"ascii", 1, fnAscii, true},
    {"translate", 3, fnTranslate, true},
    {"concat", 2, fnConcat, true},
    {"to_char", 1, fnToChar, true},
    {"to_char", 2, fnToChar, true},
    {"to_date", 1, fnToDate, true},
    {"to_date", 2, fnToDate, true},
    {"to_number", 1, fnToNumber, true},
    {"to_number", 2, fnToNumber, true},
    {"otc_sysdate", 0, fnSysdate, false},
    {"otc_single_count", 1, fnSingleCount, true},
    {"otc_compare", 2, fnCompare, true},
    {"otc_rowid", 2, fnRowid, false},
};

}  // namespace

void registerOracleFunctions(sqlite3* db) {
    for (const FunctionDef& f : kFunctions) {
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
    sqlite3_create_window_function(db, "otc_listagg", -1, SQLITE_UTF8, nullptr, listaggStep, listaggFinal,
                                   listaggValue, listaggInverse, nullptr);
    sqlite3_create_function_v2(db, "otc_single", 1, SQLITE_UTF8, nullptr, nullptr, singleStep, singleFinal,
                               nullptr);
    auto* session = new SequenceSession;
    sqlite3_create_function_v2(db, "otc_nextval", 1, SQLITE_UTF8, session, fnNextval, nullptr, nullptr,
                               [](void* p) { delete static_cast<SequenceSession*>(p); });
    sqlite3_create_function_v2(db, "otc_currval", 1, SQLITE_UTF8, session, fnCurrval, nullptr, nullptr,
                               nullptr);
    registerNumberFunctions(db);
}

}  // namespace otc::db

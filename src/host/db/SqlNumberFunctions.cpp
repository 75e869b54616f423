// Numbers and dates with the dialect's meaning: arithmetic in decimals (the
// engine's own operators work in binary doubles), days added to and between
// dates, sums and averages, rounding, and the calendar functions.

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/db/SqliteValue.h"

namespace otc::db::sqlitefn {

namespace {

// Dates are handled as whole seconds since 0001-01-01 00:00, so this factor turns a count of days
// into seconds and back.
constexpr long long kDay = 86400;

// One operand of an expression: what the dialect sees in a value.
struct Operand {
    // The kind decides which field below counts. The others may still hold values from an earlier
    // step, because apply changes the kind without clearing them.
    enum Kind { Null, Number, Date, Text } kind = Null;
    Decimal number;
    long long seconds = 0;  // dates
    std::string text;
};

// An empty text reads as Null, since the dialect does not tell the two apart. Any other text stays
// Text: convert decides whether it is a date or a number, and only when an arithmetic operator
// needs to know, so '007' keeps its zeros in a concatenation.
Operand read(sqlite3_value* v) {
    Operand o;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            return o;
        case SQLITE_INTEGER:
            o.kind = Operand::Number;
            o.number = Decimal::fromInteger(sqlite3_value_int64(v));
            return o;
        case SQLITE_FLOAT:
            o.kind = Operand::Number;
            o.number = Decimal::fromDouble(sqlite3_value_double(v));
            return o;
        default:
            if (sqlite3_value_bytes(v) == 0) return o;
            o.kind = Operand::Text;
            o.text = std::string(textOf(v));
            return o;
    }
}

// A text in an arithmetic context: a stored date, or a number (ORA-01722 when neither).
bool convert(Operand& o, std::string& error) {
    if (o.kind != Operand::Text) return true;
    OracleDate d;
    // The date form is tried first, and only a text that is no date is parsed as a number.
    if (parseIsoDate(o.text, d)) {
        o.kind = Operand::Date;
        o.seconds = dateSeconds(d);
        return true;
    }
    const auto n = Decimal::parse(o.text);
    if (!n) {
        error = "ORA-01722: invalid number";
        return false;
    }
    o.kind = Operand::Number;
    o.number = *n;
    return true;
}

// Null gives an empty text, so in a concatenation it adds nothing instead of making the whole
// result null.
std::string textForm(const Operand& o) {
    switch (o.kind) {
        case Operand::Null:
            return {};
        case Operand::Number:
            return oracleNumberText(o.number);
        case Operand::Date:
            return dateFromSeconds(o.seconds).iso();
        default:
            return o.text;
    }
}

// Changes out only on success, so callers may pass the operand whose seconds they have just used.
// Seconds below 0 lie before year 1 and are refused, like years after 9999.
bool dateOf(long long seconds, Operand& out, std::string& error) {
    const OracleDate d = dateFromSeconds(seconds);
    if (seconds < 0 || d.year > 9999) {
        error = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
        return false;
    }
    out.kind = Operand::Date;
    out.seconds = seconds;
    return true;
}

// Rounds to the nearest second: 0.5 days is 43200, and a third of a day, cut off at some decimal,
// still gives 28800. A product that does not fit becomes half the largest value, which leaves room
// to add a date's seconds without overflow.
long long daysAsSeconds(const Decimal& days) {
    const auto s = (days * Decimal::fromInteger(kDay)).rounded(0).toInteger();
    return s.value_or(std::numeric_limits<long long>::max() / 2);
}

const char* const kNumberExpected = "ORA-00932: inconsistent datatypes: expected NUMBER got DATE";

// x = x op y; false with the dialect's error.
bool apply(Operand& x, char op, Operand y, std::string& error) {
    // Concatenation comes before convert, so texts join as written and a null operand does not
    // null the result. Only when both sides are empty is the result Null.
    if (op == '|') {
        x.text = textForm(x) + textForm(y);
        x.kind = x.text.empty() ? Operand::Null : Operand::Text;
        return true;
    }
    // Both sides are converted before the null test, so an invalid number is an error even next to
    // a null.
    if (!convert(x, error) || !convert(y, error)) return false;
    if (x.kind == Operand::Null || y.kind == Operand::Null) {
        x.kind = Operand::Null;
        return true;
    }
    const bool xd = x.kind == Operand::Date, yd = y.kind == Operand::Date;
    switch (op) {
        case '+':
            if (xd && yd) {
                error = "ORA-00975: date + date not allowed";
                return false;
            }
            if (xd) return dateOf(x.seconds + daysAsSeconds(y.number), x, error);
            // The number may stand on the left: the date is then in y, and dateOf turns x from a
            // Number into a Date.
            if (yd) return dateOf(y.seconds + daysAsSeconds(x.number), x, error);
            x.number = x.number + y.number;
            return true;
        case '-':
            if (xd && yd) {
                // The difference of two dates is a number of days with a fraction: 43200 seconds
                // apart gives 0.5. The divisor is a nonzero constant, so the quotient can be
                // dereferenced unchecked.
                x.kind = Operand::Number;
                x.number =
                    *Decimal::divide(Decimal::fromInteger(x.seconds - y.seconds), Decimal::fromInteger(kDay));
                return true;
            }
            if (xd) return dateOf(x.seconds - daysAsSeconds(y.number), x, error);
            if (yd) {
                error = kNumberExpected;
                return false;
            }
            x.number = x.number - y.number;
            return true;
        default:
            // What is left is multiplication and division, and neither takes a date on either
            // side.
            if (xd || yd) {
                error = kNumberExpected;
                return false;
            }
            if (op == '*') {
                x.number = x.number * y.number;
                return true;
            }
            const auto q = Decimal::divide(x.number, y.number);
            if (!q) {
                error = "ORA-01476: divisor is equal to zero";
                return false;
            }
            x.number = *q;
            return true;
    }
}

// Beyond the double range is an overflow. NUMBER's own bound (1E126) is not
// kept: the back end checks the amounts formulas give against its own range.
bool beyondNumberRange(double v) { return !std::isfinite(v); }

// The conversion to double only tests the range; the decimal itself is returned. Dates and texts
// both leave as text, a date in its ISO form.
void resultOperand(sqlite3_context* ctx, const Operand& o) {
    switch (o.kind) {
        case Operand::Null:
            return sqlite3_result_null(ctx);
        case Operand::Number:
            if (beyondNumberRange(o.number.toDouble()))
                return resultError(ctx, "ORA-01426: numeric overflow");
            return resultDecimal(ctx, o.number);
        default:
            return resultText(ctx, textForm(o));
    }
}

// otc_arith('+-*/|', a, b, c, ...): a op1 b op2 c ..., from left to right.
void fnArith(sqlite3_context* ctx, int argc, Args a) {
    const std::string_view ops = textOf(a[0]);
    // There must be one operator between each two operands, so n operands need n - 1 characters.
    // No precedence is applied: otc_arith('+*', 2, 3, 4) computes 2 + 3 = 5, then 5 * 4 = 20, and
    // other groupings need nested calls.
    if (argc < 2 || ops.size() != size_t(argc - 2))
        return resultError(ctx, "otc_arith: operator list does not fit");
    Operand x = read(a[1]);
    std::string error;
    for (int i = 2; i < argc; ++i)
        if (!apply(x, ops[size_t(i - 2)], read(a[i]), error)) return resultError(ctx, error);
    resultOperand(ctx, x);
}

// ---- sum and avg in decimals ------------------------------------------------------------

struct Accumulator {
    Decimal sum;
    // Counts only the values that are not null, so avg divides by these and not by the number of
    // rows.
    long long count = 0;
    // Set at the first value that is no number; later steps then leave the sum alone.
    bool failed = false;
};

// The engine's aggregate memory is only 8-byte aligned: it holds a pointer to
// the accumulator, which the final call frees.
Accumulator* accumulator(sqlite3_context* ctx, bool create) {
    // With size 0 SQLite allocates nothing and answers null if no step has run, so a sum over no
    // rows reaches resultOf as a null accumulator. New memory comes zeroed, which is why the
    // pointer can be tested before it was ever set.
    auto** slot =
        static_cast<Accumulator**>(sqlite3_aggregate_context(ctx, create ? sizeof(Accumulator*) : 0));
    if (!slot) return nullptr;
    if (!*slot && create) *slot = new Accumulator;
    return *slot;
}

void sumStep(sqlite3_context* ctx, int, Args a) {
    Accumulator* acc = accumulator(ctx, true);
    if (!acc || acc->failed || isNull(a[0])) return;
    Decimal d;
    if (!asDecimal(a[0], d)) {
        acc->failed = true;
        return resultError(ctx, "ORA-01722: invalid number");
    }
    acc->sum = acc->sum + d;
    ++acc->count;
}

// Takes a row that leaves a window frame out again. It must skip just what sumStep skips, or the
// count would no longer return to 0 for a frame without values. Decimal subtraction leaves no
// residue of the kind binary doubles build up here.
void sumInverse(sqlite3_context* ctx, int, Args a) {
    Accumulator* acc = accumulator(ctx, true);
    Decimal d;
    if (!acc || acc->failed || isNull(a[0]) || !asDecimal(a[0], d)) return;
    acc->sum = acc->sum - d;
    --acc->count;
}

// Without any value that is not null the result is NULL, not 0. That test also keeps the divisor
// of the average from being zero.
void resultOf(sqlite3_context* ctx, const Accumulator* acc, bool average) {
    if (!acc || acc->count == 0) return sqlite3_result_null(ctx);
    resultDecimal(ctx, average ? *Decimal::divide(acc->sum, Decimal::fromInteger(acc->count)) : acc->sum);
}

// The value callbacks run once for each window row while the frame still moves, so unlike finish
// they must leave the accumulator alive.
void sumValue(sqlite3_context* ctx) { resultOf(ctx, accumulator(ctx, false), false); }
void avgValue(sqlite3_context* ctx) { resultOf(ctx, accumulator(ctx, false), true); }

// The result is set before the accumulator is deleted. The slot keeps the old pointer, so this has
// to be the last call for the context; deleting a null pointer, after an empty group, does
// nothing.
void finish(sqlite3_context* ctx, bool average) {
    Accumulator* acc = accumulator(ctx, false);
    resultOf(ctx, acc, average);
    delete acc;
}

void sumFinal(sqlite3_context* ctx) { finish(ctx, false); }
void avgFinal(sqlite3_context* ctx) { finish(ctx, true); }

// ---- rounding --------------------------------------------------------------------------------

bool placesOf(int argc, Args a, int& places) {
    places = 0;
    if (argc < 2) return true;
    if (isNull(a[1])) return false;
    Decimal p;
    if (!asDecimal(a[1], p)) return false;
    places = int(std::clamp<long long>(p.truncated(0).toInteger().value_or(0), -100, 100));
    return true;
}

// Only a text can be a date here. A number is never taken for one, which is how round and trunc
// tell their two meanings apart.
bool readDate(sqlite3_value* v, OracleDate& d) {
    return sqlite3_value_type(v) == SQLITE_TEXT && parseIsoDate(textOf(v), d);
}

// The first day of a month, at midnight.
OracleDate monthStart(int year, int month) {
    OracleDate d;
    d.year = year;
    d.month = month;
    return d;
}

// trunc/round of a date to a unit named by a format ('DD' by default).
// Rounding goes up from the middle of the unit on, as the dialect defines it:
// a day from noon, a month from the 16th, a quarter from the 16th of its
// second month, a year from July, a century from its year 51, a week from
// half of it.
bool dateToUnit(OracleDate& d, std::string_view format, bool round, std::string& error) {
    std::string unit;
    for (char c : format) unit += char(std::toupper(static_cast<unsigned char>(c)));
    // Taken before d is changed: the steps below measure from this moment and then overwrite d.
    const long long s = dateSeconds(d);
    // To a whole number of steps since an origin at or before s: the start of the unit that holds s.
    auto toStep = [&](long long origin, long long step) {
        // Integer division drops the part of a step already begun. It rounds toward zero, so an
        // origin after s would give the end of the unit instead of its start.
        long long start = origin + (s - origin) / step * step;
        // At 13:00 a day has run 46800 seconds, at least half of 86400, so rounding moves to the
        // next midnight.
        if (round && s - start >= step / 2) start += step;
        d = dateFromSeconds(start);
    };
    auto weeksFrom = [&](int weekday) {  // weeks that start on weekday (0 = Sunday)
        const long long days = s / kDay;
        const int today = int((days + 1) % 7);  // 0001-01-01 was a Monday
        // Goes back to the latest day that is the given weekday; adding 7 keeps the remainder from
        // being negative. For a Wednesday (3) and weeks from Monday (1) that is (3 - 1 + 7) % 7 =
        // 2 days. Half a week is 302400 seconds, so such a week rounds up from Thursday noon.
        toStep((days - (today - weekday + 7) % 7) * kDay, 7 * kDay);
    };
    if (unit.empty() || unit == "DD" || unit == "DDD" || unit == "J") {
        toStep(0, kDay);
    } else if (unit == "HH" || unit == "HH12" || unit == "HH24") {
        toStep(0, 3600);
    } else if (unit == "MI") {
        toStep(0, 60);
    } else if (unit == "MM" || unit == "MON" || unit == "MONTH" || unit == "RM") {
        const bool up = round && d.day >= 16;
        // Rounding up in December has to carry into January of the next year.
        d = up ? (d.month == 12 ? monthStart(d.year + 1, 1) : monthStart(d.year, d.month + 1))
               : monthStart(d.year, d.month);
    } else if (unit == "Q") {
        // The quarter's first month is 1, 4, 7 or 10. For May 16 it is (5 - 1) / 3 * 3 + 1 = 4,
        // and as May is the second month and the day is 16, rounding gives July 1.
        const int first = (d.month - 1) / 3 * 3 + 1;
        const bool up = round && (d.month > first + 1 || (d.month == first + 1 && d.day >= 16));
        d = up ? (first == 10 ? monthStart(d.year + 1, 1) : monthStart(d.year, first + 3))
               : monthStart(d.year, first);
    } else if (unit == "YYYY" || unit == "SYYYY" || unit == "YEAR" || unit == "SYEAR" || unit == "YYY" ||
               unit == "YY" || unit == "Y" || unit == "RRRR" || unit == "RR") {
        d = monthStart(d.year + (round && d.month >= 7 ? 1 : 0), 1);
    } else if (unit == "CC" || unit == "SCC") {
        // Centuries begin in years ending in 01: 2000 gives 1999 / 100 * 100 + 1 = 1901, and 2001
        // gives 2001. Rounding 2050 stays at 2001, while 2051 is 50 years on and goes to 2101.
        const int first = (d.year - 1) / 100 * 100 + 1;
        d = monthStart(first + (round && d.year - first >= 50 ? 100 : 0), 1);
    } else if (unit == "D" || unit == "DY" || unit == "DAY") {
        weeksFrom(0);  // Sunday, the first day of the week in America
    } else if (unit == "IW") {
        weeksFrom(1);
    } else if (unit == "WW") {
        const OracleDate jan1 = monthStart(d.year, 1);
        // Weeks are counted from January 1, so they start on whatever weekday that was, Monday in
        // 2024.
        weeksFrom(int((dateSeconds(jan1) / kDay + 1) % 7));
    } else if (unit == "W") {
        const OracleDate first = monthStart(d.year, d.month);
        // The same within a month: weeks start on the weekday of its first day.
        weeksFrom(int((dateSeconds(first) / kDay + 1) % 7));
    } else {
        error = "ORA-01899: bad precision specifier";
        return false;
    }
    // Rounding up can leave the calendar: December 31 of 9999 rounded to the month gives year
    // 10000.
    if (d.year < 1 || d.year > 9999) {
        error = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
        return false;
    }
    return true;
}

// A first argument that reads as a date takes a format, anything else takes a number of places. A
// null format falls back to the day, whereas null places make the result NULL.
void roundOrTrunc(sqlite3_context* ctx, int argc, Args a, bool round) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    OracleDate d;
    if (readDate(a[0], d)) {
        std::string error;
        if (!dateToUnit(d, argc > 1 && !isNull(a[1]) ? textOf(a[1]) : std::string_view(), round, error))
            return resultError(ctx, error);
        return resultText(ctx, d.iso());
    }
    Decimal x;
    if (!asDecimal(a[0], x)) return resultError(ctx, "ORA-01722: invalid number");
    int places;
    if (!placesOf(argc, a, places)) return sqlite3_result_null(ctx);
    resultDecimal(ctx, round ? x.rounded(places) : x.truncated(places));
}

void fnRound(sqlite3_context* ctx, int argc, Args a) { roundOrTrunc(ctx, argc, a, true); }
void fnTrunc(sqlite3_context* ctx, int argc, Args a) { roundOrTrunc(ctx, argc, a, false); }

// Frame shared by the functions of one number: NULL in gives NULL out, and a value that is no
// number is an error. The operation is a plain function pointer, so the lambdas passed in cannot
// capture anything.
void unary(sqlite3_context* ctx, Args a, Decimal (*op)(const Decimal&)) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    Decimal x;
    if (!asDecimal(a[0], x)) return resultError(ctx, "ORA-01722: invalid number");
    resultDecimal(ctx, op(x));
}

void fnFloor(sqlite3_context* ctx, int, Args a) {
    unary(ctx, a, [](const Decimal& x) { return x.floor(); });
}
void fnCeil(sqlite3_context* ctx, int, Args a) {
    unary(ctx, a, [](const Decimal& x) { return x.ceil(); });
}
void fnAbs(sqlite3_context* ctx, int, Args a) {
    unary(ctx, a, [](const Decimal& x) { return x.isNegative() ? -x : x; });
}
void fnSign(sqlite3_context* ctx, int, Args a) {
    unary(ctx, a,
          [](const Decimal& x) { return Decimal::fromInteger(x.isZero() ? 0 : (x.isNegative() ? -1 : 1)); });
}

// mod(x, y) = x - y * trunc(x / y); mod(x, 0) = x.
void fnMod(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    Decimal x, y;
    if (!asDecimal(a[0], x) || !asDecimal(a[1], y)) return resultError(ctx, "ORA-01722: invalid number");
    if (y.isZero()) return resultDecimal(ctx, x);
    // Cutting the quotient toward zero gives the result the sign of x: for mod(-11, 4), -2.75
    // becomes -2 and -11 + 8 is -3. The zero test above must come first, because the quotient is
    // dereferenced without a check.
    resultDecimal(ctx, x - y * Decimal::divide(x, y)->truncated(0));
}

// ---- powers and logarithms -----------------------------------------------------------------
// The engine's own functions answer NULL outside their range; the dialect
// raises ORA-01428 there.

void outOfRange(sqlite3_context* ctx, sqlite3_value* v) {
    resultError(ctx, "ORA-01428: argument '" + asText(v) + "' is out of range");
}

// Sets the error itself, so callers just return on false. They must have dealt with nulls before,
// and out needs room for argc numbers.
bool numberArgs(sqlite3_context* ctx, int argc, Args a, Decimal* out) {
    for (int i = 0; i < argc; ++i)
        if (!asDecimal(a[i], out[i])) {
            resultError(ctx, "ORA-01722: invalid number");
            return false;
        }
    return true;
}

// A result the engine's binary functions compute: its first 15 significant
// digits, the ones a double holds for certain (log(10, 1000) is 3, not
// 2.9999999999999996). One beyond the double range is refused, never infinity.
void resultReal(sqlite3_context* ctx, double v) {
    if (beyondNumberRange(v)) return resultError(ctx, "ORA-01426: numeric overflow");
    // Zero has no logarithm, so it must not reach the count of places below.
    if (v == 0) return sqlite3_result_int64(ctx, 0);
    // The exponent of the leading digit fixes the places that make 15 digits: 1234.5 has exponent
    // 3 and keeps 11 places, 0.0012 has exponent -3 and keeps 17.
    const int places = 14 - int(std::floor(std::log10(std::fabs(v))));
    resultDecimal(ctx, Decimal::fromDouble(v).rounded(places));
}

void fnSqrt(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    Decimal x;
    if (!numberArgs(ctx, 1, a, &x)) return;
    if (x.isNegative()) return outOfRange(ctx, a[0]);
    resultReal(ctx, std::sqrt(x.toDouble()));
}

void fnLn(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    Decimal x;
    if (!numberArgs(ctx, 1, a, &x)) return;
    if (x.isNegative() || x.isZero()) return outOfRange(ctx, a[0]);
    resultReal(ctx, std::log(x.toDouble()));
}

// log(base, x)
void fnLog(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    Decimal v[2];
    if (!numberArgs(ctx, 2, a, v)) return;
    for (int i = 0; i < 2; ++i)
        if (v[i].isNegative() || v[i].isZero()) return outOfRange(ctx, a[i]);
    // The logarithm of 1 is 0 and would be the divisor below.
    if (compare(v[0], Decimal::fromInteger(1)) == 0) return outOfRange(ctx, a[0]);
    resultReal(ctx, std::log(v[1].toDouble()) / std::log(v[0].toDouble()));
}

void fnExp(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    Decimal x;
    if (!numberArgs(ctx, 1, a, &x)) return;
    resultReal(ctx, std::exp(x.toDouble()));
}

// A whole exponent multiplies in decimals (power(1.1, 2) is 1.21); a negative
// base takes only whole exponents.
void fnPower(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    Decimal v[2];
    if (!numberArgs(ctx, 2, a, v)) return;
    const Decimal& base = v[0];
    // Empty for a fraction and also for a whole number too large for long long; both go on to the
    // binary pow below.
    const std::optional<long long> whole = v[1].isInteger() ? v[1].toInteger() : std::nullopt;
    if (whole && *whole >= -1000 && *whole <= 1000) {
        // Repeated squaring: factor runs through base, base^2, base^4 and so on, and the result
        // takes those whose bit is set in the exponent. For exponent 5 it takes base and base^4.
        // Exponent 0 skips the loop and leaves 1, even for base 0.
        Decimal result = Decimal::fromInteger(1), factor = base;
        for (long long n = *whole < 0 ? -*whole : *whole; n > 0; n /= 2) {
            if (n % 2) result = result * factor;
            if (n > 1) factor = factor * factor;
        }
        // A negative exponent is computed as the positive one and then inverted: power(2, -3) is 1
        // / 8 = 0.125. Base 0 has no inverse and ends in the division error.
        if (*whole < 0) {
            const auto inverse = Decimal::divide(Decimal::fromInteger(1), result);
            if (!inverse) return resultError(ctx, "ORA-01476: divisor is equal to zero");
            result = *inverse;
        }
        if (beyondNumberRange(result.toDouble())) return resultError(ctx, "ORA-01426: numeric overflow");
        return resultDecimal(ctx, result);
    }
    // Whole exponents beyond 1000 also get here, and pow accepts a negative base with those.
    if (base.isNegative() && !v[1].isInteger()) return outOfRange(ctx, a[0]);
    // Caught before pow, which would answer infinity and so be reported as an overflow.
    if (base.isZero() && v[1].isNegative()) return resultError(ctx, "ORA-01476: divisor is equal to zero");
    resultReal(ctx, std::pow(base.toDouble(), v[1].toDouble()));
}

// ---- calendar --------------------------------------------------------------------------------

bool dateArg(sqlite3_context* ctx, sqlite3_value* v, OracleDate& d) {
    if (readDate(v, d)) return true;
    resultError(ctx, "ORA-00932: inconsistent datatypes: expected DATE got " +
                         std::string(isNumeric(v) ? "NUMBER" : "CHAR"));
    return false;
}

OracleDate addMonths(OracleDate d, long long months) {
    // The last day of a month stays the last day: February 29 plus one month is March 31, not
    // March 29.
    const bool lastDay = d.day == daysInMonth(d.year, d.month);
    // Months are counted from zero so that division and remainder split them again: January 2024
    // plus one is 2024 * 12 + 0 + 1 = 24289, which gives year 2024 and remainder 1, February.
    long long total = d.year * 12LL + (d.month - 1) + months;
    d.year = int(total / 12);
    d.month = int(total % 12) + 1;
    const int last = daysInMonth(d.year, d.month);
    // A day the target month lacks moves back to its last: January 30, 2023 plus one month is
    // February 28.
    if (lastDay || d.day > last) d.day = last;
    return d;
}

void fnAddMonths(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    OracleDate d;
    if (!dateArg(ctx, a[0], d)) return;
    Decimal n;
    if (!asDecimal(a[1], n)) return resultError(ctx, "ORA-01722: invalid number");
    // A fraction of a month is dropped. A number too large for long long becomes 1000000, past the
    // limit below, and so gets the same date error. The limit of 120000 months is 10000 years,
    // more than the whole calendar, and keeps the month arithmetic small.
    const long long months = n.truncated(0).toInteger().value_or(1000000);
    if (months > 120000 || months < -120000)
        return resultError(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    const OracleDate r = addMonths(d, months);
    if (r.year < 1 || r.year > 9999)
        return resultError(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    resultText(ctx, r.iso());
}

// Whole months between the days, plus the rest in 31-day months; two last
// days of months or two equal days of the month give whole months.
void fnMonthsBetween(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0]) || isNull(a[1])) return sqlite3_result_null(ctx);
    OracleDate x, y;
    if (!dateArg(ctx, a[0], x) || !dateArg(ctx, a[1], y)) return;
    const long long months = (x.year - y.year) * 12LL + (x.month - y.month);
    const bool bothLast = x.day == daysInMonth(x.year, x.month) && y.day == daysInMonth(y.year, y.month);
    if (x.day == y.day || bothLast) return resultDecimal(ctx, Decimal::fromInteger(months));
    // May be negative, which then takes something off the whole months. March 15 against January 1
    // gives 2 + 14/31; March 1 against January 15 gives 2 - 14/31. The time of day counts only
    // here, not when the days match above.
    const long long restSeconds = (x.day - y.day) * kDay + (x.hour - y.hour) * 3600LL +
                                  (x.minute - y.minute) * 60LL + (x.second - y.second);
    const Decimal rest = *Decimal::divide(Decimal::fromInteger(restSeconds), Decimal::fromInteger(31 * kDay));
    resultDecimal(ctx, Decimal::fromInteger(months) + rest);
}

void fnLastDay(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    OracleDate d;
    if (!dateArg(ctx, a[0], d)) return;
    // Only the day changes; the time of day is kept.
    d.day = daysInMonth(d.year, d.month);
    resultText(ctx, d.iso());
}

// otc_extract('YEAR', date): the translation of extract(year from date).
void fnExtract(sqlite3_context* ctx, int, Args a) {
    if (isNull(a[1])) return sqlite3_result_null(ctx);
    OracleDate d;
    if (!dateArg(ctx, a[1], d)) return;
    std::string field;
    for (char c : textOf(a[0])) field += char(std::toupper(static_cast<unsigned char>(c)));
    int v;
    if (field == "YEAR")
        v = d.year;
    else if (field == "MONTH")
        v = d.month;
    else if (field == "DAY")
        v = d.day;
    else if (field == "HOUR")
        v = d.hour;
    else if (field == "MINUTE")
        v = d.minute;
    else if (field == "SECOND")
        v = d.second;
    else
        return resultError(ctx, "ORA-00907: missing right parenthesis (extract field " + field + ")");
    sqlite3_result_int64(ctx, v);
}

struct FunctionDef {
    const char* name;
    // -1 lets SQLite pass any number of arguments.
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// SQLite keeps one function for each pair of name and argument count, so round and trunc need an
// entry for either form. Both entries share one implementation, which looks at argc.
const FunctionDef kFunctions[] = {
    {"otc_arith", -1, fnArith},
    {"round", 1, fnRound},
    {"round", 2, fnRound},
    {"trunc", 1, fnTrunc},
    {"trunc", 2, fnTrunc},
    {"floor", 1, fnFloor},
    {"ceil", 1, fnCeil},
    {"abs", 1, fnAbs},
    {"sign", 1, fnSign},
    {"mod", 2, fnMod},
    {"sqrt", 1, fnSqrt},
    {"ln", 1, fnLn},
    {"log", 2, fnLog},
    {"exp", 1, fnExp},
    {"power", 2, fnPower},
    {"add_months", 2, fnAddMonths},
    {"months_between", 2, fnMonthsBetween},
    {"last_day", 1, fnLastDay},
    {"otc_extract", 2, fnExtract},
};

}  // namespace

// Functions registered under a built-in name and argument count replace the built-in on this
// connection only, so each connection needs this call. The deterministic flag promises equal
// results for equal arguments; a function that reads a clock or other state must not join the
// table.
void registerNumberFunctions(sqlite3* db) {
    for (const FunctionDef& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.fn,
                                   nullptr, nullptr, nullptr);
    // The engine's own sum and avg add binary doubles; these add decimals.
    sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep,
                                   sumFinal, sumValue, sumInverse, nullptr);
    // sum and avg share step and inverse and differ only in how the value is read out. Value and
    // inverse are what allow use with OVER and a moving frame.
    sqlite3_create_window_function(db, "avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sumStep,
                                   avgFinal, avgValue, sumInverse, nullptr);
}

}  // namespace otc::db::sqlitefn

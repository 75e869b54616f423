#pragma once
// Reading the engine's argument values and writing results, with the
// dialect's conversions, for the functions registered on a connection.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "host/db/Decimal.h"
#include "host/db/OracleValues.h"

namespace otc::db::sqlitefn {

using Args = sqlite3_value**;

// Oracle has no empty text: '' counts as NULL.
inline bool isNull(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

inline bool isNumeric(sqlite3_value* v) {
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

inline std::string_view textOf(sqlite3_value* v) {
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// Text form of any value as Oracle converts it implicitly.
inline std::string asText(sqlite3_value* v) {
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

inline void resultText(sqlite3_context* ctx, const std::string& s) {
    if (s.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

inline void resultNumber(sqlite3_context* ctx, const OracleNumber& n) {
    if (n.isInteger)
        sqlite3_result_int64(ctx, n.integer);
    else
        sqlite3_result_double(ctx, n.real);
}

// A decimal result: an integer when it is whole and fits, else the nearest double.
inline void resultDecimal(sqlite3_context* ctx, const Decimal& d) {
    if (const auto i = d.toInteger())
        sqlite3_result_int64(ctx, *i);
    else
        sqlite3_result_double(ctx, d.toDouble());
}

inline void resultError(sqlite3_context* ctx, const std::string& message) {
    sqlite3_result_error(ctx, message.data(), int(message.size()));
}

// A value as a number; false when the text is not one (ORA-01722).
inline bool asNumber(sqlite3_value* v, OracleNumber& out) {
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

// A value as a decimal; false when it is a text that is no number.
inline bool asDecimal(sqlite3_value* v, Decimal& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            out = Decimal::fromInteger(sqlite3_value_int64(v));
            return true;
        case SQLITE_FLOAT:
            out = Decimal::fromDouble(sqlite3_value_double(v));
            return true;
        default: {
            const auto d = Decimal::parse(textOf(v));
            if (!d) return false;
            out = *d;
            return true;
        }
    }
}

// Number and date functions (arithmetic, aggregates, rounding, calendar).
void registerNumberFunctions(sqlite3* db);

}  // namespace otc::db::sqlitefn

#pragma once
// Oracle's conversions between numbers, dates and texts, as the database
// functions use them. Dates travel as ISO texts "YYYY-MM-DD HH:MM:SS".

#include <string>
#include <string_view>

#include "host/db/Decimal.h"

namespace otc::db {

struct OracleNumber {
    bool isInteger = true;
    long long integer = 0;
    double real = 0;

    static OracleNumber fromInteger(long long v) { return {true, v, double(v)}; }
    static OracleNumber fromReal(double v) { return {false, 0, v}; }
    double value() const { return isInteger ? double(integer) : real; }
};

// Parses a number text (blanks around it allowed); false when it is none.
bool parseOracleNumber(std::string_view text, OracleNumber& out);

// A number as Oracle's to_char gives it without format: no trailing zeros,
// no leading zero before the decimal point (0.5 -> ".5").
std::string oracleNumberText(double value);
std::string oracleNumberText(const Decimal& value);

// to_char(number, format) for masks of 9, 0, ",", ".", G, D, "$", an "FM" prefix and
// the signs S (first or last), MI and PR (last).
bool formatOracleNumber(double value, std::string_view format, std::string& out, std::string& error);
// to_number(text, format): the text in plain digits when it fits the mask (no
// more digits before or after the point than the mask has, the sign where the
// mask puts it); else false with ORA-01722 (ORA-01481 for a mask it cannot read).
bool numberTextForMask(std::string_view text, std::string_view format, std::string& plain,
                       std::string& error);

struct OracleDate {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string iso() const;  // "YYYY-MM-DD HH:MM:SS"
};

bool isValidDate(const OracleDate& d);
int daysInMonth(int year, int month);
// Seconds since 0001-01-01 00:00:00, for date arithmetic, and back.
long long dateSeconds(const OracleDate& d);
OracleDate dateFromSeconds(long long seconds);
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" (also with "T"), as stored.
bool parseIsoDate(std::string_view text, OracleDate& out);
// to_date(text, format); the error is Oracle's message.
bool parseOracleDate(std::string_view text, std::string_view format, OracleDate& out, std::string& error);
// Whether a to_char format is a date format (YYYY, MM, DD, HH24, MI, SS ...).
bool isDateFormat(std::string_view format);
bool formatOracleDate(const OracleDate& d, std::string_view format, std::string& out, std::string& error);

}  // namespace otc::db

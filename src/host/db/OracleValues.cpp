/*
 * Reads and writes numbers and dates as Oracle spells them, with or without a format mask. A
 * number mask is stripped of FM and its sign mark, then counted into digit positions that either
 * lay out a value or check a text. A date mask is walked from left to right, with elementAt naming
 * the element at each position. Weekdays, days of the year and ISO weeks rest on dateSeconds,
 * which counts seconds from 0001-01-01. Functions that take an error parameter return false on
 * failure and leave an ORA message in it. Nothing is kept between calls: the tables are constant.
 */
#include "host/db/OracleValues.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace otc::db {

namespace {

// Format masks are ASCII: no locale's case mapping is needed for them.
char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Appends v in decimal with at least `width` digits (leading zeros), as "%0*lld".
void appendNumber(std::string& out, long long v, int width) {
    // A 64-bit value has at most 20 decimal digits, so 24 places are enough.
    char digits[24];
    int n = 0;
    const bool negative = v < 0;
    // Negated as unsigned, because -v would overflow for the smallest long long.
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // The digits come out last first and are appended in reverse below. A do loop, so that 0 still
    // yields one digit.
    do {
        digits[n++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative) out.push_back('-');
    // The sign counts towards the width, as in printf: -5 at width 3 becomes "-05".
    for (int i = n; i < width - (negative ? 1 : 0); ++i) out.push_back('0');
    while (n) out.push_back(digits[--n]);
}

// Only text is folded to upper case, so word must be given in upper case or it will not match. A
// word that would run past the end of text does not match.
bool startsWithCi(std::string_view text, size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper(text[pos + i]) != word[i]) return false;
    return true;
}

// The result is a view into the caller's characters and lives no longer than they do.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

// month must be 1 to 12, since it indexes the table; callers check it first. Century years are
// leap years only when 400 divides them: February has 28 days in 1900 and 29 in 2000.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// Days from 0001-01-01 of the proleptic Gregorian calendar (civil-from-days
// arithmetic on 400-year eras).
long long dateSeconds(const OracleDate& d) {
    // The year is counted from March, so that a leap day is its last day; January and February
    // belong to the year before.
    const long long y = d.month <= 2 ? d.year - 1 : d.year;
    const long long era = y / 400;
    const long long yoe = y - era * 400;
    // March is 0 and February 11.
    const long long mp = (d.month + 9) % 12;
    // (153 * mp + 2) / 5 is the number of days before month mp in a year that starts in March: 0,
    // 31, 61, 92 and so on.
    const long long doy = (153 * mp + 2) / 5 + d.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 0001-01-01 y is 0, mp is 10 and doy is 306, so
    // subtracting 306 gives day 0.
    const long long days = era * 146097 + doe - 306;  // 0001-01-01 is day 0
    return days * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

// The inverse of dateSeconds: splits off the time of day, then undoes the March-based year
// arithmetic step by step.
OracleDate dateFromSeconds(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    // Division truncates towards zero, so a time before the epoch needs the day rounded down: -1
    // becomes day -1 with 86399 seconds, that is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Moves day 0 back to 1 March of the year 0, where an era starts.
    const long long z = days + 306;
    // Rounds down for negative z as well, which keeps doe within 0 to 146096.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term keeps the final day of an era
    // in year 399: 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 is 399.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of dateSeconds: doy 31 gives mp 1, and the day is then 31 - 31 +
    // 1, the first of April.
    const long long mp = (5 * doy + 2) / 153;
    OracleDate d;
    d.day = int(doy - (153 * mp + 2) / 5 + 1);
    d.month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year that follows their March-based one.
    d.year = int(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    d.hour = int(rest / 3600);
    d.minute = int(rest / 60 % 60);
    d.second = int(rest % 60);
    return d;
}

// Tries an exact 64-bit integer first and a double only when that fails, so that whole numbers
// keep all their digits. Blanks around the text are ignored; out is left alone when the result is
// false.
bool parseOracleNumber(std::string_view text, OracleNumber& out) {
    text = trimmed(text);
    if (text.empty()) return false;
    std::string_view body = text;
    // from_chars takes no leading plus sign.
    if (body.front() == '+') body.remove_prefix(1);
    bool integral = !body.empty();
    // A rough test only: a minus passes at any place, and "1-2" is turned down later because
    // neither conversion reads it to its end.
    for (char c : body)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') integral = false;
    if (integral) {
        long long v = 0;
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
        // An integer too large for long long ends with an error here and goes on to the double
        // below.
        if (ec == std::errc() && p == body.data() + body.size()) {
            out = OracleNumber::fromInteger(v);
            return true;
        }
    }
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(body);
    char* end = nullptr;
    const double d = std::strtod(copy.c_str(), &end);
    // The whole text must be consumed, and a value too large for a double, which strtod returns as
    // infinity, is refused.
    if (end != copy.c_str() + copy.size() || copy.empty() || !std::isfinite(d)) return false;
    // Reject hex and inf/nan forms that strtod accepts but Oracle does not.
    for (char c : copy)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') return false;
    out = OracleNumber::fromReal(d);
    return true;
}

// A double stands for the shortest decimal that reads back as it.
std::string oracleNumberText(double value) {
    // NaN and the infinities have no decimal digits, so they are answered before the conversion to
    // Decimal.
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value > 0 ? "~" : "-~";
    return oracleNumberText(Decimal::fromDouble(value));
}

std::string oracleNumberText(const Decimal& value) {
    std::string s = value.toString();
    // Oracle writes no zero before the point: "0.5" becomes ".5" and "-0.5" becomes "-.5". A plain
    // "0" has no point and stays.
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

// Returns false only for a mask it cannot read. A number too large for the mask is no error: out
// is then filled with "#" and the result is true.
bool formatOracleNumber(double value, std::string_view format, std::string& out, std::string& error) {
    bool fm = false;
    // FM has to go first, because a leading S is looked for at the new start of the mask.
    if (startsWithCi(format, 0, "FM")) {
        fm = true;
        format.remove_prefix(2);
    }
    // Where the sign goes: the default takes a position before the number (blank
    // when positive); S writes + or - before or after it, MI a - (or a blank)
    // after it, PR angle brackets around a negative number.
    enum class Sign { Default, Leading, Trailing, Minus, Brackets } sign = Sign::Default;
    const auto endsWithCi = [&](std::string_view word) {
        return format.size() >= word.size() && startsWithCi(format, format.size() - word.size(), word);
    };
    // One sign mark is removed at most. A second one stays in the mask and fails in the loop
    // below, as the MI of "S999MI" does.
    if (startsWithCi(format, 0, "S")) {
        sign = Sign::Leading;
        format.remove_prefix(1);
    } else if (endsWithCi("MI")) {
        sign = Sign::Minus;
        format.remove_suffix(2);
    } else if (endsWithCi("PR")) {
        sign = Sign::Brackets;
        format.remove_suffix(2);
    } else if (endsWithCi("S")) {
        sign = Sign::Trailing;
        format.remove_suffix(1);
    }
    // minIntDigits counts the positions from the first 0 to the point, nines included: "9099" has
    // 4 integer digits, of which at least 3 are written.
    int intDigits = 0, minIntDigits = 0, decimals = 0;
    bool grouping = false, seenPoint = false, leadingZeroSeen = false, dollar = false;
    for (char c : format) {
        if (c == '9' || c == '0') {
            if (seenPoint) {
                ++decimals;
            } else {
                ++intDigits;
                if (c == '0') leadingZeroSeen = true;
                if (leadingZeroSeen) ++minIntDigits;
            }
        } else if ((c == '.' || upper(c) == 'D') && !seenPoint) {
            // A second point falls through to the error, as does a group separator after the
            // point.
            seenPoint = true;
        } else if ((c == ',' || upper(c) == 'G') && !seenPoint) {
            grouping = true;
        } else if (c == '$' && !dollar) {
            dollar = true;
        } else {
            error = "ORA-01481: invalid number format model";
            return false;
        }
    }
    // The commas are counted from the digits, not from where the mask puts them: "999,999.99"
    // needs 6 digits, 1 comma and 3 places for the fraction, 10 in all.
    const size_t digitsWidth = size_t(intDigits + (grouping && intDigits ? (intDigits - 1) / 3 : 0) +
                                      (decimals ? decimals + 1 : 0) + (dollar ? 1 : 0));
    // One more position for the sign, or two for the brackets of PR.
    const size_t width = digitsWidth + (sign == Sign::Brackets ? 2 : 1);
    // Rounded as a decimal: 0.285 to two places is 0.29, not the 0.28 of its double.
    const Decimal magnitude = Decimal::fromDouble(std::fabs(value)).rounded(decimals);
    const std::string digits = magnitude.toString();
    const size_t point = digits.find('.');
    std::string intPart = digits.substr(0, point);
    std::string fracPart = point == std::string::npos ? std::string() : digits.substr(point + 1);
    // The fraction is already rounded to this many places, so this only adds zeros: 1.5 under
    // "9.99" gets "50".
    fracPart.resize(size_t(decimals), '0');
    // A mask with no 0 before the point drops a lone zero, so 0.5 under "9.9" is written ".5".
    if (intPart == "0" && minIntDigits == 0) intPart.clear();
    if (int(intPart.size()) < minIntDigits)
        intPart.insert(size_t(0), size_t(minIntDigits) - intPart.size(), '0');
    // Checked after rounding, which can add a digit: 99.9 under "99" rounds to 100 and gives
    // "###".
    if (int(intPart.size()) > intDigits) {
        out.assign(width, '#');
        return true;
    }
    std::string body;
    if (dollar) body.push_back('$');
    if (grouping) {
        for (size_t i = 0; i < intPart.size(); ++i) {
            // A comma goes before a digit when a multiple of three digits is left: in 1234567
            // before the 2 and the 5.
            if (i && (intPart.size() - i) % 3 == 0) body += ',';
            body += intPart[i];
        }
    } else {
        body += intPart;
    }
    if (decimals) {
        body.push_back('.');
        body.append(fracPart);
    }
    // Zero under a mask such as "999" has lost its only digit above and gets it back here.
    if (intPart.empty() && !decimals) body.push_back('0');
    // A negative value that rounds to zero loses its sign: -0.001 under "9.99" is treated as
    // positive.
    const bool negative = value < 0 && !magnitude.isZero();
    // Built by appending: GCC 12 at -O3 warns falsely about "x" + std::string.
    std::string result;
    result.reserve(body.size() + 2);
    const char* before = "";
    const char* after = "";
    switch (sign) {
        case Sign::Default:
            // No blank for a positive number here: the padding at the end supplies it, and FM
            // leaves it out.
            before = negative ? "-" : "";
            break;
        case Sign::Leading:
            before = negative ? "-" : "+";
            break;
        case Sign::Trailing:
            after = negative ? "-" : "+";
            break;
        case Sign::Minus:
            // This blank stands after the number, where padding on the left cannot put it, so it
            // is added by hand unless FM is set.
            after = negative ? "-" : fm ? "" : " ";
            break;
        case Sign::Brackets:
            before = negative ? "<" : fm ? "" : " ";
            after = negative ? ">" : fm ? "" : " ";
            break;
    }
    result.append(before);
    result.append(body);
    result.append(after);
    out.clear();
    // Without FM the text is padded on the left to the mask's width.
    if (!fm && result.size() < width) out.assign(width - result.size(), ' ');
    out.append(result);
    return true;
}

// Checks text against the mask and rewrites it as a bare number: "<1,234.50>" under "9,999.99PR"
// gives "-1234.50". After a failure plain may hold the part read so far.
bool numberTextForMask(std::string_view text, std::string_view format, std::string& plain,
                       std::string& error) {
    // FM changes only the padding of written numbers, so it has no effect on reading.
    if (startsWithCi(format, 0, "FM")) format.remove_prefix(2);
    char sign = ' ';  // where the mask wants the sign: ' ' before, 'S' before, 's' after, 'M' MI, 'P' PR
    const auto endsWithCi = [&](std::string_view word) {
        return format.size() >= word.size() && startsWithCi(format, format.size() - word.size(), word);
    };
    if (startsWithCi(format, 0, "S")) {
        sign = 'S';
        format.remove_prefix(1);
    } else if (endsWithCi("MI")) {
        sign = 'M';
        format.remove_suffix(2);
    } else if (endsWithCi("PR")) {
        sign = 'P';
        format.remove_suffix(2);
    } else if (endsWithCi("S")) {
        sign = 's';
        format.remove_suffix(1);
    }
    int intDigits = 0, decimals = 0;
    bool grouping = false, seenPoint = false, dollar = false;
    for (char c : format) {
        // Here 0 and 9 mean the same: each allows one digit and requires none.
        if (c == '9' || c == '0')
            ++(seenPoint ? decimals : intDigits);
        else if ((c == '.' || upper(c) == 'D') && !seenPoint)
            seenPoint = true;
        else if ((c == ',' || upper(c) == 'G') && !seenPoint)
            grouping = true;
        else if (c == '$' && !dollar)
            dollar = true;
        else {
            error = "ORA-01481: invalid number format model";
            return false;
        }
    }
    // Set in advance, so that each plain "return false" below reports it; cleared again on
    // success.
    error = "ORA-01722: invalid number";
    std::string_view t = trimmed(text);
    bool negative = false;
    // Removes the character only when it is there and tells whether it did; the comma operator
    // turns the removal into true.
    const auto takeFront = [&](char c) { return !t.empty() && t.front() == c && (t.remove_prefix(1), true); };
    const auto takeBack = [&](char c) { return !t.empty() && t.back() == c && (t.remove_suffix(1), true); };
    switch (sign) {
        case ' ':
            negative = takeFront('-');
            if (!negative) takeFront('+');
            break;
        case 'S':
            negative = takeFront('-');
            // With S in the mask the text must carry a sign, plus or minus; the default form takes
            // a number without one.
            if (!negative && !takeFront('+')) return false;
            break;
        case 's':
            negative = takeBack('-');
            if (!negative && !takeBack('+')) return false;
            break;
        case 'M':
            negative = takeBack('-');
            // A missing minus means a positive number; the blank that MI writes in its place was
            // trimmed off above.
            break;
        case 'P':
            negative = takeFront('<');
            // An opening bracket needs its closing one. A ">" alone is left in the text and fails
            // in the digit loop.
            if (negative && !takeBack('>')) return false;
            break;
    }
    // The dollar sign is optional in the text even when the mask has one.
    if (dollar) takeFront('$');
    int intCount = 0, fracCount = 0;
    bool point = false;
    plain.clear();
    if (negative) plain.push_back('-');
    for (char c : t) {
        if (c >= '0' && c <= '9') {
            ++(point ? fracCount : intCount);
            plain.push_back(c);
        } else if (c == '.' && !point && seenPoint) {
            point = true;
            plain.push_back(c);
        } else if (c == ',' && grouping && !point) {
            // Commas are dropped without a look at their position, but only before the point and
            // only if the mask has a separator.
            continue;
        } else {
            return false;
        }
    }
    // Fewer digits than the mask are accepted, more are not: under "999" the text "12" passes and
    // "1234" fails. A text without a single digit fails too.
    if (intCount + fracCount == 0 || intCount > intDigits || fracCount > decimals) return false;
    error.clear();
    return true;
}

// Writes "YYYY-MM-DD HH:MM:SS", 19 characters for years of up to four digits; parseIsoDate reads
// this form back.
std::string OracleDate::iso() const {
    std::string out;
    out.reserve(19);
    appendNumber(out, year, 4);
    out.push_back('-');
    appendNumber(out, month, 2);
    out.push_back('-');
    appendNumber(out, day, 2);
    out.push_back(' ');
    appendNumber(out, hour, 2);
    out.push_back(':');
    appendNumber(out, minute, 2);
    out.push_back(':');
    appendNumber(out, second, 2);
    return out;
}

// The order matters: the month is checked before daysInMonth uses it as an index.
bool isValidDate(const OracleDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
           d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

// Takes a date alone or a date with a full time, separated by a blank or a T. out is written only
// when the whole date is valid.
bool parseIsoDate(std::string_view text, OracleDate& out) {
    text = trimmed(text);
    // Reads exactly len digits; a sign, a blank or a shorter field fails.
    auto num = [&](size_t pos, size_t len, int& v) {
        if (pos + len > text.size()) return false;
        v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            v = v * 10 + (text[i] - '0');
        }
        return true;
    };
    OracleDate d;
    // The length is tested first, so that the separators are not read past the end.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day)) return false;
    if (text.size() > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || text.size() < 19 || text[13] != ':' || text[16] != ':')
            return false;
        if (!num(11, 2, d.hour) || !num(14, 2, d.minute) || !num(17, 2, d.second)) return false;
        if (text.size() > 19 && text[19] != '.') return false;  // fractions of a second are dropped
    }
    if (!isValidDate(d)) return false;
    out = d;
    return true;
}

namespace {

// Names in the date language of our sessions, American English.
const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// Sunday comes first, to match the numbers dayOfWeek returns.
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

// AM and PM share one kind, and so do A.M. and P.M.: the mask only says that a marker stands here,
// the hour or the text decides which.
enum class Element {
    Year4,
    Year3,
    Year2,
    Year1,
    RoundYear4,
    RoundYear2,
    Quarter,
    Month,
    MonthName,
    MonthAbbr,
    DayOfYear,
    Day,
    DayOfWeek,
    DayName,
    DayAbbr,
    Hour24,
    Hour12,
    Minute,
    Second,
    SecondsOfDay,
    Meridian,
    MeridianDots,
    Julian,
    WeekOfYear,
    WeekOfMonth,
    IsoWeek,
    Century,
    FillMode
};

// width serves both directions: the most digits parseOracleDate reads for the element and the
// fewest formatOracleDate writes. It is 0 for elements that are not numbers.
struct DateElement {
    // In upper case, as startsWithCi requires.
    std::string_view name;
    Element kind;
    int width;  // digits of a number element
};

// The common ones first; of two that start alike the longer comes first
// (DDD before DD, HH24 before HH, SSSSS before SS, MONTH before MON).
const DateElement kDateElements[] = {
    {"YYYY", Element::Year4, 4},
    {"MM", Element::Month, 2},
    {"DDD", Element::DayOfYear, 3},
    {"DD", Element::Day, 2},
    {"HH24", Element::Hour24, 2},
    {"MI", Element::Minute, 2},
    {"SSSSS", Element::SecondsOfDay, 5},
    {"SS", Element::Second, 2},
    {"MONTH", Element::MonthName, 0},
    {"MON", Element::MonthAbbr, 0},
    {"DAY", Element::DayName, 0},
    {"DY", Element::DayAbbr, 0},
    {"HH12", Element::Hour12, 2},
    {"HH", Element::Hour12, 2},
    {"YYY", Element::Year3, 3},
    {"YY", Element::Year2, 2},
    {"Y", Element::Year1, 1},
    {"RRRR", Element::RoundYear4, 4},
    {"RR", Element::RoundYear2, 2},
    {"AM", Element::Meridian, 0},
    {"PM", Element::Meridian, 0},
    {"A.M.", Element::MeridianDots, 0},
    {"P.M.", Element::MeridianDots, 0},
    {"FM", Element::FillMode, 0},
    {"Q", Element::Quarter, 1},
    {"D", Element::DayOfWeek, 1},
    {"J", Element::Julian, 7},
    {"WW", Element::WeekOfYear, 2},
    {"W", Element::WeekOfMonth, 1},
    {"IW", Element::IsoWeek, 2},
    {"CC", Element::Century, 2},
};

// The first entry that fits wins, so the order of kDateElements decides between elements that
// start alike. Returns nullptr for separators and for letters that start no element; pos must lie
// within format.
const DateElement* elementAt(std::string_view format, size_t pos) {
    const char first = upper(format[pos]);
    for (const DateElement& e : kDateElements)
        if (e.name[0] == first && startsWithCi(format, pos, e.name)) return &e;
    return nullptr;
}

int dayOfWeek(const OracleDate& d) {               // 0 = Sunday
    return int((dateSeconds(d) / 86400 + 1) % 7);  // 0001-01-01 was a Monday
}

// Counts from midnight of 1 January, so the time of day falls away in the division: 2024-03-01 is
// day 31 + 29 + 1 = 61.
int dayOfYear(const OracleDate& d) {
    OracleDate first = d;
    first.month = first.day = 1;
    first.hour = first.minute = first.second = 0;
    return int((dateSeconds(d) - dateSeconds(first)) / 86400) + 1;
}

// A name in the case the format spells its element: "MON" JAN, "Mon" Jan, "mon" jan.
std::string cased(std::string_view name, std::string_view spelled) {
    std::string out(name);
    const bool firstUpper = std::isupper(static_cast<unsigned char>(spelled[0]));
    const bool secondUpper = spelled.size() > 1 && std::isupper(static_cast<unsigned char>(spelled[1]));
    for (size_t i = 0; i < out.size(); ++i) {
        // The first two characters of the spelling decide for the whole name; the case of later
        // ones is ignored, and a lower-case first letter makes the name lower case throughout.
        const bool upperHere = i == 0 ? firstUpper : (firstUpper && secondUpper);
        out[i] = char(upperHere ? std::toupper(static_cast<unsigned char>(out[i]))
                                : std::tolower(static_cast<unsigned char>(out[i])));
    }
    return out;
}

long long julianDay(const OracleDate& d) {
    // Julian day 1721426 is 0001-01-01 of the Gregorian calendar.
    return dateSeconds(d) / 86400 + 1721426;
}

// ISO 8601 week: weeks start on Monday; week 1 holds the year's first Thursday.
int isoWeek(const OracleDate& d) {
    const int weekday = (dayOfWeek(d) + 6) % 7;  // 0 = Monday
    // The day of the year of the Thursday in d's week, which decides the year the week belongs to.
    // It can fall before 1 January or after 31 December.
    const int thursdayOfYear = dayOfYear(d) - weekday + 3;
    if (thursdayOfYear < 1) {
        // The week belongs to the year before and also holds its 31 December, so that day has the
        // same number: Friday 2021-01-01 gives 1 - 4 + 3 = 0, and 2020-12-31 gives week 53. The
        // second call goes no deeper.
        OracleDate lastYear{};
        lastYear.year = d.year - 1;
        lastYear.month = 12;
        lastYear.day = 31;
        return isoWeek(lastYear);
    }
    const int daysInYear = daysInMonth(d.year, 2) == 29 ? 366 : 365;
    // The Thursday lies in the next year: for Monday 2024-12-30 it is 365 + 3 = 368, beyond 366.
    if (thursdayOfYear > daysInYear) return 1;
    return (thursdayOfYear - 1) / 7 + 1;
}

}  // namespace

// Tells a date mask from other masks by looking for one of these marks at any position, in either
// case. One-letter elements such as Q or J are not enough by themselves.
bool isDateFormat(std::string_view format) {
    static const std::string_view marks[] = {"YY", "RR", "MM", "MON", "DD", "DY", "DAY", "HH", "MI", "SS"};
    // Written as i + 1 < size because size() - 1 would wrap around for an empty mask.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        const char first = upper(format[i]);
        for (auto e : marks)
            if (e[0] == first && startsWithCi(format, i, e)) return true;
    }
    return false;
}

// Moves through the mask with f and through the text with t. Fields are collected in d and copied
// to out only after the last check, so a failure leaves out as it was.
bool parseOracleDate(std::string_view text, std::string_view format, OracleDate& out, std::string& error) {
    OracleDate d;
    bool hasYear = false, hasMonth = false, hasDay = false, pm = false, hour12 = false, meridian = false;
    size_t t = 0;
    text = trimmed(text);
    // Stops early at a character that is no digit, so "1/2/2024" fits DD/MM/YYYY. Without
    // separators the width alone divides the text: "01022024" under DDMMYYYY.
    auto readNumber = [&](int width, int& value) {
        int read = 0;
        value = 0;
        while (t < text.size() && read < width && std::isdigit(static_cast<unsigned char>(text[t]))) {
            value = value * 10 + (text[t++] - '0');
            ++read;
        }
        return read;
    };
    for (size_t f = 0; f < format.size();) {
        if (format[f] == '"') {  // quoted text must stand in the input as it is
            const size_t end = format.find('"', f + 1);
            // A quote that is not closed runs to the end of the mask.
            const size_t stop = end == std::string_view::npos ? format.size() : end;
            const std::string_view lit = format.substr(f + 1, stop - f - 1);
            // Compared exactly, case included. t never passes the end of the text, as substr
            // requires.
            if (text.substr(t, lit.size()) != lit) {
                error = "ORA-01861: literal does not match format string";
                return false;
            }
            t += lit.size();
            f = stop + 1;
            continue;
        }
        const DateElement* e = elementAt(format, f);
        if (!e) {
            // Separators in the format match any run of separators (or none) in the text.
            const char fc = format[f++];
            // A letter or digit that starts no element is an error, not a separator.
            if (std::isalnum(static_cast<unsigned char>(fc))) {
                error = "ORA-01821: date format not recognized";
                return false;
            }
            while (t < text.size() && !std::isalnum(static_cast<unsigned char>(text[t]))) ++t;
            continue;
        }
        f += e->name.size();
        // FM concerns only written dates.
        if (e->kind == Element::FillMode) continue;
        // Each element needs some text left: "2024-01-02" under "YYYY-MM-DD HH24" fails here
        // instead of taking midnight.
        if (t >= text.size()) {
            error = "ORA-01840: input value not long enough for date format";
            return false;
        }
        if (e->kind == Element::MonthName || e->kind == Element::MonthAbbr) {
            int found = -1;
            size_t length = 0;
            for (int m = 0; m < 12 && found < 0; ++m) {
                const std::string_view full = kMonths[m];
                // Both month elements accept the full and the short name. The full one is tried
                // first; otherwise "JANUARY" would leave "UARY" behind for the next element.
                if (startsWithCi(text, t, full)) {
                    found = m;
                    length = full.size();
                } else if (startsWithCi(text, t, full.substr(0, 3))) {
                    found = m;
                    length = 3;
                }
            }
            if (found < 0) {
                error = "ORA-01843: not a valid month";
                return false;
            }
            t += length;
            d.month = found + 1;
            hasMonth = true;
            continue;
        }
        if (e->kind == Element::DayName || e->kind == Element::DayAbbr) {
            size_t length = 0;
            // The day name must be a real one, but it is only skipped, not compared with the date.
            for (const char* day : kDays) {
                const std::string_view full = day;
                if (startsWithCi(text, t, full))
                    length = full.size();
                else if (!length && startsWithCi(text, t, full.substr(0, 3)))
                    length = 3;
            }
            if (!length) {
                error = "ORA-01846: not a valid day of the week";
                return false;
            }
            t += length;
            continue;
        }
        if (e->kind == Element::Meridian || e->kind == Element::MeridianDots) {
            const bool dots = e->kind == Element::MeridianDots;
            // Either marker is accepted whichever one the mask spells, but the dots must agree
            // with the mask.
            if (startsWithCi(text, t, dots ? "P.M." : "PM"))
                pm = true;
            else if (!startsWithCi(text, t, dots ? "A.M." : "AM")) {
                error = "ORA-01855: AM/A.M. or PM/P.M. required";
                return false;
            }
            t += dots ? 4 : 2;
            meridian = true;
            continue;
        }
        int value = 0;
        if (readNumber(e->width, value) == 0) {
            error = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return false;
        }
        switch (e->kind) {
            case Element::Year4:
            case Element::RoundYear4:
            case Element::Year3:
            case Element::Year1:
                d.year = value;
                hasYear = true;
                break;
            case Element::Year2:
                d.year = 2000 + value;
                hasYear = true;
                break;
            case Element::RoundYear2:
                // RR picks the century by the value: 49 is 2049 and 50 is 1950. YY above stays in
                // the 2000s.
                d.year = value < 50 ? 2000 + value : 1900 + value;
                hasYear = true;
                break;
            case Element::Month:
                // Checked at once, since daysInMonth uses the month as an index later.
                if (value < 1 || value > 12) {
                    error = "ORA-01843: not a valid month";
                    return false;
                }
                d.month = value;
                hasMonth = true;
                break;
            case Element::Day:
                // Not checked yet: the month and year that limit it may come later in the mask.
                d.day = value;
                hasDay = true;
                break;
            case Element::Minute:
                if (value > 59) {
                    error = "ORA-01851: minutes must be between 0 and 59";
                    return false;
                }
                d.minute = value;
                break;
            case Element::Second:
                if (value > 59) {
                    error = "ORA-01852: seconds must be between 0 and 59";
                    return false;
                }
                d.second = value;
                break;
            case Element::Hour24:
                if (value > 23) {
                    error = "ORA-01850: hour must be between 0 and 23";
                    return false;
                }
                d.hour = value;
                break;
            case Element::Hour12:
                if (value < 1 || value > 12) {
                    error = "ORA-01849: hour must be between 1 and 12";
                    return false;
                }
                // 12 becomes 0, so that adding 12 for PM gives the right hour: 12 AM is 0 and 12
                // PM is 12.
                d.hour = value % 12;
                hour12 = true;
                break;
            // Elements that can only be written end here, such as Q, DDD, J or WW.
            default:
                error = "ORA-01821: date format not recognized";
                return false;
        }
    }
    // Done after the loop because the marker may stand before the hour in the mask. An hour read
    // with HH24 alone is not shifted.
    if (hour12 && meridian && pm) d.hour += 12;
    while (t < text.size() && std::isspace(static_cast<unsigned char>(text[t]))) ++t;
    if (t < text.size()) {
        error = "ORA-01830: date format picture ends before converting entire input string";
        return false;
    }
    // Year, month and day must all come from the text; none is filled in from the current date.
    if (!hasYear || !hasMonth || !hasDay) {
        error = "ORA-01840: input value not long enough for date format";
        return false;
    }
    // Reached by a year such as "0000", since the elements themselves set no lower limit.
    if (d.year < 1 || d.year > 9999) {
        error = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
        return false;
    }
    if (d.day < 1 || d.day > 31) {
        error = "ORA-01847: day of month must be between 1 and last day of month";
        return false;
    }
    // Kept apart from the check above because Oracle has its own error for a day the month lacks,
    // such as 2023-02-29.
    if (d.day > daysInMonth(d.year, d.month)) {
        error = "ORA-01839: date not valid for month specified";
        return false;
    }
    out = d;
    return true;
}

// d must be a valid date, because its month indexes the name table. On failure out may already
// hold the text written before the bad element.
bool formatOracleDate(const OracleDate& d, std::string_view format, std::string& out, std::string& error) {
    out.clear();
    bool fill = false;  // FM: no leading zeros, no blanks after names
    for (size_t f = 0; f < format.size();) {
        if (format[f] == '"') {
            const size_t end = format.find('"', f + 1);
            const size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(f + 1, stop - f - 1));
            f = stop + 1;
            continue;
        }
        const DateElement* e = elementAt(format, f);
        if (!e) {
            // Punctuation stands as it is; a letter that is no element is an error, never text.
            if (std::isalnum(static_cast<unsigned char>(format[f]))) {
                error = "ORA-01821: date format not recognized";
                return false;
            }
            out += format[f++];
            continue;
        }
        // Kept as the mask writes it, because its case sets the case of the name.
        const std::string_view spelled = format.substr(f, e->name.size());
        f += e->name.size();
        auto name = [&](std::string_view full, size_t padTo) {
            std::string n = cased(full, spelled);
            // Full names are filled up to 9 characters, the length of SEPTEMBER and WEDNESDAY, so
            // that columns line up: "May" gets 6 blanks.
            if (!fill && n.size() < padTo) n.append(padTo - n.size(), ' ');
            out += n;
        };
        long long v = 0;
        switch (e->kind) {
            case Element::FillMode:
                // A second FM switches back. The continue belongs to the outer loop and skips the
                // number output below, as it does for the names.
                fill = !fill;
                continue;
            case Element::MonthName:
                name(kMonths[d.month - 1], 9);
                continue;
            case Element::MonthAbbr:
                name(std::string_view(kMonths[d.month - 1]).substr(0, 3), 0);
                continue;
            case Element::DayName:
                name(kDays[dayOfWeek(d)], 9);
                continue;
            case Element::DayAbbr:
                name(std::string_view(kDays[dayOfWeek(d)]).substr(0, 3), 0);
                continue;
            case Element::Meridian:
                name(d.hour < 12 ? "AM" : "PM", 0);
                continue;
            case Element::MeridianDots:
                name(d.hour < 12 ? "A.M." : "P.M.", 0);
                continue;
            case Element::Year4:
            case Element::RoundYear4:
                v = d.year;
                break;
            case Element::Year3:
                v = d.year % 1000;
                break;
            case Element::Year2:
            case Element::RoundYear2:
                v = d.year % 100;
                break;
            case Element::Year1:
                v = d.year % 10;
                break;
            case Element::Quarter:
                // Whole-number division: month 3 gives 2 / 3 + 1 = 1 and month 4 gives 3 / 3 + 1 =
                // 2.
                v = (d.month - 1) / 3 + 1;
                break;
            case Element::Month:
                v = d.month;
                break;
            case Element::DayOfYear:
                v = dayOfYear(d);
                break;
            case Element::Day:
                v = d.day;
                break;
            case Element::DayOfWeek:
                // Runs from 1 for Sunday to 7 for Saturday.
                v = dayOfWeek(d) + 1;
                break;
            case Element::Hour24:
                v = d.hour;
                break;
            case Element::Hour12:
                // Midnight and noon are both written as 12; 13 becomes 1.
                v = d.hour % 12 == 0 ? 12 : d.hour % 12;
                break;
            case Element::Minute:
                v = d.minute;
                break;
            case Element::Second:
                v = d.second;
                break;
            case Element::SecondsOfDay:
                v = d.hour * 3600 + d.minute * 60 + d.second;
                break;
            case Element::Julian:
                v = julianDay(d);
                break;
            case Element::WeekOfYear:
                // Weeks of seven days counted from 1 January, whatever its weekday: 7 January is
                // in week 1 and 8 January in week 2. IW follows the calendar week instead.
                v = (dayOfYear(d) - 1) / 7 + 1;
                break;
            case Element::WeekOfMonth:
                v = (d.day - 1) / 7 + 1;
                break;
            case Element::IsoWeek:
                v = isoWeek(d);
                break;
            case Element::Century:
                // A century ends with its round year: 2000 gives 20 and 2001 gives 21.
                v = (d.year + 99) / 100;
                break;
        }
        // Under FM a width of 1 leaves out leading zeros: month 7 is "7" instead of "07".
        appendNumber(out, v, fill ? 1 : e->width);
    }
    return true;
}

}  // namespace otc::db

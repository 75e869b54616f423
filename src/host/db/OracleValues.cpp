#include "host/db/OracleValues.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace otc::db {

namespace {

char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

bool startsWithCi(std::string_view text, size_t pos, std::string_view word) {
    if (pos + word.size() > text.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (upper(text[pos + i]) != word[i]) return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// Days from 0001-01-01 of the proleptic Gregorian calendar (civil-from-days
// arithmetic on 400-year eras).
long long dateSeconds(const OracleDate& d) {
    const long long y = d.month <= 2 ? d.year - 1 : d.year;
    const long long era = y / 400;
    const long long yoe = y - era * 400;
    const long long mp = (d.month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + d.day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe - 306;  // 0001-01-01 is day 0
    return days * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
}

OracleDate dateFromSeconds(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const long long z = days + 306;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    OracleDate d;
    d.day = int(doy - (153 * mp + 2) / 5 + 1);
    d.month = int(mp < 10 ? mp + 3 : mp - 9);
    d.year = int(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    d.hour = int(rest / 3600);
    d.minute = int(rest / 60 % 60);
    d.second = int(rest % 60);
    return d;
}

bool parseOracleNumber(std::string_view text, OracleNumber& out) {
    text = trimmed(text);
    if (text.empty()) return false;
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);
    bool integral = !body.empty();
    for (char c : body)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-') integral = false;
    if (integral) {
        long long v = 0;
        auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
        if (ec == std::errc() && p == body.data() + body.size()) {
            out = OracleNumber::fromInteger(v);
            return true;
        }
    }
    const std::string copy(body);
    char* end = nullptr;
    const double d = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || copy.empty() || !std::isfinite(d)) return false;
    // Reject hex and inf/nan forms that strtod accepts but Oracle does not.
    for (char c : copy)
        if (std::isalpha(static_cast<unsigned char>(c)) && c != 'e' && c != 'E') return false;
    out = OracleNumber::fromReal(d);
    return true;
}

// A double stands for the shortest decimal that reads back as it.
std::string oracleNumberText(double value) {
    if (std::isnan(value)) return "Nan";
    if (std::isinf(value)) return value > 0 ? "~" : "-~";
    return oracleNumberText(Decimal::fromDouble(value));
}

std::string oracleNumberText(const Decimal& value) {
    std::string s = value.toString();
    if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0)
        s.erase(1, 1);
    return s;
}

bool formatOracleNumber(double value, std::string_view format, std::string& out, std::string& error) {
    bool fm = false;
    if (startsWithCi(format, 0, "FM")) {
        fm = true;
        format.remove_prefix(2);
    }
    int intDigits = 0, minIntDigits = 0, decimals = 0;
    bool grouping = false, seenPoint = false, leadingZeroSeen = false;
    for (char c : format) {
        if (c == '9' || c == '0') {
            if (seenPoint) {
                ++decimals;
            } else {
                ++intDigits;
                if (c == '0') leadingZeroSeen = true;
                if (leadingZeroSeen) ++minIntDigits;
            }
        } else if (c == '.' || upper(c) == 'D') {
            seenPoint = true;
        } else if (c == ',' || upper(c) == 'G') {
            grouping = true;
        } else if (c != '$') {
            error = "ORA-01481: invalid number format model";
            return false;
        }
    }
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string digits = buf;
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string fracPart = decimals ? digits.substr(digits.find('.') + 1) : std::string();
    if (intPart == "0" && minIntDigits == 0) intPart.clear();
    if (int(intPart.size()) < minIntDigits)
        intPart.insert(size_t(0), size_t(minIntDigits) - intPart.size(), '0');
    if (int(intPart.size()) > intDigits) {
        out.assign(size_t(intDigits + decimals + (decimals ? 1 : 0) + 1), '#');
        return true;
    }
    std::string grouped;
    if (grouping) {
        for (size_t i = 0; i < intPart.size(); ++i) {
            if (i && (intPart.size() - i) % 3 == 0) grouped += ',';
            grouped += intPart[i];
        }
    } else {
        grouped = intPart;
    }
    std::string result;
    if (value < 0 && rounded != 0) result.push_back('-');
    result.append(grouped);
    if (decimals) {
        result.push_back('.');
        result.append(fracPart);
    }
    if (result.empty()) result.push_back('0');
    out.clear();
    if (!fm) {
        // Without FM the text is padded on the left to the mask's width plus the sign.
        const size_t width =
            size_t(intDigits + (grouping ? (intDigits - 1) / 3 : 0) + (decimals ? decimals + 1 : 0) + 1);
        if (result.size() < width) out.assign(width - result.size(), ' ');
    }
    out.append(result);
    return true;
}

std::string OracleDate::iso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

bool isValidDate(const OracleDate& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= daysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 &&
           d.minute <= 59 && d.second >= 0 && d.second <= 59;
}

bool parseIsoDate(std::string_view text, OracleDate& out) {
    text = trimmed(text);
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

bool isDateFormat(std::string_view format) {
    static const std::string_view elements[] = {"YYYY", "YY", "MM", "DD", "HH", "MI", "SS"};
    for (size_t i = 0; i < format.size(); ++i)
        for (auto e : elements)
            if (startsWithCi(format, i, e)) return true;
    return false;
}

namespace {

struct DateElement {
    std::string_view name;
    int width;
};

// Date format elements, longest first so that HH24 wins over HH.
const DateElement kDateElements[] = {{"YYYY", 4}, {"HH24", 2}, {"HH12", 2}, {"YY", 2}, {"MM", 2},
                                     {"DD", 2},   {"HH", 2},   {"MI", 2},   {"SS", 2}};

const DateElement* elementAt(std::string_view format, size_t pos) {
    for (const DateElement& e : kDateElements)
        if (startsWithCi(format, pos, e.name)) return &e;
    return nullptr;
}

}  // namespace

bool parseOracleDate(std::string_view text, std::string_view format, OracleDate& out, std::string& error) {
    OracleDate d;
    bool hasYear = false, hasMonth = false, hasDay = false;
    size_t t = 0;
    text = trimmed(text);
    for (size_t f = 0; f < format.size();) {
        const DateElement* e = elementAt(format, f);
        if (!e) {
            // Separators in the format match any run of separators (or none) in the text.
            const char fc = format[f++];
            if (std::isalnum(static_cast<unsigned char>(fc))) {
                error = "ORA-01821: date format not recognized";
                return false;
            }
            while (t < text.size() && !std::isalnum(static_cast<unsigned char>(text[t]))) ++t;
            continue;
        }
        f += e->name.size();
        if (t >= text.size()) {
            error = "ORA-01840: input value not long enough for date format";
            return false;
        }
        int value = 0, read = 0;
        while (t < text.size() && read < e->width && std::isdigit(static_cast<unsigned char>(text[t]))) {
            value = value * 10 + (text[t++] - '0');
            ++read;
        }
        if (read == 0) {
            error = "ORA-01858: a non-numeric character was found where a numeric was expected";
            return false;
        }
        if (e->name == "YYYY") {
            d.year = value;
            hasYear = true;
        } else if (e->name == "YY") {
            d.year = 2000 + value;
            hasYear = true;
        } else if (e->name == "MM") {
            if (value < 1 || value > 12) {
                error = "ORA-01843: not a valid month";
                return false;
            }
            d.month = value;
            hasMonth = true;
        } else if (e->name == "DD") {
            d.day = value;
            hasDay = true;
        } else if (e->name == "MI") {
            if (value > 59) {
                error = "ORA-01851: minutes must be between 0 and 59";
                return false;
            }
            d.minute = value;
        } else if (e->name == "SS") {
            if (value > 59) {
                error = "ORA-01852: seconds must be between 0 and 59";
                return false;
            }
            d.second = value;
        } else {
            const bool h24 = e->name == "HH24";
            if (h24 ? value > 23 : (value < 1 || value > 12)) {
                error = h24 ? "ORA-01850: hour must be between 0 and 23"
                            : "ORA-01849: hour must be between 1 and 12";
                return false;
            }
            d.hour = h24 ? value : value % 12;
        }
    }
    while (t < text.size() && std::isspace(static_cast<unsigned char>(text[t]))) ++t;
    if (t < text.size()) {
        error = "ORA-01830: date format picture ends before converting entire input string";
        return false;
    }
    if (!hasYear || !hasMonth || !hasDay) {
        error = "ORA-01840: input value not long enough for date format";
        return false;
    }
    if (d.year < 1 || d.year > 9999) {
        error = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
        return false;
    }
    if (d.day < 1 || d.day > daysInMonth(d.year, d.month)) {
        error = "ORA-01847: day of month must be between 1 and last day of month";
        return false;
    }
    out = d;
    return true;
}

std::string formatOracleDate(const OracleDate& d, std::string_view format) {
    std::string out;
    char buf[16];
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
            out += format[f++];
            continue;
        }
        f += e->name.size();
        int v = 0;
        if (e->name == "YYYY")
            v = d.year;
        else if (e->name == "YY")
            v = d.year % 100;
        else if (e->name == "MM")
            v = d.month;
        else if (e->name == "DD")
            v = d.day;
        else if (e->name == "HH24")
            v = d.hour;
        else if (e->name == "MI")
            v = d.minute;
        else if (e->name == "SS")
            v = d.second;
        else
            v = d.hour % 12 == 0 ? 12 : d.hour % 12;
        std::snprintf(buf, sizeof buf, "%0*d", e->width, v);
        out += buf;
    }
    return out;
}

}  // namespace otc::db

// Number formatting, date conversions and the small text helpers of the host's
// function library.
#include <QDate>
#include <QStringEncoder>
#include <cmath>

#include "host/core/HostFunctions.h"

namespace {

// A non-negative double as decimal digits: 15 significant digits, as the host
// formats doubles, so 1.005 counts as 1.005 and not as 1.00499999999999989.
struct Decimal {
    QString intPart;   // no leading zeros; empty for 0
    QString fracPart;  // all decimals known
};

// Moves the decimal point by the exponent: 0.05 has p = -1, so one zero goes before the digits;
// 1e15 has p = 16 with 15 digits, so one zero is appended. A minus sign would land among the
// digits, hence the absolute value.
Decimal toDecimal(double absValue) {
    Decimal d;
    if (absValue == 0) return d;
    const QString e = QString::number(absValue, 'e', 14);  // d.ddddddddddddddE±xx
    const int ePos = e.indexOf(QLatin1Char('e'));
    QString digits = e.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int p = e.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    const int n = int(digits.size());
    if (p <= 0) {
        d.fracPart = QString(-p, QLatin1Char('0')) + digits;
    } else if (p >= n) {
        d.intPart = digits + QString(p - n, QLatin1Char('0'));
    } else {
        d.intPart = digits.left(p);
        d.fracPart = digits.mid(p);
    }
    while (d.fracPart.endsWith(QLatin1Char('0'))) d.fracPart.chop(1);
    return d;
}

// Rounds half away from zero to the given number of decimals.
Decimal roundDecimal(Decimal d, int decimals) {
    if (d.fracPart.size() <= decimals) {
        d.fracPart += QString(decimals - d.fracPart.size(), QLatin1Char('0'));
        return d;
    }
    const bool up = d.fracPart.at(decimals) >= QLatin1Char('5');
    // Both parts are joined so that a carry can run across the decimal point: 9.995 to two
    // decimals turns 999 into 000.
    QString all = d.intPart + d.fracPart.left(decimals);
    const int intLen = int(d.intPart.size());
    if (up) {
        int i = int(all.size()) - 1;
        while (i >= 0) {
            if (all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        // The carry left the first digit, so the integer part grows by one: 000 becomes 1000,
        // split as 10 and 00. An empty integer part works too, 0.5 to no decimals giving 1.
        if (i < 0) {
            all.prepend(QLatin1Char('1'));
            d.intPart = all.left(intLen + 1);
            d.fracPart = all.mid(intLen + 1);
            return d;
        }
    }
    d.intPart = all.left(intLen);
    d.fracPart = all.mid(intLen);
    return d;
}

bool isZero(const Decimal& d) {
    for (QChar c : d.intPart + d.fracPart)
        if (c != QLatin1Char('0')) return false;
    return true;
}

// The sections of a mask split at ';' outside quotes.
QStringList maskSections(const QString& mask) {
    // Quote characters stay in the sections because layoutOf and applySection must recognise the
    // same literals later. Even an empty mask gives one section, so FormatFloatEx can read
    // sections[0] unchecked.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// Digit counts a section asks for: 0 forces a digit, # allows one. #,##0.0# gives minInt 1,
// minFrac 1, maxFrac 2 and grouping.
struct SectionLayout {
    int minInt = 0;
    int minFrac = 0;
    int maxFrac = 0;
    bool grouping = false;
    bool hasPlaceholder = false;
};

SectionLayout layoutOf(const QString& section) {
    SectionLayout l;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            l.hasPlaceholder = true;
            if (afterPoint) {
                ++l.maxFrac;
                // The last 0 sets the minimum, so a # before it is forced as well: 0.#0 shows two
                // decimals.
                if (c == QLatin1Char('0')) l.minFrac = l.maxFrac;
            } else if (c == QLatin1Char('0')) {
                ++l.minInt;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            l.grouping = true;
        }
    }
    return l;
}

// Places a comma wherever the number of digits still to come is a multiple of three, so 1234567
// gets them before the 2 and the 5.
QString group(const QString& digits) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Writes the number into the section: the integer digits at the first integer
// placeholder, the decimals at the decimal point, literals where they stand.
QString applySection(const QString& section, const SectionLayout& l, const Decimal& value, bool minus) {
    // Leading zeros go first so that minInt alone decides how many are shown: 0.5 starts with 0
    // under 0.## and with the point under #.##.
    QString intDigits = value.intPart;
    while (intDigits.startsWith(QLatin1Char('0'))) intDigits.remove(0, 1);
    if (intDigits.size() < l.minInt)
        intDigits = QString(l.minInt - intDigits.size(), QLatin1Char('0')) + intDigits;
    // Grouping follows the padding so that forced zeros are grouped too: 5 under 0,000 becomes
    // 0,005.
    if (l.grouping) intDigits = group(intDigits);
    QString frac = value.fracPart;
    while (frac.size() > l.minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);

    QString out;
    if (minus) out += QLatin1Char('-');
    bool intWritten = false, pointSeen = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            // The first placeholder takes all integer digits and the later ones take none, so a
            // number longer than the mask loses no digit.
            if (!pointSeen && !intWritten) {
                out += intDigits;
                intWritten = true;
            }
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = true;
            if (!intWritten) {
                out += intDigits;
                intWritten = true;
            }
            if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
        } else if (c == QLatin1Char(',')) {
            // grouping marker, not a literal
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QString FormatFloatEx(const QString& mask, double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const QStringList sections = maskSections(mask);
    const Decimal abs = toDecimal(std::fabs(value));
    if (sections.size() == 1 && !layoutOf(sections[0]).hasPlaceholder && mask.trimmed().isEmpty())
        return QString::number(value, 'g', 15);

    const SectionLayout first = layoutOf(sections[0]);
    // Zero is judged after rounding to the first section's decimals, so -0.004 under 0.00 gives
    // 0.00 without a minus sign.
    const Decimal roundedFirst = roundDecimal(abs, first.maxFrac);
    if (isZero(roundedFirst)) {
        // Zero (also a negative value that rounds to zero) uses the third section when given.
        if (sections.size() >= 3 && !sections[2].isEmpty()) {
            const SectionLayout z = layoutOf(sections[2]);
            return applySection(sections[2], z, roundDecimal(Decimal(), z.maxFrac), false);
        }
        return applySection(sections[0], first, roundedFirst, false);
    }
    // The negative section supplies its own sign, hence no minus is passed: -1.5 under 0.00;(0.00)
    // gives (1.50). If it is missing or empty, the first section is used with a minus in front.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        const SectionLayout n = layoutOf(sections[1]);
        return applySection(sections[1], n, roundDecimal(abs, n.maxFrac), false);
    }
    return applySection(sections[0], first, roundedFirst, value < 0);
}

// Cuts decimal digits instead of scaling the binary value: 0.29 * 100 is slightly below 29 in
// binary and would truncate to 0.28. Both signs move towards zero; negative decimals count as 0.
double TruncEx(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    if (decimals < 0) decimals = 0;
    Decimal d = toDecimal(std::fabs(value));
    if (d.fracPart.size() > decimals) d.fracPart.truncate(decimals);
    const QString text = (d.intPart.isEmpty() ? QStringLiteral("0") : d.intPart) +
                         (d.fracPart.isEmpty() ? QString() : QLatin1Char('.') + d.fracPart);
    const double r = text.toDouble();
    return value < 0 ? -r : r;
}

QString GetFormatedDate(int yyyymmdd, const QString& format) {
    const QDateTime dt = IntToDateTime(yyyymmdd);
    return dt.isValid() ? dt.date().toString(format) : QString();
}

int DateTimeToInt(const QDateTime& dt) {
    if (!dt.isValid()) return 0;
    const QDate d = dt.date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

// Splits by place value: 20240229 gives 2024, 2 and 29. The parts are checked against the
// calendar, so 20230229 gives an invalid QDateTime; a valid date starts at midnight.
QDateTime IntToDateTime(int yyyymmdd) {
    const QDate d(yyyymmdd / 10000, (yyyymmdd / 100) % 100, yyyymmdd % 100);
    if (yyyymmdd <= 0 || !d.isValid()) return QDateTime();
    return QDateTime(d, QTime(0, 0));
}

QString IntToTime(int hhmmss) {
    if (hhmmss < 0) return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(hhmmss / 10000, 2, 10, QLatin1Char('0'))
        .arg((hhmmss / 100) % 100, 2, 10, QLatin1Char('0'))
        .arg(hhmmss % 100, 2, 10, QLatin1Char('0'));
}

// Empty parts are kept so that positions hold: a||b split at | has three parts. An empty text has
// no parts, not one empty part.
QStringList SplitStrBySubStr(const QString& text, const QString& separator) {
    if (text.isEmpty()) return {};
    if (separator.isEmpty()) return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

// Counts columns from 0 and skips index separators without building a list. A column past the end
// looks the same as an empty one.
QString kwGetCol(const QString& text, int index, const QString& separator) {
    if (index < 0) return QString();
    if (separator.isEmpty()) return index == 0 ? text : QString();
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype next = text.indexOf(separator, start);
        if (next < 0) return QString();
        start = next + separator.size();
    }
    const qsizetype end = text.indexOf(separator, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

// Continues after each match, so overlapping ones do not count: aa occurs once in aaa.
int HowMany(const QString& sub, const QString& text) {
    if (sub.isEmpty()) return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + sub.size())) ++count;
    return count;
}

double StrToFloatNE(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

int StrToIntNE(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Cuts at the first separator; without one the whole text is the left part and GetStringRight
// gives nothing. a=b=c yields a and b=c.
QString GetStringLeft(const QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? text : text.left(at);
}

QString GetStringRight(const QString& text, const QString& separator) {
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

QString kwCommaTrim(const QString& text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(',')) ++b;
    while (e > b && text[e - 1] == QLatin1Char(',')) --e;
    return text.mid(b, e - b);
}

// Positions count from 1, and 0 means not found: indexOf answers -1 there, and adding 1 maps both
// cases at once.
int kwposex(const QString& sub, const QString& text, int from) {
    if (sub.isEmpty() || from < 1 || from > text.size()) return 0;
    return int(text.indexOf(sub, from - 1)) + 1;
}

int GbkLength(const QString& text) {
    QStringEncoder gbk("GBK");
    if (gbk.isValid()) return int(QByteArray(gbk.encode(text)).size());
    // Without the codec: one byte for ASCII, two for every other character GBK holds.
    int bytes = 0;
    for (const QChar c : text) bytes += c.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

// Unlike the ?: operator, both values are computed before the call, so neither may depend on the
// condition holding.
QVariant IIF(bool condition, const QVariant& whenTrue, const QVariant& whenFalse) {
    return condition ? whenTrue : whenFalse;
}

/*
 * Turns doubles into display text and rounds them to the precision that text holds. Both functions
 * start from the same 15-digit scientific conversion, so a rounded value and its text agree.
 */
#include "module/formula/NumberFormat.h"

#include <cmath>

namespace otc::formula {

QString formatNumber(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");

    // Round to 15 significant digits first: the exponent that decides the
    // notation is the one of the rounded value.
    // Qt's conversions ignore the process locale: d.dddddddddddddde[+-]xx
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const int e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    // toInt() accepts the sign and leading zero: 1234.5 converts to 1.23450000000000e+03, giving
    // exponent 3 and, once trailing zeros are gone, digits 12345.
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);

    QString text;
    if (exponent >= 15 || exponent < -5) {
        text = digits.left(1);
        if (digits.size() > 1) text += QLatin1Char('.') + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        // 0.00125 has digits 125 and exponent -3, so two zeros go between the point and the
        // digits.
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        // Digits 12345 with exponent 3 put four digits before the point: 1234.5.
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

double roundToShown(double value) {
    if (!std::isfinite(value) || value == 0) return value;
    return QString::number(value, 'e', 14).toDouble();
}

}  // namespace otc::formula

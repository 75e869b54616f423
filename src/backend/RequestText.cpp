/*
 * Checks request text by its characters alone and keeps no state between calls. One function
 * rejects characters a request may not hold, two match the spelling of numbers without converting
 * them, and one searches for a character GBK cannot encode. Faults are reported with the code
 * point of the character concerned.
 */
#include "backend/RequestText.h"

#include <QRegularExpression>
#include <QStringEncoder>

namespace otc::backend {

std::optional<QString> requestTextFault(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper pair is stepped over whole, yet positions count UTF-16 units: a NUL after one
        // emoji is reported as character 3.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate() || c.unicode() == 0xFFFD || c.unicode() == 0xFFFE ||
                   c.unicode() == 0xFFFF) {
            return QStringLiteral("请求报文不是有效的UTF-8文本(第%1个字符%2)")
                .arg(i + 1)
                .arg(codePoint(QString(c)));
        } else if (c.category() == QChar::Other_Control && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
                   c != QLatin1Char('\r')) {
            return QStringLiteral("请求报文含有不允许的控制字符(第%1个字符%2)")
                .arg(i + 1)
                .arg(codePoint(QString(c)));
        }
    }
    return std::nullopt;
}

bool wholeNumberText(const QString& text) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    return re.match(text).hasMatch();
}

bool decimalText(const QString& text) {
    // The two alternatives accept "5." and ".5" but not a lone point, since one digit is required.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?")));
    return re.match(text).hasMatch();
}

QString firstUnencodable(const QString& text) {
    // Encoding the whole text first settles the usual case in one pass; the search by character
    // runs only after an error or without the codec.
    QStringEncoder whole("GBK");
    if (whole.isValid()) {
        (void)QByteArray(whole.encode(text));
        if (!whole.hasError()) return {};
    }
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString c = text.mid(i, pair ? 2 : 1);
        i += c.size();
        // A lone surrogate is reported before any encoding is tried.
        if (c[0].isSurrogate() && !pair) return c;
        QStringEncoder one("GBK");
        if (!one.isValid()) {
            // Without the codec: GBK holds no character beyond the basic plane.
            if (pair) return c;
            continue;
        }
        (void)QByteArray(one.encode(c));
        if (one.hasError()) return c;
    }
    return {};
}

QString codePoint(const QString& character) {
    // Joins a surrogate pair into one value; an empty string yields "U+0000".
    const auto ucs4 = character.toUcs4();
    return QStringLiteral("U+") +
           QString::number(ucs4.value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

}  // namespace otc::backend

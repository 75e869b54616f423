/*
 * Lets a line edit double as a number field whose display format is separate from its plain text.
 * The setters and the end of editing lead to reformat(), which rebuilds the shown text from
 * plainText(); gaining focus goes the other way and strips the commas for typing. Outside numeric
 * mode reformat() does nothing and the text stays as entered.
 */
#include "host/controls/TKWEDIT.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace otc::controls {

TKWEDIT::TKWEDIT(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::editingFinished, this, &TKWEDIT::reformat);
}

void TKWEDIT::setNumeric(bool on) {
    numeric_ = on;
    if (on) {
        // Commas have to pass because the formatted text contains them, and QLineEdit holds back
        // editingFinished while its validator rejects the text. Unfinished input such as "-"
        // passes too.
        setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^-?[0-9,]*(\\.[0-9]*)?$")), this));
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        setValidator(nullptr);
    }
    reformat();
}

void TKWEDIT::setShowThousands(bool on) {
    thousands_ = on;
    reformat();
}

void TKWEDIT::setDecimals(int decimals) {
    decimals_ = decimals;
    reformat();
}

QString TKWEDIT::plainText() const {
    QString t = text();
    if (numeric_) t.remove(QLatin1Char(','));
    return t;
}

double TKWEDIT::value() const {
    bool ok = false;
    const double v = plainText().toDouble(&ok);
    return ok ? v : 0.0;
}

void TKWEDIT::setValue(double value) {
    setPlainText(decimals_ >= 0 ? QString::number(value, 'f', decimals_) : QString::number(value, 'g', 15));
}

void TKWEDIT::setPlainText(const QString& text) {
    setText(text);
    reformat();
}

QString TKWEDIT::withThousands(const QString& plain, int decimals) {
    QString t = plain.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return t;
    if (decimals >= 0) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok) t = QString::number(v, 'f', decimals);
    }
    // The sign is set aside before grouping, or "-123" would come out as "-,123".
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot);
    // Commas go in from the right so the remaining positions stay valid: "1234567" gets one at 4,
    // then at 1, giving "1,234,567".
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

void TKWEDIT::reformat() {
    if (!numeric_) return;
    const QString plain = plainText();
    QString shown = plain;
    if (thousands_)
        shown = withThousands(plain, decimals_);
    else if (decimals_ >= 0 && !plain.isEmpty()) {
        bool ok = false;
        const double v = plain.toDouble(&ok);
        if (ok) shown = QString::number(v, 'f', decimals_);
    }
    if (shown != text()) {
        // Formatting alone must not look like an edit, so textChanged stays silent.
        const QSignalBlocker block(this);
        setText(shown);
    }
}

void TKWEDIT::focusInEvent(QFocusEvent* event) {
    // Editing happens on the plain number; separators come back on leaving.
    if (numeric_ && thousands_) {
        const QSignalBlocker block(this);
        setText(plainText());
    }
    QLineEdit::focusInEvent(event);
}

void TKWEDIT::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    reformat();
}

}  // namespace otc::controls

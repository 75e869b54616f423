/*
 * Gives typed access to a packet whose fields are all texts: numbers are formatted on the way in
 * and parsed on the way out. The typed setters end in SetValue and the typed getters start from
 * GetValue. A converting getter parses into a local and assigns the output only after success,
 * which keeps a caller's default intact.
 */
#include "module/data/TkwPackage.h"

#include <climits>
#include <cmath>

TkwPackage::TkwPackage(const QString& text) { FromText(text); }

void TkwPackage::Clear() { fields_.clear(); }

void TkwPackage::SetValue(const QString& name, const QString& value) { fields_.set(name, value); }

void TkwPackage::SetInteger(const QString& name, qint64 value) { SetValue(name, QString::number(value)); }

QString TkwPackage::FormatFloat(int decimals, double value) {
    if (decimals < 0) decimals = 0;
    QString text = QString::number(value, 'f', decimals);
    // A value that rounds to zero is written without a sign.
    if (text.startsWith(QLatin1Char('-'))) {
        // Looks for a character after the sign that is neither zero nor point: -0.004 with 2
        // decimals gives "-0.00" and becomes "0.00", while "-0.01" keeps its sign.
        bool allZero = true;
        for (int i = 1; i < text.size() && allZero; ++i)
            allZero = text[i] == QLatin1Char('0') || text[i] == QLatin1Char('.');
        if (allZero) text.remove(0, 1);
    }
    return text;
}

void TkwPackage::SetFloat(const QString& name, int decimals, double value) {
    SetValue(name, FormatFloat(decimals, value));
}

bool TkwPackage::GetValue(const QString& name, QString& value) const { return fields_.find(name, value); }

QString TkwPackage::Value(const QString& name, const QString& fallback) const {
    QString v = fallback;
    GetValue(name, v);
    return v;
}

bool TkwPackage::GetInteger(const QString& name, qint64& value) const {
    QString text;
    if (!GetValue(name, text)) return false;
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) return false;
    value = v;
    return true;
}

bool TkwPackage::GetInteger(const QString& name, int& value) const {
    qint64 v = 0;
    // 3000000000 converts in the 64-bit overload but is refused here instead of being cut to 32
    // bits.
    if (!GetInteger(name, v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool TkwPackage::GetFloat(const QString& name, double& value) const {
    QString text;
    if (!GetValue(name, text)) return false;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

QString TkwPackage::ToText() const { return fields_.text(); }

void TkwPackage::FromText(const QString& text) { fields_.read(text); }

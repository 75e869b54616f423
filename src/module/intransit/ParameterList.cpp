/*
 * Keeps the items as unparsed texts in their given order and splits each at its "=" during a
 * lookup, so a repeated name yields its first item.
 */
#include "module/intransit/ParameterList.h"

namespace otc::intransit {

namespace {

QString nameOf(const QString& item) { return item.section(u'=', 0, 0); }

}  // namespace

ParameterList ParameterList::fromText(const QString& text) {
    ParameterList list;
    for (const QString& item : text.split(u'|', Qt::SkipEmptyParts)) list.items_ << item;
    return list;
}

ParameterList ParameterList::fromItems(const QStringList& items) {
    ParameterList list;
    list.items_ = items;
    return list;
}

QString ParameterList::value(const QString& name) const {
    for (const QString& item : items_) {
        if (nameOf(item).compare(name, Qt::CaseInsensitive) != 0) continue;
        const qsizetype eq = item.indexOf(u'=');
        // Only the first "=" separates, so "f=a=b" has the value "a=b". An item without one gives
        // the same empty text as a missing name; contains tells the two apart.
        return eq < 0 ? QString() : item.mid(eq + 1);
    }
    return QString();
}

bool ParameterList::contains(const QString& name) const {
    for (const QString& item : items_)
        if (nameOf(item).compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

std::optional<qint64> ParameterList::integer(const QString& name) const { return wholeNumber(value(name)); }

std::optional<qint64> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // A sign counts only with something after it, so "-" alone is refused, as are "12.0" and
        // "1 2".
        const bool sign = i == 0 && (c == u'-' || c == u'+') && t.size() > 1;
        if (!sign && (c < u'0' || c > u'9')) return std::nullopt;
    }
    // Digits alone are not enough: toLongLong still fails for numbers beyond the qint64 range.
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace otc::intransit

/*
 * Parses condition texts, whose items are separated by "^" and whose field, operator and value by
 * "|", and renders them as SQL clauses. All splitting respects quoted literals, so separators
 * inside a literal do not break an item. conditionToSql and safeConditionText both pass each
 * parsed item through isSafeItem and silently drop those that fail. The SQL branches rely on that
 * check, because they paste field and most values into the statement as they stand; a new operator
 * needs its rule there as well as its branch.
 */
#include "module/query/ConditionSql.h"

#include <QRegularExpression>

#include "module/data/SqlGateway.h"

namespace otc::query {

using otc::data::sqlLiteral;

namespace {

const QString kQuote = QStringLiteral("'");

// Reads one literal or number at pos; advances pos past it. False when there is none.
bool readValue(const QString& text, qsizetype& pos) {
    // Reaching the end counts as no value, which is what makes isWhole refuse a trailing comma as
    // in "1,".
    const qsizetype n = text.size();
    if (pos >= n) return false;
    if (text.at(pos) == u'\'') {
        // For 'a''b' the pair at 2 and 3 is skipped, the quote at 5 closes the literal and pos
        // becomes 6.
        for (qsizetype i = pos + 1; i < n; ++i) {
            if (text.at(i) != u'\'') continue;
            if (i + 1 < n && text.at(i + 1) == u'\'') {
                ++i;  // a doubled quote inside the literal
                continue;
            }
            pos = i + 1;
            return true;
        }
        return false;  // unterminated
    }
    // Anchored at pos, as otherwise "x1" would match at its 1. ".5" does not match, and "1."
    // matches only the 1, so isWhole then refuses the rest.
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]+(\\.[0-9]+)?"));
    const QRegularExpressionMatch m = number.match(text, pos, QRegularExpression::NormalMatch,
                                                   QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) return false;
    pos = m.capturedEnd();
    return true;
}

// The value counts only if reading it uses up the whole trimmed text: "1 or 2" stops after the 1
// and fails. Lists allow no spaces around their commas, so "1,2" passes and "1, 2" does not.
bool isWhole(const QString& value, bool list) {
    qsizetype pos = 0;
    const QString text = value.trimmed();
    if (!readValue(text, pos)) return false;
    while (list && pos < text.size() && text.at(pos) == u',') {
        ++pos;
        if (!readValue(text, pos)) return false;
    }
    return pos == text.size();
}

// The items of a comma list of literals and numbers, quotes kept.
QStringList listItems(const QString& value) { return splitOutsideQuotes(value.trimmed(), u','); }

// Commas inside literals count too, so the item count taken from this can be too high but not too
// low.
int commaCount(const QString& value) { return int(value.count(u',')); }

QString opUpper(const QString& op) { return op.trimmed().toUpper(); }

}  // namespace

// Stops at the first empty piece: "a,b,,c" gives literals for a and b only, and a text that starts
// with a comma gives an empty result.
QString quoteList(const QString& text) {
    QStringList out;
    for (const QString& piece : text.split(u',')) {
        if (piece.isEmpty()) break;
        out << sqlLiteral(piece);
    }
    return out.join(u',');
}

// Anything but one complete literal comes back unchanged, with its spaces. 'it''s' loses its outer
// quotes and then its doubled one, giving it's.
QString unquoteLiteral(const QString& value) {
    if (!isSqlLiteral(value)) return value;
    const QString t = value.trimmed();
    return t.mid(1, t.size() - 2).replace(QStringLiteral("''"), kQuote);
}

// Quotes stay in the pieces. Empty pieces are kept and an empty text gives one empty piece; after
// an unclosed quote the rest stays in one piece.
QStringList splitOutsideQuotes(const QString& text, QChar separator) {
    QStringList parts;
    QString current;
    bool inLiteral = false;
    for (const QChar c : text) {
        if (c == u'\'') inLiteral = !inLiteral;  // a doubled quote toggles twice
        if (c == separator && !inLiteral) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

QList<ConditionItem> conditionItems(const QString& text) {
    QList<ConditionItem> items;
    // Without this check a blank text would yield one item with nothing in it.
    if (text.trimmed().isEmpty()) return items;
    for (const QString& itemText : splitOutsideQuotes(text, u'^')) {
        const QStringList parts = splitOutsideQuotes(itemText, u'|');
        ConditionItem item;
        item.field = parts.value(0);
        item.op = parts.value(1);
        // Only the first two separators count, so "f|INSTR|a|b" keeps "a|b" as its value. Missing
        // parts become empty strings, which isSafeItem refuses.
        item.value = parts.mid(2).join(u'|');
        items << item;
    }
    return items;
}

QString joinItems(const QList<ConditionItem>& items) {
    QStringList texts;
    for (const ConditionItem& item : items) texts << item.text();
    return texts.join(u'^');
}

// At most one qualifier is accepted: "a.l_date" passes, "s.a.l_date" does not.
bool isConditionField(const QString& field) {
    // A column, optionally qualified, optionally in lower(), with the
    // comparison sign that some keys carry after it ("a.L_date>").
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*(?:[A-Za-z_][A-Za-z0-9_$#]*\\.)?[A-Za-z_][A-Za-z0-9_$#]*\\s*(?:<=|>=|<>|!=|<|>|=)?\\s*$"));
    // The sign stands outside the brackets, as in "lower(a.c_name)>=", and only a plain column may
    // stand inside.
    static const QRegularExpression lower(
        QStringLiteral("^\\s*lower\\(\\s*((?:[A-Za-z_][A-Za-z0-9_$#]*\\.)?[A-Za-z_][A-Za-z0-9_$#]*)\\s*\\)"
                       "\\s*(?:<=|>=|<>|!=|<|>|=)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(field).hasMatch() || lower.match(field).hasMatch();
}

// Compared trimmed and in upper case, so "in" passes as well.
bool isConditionOperator(const QString& op) {
    static const QStringList known = {
        QStringLiteral("IN"),       QStringLiteral("LIKE"),      QStringLiteral("FULLLIKE"),
        QStringLiteral("LEFTLIKE"), QStringLiteral("RIGHTLIKE"), QStringLiteral("INSTRC"),
        QStringLiteral("INSTR"),    QStringLiteral("INSTRS"),    QStringLiteral("="),
        QStringLiteral("<"),        QStringLiteral(">"),         QStringLiteral("<="),
        QStringLiteral(">="),       QStringLiteral("<>"),        QStringLiteral("!=")};
    return known.contains(opUpper(op));
}

// Exactly one literal; 'a','b' is a list and fails here.
bool isSqlLiteral(const QString& value) { return value.trimmed().startsWith(u'\'') && isWhole(value, false); }

bool isSqlNumber(const QString& value) { return !value.trimmed().startsWith(u'\'') && isWhole(value, false); }

bool isSqlValueList(const QString& value) { return isWhole(value, true); }

bool isSafeItem(const ConditionItem& item) {
    if (!isConditionField(item.field) || !isConditionOperator(item.op)) return false;
    const QString op = opUpper(item.op);
    // These two make literals of the value themselves.
    if (op == QLatin1String("INSTR") || op == QLatin1String("INSTRC")) return !item.value.isEmpty();
    // conditionToSql cuts the first and last character of a LIKE value, so it must be a literal:
    // the number 12345 would turn into 234.
    if (op == QLatin1String("LIKE")) return isSqlLiteral(item.value);
    if (op == QLatin1String("IN") || op == QLatin1String("INSTRS")) return isSqlValueList(item.value);
    // The remaining operators compare with one value, so a list is refused.
    return isSqlLiteral(item.value) || isSqlNumber(item.value);
}

QString safeConditionText(const QString& text) {
    QList<ConditionItem> kept;
    for (const ConditionItem& item : conditionItems(text))
        if (isSafeItem(item)) kept << item;
    return joinItems(kept);
}

// Every clause begins with " and ", so the result is meant to follow an existing condition:
// "L_ID|=|5" gives " and L_ID = 5 " with one more space at each end.
QString conditionToSql(const QString& text) {
    QString sql;
    for (const ConditionItem& item : conditionItems(text)) {
        if (!isSafeItem(item)) continue;
        const QString& field = item.field;
        const QString& value = item.value;
        const QString op = opUpper(item.op);
        if (op == QLatin1String("IN")) {
            if (commaCount(value) + 1 > kMaxInItems)
                sql = QString::fromLatin1(kTooLarge);
            else
                sql += QStringLiteral(" and ") + field + u' ' + item.op + QStringLiteral(" (") + value +
                       QStringLiteral(") ");
        } else if (op == QLatin1String("LIKE")) {
            // "*" separates alternatives: 'ab*cd' searches for ab or cd anywhere in the column.
            // Doubled quotes stay doubled in the pieces, so putting each piece back between quotes
            // gives a valid literal again.
            const QStringList parts = value.trimmed().mid(1, value.trimmed().size() - 2).split(u'*');
            sql += QStringLiteral(" and ( ");
            for (qsizetype i = 0; i < parts.size(); ++i)
                sql += (i ? QStringLiteral(" or ") : QString()) + field + QStringLiteral(" like '%'||") +
                       kQuote + parts.at(i) + kQuote + QStringLiteral("||'%' ");
            sql += QStringLiteral(" ) ");
        } else if (op == QLatin1String("FULLLIKE")) {
            // Commas around both sides make this a match of whole list entries: 12 is found in a
            // column holding "1,12,3" but not in "112".
            sql += QStringLiteral(" and ','||") + field + QStringLiteral("||',' like '%,'||") + value +
                   QStringLiteral("||',%' ");
        } else if (op == QLatin1String("LEFTLIKE")) {
            // The wildcard is on the left, so the column must end with the value; RIGHTLIKE below
            // asks that it begin with it.
            sql += QStringLiteral(" and ") + field + QStringLiteral(" like '%'||") + value + u' ';
        } else if (op == QLatin1String("RIGHTLIKE")) {
            sql +=
                QStringLiteral(" and ") + field + QStringLiteral(" like ") + value + QStringLiteral("||'%' ");
        } else if (op == QLatin1String("INSTRC") || op == QLatin1String("INSTRS")) {
            // INSTRC takes bare text such as 1,2 and makes the literals itself; INSTRS takes
            // finished literals or numbers and lets SQL add the commas around them.
            const bool literalised = op == QLatin1String("INSTRC");
            const QStringList xs = literalised ? value.split(u',') : listItems(value);
            sql += QStringLiteral(" and ( ");
            for (qsizetype i = 0; i < xs.size(); ++i) {
                const QString needle = literalised
                                           ? sqlLiteral(u',' + xs.at(i) + u',')
                                           : QStringLiteral("','||") + xs.at(i) + QStringLiteral("||','");
                // For the INSTRS value 7 on field f this writes instr(','||f||',',','||7||',') >
                // 0. Further values are joined with "or", so one hit is enough.
                sql += (i ? QStringLiteral(" or instr(','||") : QStringLiteral(" instr(','||")) + field +
                       QStringLiteral("||','") + u',' + needle + QStringLiteral(") > 0 ");
            }
            sql += QStringLiteral(" ) ");
        } else if (op == QLatin1String("INSTR")) {
            sql += QStringLiteral(" and ( ");
            // Searches for each character by itself: the value AB accepts a column that contains A
            // or B.
            for (qsizetype i = 0; i < value.size(); ++i)
                sql += (i ? QStringLiteral(" or instr(") : QStringLiteral(" instr(")) + field + u',' +
                       sqlLiteral(value.at(i)) + QStringLiteral(") > 0 ");
            sql += QStringLiteral(" ) ");
        } else {
            sql += QStringLiteral(" and ") + field + u' ' + item.op + u' ' + value + u' ';
        }
    }
    // When no item was kept the result is truly empty, without the padding spaces, so callers can
    // test it with isEmpty.
    if (sql.isEmpty()) return QString();
    return u' ' + sql + u' ';
}

}  // namespace otc::query

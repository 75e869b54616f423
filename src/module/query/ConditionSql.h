#pragma once
// Condition texts of the query dialogs and their SQL. A condition text is made
// of items joined by "^", each "field|operator|value" with the value already in
// SQL form (a quoted literal, a number, or a comma list of them). The list pages
// keep the text their query dialog returned and append its translation to their
// statement each time they read.
//
// Only what the dialogs themselves write gets through to SQL: an item whose
// field is no plain column (optionally wrapped in lower() and followed by a
// comparison sign), whose operator is none of the known ones, or whose value is
// not well formed for its operator is dropped. That keeps a text that came back
// from the database (a saved condition set) from carrying SQL of its own.

#include <QList>
#include <QString>
#include <QStringList>

namespace otc::query {

// The marker the builder returns when one IN condition has more than kMaxInItems items.
inline constexpr const char* kTooLarge = "TooLarge";
inline constexpr int kMaxInItems = 1000;

struct ConditionItem {
    QString field;
    QString op;
    QString value;
    QString text() const { return field + u'|' + op + u'|' + value; }
};

// Each "," piece of the text as a literal, joined by ","; the pieces end at
// the first empty one.
QString quoteList(const QString& text);
// A quoted literal loses its quotes (doubled quotes become single); any other text is returned as it is.
QString unquoteLiteral(const QString& value);

// Splits at a separator that stands outside single-quoted literals, so a typed
// "^" or "|" inside a value stays in it.
QStringList splitOutsideQuotes(const QString& text, QChar separator);
// The items of a condition text (field, operator, then the rest as the value).
QList<ConditionItem> conditionItems(const QString& text);
QString joinItems(const QList<ConditionItem>& items);

// The checks the translation applies to every item.
bool isConditionField(const QString& field);
bool isConditionOperator(const QString& op);
bool isSqlLiteral(const QString& value);
bool isSqlNumber(const QString& value);
// A literal, a number, or a comma list of them.
bool isSqlValueList(const QString& value);
// Whether the item may be written into a statement as it stands.
bool isSafeItem(const ConditionItem& item);
// The items of the text that pass isSafeItem, joined again.
QString safeConditionText(const QString& text);

// The SQL fragment of a condition text: empty for an empty text, otherwise one
// " and ..." per item, framed by one blank on each side.
QString conditionToSql(const QString& text);

}  // namespace otc::query

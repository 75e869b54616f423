#pragma once
// Turns the condition controls of a query dialog into a condition text and
// back. Each control carries its condition key in its "conditionKey" property:
//     field|operator|quote|part
// (operator, quote and part optional; see ConditionKey). Controls are read in
// child order; panels are read through in their place.

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace otc::query {

// A column of the table a dialog queries, and whether its values are written as literals.
struct QueryColumn {
    QString name;
    bool quoted = false;
};
using QueryColumns = QList<QueryColumn>;

struct ConditionKey {
    QString field;
    QString op;     // as written in the key ("" for the kind's default)
    QString quote;  // "1", "0", "QUOTEDSTR" or ""
    QString part;   // the item part that is the value; "0" also means lower case

    static ConditionKey parse(const QString& key);
    bool takesPart() const { return !field.trimmed().isEmpty(); }
    bool lowerCase() const { return part == QLatin1String("0"); }
    bool hasPart() const { return !part.isEmpty(); }
    int partIndex() const { return part.toInt(); }
    // The operator used: the key's, or "IN" for the list kinds and "=" for the others.
    QString effectiveOp(const QString& kind) const;
    // Whether values are written as literals (the column list decides when the key does not).
    bool quoted(const QueryColumns& columns) const;
};

class ConditionBuilder {
  public:
    explicit ConditionBuilder(QueryColumns columns = {}) : columns_(std::move(columns)) {}

    // Runs before a control is restored (a list that fills itself on first
    // use is filled, so its items can be ticked).
    void setBeforeRestore(std::function<void(QWidget*)> step) { beforeRestore_ = std::move(step); }

    // The condition text of the controls under area; kTooLarge when one IN
    // condition has more than kMaxInItems items.
    QString build(const QWidget* area) const;
    // Sets the controls under area from a condition text; a control whose
    // item is missing or not well formed is cleared. An empty text clears all.
    void restore(QWidget* area, const QString& text) const;

  private:
    enum class Walk { Go, Stop };
    Walk buildInto(const QWidget* area, QString& result) const;
    void restoreInto(QWidget* area, const QString& text) const;
    bool readValue(const QWidget* control, const QString& kind, const ConditionKey& key,
                   QString& value) const;
    void setValue(QWidget* control, const QString& kind, const ConditionKey& key, const QString& value) const;
    void clear(QWidget* control) const;

    QueryColumns columns_;
    std::function<void(QWidget*)> beforeRestore_;
};

// Whether the kind's controls are read through (panels and frames).
bool isContainerKind(const QWidget* widget);

}  // namespace otc::query

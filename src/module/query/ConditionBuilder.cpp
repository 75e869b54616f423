/*
 * Walks the child widgets of a query area and turns each control that has a condition key into one
 * "field|operator|value" item, or sets the controls again from such a text. Both directions
 * recurse through containers, parse the key and resolve operator and quoting the same way, so what
 * build writes can be found again by restore. Reading branches on the kind name, while setting and
 * clearing branch on the widget class. A change to how one kind is read therefore needs the
 * matching change in setValue and clear.
 */
#include "module/query/ConditionBuilder.h"

#include <QWidget>

#include "host/controls/ControlKind.h"
#include "host/controls/TKWCHECKBOX.h"
#include "host/controls/TKWCOMBOBOX.h"
#include "host/controls/TKWDATETIMEPICKER.h"
#include "host/controls/TKWEDIT.h"
#include "host/controls/Tkwcheckcombo.h"
#include "module/data/SqlGateway.h"
#include "module/query/ConditionSql.h"

namespace otc::query {

using otc::data::sqlLiteral;

namespace {

using namespace otc::controls;

// Kinds whose condition is a list ("IN" unless the key names another operator).
bool isListKind(const QString& kind) {
    // TINVESTTYPECOMBOX and TSTOCKCODECOMBOX are selectors below but are not in this list, so
    // without an operator in the key they get "=" and not "IN".
    static const QStringList kinds = {
        QStringLiteral("TKWCHECKCOMBO"),      QStringLiteral("TCOMBICOMBOX"),
        QStringLiteral("TFUNDCOMBOX"),        QStringLiteral("TTRADERIVALCOMBOX"),
        QStringLiteral("TASSETCOMBOX"),       QStringLiteral("TSEATCOMBOX"),
        QStringLiteral("TSTOCKHOLDERCOMBOX"), QStringLiteral("TISSUERCOMBOX"),
        QStringLiteral("TDICTIONARYCOMBOX")};
    return kinds.contains(kind);
}

// The selectors of numbers and the boxes of codes: their text is the ticked values.
bool isSelectorKind(const QString& kind) {
    // TKWCHECKCOMBO is left out because readValue and setValue treat it apart: it alone can
    // deliver a chosen part of its ticked items.
    static const QStringList kinds = {
        QStringLiteral("TFUNDCOMBOX"),        QStringLiteral("TCOMBICOMBOX"),
        QStringLiteral("TASSETCOMBOX"),       QStringLiteral("TSEATCOMBOX"),
        QStringLiteral("TSTOCKHOLDERCOMBOX"), QStringLiteral("TISSUERCOMBOX"),
        QStringLiteral("TTRADERIVALCOMBOX"),  QStringLiteral("TINVESTTYPECOMBOX"),
        QStringLiteral("TSTOCKCODECOMBOX"),   QStringLiteral("TDICTIONARYCOMBOX")};
    return kinds.contains(kind);
}

// Direct children only, in child order. Deeper widgets are reached by the recursion in buildInto
// and restoreInto, which keeps the items of a panel at the panel's place.
QList<QWidget*> childWidgets(const QWidget* area) {
    QList<QWidget*> out;
    for (QObject* child : area->children())
        if (auto* w = qobject_cast<QWidget*>(child)) out << w;
    return out;
}

// The value of a restored item as the control takes it: literals lose their quotes.
QString unquotedValue(const QString& value) {
    // Splitting outside the quotes first keeps a comma inside a literal: 'a,b','c' has two pieces
    // and becomes a,b,c, while 'it''s' becomes it's.
    QStringList out;
    for (const QString& piece : splitOutsideQuotes(value.trimmed(), u','))
        out << unquoteLiteral(piece.trimmed());
    return out.join(u',');
}

// Ignores case and outer spaces, so an item for "l_fund_id" still finds a control whose key says
// "L_FUND_ID ".
bool sameText(const QString& a, const QString& b) { return a.trimmed().toUpper() == b.trimmed().toUpper(); }

}  // namespace

// value() yields an empty string for an absent part, so "L_DATE|>=" leaves quote and part empty,
// and pieces after the fourth are ignored.
ConditionKey ConditionKey::parse(const QString& key) {
    const QStringList parts = key.split(u'|');
    return {parts.value(0), parts.value(1), parts.value(2), parts.value(3)};
}

QString ConditionKey::effectiveOp(const QString& kind) const {
    if (!op.isEmpty()) return op;
    return isListKind(kind) ? QStringLiteral("IN") : QStringLiteral("=");
}

// The key decides first: "1" and "QUOTEDSTR" (any case) quote, while "0" and any other non-empty
// text do not. Only an empty quote part asks the column list, and a column not listed there is
// written bare.
bool ConditionKey::quoted(const QueryColumns& columns) const {
    if (quote == QLatin1String("1")) return true;
    if (quote == QLatin1String("0")) return false;
    if (quote.compare(QLatin1String("QUOTEDSTR"), Qt::CaseInsensitive) == 0) return true;
    if (!quote.isEmpty()) return false;
    // The column part of the field ("a.l_fund_id" -> "L_FUND_ID").
    QString column = field.trimmed().toUpper();
    // Without a dot lastIndexOf gives -1, so mid(0) keeps the whole name.
    column = column.mid(column.lastIndexOf(u'.') + 1);
    for (const QueryColumn& c : columns)
        if (c.name.trimmed().toUpper() == column) return c.quoted;
    return false;
}

// Both walks ask this before they look at a key, so a widget accepted here only hands on its
// children and its own key is not used.
bool isContainerKind(const QWidget* widget) {
    if (controlKind(widget) == QLatin1String("TPANEL")) return true;
    const QString parent = parentControlKind(widget);
    return parent == QLatin1String("TFRAME") || parent == QLatin1String("TFMBASE");
}

// ---- building -------------------------------------------------------------------------------

QString ConditionBuilder::build(const QWidget* area) const {
    QString result;
    if (area) buildInto(area, result);
    // Each item is appended with a closing "^", so the last one is cut: "L_ID|=|5^" becomes
    // "L_ID|=|5". The kTooLarge marker must stay exactly as it is for callers to recognise it.
    if (result != QLatin1String(kTooLarge) && result.endsWith(u'^')) result.chop(1);
    return result;
}

// One result string is shared by the whole recursion, so nested items are appended directly
// between those of the neighbouring controls.
ConditionBuilder::Walk ConditionBuilder::buildInto(const QWidget* area, QString& result) const {
    for (const QWidget* control : childWidgets(area)) {
        if (isContainerKind(control)) {
            buildInto(control, result);  // a panel that stopped returns here; go on with the next control
            continue;
        }
        const QString kind = controlKind(control);
        const ConditionKey key = ConditionKey::parse(conditionKeyOf(control));
        // A blank field is how a control stays out of the condition.
        if (kind.isEmpty() || !key.takesPart()) continue;
        const QString op = key.effectiveOp(kind);
        QString value;
        if (!readValue(control, kind, key, value)) continue;
        // Items are counted as commas plus one, so "1,2,3" counts as 3. Above the limit the marker
        // replaces all that was gathered so far, including items from outer levels.
        if (op.toUpper() == QLatin1String("IN") && value.count(u',') + 1 > kMaxInItems) {
            result = QString::fromLatin1(kTooLarge);
            return Walk::Stop;
        }
        // An empty control means no restriction, so no item is written; a bare pair of quotes
        // counts as empty too.
        if (value.isEmpty() || value == QLatin1String("''")) continue;
        // With part "0" both sides are lowered to compare without case: an edit with key
        // "c_name|LIKE|1|0" and text ABC gives "lower(c_name)|LIKE|'abc'". restoreInto looks for
        // this lower() form as well.
        if (key.lowerCase())
            result += QStringLiteral("lower(") + key.field + QStringLiteral(")|") + op + u'|' +
                      value.toLower() + u'^';
        else
            result += key.field + u'|' + op + u'|' + value + u'^';
    }
    return Walk::Go;
}

// Returns false when the control has no value to offer (unknown kind, class not matching the kind,
// picker without a value). An empty value with true is dropped later by buildInto.
bool ConditionBuilder::readValue(const QWidget* control, const QString& kind, const ConditionKey& key,
                                 QString& value) const {
    const bool quoted = key.quoted(columns_);
    if (kind == QLatin1String("TKWEDIT")) {
        const auto* edit = qobject_cast<const TKWEDIT*>(control);
        if (!edit) return false;
        // Numeric edits are read with plainText and set with setPlainText in setValue; the two
        // must stay paired.
        const QString text = edit->isNumeric() ? edit->plainText() : edit->text();
        value = quoted ? sqlLiteral(text) : text;
        // Tests the raw text, because quoting an empty text would give a literal that is no longer
        // empty.
        if (text.isEmpty()) value.clear();
        return true;
    }
    if (kind == QLatin1String("TKWCOMBOBOX")) {
        const auto* box = qobject_cast<const TKWCOMBOBOX*>(control);
        if (!box) return false;
        // A key without a part takes part 0 of the selected item, and setValue selects by the same
        // index.
        const QString text = box->selectedPart(key.hasPart() ? key.partIndex() : 0);
        value = text.isEmpty() ? QString() : (quoted ? sqlLiteral(text) : text);
        return true;
    }
    if (kind == QLatin1String("TKWDATETIMEPICKER")) {
        const auto* picker = qobject_cast<const TKWDATETIMEPICKER*>(control);
        if (!picker || !picker->hasValue()) return false;
        const QString number = QString::number(picker->valueInt());
        value = quoted ? sqlLiteral(number) : number;
        return true;
    }
    if (kind == QLatin1String("TKWCHECKBOX")) {
        const auto* box = qobject_cast<const TKWCHECKBOX*>(control);
        if (!box) return false;
        // An unticked box writes 0, so a checkbox with a key yields an item in both states.
        const QString bit = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        value = quoted ? sqlLiteral(bit) : bit;
        return true;
    }
    if (kind == QLatin1String("TKWCHECKCOMBO") || isSelectorKind(kind)) {
        const auto* list = qobject_cast<const Tkwcheckcombo*>(control);
        if (!list) return false;
        // Only TKWCHECKCOMBO honours the part index here. For selectors the part does not change
        // which values are read.
        const QString values = kind == QLatin1String("TKWCHECKCOMBO") && key.hasPart()
                                   ? list->tickedParts(key.partIndex()).join(u',')
                                   : list->text();
        value = quoted ? quoteList(values) : values;
        return true;
    }
    return false;
}

// ---- restoring ------------------------------------------------------------------------------

void ConditionBuilder::restore(QWidget* area, const QString& text) const {
    if (area) restoreInto(area, text);
}

// Every level gets the full text, since items carry no trace of the panel they came from. Items
// are not used up either: two controls with the same field and operator both take the first match.
void ConditionBuilder::restoreInto(QWidget* area, const QString& text) const {
    const QList<ConditionItem> items = conditionItems(text);
    for (QWidget* control : childWidgets(area)) {
        if (isContainerKind(control)) {
            restoreInto(control, text);
            continue;
        }
        const QString kind = controlKind(control);
        const ConditionKey key = ConditionKey::parse(conditionKeyOf(control));
        if (kind.isEmpty() || !key.takesPart()) continue;
        // Runs before the lookup, so it also happens for controls that end up cleared.
        if (beforeRestore_) beforeRestore_(control);
        // The control's own item: its field (or lower(field)) with its own operator,
        // and a value as the builder writes one. Anything else leaves it cleared.
        const QString op = key.effectiveOp(kind);
        const QString lowerField = QStringLiteral("lower(") + key.field.trimmed() + u')';
        const ConditionItem* found = nullptr;
        for (const ConditionItem& item : items) {
            // The operator must match too: a from and a to control may share one field and differ
            // only in ">=" and "<=".
            if (!sameText(item.op, op)) continue;
            if (sameText(item.field, key.field) || sameText(item.field, lowerField)) {
                found = &item;
                break;
            }
        }
        if (!found || !isSqlValueList(found->value)) {
            clear(control);
            continue;
        }
        // Quotes are removed only where the builder would have added them.
        setValue(control, kind, key,
                 key.quoted(columns_) ? unquotedValue(found->value) : found->value.trimmed());
    }
}

// The kind is needed only to tell TKWCHECKCOMBO from the selectors, which share the Tkwcheckcombo
// branch.
void ConditionBuilder::setValue(QWidget* control, const QString& kind, const ConditionKey& key,
                                const QString& value) const {
    if (auto* edit = qobject_cast<TKWEDIT*>(control)) {
        if (edit->isNumeric())
            edit->setPlainText(value);
        else
            edit->setText(value);
    } else if (auto* box = qobject_cast<TKWCOMBOBOX*>(control)) {
        box->selectByPart(key.hasPart() ? key.partIndex() : 0, value);
    } else if (auto* picker = qobject_cast<TKWDATETIMEPICKER*>(control)) {
        // toInt gives 0 for a value that is not a whole number. The picker is also checked, since
        // an item in the text means the date took part.
        picker->setValueInt(value.toInt());
        picker->setChecked(true);
    } else if (auto* tick = qobject_cast<TKWCHECKBOX*>(control)) {
        tick->setChecked(value == QLatin1String("1"));
    } else if (auto* list = qobject_cast<Tkwcheckcombo*>(control)) {
        // Same choice as in readValue: values that were read by part must be ticked by that part.
        if (kind == QLatin1String("TKWCHECKCOMBO") && key.hasPart())
            list->setTickedByPart(key.partIndex(), value.split(u',', Qt::SkipEmptyParts));
        else
            list->setText(value);  // selectors read their items first
    }
}

void ConditionBuilder::clear(QWidget* control) const {
    if (auto* edit = qobject_cast<TKWEDIT*>(control)) {
        edit->clear();
    } else if (auto* box = qobject_cast<TKWCOMBOBOX*>(control)) {
        box->clearSelection();
    } else if (auto* picker = qobject_cast<TKWDATETIMEPICKER*>(control)) {
        // A picker that shows no checkbox keeps its state and date.
        if (picker->showCheckbox()) picker->setChecked(false);
    } else if (auto* tick = qobject_cast<TKWCHECKBOX*>(control)) {
        tick->setChecked(false);
    } else if (auto* list = qobject_cast<Tkwcheckcombo*>(control)) {
        list->setText(QString());
    }
}

}  // namespace otc::query

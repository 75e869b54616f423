/*
 * Builds the hooks that turn a field's value into the text a list shows. Each function runs once,
 * when a list is set up, and returns a lambda holding copies of its arguments, so the hook can
 * outlive the call. The hooks look only at the value, not at the query or the row.
 */
#include "module/frame/DisplayTexts.h"

#include "host/core/HostFunctions.h"

namespace otc::frame {

using Hook = otc::db::TKWQuery::DisplayHook;

Hook dictionaryText(int dictionaryNo, bool asInteger) {
    return [dictionaryNo, asInteger](const otc::db::TKWQuery&, int, const QVariant& value) {
        QString code = value.toString().trimmed();
        if (code.isEmpty()) return QString();
        bool ok = false;
        if (asInteger) {
            const qint64 number = code.toLongLong(&ok);
            // Text that is no whole number, such as "A1", keeps its form and is looked up as it
            // stands.
            if (ok) code = QString::number(number);
        }
        const DictionaryItem item = DictionaryA(dictionaryNo, code);
        return item.found ? item.name : code;
    };
}

Hook dateText() {
    return [](const otc::db::TKWQuery&, int, const QVariant& value) {
        bool ok = false;
        const int date = value.toString().trimmed().toInt(&ok);
        // Only text that does not parse gives an empty string; a 0 does parse and goes on to
        // GetFormatedDate.
        return ok ? GetFormatedDate(date) : QString();
    };
}

Hook amountText(const QString& mask, const QString& fallback) {
    return [mask, fallback](const otc::db::TKWQuery&, int, const QVariant& value) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? FormatFloatEx(mask, number) : fallback;
    };
}

Hook percentText() {
    return [](const otc::db::TKWQuery&, int, const QVariant& value) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        // The brackets make the percent sign follow both branches: 0.0525 becomes 5.25%, and text
        // that is no number becomes 0.00%.
        return (ok ? FormatFloatEx(QStringLiteral("0.00"), number * 100) : QStringLiteral("0.00")) + u'%';
    };
}

Hook fixedText(const QString& text) {
    return [text](const otc::db::TKWQuery&, int, const QVariant&) { return text; };
}

}  // namespace otc::frame

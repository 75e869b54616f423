#include "module/formula/TrialCalc.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <utility>

#include "module/formula/ScriptEval.h"

namespace otc::formula {

QList<TrialItem> scanTrialItems(const QString& formula) {
    // Alternatives as the items are written; a Sumday term opened with one kind of
    // bracket and closed with the other ends at its own closing bracket rather
    // than at a later ")" of the formula.
    static const QRegularExpression items(QStringLiteral("\\{.*?\\}|Sumday[\\(\\[].*?[\\)\\]]"));
    QList<TrialItem> result;
    QSet<QString> seen;
    for (auto it = items.globalMatch(formula); it.hasNext();) {
        const QString match = it.next().captured(0);
        TrialItem item;
        item.text = match;
        item.sumday = match.contains(QStringLiteral("Sumday"));
        item.key = item.sumday ? match : match.mid(1, match.size() - 2);
        if (seen.contains(item.key)) continue;
        seen.insert(item.key);
        result.append(item);
    }
    return result;
}

QString substituteTrialValues(const QString& formula, const QList<TrialItem>& items,
                              const QStringList& values) {
    QString text = formula;
    for (bool sumdayPass : {true, false}) {
        for (qsizetype i = 0; i < items.size() && i < values.size(); ++i)
            if (items[i].sumday == sumdayPass) text.replace(items[i].text, values[i]);
    }
    return text;
}

namespace {

bool isLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNumberChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

// Index of the ")" that closes the "(" at open, or -1.
int matchingClose(const QString& text, int open) {
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        if (text[i] == u'(')
            ++depth;
        else if (text[i] == u')' && --depth == 0)
            return i;
    }
    return -1;
}

}  // namespace

ReduceResult reduceFormula(const QString& input) {
    ReduceResult result;
    QString text = input;
    text.remove(QLatin1Char(' '));

    const EvalResult whole = evaluateExpression(text);
    // A comparison left at the top stays as text with its operands reduced: the
    // script engine only decides which branch of a condition is taken. A truth
    // value without such a text (an OR or AND list outside an if) is reduced
    // like incomplete text below, which leaves the list as written.
    const bool bareTruth = whole.ok() && whole.value.isBoolean && whole.value.shown.isEmpty();
    if (whole.ok() && !bareTruth) {
        result.text = whole.value.shownText();
        return result;
    }
    if (!whole.ok() && whole.status != EvalStatus::NotAnExpression) {
        result.ok = false;
        result.error = whole.error;
        return result;
    }

    // Not a complete expression: reduce the complete groups and calls inside it,
    // innermost first (right to left over the openings), and keep the rest as
    // written. Only numeric results are written back, and only where the number
    // cannot run into a neighbouring number, name or group.
    for (int open = int(text.lastIndexOf(QLatin1Char('('))); open >= 0;
         open = open > 0 ? int(text.lastIndexOf(QLatin1Char('('), open - 1)) : -1) {
        const int close = matchingClose(text, open);
        if (close < 0) continue;
        int start = open;
        while (start > 0 && isLetter(text[start - 1])) --start;
        // A min or max without nested groups whose arguments are still not two
        // numbers can never be computed: that stops the calculation.
        const QStringView name = QStringView(text).mid(start, open - start);
        if ((name == u"max" || name == u"min") &&
            !QStringView(text).mid(open + 1, close - open - 1).contains(QLatin1Char('(')) &&
            evaluateExpression(QStringView(text).mid(start, close + 1 - start)).status ==
                EvalStatus::NotAnExpression) {
            result.ok = false;
            result.error = evalErrorMessage(EvalStatus::BadMinMax);
            return result;
        }
        if (start > 0 &&
            (isNumberChar(text[start - 1]) || text[start - 1] == u')' || isLetter(text[start - 1])))
            continue;
        if (close + 1 < text.size()) {
            const QChar next = text[close + 1];
            if (isNumberChar(next) || next == u'(' || isLetter(next)) continue;
        }
        const EvalResult part = evaluateExpression(QStringView(text).mid(start, close + 1 - start));
        if (part.status == EvalStatus::NotAnExpression) continue;
        if (!part.ok()) {
            result.ok = false;
            result.error = part.error;
            return result;
        }
        if (part.value.isBoolean) continue;  // a condition stays for its enclosing if
        text = text.left(start) + part.value.shownText() + text.mid(close + 1);
        open = start;
    }
    result.text = text;
    return result;
}

}  // namespace otc::formula

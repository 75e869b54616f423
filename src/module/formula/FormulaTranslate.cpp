/*
 * Turns a formula in its Excel form into an SQL expression. Names in braces become "@number@"
 * markers first, which also keeps a "max" or a comma inside a name away from the later steps. Then
 * function names are swapped and the "if(" forms become case expressions, with scanArguments
 * finding the top-level commas and the closing parenthesis. Last, markers of custom parameters
 * give way to their stored forms, while those of base parameters stay in the result. A condition
 * that cannot be split stops the translation with an error text.
 */
#include "module/formula/FormulaTranslate.h"

#include <QRegularExpression>
#include <deque>
#include <vector>

namespace otc::formula {

// ---- parameter table -----------------------------------------------------------

void ParameterTable::addName(const QString& name, qint64 number) {
    // Names match regardless of case. A name added again keeps its first number, so the order of
    // the add calls matters.
    const QString key = name.toCaseFolded();
    if (!numbers_.contains(key)) numbers_.insert(key, number);
}

void ParameterTable::addBase(const QString& name, qint64 number) { addName(name, number); }

void ParameterTable::addCustom(const QString& name, qint64 number, const QString& oracleForm) {
    addName(name, number);
    // Stored even when addName kept an earlier number for the name. Presence in this table is what
    // tells a custom parameter from a base one, even if its form is empty.
    forms_.insert(number, oracleForm);
}

std::optional<qint64> ParameterTable::numberOf(const QString& name) const {
    const auto it = numbers_.constFind(name.toCaseFolded());
    if (it == numbers_.constEnd()) return std::nullopt;
    return it.value();
}

std::optional<QString> ParameterTable::customForm(qint64 number) const {
    const auto it = forms_.constFind(number);
    if (it == forms_.constEnd()) return std::nullopt;
    return it.value();
}

ParamLookup ParameterTable::lookup() const {
    // Captures a copy of the table, so the returned function stays usable after the table has
    // changed or gone.
    return [table = *this](const QString& name) { return table.numberOf(name); };
}

CustomFormLookup ParameterTable::customForms() const {
    return [table = *this](qint64 number) { return table.customForm(number); };
}

// ---- argument scan ---------------------------------------------------------------

ArgumentScan scanArguments(QStringView text) {
    // For "a>0,greatest(1,2),3)", the text behind an opening "if(", the scan records the commas at
    // 3 and 17, skips the one at 14 because a bracket is open, and leaves the ")" at 19 pending as
    // the close of the caller's own parenthesis.
    struct Entry {
        ArgumentScan::Mark mark;
        bool removed = false;
    };
    std::vector<Entry> marks;
    std::deque<std::size_t> openMarks;  // pending open marks, earliest first
    std::size_t live = 0;
    ArgumentScan scan;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[') {
            openMarks.push_back(marks.size());
            marks.push_back({{true, i, c}, false});
            ++live;
        } else if (c == u')' || c == u']') {
            if (!openMarks.empty()) {
                // A closing bracket cancels the earliest open one of either kind, so an interval
                // such as "[1,2)" pairs up. In "(a(b)" it is the second "(", at 2, that stays
                // pending.
                marks[openMarks.front()].removed = true;
                openMarks.pop_front();
                --live;
            } else {
                // An unmatched close keeps live above zero for the rest of the scan, so commas
                // behind the caller's parenthesis are not recorded.
                marks.push_back({{false, i, c}, false});
                ++live;
            }
        } else if (c == u',' && live == 0) {
            scan.commas.append(i);
        }
    }
    for (const Entry& e : marks)
        if (!e.removed) scan.pending.append(e.mark);
    return scan;
}

namespace {

// Splits at the given comma positions.
QStringList splitAt(QStringView text, const QList<int>& commas) {
    // The positions must ascend. Empty parts are kept: "a,,b" splits into "a", "" and "b".
    QStringList parts;
    int from = 0;
    for (int c : commas) {
        parts.append(text.mid(from, c - from).toString());
        from = c + 1;
    }
    parts.append(text.mid(from).toString());
    return parts;
}

QString splitError(const QString& expression) {
    return QStringLiteral("公式转换失败,条件【") + expression +
           QStringLiteral("】无法拆分为条件、成立值和不成立值,请仔细检查!");
}

bool isCloseParen(const ArgumentScan& scan, int index) {
    return scan.pending.size() > index && !scan.pending[index].open && scan.pending[index].ch == u')';
}

// Translates the leftmost plain "if(" of text.
bool translatePlainIf(QString& text, QString& error) {
    const int start = text.indexOf(QStringLiteral("if("));
    const int bodyStart = start + 3;
    const QStringView body = QStringView(text).mid(bodyStart);
    const ArgumentScan scan = scanArguments(body);
    if (!isCloseParen(scan, 0)) {
        error = splitError(text.mid(start));
        return false;
    }
    const int close = scan.pending[0].pos;
    const QStringView args = body.left(close);
    QStringList parts;
    if (!scan.commas.isEmpty()) {
        parts = splitAt(args, scan.commas);
    } else {
        parts = args.toString().split(QLatin1Char(','));
    }
    // The 3 is the length of "if(", and the 1 takes in the closing parenthesis.
    const QString expression = text.mid(start, 3 + close + 1);
    // Fewer parts leave the case without a branch; more would silently drop
    // arguments from what is stored.
    if (parts.size() != 3) {
        error = splitError(expression);
        return false;
    }
    const QString replacement = QStringLiteral("(case when ") + parts[0] + QStringLiteral(" then ") +
                                parts[1] + QStringLiteral(" else ") + parts[2] + QStringLiteral(" end )");
    // body and args are views of the old text, so nothing may read them after this assignment;
    // parts holds copies.
    text = text.left(start) + replacement + text.mid(bodyStart + close + 1);
    return true;
}

// Translates the leftmost "if(OR(" or "if(AND(" of text.
bool translateListIf(QString& text, const QString& opener, const QString& joiner, QString& error) {
    const int start = text.indexOf(opener);
    const int bodyStart = start + opener.size();
    const QStringView body = QStringView(text).mid(bodyStart);
    const ArgumentScan scan = scanArguments(body);
    if (!isCloseParen(scan, 0) || !isCloseParen(scan, 1)) {
        error = splitError(text.mid(start));
        return false;
    }
    // For "if(OR(a>1,b>2),x,y)" the body is "a>1,b>2),x,y)": the list closes at 7, the if at 12,
    // and rest becomes "x,y". The result is "(case when a>1 or b>2 then x else y end)".
    const int listClose = scan.pending[0].pos;
    const int ifClose = scan.pending[1].pos;
    const QString expression = text.mid(start, opener.size() + ifClose + 1);
    // The list must be followed by the comma before the then-value.
    if (listClose + 1 >= ifClose || body[listClose + 1] != u',') {
        error = splitError(expression);
        return false;
    }
    const QStringList conditions = splitAt(body.left(listClose), scan.commas);
    const QStringView rest = body.mid(listClose + 2, ifClose - listClose - 2);
    // The first scan records no commas after the list's close, so the branches need a scan of
    // their own.
    const ArgumentScan restScan = scanArguments(rest);
    const QStringList branches = splitAt(rest, restScan.commas);
    if (branches.size() != 2 || !restScan.pending.isEmpty()) {
        error = splitError(expression);
        return false;
    }
    const QString replacement = QStringLiteral("(case when ") + conditions.join(joiner) +
                                QStringLiteral(" then ") + branches[0] + QStringLiteral(" else ") +
                                branches[1] + QStringLiteral(" end)");
    text = text.left(start) + replacement + text.mid(bodyStart + ifClose + 1);
    return true;
}

}  // namespace

TranslateResult translateFormula(const QString& input, const ParamLookup& lookup,
                                 const CustomFormLookup& customForms) {
    TranslateResult result;
    const QString source = input.trimmed();
    QString text = source;

    // 1. References, each matched text replaced wherever it occurs.
    static const QRegularExpression reference(QStringLiteral("\\{[^\\{]+\\}"));
    for (auto it = reference.globalMatch(source); it.hasNext();) {
        // Matches come from the untouched source, so replacing in text does not disturb the
        // iteration. A name without a number becomes "@@", which the marker expression of step 3
        // does not match; ok is not changed by it.
        const QString ref = it.next().captured(0);
        std::optional<qint64> number;
        if (lookup) number = lookup(ref.mid(1, ref.size() - 2));
        text.replace(ref, number ? QStringLiteral("@%1@").arg(*number) : QStringLiteral("@@"));
    }

    // 2. Functions, then the condition forms one at a time, OR before AND before plain.
    text.replace(QStringLiteral("max"), QStringLiteral("greatest"));
    text.replace(QStringLiteral("min"), QStringLiteral("least"));
    static const QString orOpener = QStringLiteral("if(OR(");
    static const QString andOpener = QStringLiteral("if(AND(");
    static const QString ifOpener = QStringLiteral("if(");
    // Every pass removes one "if(" of the text; a pass can only make a new one
    // out of letters standing right before it ("ifif("), so the number of
    // passes stays below the text's length.
    for (qsizetype passes = 0;; ++passes) {
        bool ok = true;
        if (passes > source.size()) {
            result.ok = false;
            result.error = splitError(text);
            return result;
        }
        // The plain form must come last, because "if(" also starts the other two openers. Each
        // pass takes the leftmost match of its form, so a condition nested in an argument is
        // carried along as text and translated in a later pass.
        if (text.contains(orOpener)) {
            ok = translateListIf(text, orOpener, QStringLiteral(" or "), result.error);
        } else if (text.contains(andOpener)) {
            ok = translateListIf(text, andOpener, QStringLiteral(" and "), result.error);
        } else if (text.contains(ifOpener)) {
            ok = translatePlainIf(text, result.error);
        } else {
            break;
        }
        if (!ok) {
            result.ok = false;
            result.oracle.clear();
            return result;
        }
    }

    // 3. General custom parameters, one pass over the text of step 2: the stored
    // forms are already fully expanded.
    if (customForms) {
        static const QRegularExpression marker(QStringLiteral("(@\\d+@)"));
        QString expanded;
        int last = 0;
        for (auto it = marker.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            bool numeric = false;
            const qint64 number = m.captured(0).mid(1, m.capturedLength(0) - 2).toLongLong(&numeric);
            const std::optional<QString> form = numeric ? customForms(number) : std::nullopt;
            // A marker without a form, such as a base parameter's, is copied with the next piece,
            // since last is not moved.
            if (!form) continue;
            expanded += QStringView(text).mid(last, m.capturedStart(0) - last);
            // The parentheses keep the form together: with "@3@+1" stored for 12, "@12@*2" becomes
            // "(@3@+1)*2".
            expanded += QLatin1Char('(') + *form + QLatin1Char(')');
            last = m.capturedEnd(0);
        }
        expanded += QStringView(text).mid(last);
        text = expanded;
    }

    result.oracle = text;
    return result;
}

TranslateResult translateFormula(const QString& text, const ParameterTable& parameters) {
    // Both functions come from one table, so the number found for a name is also the key of its
    // stored form.
    return translateFormula(text, parameters.lookup(), parameters.customForms());
}

}  // namespace otc::formula

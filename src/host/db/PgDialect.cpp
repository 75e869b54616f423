#include <QSet>
#include <algorithm>
#include <optional>

#include "host/db/Connection.h"
#include "host/db/SqlDialect.h"

// The server engine's forms of Oracle's constructs. Where the engine has a
// function with Oracle's meaning it is used directly (coalesce for nvl, strpos
// for a two-argument instr, its own to_char and to_number with a mask); the
// rest are functions of our schema (otc_*, db/postgresql) or CASE expressions.

namespace otc::db {

namespace {

Seq call(const QString& name, const std::vector<Seq>& args) {
    return {word(name), groupOf(joinWith(args, symbol(QStringLiteral(","))))};
}

Seq castToText(const Seq& value) {
    Seq inside = value;
    inside.push_back(word(QStringLiteral("AS")));
    inside.push_back(word(QStringLiteral("text")));
    return {word(QStringLiteral("CAST")), groupOf(std::move(inside))};
}

Seq castTo(const Seq& value, const QString& type) {
    Seq inside = value;
    inside.push_back(word(QStringLiteral("AS")));
    inside.push_back(word(type));
    return {word(QStringLiteral("CAST")), groupOf(std::move(inside))};
}

bool isNullLiteral(const Seq& s) { return s.size() == 1 && s[0].isWord(u"null"); }

Seq concat(Seq a, const Seq& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Whether an expression gives a text: a literal, a text column (c_, vc_ and
// s_ prefixes), or a call of a function that returns one.
bool isTextValued(const Seq& e) {
    if (e.empty()) return false;
    const Node& last = e.back();
    if (e.size() == 1 && !last.group && last.token.kind == SqlToken::String) return true;
    if (!last.group && last.token.kind == SqlToken::Word &&
        (e.size() == 1 || e[e.size() - 2].isSymbol(u"."))) {
        const QString name = last.token.text.toLower();
        return name.startsWith(QLatin1String("c_")) || name.startsWith(QLatin1String("vc_")) ||
               name.startsWith(QLatin1String("s_"));
    }
    if (e.size() == 2 && e[1].group && !e[0].group) {
        static const QSet<QString> textFunctions = {
            "to_char", "otc_to_char", "substr",      "otc_substr", "trim",     "ltrim",
            "rtrim",   "upper",       "lower",       "replace",    "lpad",     "rpad",
            "concat",  "nullif",      "otc_replace", "otc_lpad",   "otc_rpad", "otc_chr",
            "initcap", "translate",   "otc_upper",   "otc_lower"};
        return textFunctions.contains(e[0].token.text.toLower());
    }
    return false;
}

bool isNumberLiteral(const Seq& e) {
    if (e.size() == 1) return !e[0].group && e[0].token.kind == SqlToken::Number;
    return e.size() == 2 && (e[0].isSymbol(u"-") || e[0].isSymbol(u"+")) && !e[1].group &&
           e[1].token.kind == SqlToken::Number;
}

// Oracle converts a number to the text it stands beside (nvl(to_char(x), 0));
// the server would refuse to mix them, so a number literal there is written as text.
std::vector<Seq> sameKind(std::vector<Seq> a) {
    const bool anyText = std::any_of(a.begin(), a.end(), isTextValued);
    if (!anyText) return a;
    for (Seq& e : a) {
        if (!isNumberLiteral(e)) continue;
        QString text;
        for (const Node& n : e) text += n.token.text;
        e = {leaf(SqlToken::String, u'\'' + text + u'\'')};
    }
    return a;
}

// A value where Oracle wants a text: numbers as Oracle writes them (0.5 as .5).
Seq asText(const Seq& value) {
    if (isTextValued(value)) return value;
    return call(QStringLiteral("otc_to_char"), {value});
}

std::vector<Seq> asTexts(std::vector<Seq> values) {
    for (Seq& v : values) v = asText(v);
    return values;
}

// A column named as a date (d_datetime, D_ADDTIME): the embedded engine keeps
// dates as text, so a copied table holds them as text.
bool isDateColumn(const Seq& e) {
    if (e.empty() || e.back().group || e.back().token.kind != SqlToken::Word) return false;
    if (e.size() != 1 && !(e.size() == 3 && e[1].isSymbol(u"."))) return false;
    return e.back().token.text.startsWith(QLatin1String("d_"), Qt::CaseInsensitive);
}

// A d_ column, or the largest or smallest of one.
bool isDateText(const Seq& e) {
    if (isDateColumn(e)) return true;
    return e.size() == 2 && !e[0].group && (e[0].isWord(u"max") || e[0].isWord(u"min")) && e[1].group &&
           isDateColumn(e[1].kids);
}

// Values of which one must be taken (nvl, coalesce, greatest, least): beside
// a date, a date kept as text is read as the date it holds (nvl(d_at, sysdate)).
std::vector<Seq> datesBesideDates(std::vector<Seq> a, bool* changed = nullptr) {
    // A date: the clock, a conversion to a date or a function of dates.
    const bool besideDate = std::any_of(a.begin(), a.end(), [](const Seq& e) {
        static const QSet<QString> dateFunctions = {"localtimestamp", "to_date",  "otc_to_date",
                                                    "add_months",     "last_day", "otc_date"};
        return e.size() == 2 && !e[0].group && e[1].group &&
               dateFunctions.contains(e[0].token.text.toLower());
    });
    if (!besideDate) return a;
    for (Seq& e : a)
        if (isDateText(e)) {
            e = call(QStringLiteral("otc_date"), {e});
            if (changed) *changed = true;
        }
    return a;
}

// An operand of arithmetic: a quoted text is a text (converted to a number by
// the arithmetic functions, ORA-01722 when it is none), NULL and a bound value
// are numbers, a date column is a date.
Seq numberOperand(const Seq& e) {
    if (e.size() == 1 && !e[0].group) {
        if (e[0].token.kind == SqlToken::String) return castToText(e);
        if (e[0].isWord(u"null")) return castTo(e, QStringLiteral("numeric"));
        if (e[0].token.kind == SqlToken::Param) return castTo(e, QStringLiteral("numeric"));
    }
    if (isDateText(e)) return call(QStringLiteral("otc_date"), {e});
    return e;
}

[[noreturn]] void wrongArguments(const QString& function) {
    throw DbError(QStringLiteral("ORA-00909: invalid number of arguments for %1").arg(function.toUpper()));
}

// decode(x, s1, r1, ..., [default]): the first search value equal to x picks
// its result; a NULL search value matches a NULL x.
Seq decode(const std::vector<Seq>& a) {
    if (a.size() < 3) wrongArguments(QStringLiteral("decode"));
    std::vector<std::pair<Seq, Seq>> branches;
    size_t i = 1;
    for (; i + 1 < a.size(); i += 2) {
        const Seq when = isNullLiteral(a[i])
                             ? concat(a[0], {word(QStringLiteral("IS")), word(QStringLiteral("NULL"))})
                             : concat(concat(a[0], {symbol(QStringLiteral("="))}), a[i]);
        branches.emplace_back(when, a[i + 1]);
    }
    return caseOf(branches, i < a.size() ? &a[i] : nullptr);
}

// The call of one Oracle function in the engine's terms; empty when the name
// is not one that needs it.
Seq rewriteCall(const QString& name, const std::vector<Seq>& a) {
    if (name == QLatin1String("nvl")) {
        if (a.size() != 2) wrongArguments(name);
        return call(QStringLiteral("coalesce"), datesBesideDates(sameKind(a)));
    }
    if (name == QLatin1String("coalesce")) {
        bool changed = false;
        const std::vector<Seq> args = datesBesideDates(a, &changed);
        return changed ? call(name, args) : Seq{};
    }
    if (name == QLatin1String("nvl2")) {
        if (a.size() != 3) wrongArguments(name);
        const Seq notNull = concat(
            a[0], {word(QStringLiteral("IS")), word(QStringLiteral("NOT")), word(QStringLiteral("NULL"))});
        return caseOf({{notNull, a[1]}}, &a[2]);
    }
    if (name == QLatin1String("decode")) return decode(a);
    if (name == QLatin1String("greatest") || name == QLatin1String("least")) {
        // Oracle gives NULL when any argument is NULL; the server's would skip it.
        if (a.empty()) wrongArguments(name);
        return call(QStringLiteral("otc_") + name, datesBesideDates(sameKind(a)));
    }
    if (name == QLatin1String("instr")) {
        if (a.size() < 2 || a.size() > 4) wrongArguments(name);
        std::vector<Seq> args = a;
        args[0] = castToText(a[0]);
        args[1] = castToText(a[1]);
        return call(a.size() == 2 ? QStringLiteral("strpos") : QStringLiteral("otc_instr"), args);
    }
    if (name == QLatin1String("substr")) {
        if (a.size() < 2 || a.size() > 3) wrongArguments(name);
        std::vector<Seq> args = a;
        args[0] = castToText(a[0]);
        return call(QStringLiteral("otc_substr"), args);
    }
    if (name == QLatin1String("replace")) {
        if (a.size() < 2 || a.size() > 3) wrongArguments(name);
        return call(QStringLiteral("otc_replace"), asTexts(a));
    }
    if (name == QLatin1String("lpad") || name == QLatin1String("rpad")) {
        if (a.size() < 2 || a.size() > 3) wrongArguments(name);
        std::vector<Seq> args = a;
        args[0] = asText(a[0]);
        if (a.size() == 3) args[2] = asText(a[2]);
        return call(QStringLiteral("otc_") + name, args);
    }
    if (name == QLatin1String("length") || name == QLatin1String("lengthb")) {
        if (a.size() != 1) wrongArguments(name);
        if (name == QLatin1String("length") && isTextValued(a[0])) return {};
        return call(
            name == QLatin1String("length") ? QStringLiteral("length") : QStringLiteral("otc_lengthb"),
            {asText(a[0])});
    }
    if (name == QLatin1String("chr") || name == QLatin1String("ascii")) {
        if (a.size() != 1) wrongArguments(name);
        return call(QStringLiteral("otc_") + name, {name == QLatin1String("ascii") ? asText(a[0]) : a[0]});
    }
    if (name == QLatin1String("upper") || name == QLatin1String("lower")) {
        if (a.size() != 1) wrongArguments(name);
        return call(QStringLiteral("otc_") + name, {asText(a[0])});
    }
    if (name == QLatin1String("log")) {
        if (a.size() != 2) wrongArguments(name);
        return call(QStringLiteral("otc_log"), {numberOperand(a[0]), numberOperand(a[1])});
    }
    if (name == QLatin1String("mod")) {
        if (a.size() != 2) wrongArguments(name);
        return call(QStringLiteral("otc_mod"), {numberOperand(a[0]), numberOperand(a[1])});
    }
    if (name == QLatin1String("sum") || name == QLatin1String("avg")) {
        // Decimal sums: ten 0.1 of a double column are 1.
        if (a.size() != 1 || a[0].empty() || a[0][0].isSymbol(u"*")) return {};
        Seq arg = a[0];
        Seq quantifier;
        if (arg[0].isWord(u"distinct") || arg[0].isWord(u"all")) {
            quantifier.push_back(arg[0]);
            arg.erase(arg.begin());
        }
        if (arg.size() == 2 && arg[0].isWord(u"otc_num")) return {};
        return {word(name), groupOf(concat(quantifier, call(QStringLiteral("otc_num"), {arg})))};
    }
    if (name == QLatin1String("round") || name == QLatin1String("trunc")) {
        // Of a number or a date, by its type; a d_ column holds a date.
        if (a.empty() || a.size() > 2) wrongArguments(name);
        std::vector<Seq> args = a;
        if (isDateText(a[0])) args[0] = call(QStringLiteral("otc_date"), {a[0]});
        if (args.size() == 2) args[1] = numberOperand(args[1]);
        return call(QStringLiteral("otc_") + name, args);
    }
    if (name == QLatin1String("last_day") || name == QLatin1String("add_months") ||
        name == QLatin1String("months_between")) {
        // A date kept as text (a d_ column) is read as the date it holds.
        std::vector<Seq> args = a;
        bool changed = false;
        const size_t dates = name == QLatin1String("months_between") ? 2 : 1;
        for (size_t k = 0; k < std::min(dates, args.size()); ++k)
            if (isDateText(args[k])) {
                args[k] = call(QStringLiteral("otc_date"), {args[k]});
                changed = true;
            }
        if (!changed) return {};
        return call(name, args);
    }
    if (name == QLatin1String("extract")) {
        // extract(field from value): the value may be a date kept as text.
        const Seq& inside = a.size() == 1 ? a[0] : Seq{};
        if (inside.size() < 3 || inside[0].group || !inside[1].isWord(u"from")) return {};
        const Seq value(inside.begin() + 2, inside.end());
        return call(QStringLiteral("otc_extract"),
                    {{leaf(SqlToken::String, u'\'' + inside[0].token.text.toLower() + u'\'')}, value});
    }
    if (name == QLatin1String("trim")) {
        // trim([both|leading|trailing] [set] from s): the set is one character.
        if (a.size() != 1) return {};
        Seq inside = a[0];
        auto from =
            std::find_if(inside.begin(), inside.end(), [](const Node& n) { return n.isWord(u"from"); });
        if (from == inside.end()) return {};
        auto setStart = inside.begin();
        if (setStart != from &&
            (setStart->isWord(u"both") || setStart->isWord(u"leading") || setStart->isWord(u"trailing")))
            ++setStart;
        if (setStart == from) return {};
        const Seq set(setStart, from);
        if (set.size() == 2 && set[0].isWord(u"otc_trim_set")) return {};
        const Seq checked = call(QStringLiteral("otc_trim_set"), {set});
        const long at = long(setStart - inside.begin());
        inside.erase(setStart, from);
        inside.insert(inside.begin() + at, checked.begin(), checked.end());
        return {word(QStringLiteral("trim")), groupOf(std::move(inside))};
    }
    if (name == QLatin1String("to_char")) {
        if (a.empty() || a.size() > 2) wrongArguments(name);
        return call(QStringLiteral("otc_to_char"), a);
    }
    if (name == QLatin1String("to_date")) {
        // With a mask the schema has forms for texts, whole and decimal numbers.
        if (a.empty() || a.size() > 2) wrongArguments(name);
        std::vector<Seq> args = a;
        if (a.size() == 1) args[0] = castToText(a[0]);
        return call(QStringLiteral("otc_to_date"), args);
    }
    if (name == QLatin1String("to_number")) {
        if (a.empty() || a.size() > 2) wrongArguments(name);
        std::vector<Seq> args = a;
        args[0] = castToText(a[0]);
        return a.size() == 1 ? call(QStringLiteral("otc_to_number"), args)
                             : call(QStringLiteral("otc_to_number"), args);
    }
    return {};
}

// Oracle folds unquoted names to upper case, the server to lower case: a
// quoted name in Oracle's folded form ("L_CONTRACT_NO") means the column the
// server knows as l_contract_no. A name given after AS is the column's name
// as written and stays.
void foldQuotedNames(Seq& seq) {
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.group || n.token.kind != SqlToken::QuotedName || (i > 0 && seq[i - 1].isWord(u"as"))) continue;
        const QString& t = n.token.text;
        if (t == t.toUpper()) n.token.text = t.toLower();
    }
}

void rewriteCalls(Seq& seq) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.group || n.token.kind != SqlToken::Word || !seq[i + 1].group) continue;
        if (i > 0 && seq[i - 1].isSymbol(u".")) continue;  // schema.function or table.column(...)
        const Seq& inside = seq[i + 1].kids;
        const std::vector<Seq> args = inside.empty() ? std::vector<Seq>{} : splitAt(inside, u",", false);
        const Seq replacement = rewriteCall(n.token.text.toLower(), args);
        if (replacement.empty()) continue;
        seq.erase(seq.begin() + long(i), seq.begin() + long(i + 2));
        seq.insert(seq.begin() + long(i), replacement.begin(), replacement.end());
        i += replacement.size() - 1;
    }
}

// The server type of a column by its name's prefix, where it is a number.
QString numberTypeOf(const Seq& column) {
    if (column.empty() || column.back().group) return {};
    const QString name = column.back().token.text.toLower();
    if (name.startsWith(QLatin1String("l_"))) return QStringLiteral("bigint");
    if (name.startsWith(QLatin1String("en_"))) return QStringLiteral("double precision");
    return {};
}

// Oracle converts a text to the number column it is stored in
// (insert ... l_date ... to_char(sysdate, 'YYYYMMDD')); the server wants the cast written.
void castForColumn(const Seq& column, Seq& value) {
    const QString type = numberTypeOf(column);
    if (type.isEmpty()) return;
    // A select item may carry the name it was given: cast what stands before it.
    Seq alias;
    if (value.size() > 2 && value[value.size() - 2].isWord(u"as")) {
        alias.assign(value.end() - 2, value.end());
        value.erase(value.end() - 2, value.end());
    }
    if (isTextValued(value)) {
        Seq inside = value;
        inside.push_back(word(QStringLiteral("AS")));
        inside.push_back(word(type));
        value = {word(QStringLiteral("CAST")), groupOf(std::move(inside))};
    }
    value.insert(value.end(), alias.begin(), alias.end());
}

void castStoredValues(Seq& seq) {
    if (seq.size() < 4) return;
    if (seq[0].isWord(u"insert")) {
        size_t cols = 0;
        while (cols < seq.size() && !seq[cols].group) ++cols;
        if (cols + 1 >= seq.size()) return;
        const std::vector<Seq> columns = splitAt(seq[cols].kids, u",", false);
        if (seq[cols + 1].isWord(u"values") && cols + 2 < seq.size() && seq[cols + 2].group) {
            std::vector<Seq> values = splitAt(seq[cols + 2].kids, u",", false);
            if (values.size() != columns.size()) return;
            for (size_t i = 0; i < values.size(); ++i) castForColumn(columns[i], values[i]);
            seq[cols + 2].kids = joinWith(values, symbol(QStringLiteral(",")));
        } else if (seq[cols + 1].isWord(u"select")) {
            size_t end = cols + 2;
            while (end < seq.size() && !seq[end].isWord(u"from")) ++end;
            Seq items(seq.begin() + long(cols + 2), seq.begin() + long(end));
            std::vector<Seq> values = splitAt(items, u",", false);
            if (values.size() != columns.size()) return;
            for (size_t i = 0; i < values.size(); ++i) castForColumn(columns[i], values[i]);
            const Seq joined = joinWith(values, symbol(QStringLiteral(",")));
            seq.erase(seq.begin() + long(cols + 2), seq.begin() + long(end));
            seq.insert(seq.begin() + long(cols + 2), joined.begin(), joined.end());
        }
    } else if (seq[0].isWord(u"update")) {
        size_t set = 0;
        while (set < seq.size() && !seq[set].isWord(u"set")) ++set;
        size_t end = set + 1;
        while (end < seq.size() && !seq[end].isWord(u"where")) ++end;
        if (set >= seq.size()) return;
        Seq assignments(seq.begin() + long(set + 1), seq.begin() + long(end));
        std::vector<Seq> parts = splitAt(assignments, u",", false);
        for (Seq& part : parts) {
            auto eq = std::find_if(part.begin(), part.end(), [](const Node& n) { return n.isSymbol(u"="); });
            if (eq == part.end()) continue;
            const Seq column(part.begin(), eq);
            Seq value(eq + 1, part.end());
            castForColumn(column, value);
            part.erase(eq + 1, part.end());
            part.insert(part.end(), value.begin(), value.end());
        }
        const Seq joined = joinWith(parts, symbol(QStringLiteral(",")));
        seq.erase(seq.begin() + long(set + 1), seq.begin() + long(end));
        seq.insert(seq.begin() + long(set + 1), joined.begin(), joined.end());
    }
}

bool startsSelect(const Node& n) { return n.group && !n.kids.empty() && n.kids.front().isWord(u"select"); }

// Words that may follow a FROM item where it has no alias.
bool endsFromItem(const Node& n) {
    static const QSet<QString> words = {"where",     "group",   "order", "having", "union", "minus", "except",
                                        "intersect", "left",    "right", "inner",  "full",  "cross", "join",
                                        "on",        "connect", "start", "limit",  "for",   "offset"};
    return n.isSymbol(u",") ||
           (!n.group && n.token.kind == SqlToken::Word && words.contains(n.token.text.toLower()));
}

// Oracle lets a subquery in FROM go without a name; the engine wants one.
void nameSubqueries(Seq& seq) {
    bool inFrom = false;
    int counter = 0;
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isWord(u"from") || n.isWord(u"join")) {
            inFrom = true;
            continue;
        }
        if (n.isWord(u"where") || n.isWord(u"group") || n.isWord(u"order") || n.isWord(u"select"))
            inFrom = false;
        if (!inFrom || !startsSelect(n)) continue;
        const bool afterSeparator =
            i > 0 && (seq[i - 1].isWord(u"from") || seq[i - 1].isWord(u"join") || seq[i - 1].isSymbol(u","));
        if (!afterSeparator) continue;
        if (i + 1 < seq.size() && !endsFromItem(seq[i + 1])) continue;
        seq.insert(seq.begin() + long(i + 1),
                   {word(QStringLiteral("AS")), word(QStringLiteral("otc_sub%1").arg(++counter))});
        i += 2;
    }
}

// listagg ... within group (order by key) over (partition by ...): every row
// gets its partition's list. The server has no ordered aggregate as a window
// function, so the partition's values and keys are gathered as arrays and
// joined in the key's order by otc_listagg_over.
Seq listaggOver(const std::vector<Seq>& args, const Seq& order, const Node& window) {
    if (order.empty() || !order[0].isWord(u"order") || order.size() < 3 || !order[1].isWord(u"by"))
        throw DbError(QStringLiteral("ORA-30491: missing ORDER BY clause"));
    // Oracle's listagg takes no window order: the list is the whole partition's.
    if (std::any_of(window.kids.begin(), window.kids.end(), [](const Node& n) { return n.isWord(u"order"); }))
        throw DbError(QStringLiteral("ORA-30487: ORDER BY not allowed here"));
    Seq key(order.begin() + 2, order.end());
    if (splitAt(key, u",", false).size() > 1)
        throw DbError(QStringLiteral(
            "ORA-03001: unimplemented feature: listagg over a window ordered by more than one value"));
    bool descending = false;
    std::optional<bool> nullsFirst;
    while (!key.empty() && !key.back().group) {
        const Node& last = key.back();
        if (key.size() >= 2 && key[key.size() - 2].isWord(u"nulls") &&
            (last.isWord(u"first") || last.isWord(u"last"))) {
            nullsFirst = last.isWord(u"first");
            key.erase(key.end() - 2, key.end());
        } else if (last.isWord(u"desc") || last.isWord(u"asc")) {
            descending = last.isWord(u"desc");
            key.pop_back();
        } else {
            break;
        }
    }
    // Oracle sorts NULL as the largest value.
    const bool firstNulls = nullsFirst.value_or(descending);
    auto gathered = [&](const Seq& value) {
        return concat(call(QStringLiteral("array_agg"), {value}), {word(QStringLiteral("over")), window});
    };
    const Seq sep =
        args.size() == 2 ? castToText(args[1]) : Seq{leaf(SqlToken::String, QStringLiteral("''"))};
    return call(QStringLiteral("otc_listagg_over"),
                {gathered(asText(args[0])),
                 sep,
                 gathered(key),
                 {word(descending ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))},
                 {word(firstNulls ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))}});
}

// listagg(x[, sep]) within group (order by ...): the server's string_agg
// with the order inside (it skips NULLs, as listagg does).
void rewriteListagg(Seq& seq) {
    for (size_t i = 0; i + 4 < seq.size(); ++i) {
        if (!seq[i].isWord(u"listagg") || !seq[i + 1].group || !seq[i + 2].isWord(u"within") ||
            !seq[i + 3].isWord(u"group") || !seq[i + 4].group)
            continue;
        if (i > 0 && seq[i - 1].isSymbol(u".")) continue;
        const std::vector<Seq> args =
            seq[i + 1].kids.empty() ? std::vector<Seq>{} : splitAt(seq[i + 1].kids, u",", false);
        if (args.empty() || args.size() > 2) wrongArguments(QStringLiteral("listagg"));
        Seq inside = asText(args[0]);
        inside.push_back(symbol(QStringLiteral(",")));
        if (args.size() == 2) {
            const Seq sep = castToText(args[1]);
            inside.insert(inside.end(), sep.begin(), sep.end());
        } else {
            inside.push_back(leaf(SqlToken::String, QStringLiteral("''")));
        }
        const Seq& order = seq[i + 4].kids;
        if (i + 6 < seq.size() && seq[i + 5].isWord(u"over") && seq[i + 6].group) {
            const Seq agg = listaggOver(args, order, seq[i + 6]);
            seq.erase(seq.begin() + long(i), seq.begin() + long(i + 7));
            seq.insert(seq.begin() + long(i), agg.begin(), agg.end());
            continue;
        }
        inside.insert(inside.end(), order.begin(), order.end());
        const Seq agg{word(QStringLiteral("string_agg")), groupOf(std::move(inside))};
        seq.erase(seq.begin() + long(i), seq.begin() + long(i + 5));
        seq.insert(seq.begin() + long(i), agg.begin(), agg.end());
    }
}

// "(a > b) is not 1" (true unless the comparison holds) is written for an
// engine whose comparisons are numbers; the server's are truth values.
void truthTests(Seq& seq) {
    for (size_t i = 0; i + 3 < seq.size(); ++i)
        if (seq[i].group && seq[i + 1].isWord(u"is") && seq[i + 2].isWord(u"not") && !seq[i + 3].group &&
            seq[i + 3].token.kind == SqlToken::Number && seq[i + 3].token.text == QLatin1String("1"))
            seq[i + 3] = word(QStringLiteral("TRUE"));
}

class PostgresDialect : public SqlDialect {
  public:
    Seq sequenceValue(const QString& sequence, bool next) const override {
        return call(next ? QStringLiteral("otc_nextval") : QStringLiteral("otc_currval"),
                    {{leaf(SqlToken::String, u'\'' + sequence + u'\'')}});
    }
    // Oracle's DATE has whole seconds.
    Seq currentDate() const override {
        return {word(QStringLiteral("LOCALTIMESTAMP")),
                groupOf({leaf(SqlToken::Number, QStringLiteral("0"))})};
    }
    Seq chain(const std::vector<Seq>& operands, const QString& ops) const override;
    bool keepsRowLocks() const override { return true; }
    // A table's rows by their ctid; the server itself refuses a view's.
    Seq rowIdentity(const Node& qualifier, const QString&, bool) const override {
        return {qualifier, symbol(QStringLiteral(".")), word(QStringLiteral("ctid"))};
    }
    // "a, b LEFT JOIN c ON c.x = a.x" may not name a here; cross joins may.
    Seq innerJoinBeforeOuter() const override {
        return {word(QStringLiteral("CROSS")), word(QStringLiteral("JOIN"))};
    }
    // The server reads trim(leading ...), extract(... from ...) as Oracle does,
    // and refuses a subquery value of two rows itself.
    bool rewritesWordCalls() const override { return false; }
    bool checksScalarSubqueries() const override { return false; }
    // The shared rewrites put parts of a level into new brackets (chains, ON
    // clauses, quantified comparisons) after its inner levels were done, so
    // this pass goes through every level below too; each of its steps leaves
    // what it made alone when it comes by again.
    void rewriteLevel(Seq& seq) const override {
        for (Node& n : seq)
            if (n.group) rewriteLevel(n.kids);
        foldQuotedNames(seq);
        rewriteListagg(seq);
        rewriteCalls(seq);
        truthTests(seq);
        nameSubqueries(seq);
        castStoredValues(seq);
    }
};

// concat() skips NULL parts; nullif gives NULL where every part was NULL. A
// part that is not plainly a text is written as Oracle writes it (0.5 as .5,
// 7/2 as 3.5), through to_char.
Seq concatenated(const std::vector<Seq>& parts) {
    std::vector<Seq> texts;
    for (const Seq& p : parts)
        texts.push_back(isTextValued(p) ? p : call(QStringLiteral("otc_to_char"), {p}));
    return call(QStringLiteral("nullif"),
                {call(QStringLiteral("concat"), texts), {leaf(SqlToken::String, QStringLiteral("''"))}});
}

// Oracle's arithmetic through the schema's otc_add/otc_sub/otc_mul/otc_div:
// the server picks the form by the operands' types (numbers in decimals,
// a date moved by days, the days between two dates, a text converted to a
// number), so a date it only knows when it plans the statement counts too.
// * and / bind closer than +, - and ||, which go from left to right (the
// server would bind || looser than + and -).
Seq arithmetic(QChar op, const Seq& a, const Seq& b) {
    const QString name = op == u'+'   ? QStringLiteral("otc_add")
                         : op == u'-' ? QStringLiteral("otc_sub")
                         : op == u'*' ? QStringLiteral("otc_mul")
                                      : QStringLiteral("otc_div");
    return call(name, {numberOperand(a), numberOperand(b)});
}

Seq PostgresDialect::chain(const std::vector<Seq>& operands, const QString& ops) const {
    if (std::all_of(ops.begin(), ops.end(), [](QChar c) { return c == u'|'; })) return concatenated(operands);
    std::vector<Seq> terms;
    QString termOps;
    Seq factor = operands[0];
    for (qsizetype k = 0; k < ops.size(); ++k) {
        const QChar op = ops[k];
        const Seq& next = operands[size_t(k) + 1];
        if (op == u'*' || op == u'/') {
            factor = arithmetic(op, factor, next);
        } else {
            terms.push_back(factor);
            termOps += op;
            factor = next;
        }
    }
    terms.push_back(factor);
    Seq acc = terms[0];
    for (qsizetype k = 0; k < termOps.size(); ++k) {
        const Seq& next = terms[size_t(k) + 1];
        acc = termOps[k] == u'|' ? concatenated({acc, next}) : arithmetic(termOps[k], acc, next);
    }
    return acc;
}

}  // namespace

const SqlDialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

}  // namespace otc::db

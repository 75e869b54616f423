#include <QSet>
#include <algorithm>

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

// The server's own function of an Oracle name, written so that a later pass
// does not take it for the Oracle one again.
Seq nativeCall(const QString& name, const std::vector<Seq>& args) {
    Seq out{word(QStringLiteral("pg_catalog")), symbol(QStringLiteral("."))};
    const Seq c = call(name, args);
    out.insert(out.end(), c.begin(), c.end());
    return out;
}

Seq castToText(const Seq& value) {
    Seq inside = value;
    inside.push_back(word(QStringLiteral("AS")));
    inside.push_back(word(QStringLiteral("text")));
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
            "to_char", "otc_to_char", "substr",  "otc_substr", "trim", "ltrim",  "rtrim",
            "upper",   "lower",       "replace", "lpad",       "rpad", "concat", "nullif"};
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
        return call(QStringLiteral("coalesce"), sameKind(a));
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
        return call(QStringLiteral("otc_") + name, sameKind(a));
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
                             : nativeCall(QStringLiteral("to_number"), args);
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
        rewriteCalls(seq);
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

// An operand that is a date: the clock, a conversion to a date, a date
// function, trunc or round of a date, or a date already moved by days.
bool isDateValued(const Seq& e) {
    if (e.size() == 1 && e[0].group) {
        const Seq& k = e[0].kids;
        for (size_t n : {size_t(1), size_t(2)})
            if (k.size() > n && (k[n].isSymbol(u"+") || k[n].isSymbol(u"-")) &&
                isDateValued(Seq(k.begin(), k.begin() + long(n))))
                return true;
        return false;
    }
    if (e.size() != 2 || e[0].group || !e[1].group) return false;
    const QString name = e[0].token.text.toLower();
    if (name == QLatin1String("trunc") || name == QLatin1String("round")) {
        const std::vector<Seq> args =
            e[1].kids.empty() ? std::vector<Seq>{} : splitAt(e[1].kids, u",", false);
        return !args.empty() && isDateValued(args[0]);
    }
    return name == QLatin1String("localtimestamp") || name == QLatin1String("to_date") ||
           name == QLatin1String("otc_to_date") || name == QLatin1String("add_months") ||
           name == QLatin1String("last_day");
}

Seq castTo(const Seq& value, const QString& type) {
    Seq inside = value;
    inside.push_back(word(QStringLiteral("AS")));
    inside.push_back(word(type));
    return {word(QStringLiteral("CAST")), groupOf(std::move(inside))};
}

// Oracle's date arithmetic: a date plus or minus a number of days, and the
// days between two dates (a number, fractions for the hours).
Seq dateTerm(const Seq& a, QChar op, const Seq& b) {
    const bool da = isDateValued(a), db = isDateValued(b);
    if (da && db && op == u'-') {
        Seq difference = a;
        difference.push_back(symbol(QStringLiteral("-")));
        difference.insert(difference.end(), b.begin(), b.end());
        const Seq seconds = call(QStringLiteral("date_part"),
                                 {{leaf(SqlToken::String, QStringLiteral("'epoch'"))}, difference});
        Seq days = castTo(seconds, QStringLiteral("numeric"));
        days.push_back(symbol(QStringLiteral("/")));
        days.push_back(leaf(SqlToken::Number, QStringLiteral("86400")));
        return {groupOf(std::move(days))};
    }
    const Seq& date = da ? a : b;
    const Seq& number = da ? b : a;
    Seq shift = castTo(number, QStringLiteral("double precision"));
    shift.push_back(symbol(QStringLiteral("*")));
    const Seq day = castTo({leaf(SqlToken::String, QStringLiteral("'1 day'"))}, QStringLiteral("interval"));
    shift.insert(shift.end(), day.begin(), day.end());
    Seq out = date;
    out.push_back(symbol(QString(op)));
    out.insert(out.end(), shift.begin(), shift.end());
    return {groupOf(std::move(out))};
}

Seq bracketed(Seq a, const QString& op, const Seq& b) {
    a.push_back(symbol(op));
    a.insert(a.end(), b.begin(), b.end());
    return {groupOf(std::move(a))};
}

// Native operators in Oracle's order: * and / first, then +, - and || from
// left to right (the server would bind || looser than + and -). Division is
// done in decimals, so whole numbers divide exactly (7/2 is 3.5).
Seq PostgresDialect::chain(const std::vector<Seq>& operands, const QString& ops) const {
    if (std::all_of(ops.begin(), ops.end(), [](QChar c) { return c == u'|'; })) return concatenated(operands);
    std::vector<Seq> terms;
    QString termOps;
    Seq factor = operands[0];
    for (qsizetype k = 0; k < ops.size(); ++k) {
        const QChar op = ops[k];
        const Seq& next = operands[size_t(k) + 1];
        if (op == u'*') {
            factor = bracketed(factor, QStringLiteral("*"), next);
        } else if (op == u'/') {
            Seq inside = factor;
            inside.push_back(word(QStringLiteral("AS")));
            inside.push_back(word(QStringLiteral("numeric")));
            factor = bracketed({word(QStringLiteral("CAST")), groupOf(std::move(inside))},
                               QStringLiteral("/"), next);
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
        const QChar op = termOps[k];
        const bool dates = (isDateValued(acc) || isDateValued(next)) && op != u'|' &&
                           !(op == u'+' && isDateValued(acc) && isDateValued(next));
        if (op == u'|')
            acc = concatenated({acc, next});
        else if (dates && !(op == u'-' && !isDateValued(acc)))
            acc = dateTerm(acc, op, next);
        else
            acc = bracketed(acc, QString(op), next);
    }
    return acc;
}

}  // namespace

const SqlDialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

}  // namespace otc::db

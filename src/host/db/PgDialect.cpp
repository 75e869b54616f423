#include <QSet>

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

Seq caseOf(const std::vector<std::pair<Seq, Seq>>& branches, const Seq* otherwise) {
    Seq out{word(QStringLiteral("CASE"))};
    for (const auto& [when, then] : branches) {
        out.push_back(word(QStringLiteral("WHEN")));
        out.insert(out.end(), when.begin(), when.end());
        out.push_back(word(QStringLiteral("THEN")));
        out.insert(out.end(), then.begin(), then.end());
    }
    if (otherwise) {
        out.push_back(word(QStringLiteral("ELSE")));
        out.insert(out.end(), otherwise->begin(), otherwise->end());
    }
    out.push_back(word(QStringLiteral("END")));
    return {groupOf(std::move(out))};
}

bool isNullLiteral(const Seq& s) { return s.size() == 1 && s[0].isWord(u"null"); }

Seq concat(Seq a, const Seq& b) {
    a.insert(a.end(), b.begin(), b.end());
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
        return call(QStringLiteral("coalesce"), a);
    }
    if (name == QLatin1String("nvl2")) {
        if (a.size() != 3) wrongArguments(name);
        const Seq notNull = concat(
            a[0], {word(QStringLiteral("IS")), word(QStringLiteral("NOT")), word(QStringLiteral("NULL"))});
        return caseOf({{notNull, a[1]}}, &a[2]);
    }
    if (name == QLatin1String("decode")) return decode(a);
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
        if (a.empty() || a.size() > 2) wrongArguments(name);
        std::vector<Seq> args = a;
        args[0] = castToText(a[0]);
        return call(QStringLiteral("otc_to_date"), args);
    }
    if (name == QLatin1String("to_number")) {
        if (a.empty() || a.size() > 2) wrongArguments(name);
        std::vector<Seq> args = a;
        args[0] = castToText(a[0]);
        return call(a.size() == 1 ? QStringLiteral("otc_to_number") : QStringLiteral("to_number"), args);
    }
    return {};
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
        return call(next ? QStringLiteral("nextval") : QStringLiteral("currval"),
                    {{leaf(SqlToken::String, u'\'' + sequence + u'\'')}});
    }
    // Oracle's DATE has whole seconds.
    Seq currentDate() const override {
        return {word(QStringLiteral("LOCALTIMESTAMP")),
                groupOf({leaf(SqlToken::Number, QStringLiteral("0"))})};
    }
    // concat() skips NULL parts; nullif gives NULL where every part was NULL.
    Seq concatenation(const std::vector<Seq>& operands) const override {
        return call(QStringLiteral("nullif"), {call(QStringLiteral("concat"), operands),
                                               {leaf(SqlToken::String, QStringLiteral("''"))}});
    }
    bool keepsRowLocks() const override { return true; }
    void rewriteLevel(Seq& seq) const override {
        rewriteCalls(seq);
        nameSubqueries(seq);
    }
};

}  // namespace

const SqlDialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

}  // namespace otc::db

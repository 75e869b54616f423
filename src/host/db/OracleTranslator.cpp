#include "host/db/OracleTranslator.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "host/db/Connection.h"
#include "host/db/SchemaCatalog.h"
#include "host/db/SqlDialect.h"
#include "host/db/SqlTokenizer.h"
#include "host/db/SqlTree.h"

// Rewrites look at one bracket level of the token tree at a time, so a
// subquery, a function's arguments or a literal are never cut in the middle.
// What differs by engine the dialect decides (SqlDialect.h).

namespace otc::db {

namespace {

[[noreturn]] void fail(const QString& message) { throw DbError(message); }

// The engine the text being translated is for (set by translateOracle).
thread_local const SqlDialect* currentDialect = nullptr;
const SqlDialect& dialect() { return *currentDialect; }
// The columns of the database the text runs on; nullptr when not known.
thread_local const SchemaCatalog* currentCatalog = nullptr;

bool containsWord(const Seq& seq, QStringView w, bool deep) {
    for (const Node& n : seq) {
        if (n.isWord(w)) return true;
        if (deep && n.group && containsWord(n.kids, w, true)) return true;
    }
    return false;
}

bool isQueryGroup(const Node& n) {
    return n.group && !n.kids.empty() && (n.kids[0].isWord(u"select") || n.kids[0].isWord(u"with"));
}

// Outer-join marks in a condition, also inside brackets and calls, but not in
// subqueries (their marks belong to their own blocks).
bool hasOuterMark(const Seq& seq) {
    for (const Node& n : seq) {
        if (n.isOuterMark()) return true;
        if (n.group && !isQueryGroup(n) && hasOuterMark(n.kids)) return true;
    }
    return false;
}

bool hasWordOutsideQueries(const Seq& seq, QStringView w) {
    for (const Node& n : seq) {
        if (n.isWord(w)) return true;
        if (n.group && !isQueryGroup(n) && hasWordOutsideQueries(n.kids, w)) return true;
    }
    return false;
}

bool hasQuery(const Seq& seq) {
    for (const Node& n : seq)
        if (isQueryGroup(n) || (n.group && hasQuery(n.kids))) return true;
    return false;
}

// Qualifiers used in "q.column" references, at every depth (lower-case).
void collectQualifiers(const Seq& seq, QSet<QString>& out) {
    for (size_t i = 0; i < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.group) {
            collectQualifiers(n.kids, out);
            continue;
        }
        if ((n.token.kind == SqlToken::Word || n.token.kind == SqlToken::QuotedName) && i + 2 < seq.size() &&
            seq[i + 1].isSymbol(u".") && (i == 0 || !seq[i - 1].isSymbol(u".")))
            out.insert(n.token.text.toLower().remove(u'"'));
    }
}

// ---- token-level rewrites at one bracket level -----------------------------------

// Words of the language that never stand for a value: an operand neither
// starts with one nor takes one as a function name ("select distinct (x) || 'y'").
bool isKeyword(const Node& n) {
    static const char* const words[] = {
        "select",    "from",     "where",   "and",      "or",        "not",       "in",     "exists",
        "is",        "like",     "between", "as",       "on",        "join",      "left",   "right",
        "inner",     "outer",    "full",    "cross",    "group",     "by",        "order",  "having",
        "union",     "all",      "any",     "some",     "intersect", "except",    "minus",  "distinct",
        "unique",    "case",     "when",    "then",     "else",      "end",       "asc",    "desc",
        "nulls",     "set",      "values",  "into",     "update",    "delete",    "insert", "with",
        "connect",   "start",    "prior",   "escape",   "over",      "partition", "using",  "merge",
        "matched",   "limit",    "offset",  "return",   "returning", "within",    "begin",  "declare",
        "exception", "raise",    "commit",  "rollback", "for",       "of",        "nowait", "both",
        "leading",   "trailing", "if",      "elsif",    "loop"};
    // By first letter, so that a name is compared with a few words only (no copy of the text).
    static const auto byLetter = [] {
        std::array<std::vector<QLatin1String>, 26> table;
        for (const char* w : words) table[size_t(w[0] - 'a')].emplace_back(w);
        return table;
    }();
    if (n.group || n.token.kind != SqlToken::Word || n.token.text.isEmpty()) return false;
    const char16_t first = n.token.text[0].toLower().unicode();
    if (first < u'a' || first > u'z') return false;
    for (QLatin1String w : byLetter[size_t(first - u'a')])
        if (w.size() == n.token.text.size() && n.token.text.compare(w, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Index one past the case expression starting at start.
size_t skipCase(const Seq& seq, size_t start) {
    int depth = 0;
    for (size_t e = start; e < seq.size(); ++e) {
        if (seq[e].isWord(u"case")) ++depth;
        if (seq[e].isWord(u"end") && --depth == 0) return e + 1;
    }
    fail(QStringLiteral("ORA-00905: missing keyword END"));
}

// Index one past the operand that starts at start (with its unary signs), or
// start when no operand starts there. An operand is a literal, a parameter, a
// bracket, a case expression, or a name with its qualifiers, call brackets or
// outer-join mark.
size_t operandEnd(const Seq& seq, size_t start) {
    const size_t n = seq.size();
    size_t e = start;
    while (e < n && (seq[e].isSymbol(u"-") || seq[e].isSymbol(u"+"))) ++e;
    if (e >= n) return start;
    const Node& x = seq[e];
    if (x.isWord(u"case")) return skipCase(seq, e);
    if (x.group) return e + 1;
    if (x.isWord(u"date") && e + 1 < n && seq[e + 1].token.kind == SqlToken::String && !seq[e + 1].group)
        return e + 2;
    if (isKeyword(x)) return start;
    switch (x.token.kind) {
        case SqlToken::String:
        case SqlToken::Number:
        case SqlToken::Param:
            return e + 1;
        case SqlToken::Word:
        case SqlToken::QuotedName:
            break;
        default:
            return start;
    }
    ++e;
    while (e + 1 < n && seq[e].isSymbol(u".") && !seq[e + 1].group &&
           (seq[e + 1].token.kind == SqlToken::Word || seq[e + 1].token.kind == SqlToken::QuotedName))
        e += 2;
    if (e < n && (seq[e].group || seq[e].isOuterMark())) ++e;
    return e;
}

// The operator of an arithmetic or concatenation chain, as otc_arith spells it.
QChar chainOperator(const Node& n) {
    if (n.group || n.token.kind != SqlToken::Symbol) return QChar();
    if (n.token.text == QLatin1String("||")) return u'|';
    if (n.token.text.size() == 1 && QStringLiteral("+-*/").contains(n.token.text)) return n.token.text[0];
    return QChar();
}

Node stringLiteral(const QString& text) {
    return leaf(SqlToken::String,
                QLatin1Char('\'') + QString(text).replace(u'\'', QLatin1String("''")) + QLatin1Char('\''));
}

// One chain of operands and operators as calls: * and / bind closer than +, -
// and ||, which share one level and go from left to right, as the dialect
// defines them. Pure concatenations become otc_concat (NULL parts are
// skipped), everything else otc_arith, which computes in decimals, adds days
// to dates and raises the dialect's errors (invalid number, division by zero).
// fn(ops, a, b, ...) over the operands from left to right; the engine takes
// at most 127 arguments, so a longer chain nests: fn(ops, fn(ops, a, ...), ...).
// The engine parses some 15 nested calls of 100 arguments, which bounds a chain.
constexpr size_t kMaxChainOperands = 1400;

Seq chainCall(const QString& fn, bool withOps, const std::vector<Seq>& operands, const QString& ops) {
    constexpr size_t kMaxOperands = 100;
    if (operands.size() > kMaxChainOperands)
        fail(QStringLiteral("ORA-03001: unimplemented feature: more than %1 operands in one expression")
                 .arg(kMaxChainOperands));
    Seq acc = operands[0];
    for (size_t next = 1; next < operands.size();) {
        const size_t take = std::min(kMaxOperands - 1, operands.size() - next);
        std::vector<Seq> args;
        if (withOps) args.push_back({stringLiteral(ops.mid(qsizetype(next - 1), qsizetype(take)))});
        args.push_back(std::move(acc));
        args.insert(args.end(), operands.begin() + long(next), operands.begin() + long(next + take));
        acc = {word(fn), groupOf(joinWith(args, symbol(QStringLiteral(","))))};
        next += take;
    }
    return acc;
}

Seq buildChain(const std::vector<Seq>& operands, const QString& ops) {
    std::vector<Seq> terms;
    QString termOps;
    std::vector<Seq> factors{operands[0]};
    QString factorOps;
    auto closeTerm = [&] {
        terms.push_back(chainCall(QStringLiteral("otc_arith"), true, factors, factorOps));
        factors.clear();
        factorOps.clear();
    };
    for (qsizetype k = 0; k < ops.size(); ++k) {
        const QChar op = ops[k];
        if (op == u'*' || op == u'/') {
            factorOps += op;
        } else {
            closeTerm();
            termOps += op;
        }
        factors.push_back(operands[size_t(k) + 1]);
    }
    closeTerm();
    const bool concatOnly = std::all_of(termOps.begin(), termOps.end(), [](QChar c) { return c == u'|'; });
    return chainCall(concatOnly ? QStringLiteral("otc_concat") : QStringLiteral("otc_arith"), !concatOnly,
                     terms, termOps);
}

// An operand with its signs: a negated name, call or bracket becomes 0 - x,
// so that a text that is no number raises ORA-01722 there too (the engine's
// own minus would take it as 0); a negative number stays as written.
Seq signedOperand(Seq operand) {
    size_t signs = 0;
    bool negative = false;
    while (signs < operand.size() && (operand[signs].isSymbol(u"-") || operand[signs].isSymbol(u"+")))
        negative ^= operand[signs++].isSymbol(u"-");
    if (signs == 0) return operand;
    Seq body(operand.begin() + long(signs), operand.end());
    if (body.size() == 1 && !body[0].group && body[0].token.kind == SqlToken::Number) return operand;
    if (!negative) return body;
    return dialect().chain({{leaf(SqlToken::Number, QStringLiteral("0"))}, std::move(body)},
                           QStringLiteral("-"));
}

void rewriteChains(Seq& seq) {
    for (size_t i = 0; i < seq.size();) {
        const size_t end = operandEnd(seq, i);
        if (end == i) {
            if (chainOperator(seq[i]) == u'|')
                fail(QStringLiteral("ORA-00936: missing expression before ||"));
            ++i;
            continue;
        }
        if (end >= seq.size() || chainOperator(seq[end]).isNull()) {
            // An operand alone: only a sign to rewrite (and nothing to copy otherwise).
            if (seq[i].isSymbol(u"-") || seq[i].isSymbol(u"+")) {
                const Seq operand = signedOperand(Seq(seq.begin() + long(i), seq.begin() + long(end)));
                seq.erase(seq.begin() + long(i), seq.begin() + long(end));
                seq.insert(seq.begin() + long(i), operand.begin(), operand.end());
                i += operand.size();
            } else {
                i = end;
            }
            continue;
        }
        std::vector<Seq> operands{signedOperand(Seq(seq.begin() + long(i), seq.begin() + long(end)))};
        QString ops;
        size_t pos = end;
        while (pos < seq.size()) {
            const QChar op = chainOperator(seq[pos]);
            if (op.isNull()) break;
            const size_t e = operandEnd(seq, pos + 1);
            if (e == pos + 1)
                fail(QStringLiteral("ORA-00936: missing expression after %1").arg(seq[pos].token.text));
            ops += op;
            operands.push_back(signedOperand(Seq(seq.begin() + long(pos + 1), seq.begin() + long(e))));
            pos = e;
        }
        if (ops.isEmpty()) {
            i = end;
            continue;
        }
        Seq chain = dialect().chain(operands, ops);
        seq.erase(seq.begin() + long(i), seq.begin() + long(pos));
        seq.insert(seq.begin() + long(i), chain.begin(), chain.end());
        i += chain.size();
    }
}

// Calls whose value is a number: a quoted literal compared with one converts
// to a number, as the dialect converts it (not as a text comparison).
bool isNumericCall(const Seq& seq, size_t nameAt) {
    static const QSet<QString> names = {
        "otc_arith", "to_number", "length", "lengthb", "instr", "mod",   "round",          "abs",   "ceil",
        "floor",     "sign",      "count",  "sum",     "avg",   "ascii", "months_between", "power", "sqrt"};
    return nameAt + 1 < seq.size() && seq[nameAt + 1].group && !seq[nameAt].group &&
           seq[nameAt].token.kind == SqlToken::Word && names.contains(seq[nameAt].token.text.toLower());
}

bool isComparison(const Node& n) {
    static const QSet<QString> ops = {"=", "<>", "!=", "^=", "<", ">", "<=", ">="};
    return !n.group && n.token.kind == SqlToken::Symbol && ops.contains(n.token.text);
}

void convertComparedLiterals(Seq& seq) {
    for (size_t i = 1; i + 1 < seq.size(); ++i) {
        if (!isComparison(seq[i])) continue;
        size_t literal;
        if (seq[i - 1].token.kind == SqlToken::String && !seq[i - 1].group && isNumericCall(seq, i + 1))
            literal = i - 1;
        else if (seq[i + 1].token.kind == SqlToken::String && !seq[i + 1].group && i >= 2 &&
                 isNumericCall(seq, i - 2) && (i + 2 >= seq.size() || !seq[i + 2].group))
            literal = i + 1;
        else
            continue;
        QString text = seq[literal].token.text.mid(1, seq[literal].token.text.size() - 2).trimmed();
        bool ok = false;
        text.toDouble(&ok);
        if (ok && !text.contains(u'x', Qt::CaseInsensitive) && !text.contains(u'n', Qt::CaseInsensitive)) {
            seq[literal] = leaf(SqlToken::Number, text);
        } else {
            Node lit = seq[literal];
            seq[literal] = word(QStringLiteral("to_number"));
            seq.insert(seq.begin() + long(literal) + 1, groupOf({lit}));
        }
    }
}

// Calls whose arguments are written with words: trim(leading 'x' from t),
// extract(year from d), listagg(v, ',') within group (order by k).
void rewriteWordCalls(Seq& seq) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (seq[i].group || seq[i].token.kind != SqlToken::Word || !seq[i + 1].group) continue;
        if (i > 0 && seq[i - 1].isSymbol(u".")) continue;
        Seq& args = seq[i + 1].kids;
        const auto fromAt =
            std::find_if(args.begin(), args.end(), [](const Node& n) { return n.isWord(u"from"); });
        if (seq[i].isWord(u"trim") && fromAt != args.end()) {
            Seq head(args.begin(), fromAt);
            QString mode = QStringLiteral("B");
            if (!head.empty() &&
                (head[0].isWord(u"both") || head[0].isWord(u"leading") || head[0].isWord(u"trailing"))) {
                mode = head[0].isWord(u"leading")    ? QStringLiteral("L")
                       : head[0].isWord(u"trailing") ? QStringLiteral("T")
                                                     : mode;
                head.erase(head.begin());
            }
            if (head.empty()) head.push_back(stringLiteral(QStringLiteral(" ")));
            Seq text(fromAt + 1, args.end());
            seq[i] = word(QStringLiteral("otc_trim"));
            seq[i + 1] = groupOf(joinWith({{stringLiteral(mode)}, head, text}, symbol(QStringLiteral(","))));
        } else if (seq[i].isWord(u"extract") && fromAt == args.begin() + 1 && !args[0].group) {
            Seq value(fromAt + 1, args.end());
            seq[i] = word(QStringLiteral("otc_extract"));
            seq[i + 1] = groupOf(joinWith({{stringLiteral(args[0].token.text.toUpper())}, value},
                                          symbol(QStringLiteral(","))));
        } else if (seq[i].isWord(u"listagg")) {
            // otc_listagg(value, separator, 'AD', key1, key2): the keys' directions, then the keys.
            std::vector<Seq> parts = splitAt(args, u",", false);
            if (parts.size() > 2 || parts[0].empty())
                fail(QStringLiteral("ORA-00909: invalid number of arguments for LISTAGG"));
            if (parts.size() == 1) parts.push_back({word(QStringLiteral("NULL"))});
            QString directions;
            std::vector<Seq> keys;
            size_t end = i + 2;
            if (end + 2 < seq.size() && seq[end].isWord(u"within") && seq[end + 1].isWord(u"group") &&
                seq[end + 2].group) {
                const Seq& order = seq[end + 2].kids;
                if (order.size() < 3 || !order[0].isWord(u"order") || !order[1].isWord(u"by"))
                    fail(QStringLiteral("ORA-30491: missing ORDER BY clause"));
                // Per key: 'A' ascending or 'D' descending, lower-case when its
                // NULLs go the other way than the default (last ascending).
                for (Seq key : splitAt(Seq(order.begin() + 2, order.end()), u",", false)) {
                    std::optional<bool> nullsFirst;
                    if (key.size() > 2 && key[key.size() - 2].isWord(u"nulls")) {
                        nullsFirst = key.back().isWord(u"first");
                        key.resize(key.size() - 2);
                    }
                    bool desc = false;
                    if (!key.empty() && (key.back().isWord(u"asc") || key.back().isWord(u"desc"))) {
                        desc = key.back().isWord(u"desc");
                        key.pop_back();
                    }
                    const bool swapped = nullsFirst && *nullsFirst != desc;
                    directions += desc ? (swapped ? u'd' : u'D') : (swapped ? u'a' : u'A');
                    keys.push_back(key);
                }
                end += 3;
            }
            if (end < seq.size() && seq[end].isWord(u"over"))
                fail(QStringLiteral("ORA-03001: unimplemented feature: LISTAGG as an analytic function"));
            std::vector<Seq> all{parts[0], parts[1], {stringLiteral(directions)}};
            all.insert(all.end(), keys.begin(), keys.end());
            seq[i] = word(QStringLiteral("otc_listagg"));
            seq[i + 1] = groupOf(joinWith(all, symbol(QStringLiteral(","))));
            seq.erase(seq.begin() + long(i + 2), seq.begin() + long(end));
        }
    }
}

bool isBlockEnd(const Node& n);

// The query with its one select item named otc_v; false for "*" and the like.
bool nameValueColumn(Seq& q) {
    if (q.empty() || !q[0].isWord(u"select")) return false;
    size_t first = 1;
    if (first < q.size() &&
        (q[first].isWord(u"distinct") || q[first].isWord(u"unique") || q[first].isWord(u"all")))
        ++first;
    size_t end = first;
    while (end < q.size() && !q[end].isWord(u"from") && !q[end].isSymbol(u",") && !isBlockEnd(q[end])) ++end;
    if (end < q.size() && q[end].isSymbol(u",")) fail(QStringLiteral("ORA-00913: too many values"));
    if (end == first || q[end - 1].isSymbol(u"*") || (end < q.size() && isBlockEnd(q[end]))) return false;
    size_t itemEnd = end;
    if (itemEnd - first >= 3 && q[itemEnd - 2].isWord(u"as")) {
        itemEnd -= 2;
    } else if (itemEnd - first >= 2 && !q[itemEnd - 1].group && !isKeyword(q[itemEnd - 1]) &&
               (q[itemEnd - 1].token.kind == SqlToken::Word ||
                q[itemEnd - 1].token.kind == SqlToken::QuotedName) &&
               !q[itemEnd - 2].isSymbol(u".") &&
               (q[itemEnd - 2].isWord(u"end") || operandEnd(q, itemEnd - 2) == itemEnd - 1)) {
        --itemEnd;
    }
    q.erase(q.begin() + long(itemEnd), q.begin() + long(end));
    q.insert(q.begin() + long(itemEnd), {word(QStringLiteral("as")), word(QStringLiteral("otc_v"))});
    return true;
}

// "x > any (...)" and "x > all (...)", which the engine lacks: over a list as
// or / and of the comparisons, over a subquery as [not] exists of the rows
// that decide.
void rewriteQuantified(Seq& seq) {
    for (size_t i = 1; i + 1 < seq.size(); ++i) {
        if (!(seq[i].isWord(u"any") || seq[i].isWord(u"some") || seq[i].isWord(u"all")) || !seq[i + 1].group)
            continue;
        if (i < 2 || seq[i - 1].group || seq[i - 1].token.kind != SqlToken::Symbol ||
            seq[i - 1].isSymbol(u","))
            continue;
        const bool all = seq[i].isWord(u"all");
        const Node op = seq[i - 1];
        size_t start = i - 1;
        while (start > 0 && !seq[start - 1].isSymbol(u",") && !isKeyword(seq[start - 1])) --start;
        const Seq left(seq.begin() + long(start), seq.begin() + long(i - 1));
        if (left.empty()) fail(QStringLiteral("ORA-00936: missing expression before %1").arg(op.token.text));
        Seq replacement;
        Seq list = seq[i + 1].kids;
        if (nameValueColumn(list)) {
            Seq cond = left;
            cond.push_back(op);
            cond.push_back(word(QStringLiteral("otc_q")));
            cond.push_back(symbol(QStringLiteral(".")));
            cond.push_back(word(QStringLiteral("otc_v")));
            if (all)
                cond = {groupOf(std::move(cond)), word(QStringLiteral("is")), word(QStringLiteral("not")),
                        leaf(SqlToken::Number, QStringLiteral("1"))};
            Seq probe{word(QStringLiteral("select")), leaf(SqlToken::Number, QStringLiteral("1")),
                      word(QStringLiteral("from")),   groupOf(std::move(list)),
                      word(QStringLiteral("otc_q")),  word(QStringLiteral("where"))};
            probe.insert(probe.end(), cond.begin(), cond.end());
            if (all) replacement.push_back(word(QStringLiteral("not")));
            replacement.push_back(word(QStringLiteral("exists")));
            replacement.push_back(groupOf(std::move(probe)));
        } else if (!list.empty() && list[0].isWord(u"select")) {
            fail(QStringLiteral(
                     "ORA-03001: unimplemented feature: %1 over a subquery without one named column")
                     .arg(seq[i].token.text.toUpper()));
        } else {
            std::vector<Seq> terms;
            for (const Seq& value : splitAt(list, u",", false)) {
                Seq term = left;
                term.push_back(op);
                term.insert(term.end(), value.begin(), value.end());
                terms.push_back(std::move(term));
            }
            replacement.push_back(
                groupOf(joinWith(terms, word(all ? QStringLiteral("and") : QStringLiteral("or")))));
        }
        seq.erase(seq.begin() + long(start), seq.begin() + long(i + 2));
        seq.insert(seq.begin() + long(start), replacement.begin(), replacement.end());
        i = start + replacement.size();
    }
}

void rewriteTokens(Seq& seq) {
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.group) continue;
        const bool afterDot = i > 0 && seq[i - 1].isSymbol(u".");
        const bool beforeBracket = i + 1 < seq.size() && seq[i + 1].group;
        if (n.token.kind == SqlToken::String && n.token.text == QLatin1String("''")) {
            // Oracle has no empty text: '' is NULL.
            n = word(QStringLiteral("NULL"));
        } else if (n.token.kind == SqlToken::Word && !afterDot && i + 2 < seq.size() &&
                   seq[i + 1].isSymbol(u".") &&
                   (seq[i + 2].isWord(u"nextval") || seq[i + 2].isWord(u"currval"))) {
            const Seq value = dialect().sequenceValue(n.token.text.toLower(), seq[i + 2].isWord(u"nextval"));
            seq.erase(seq.begin() + long(i), seq.begin() + long(i + 3));
            seq.insert(seq.begin() + long(i), value.begin(), value.end());
            i += value.size() - 1;
        } else if (!afterDot && !beforeBracket && (n.isWord(u"sysdate") || n.isWord(u"systimestamp"))) {
            const Seq now = dialect().currentDate();
            seq.erase(seq.begin() + long(i));
            seq.insert(seq.begin() + long(i), now.begin(), now.end());
            i += now.size() - 1;
        } else if (n.isWord(u"minus")) {
            n = word(QStringLiteral("except"));
        } else if (n.isSymbol(u"^=")) {
            n = symbol(QStringLiteral("<>"));
        } else if (n.isWord(u"date") && !afterDot && i + 1 < seq.size() &&
                   seq[i + 1].token.kind == SqlToken::String && !seq[i + 1].group) {
            // A date literal: date 'YYYY-MM-DD'.
            Node text = seq[i + 1];
            seq[i] = word(QStringLiteral("to_date"));
            seq[i + 1] =
                groupOf({text, symbol(QStringLiteral(",")), stringLiteral(QStringLiteral("YYYY-MM-DD"))});
            ++i;
        }
    }
    if (dialect().rewritesWordCalls()) rewriteWordCalls(seq);
    rewriteChains(seq);
    convertComparedLiterals(seq);
    rewriteQuantified(seq);
}

bool isBlockEnd(const Node& n);

// ---- the tables a block reads (for what depends on the schema) ------------------

// One table, view or subquery of a block's FROM.
struct Source {
    QString alias;                        // lower case; the table's name when it has no alias
    const CatalogTable* table = nullptr;  // nullptr: a subquery, or a name the catalog lacks
    bool nullable = false;                // the optional side of an outer join
};
using Sources = std::vector<Source>;

bool isName(const Node& n) {
    return !n.group && (n.token.kind == SqlToken::Word || n.token.kind == SqlToken::QuotedName) &&
           !isKeyword(n);
}

QString nameText(const Node& n) { return n.token.text.toLower().remove(u'"'); }

bool endsFrom(const Node& n) {
    static const char16_t* const words[] = {u"where", u"group", u"having",    u"order", u"connect",
                                            u"start", u"limit", u"window",    u"set",   u"for",
                                            u"union", u"minus", u"intersect", u"except"};
    for (const char16_t* w : words)
        if (n.isWord(w)) return true;
    return false;
}

// The sources of a FROM list [pos, end): comma parts of tables joined with
// JOIN ... ON / USING; the tables after LEFT, and before RIGHT, may stand for NULL rows.
Sources parseSources(const Seq& seq, size_t pos, size_t end) {
    Sources out;
    size_t partStart = 0;  // index in out of the first source of the current part
    bool nextNullable = false;
    while (pos < end) {
        const Node& n = seq[pos];
        if (n.isSymbol(u",")) {
            partStart = out.size();
            nextNullable = false;
            ++pos;
            continue;
        }
        if (n.isWord(u"left") || n.isWord(u"full")) {
            nextNullable = true;
            if (n.isWord(u"full"))
                for (size_t k = partStart; k < out.size(); ++k) out[k].nullable = true;
            ++pos;
            continue;
        }
        if (n.isWord(u"right")) {
            for (size_t k = partStart; k < out.size(); ++k) out[k].nullable = true;
            ++pos;
            continue;
        }
        if (n.isWord(u"on") || n.isWord(u"using")) {
            // The join condition runs to the next join or part.
            for (++pos; pos < end; ++pos) {
                const Node& c = seq[pos];
                if (c.isSymbol(u",") || c.isWord(u"join") || c.isWord(u"left") || c.isWord(u"right") ||
                    c.isWord(u"full") || c.isWord(u"inner") || c.isWord(u"cross") || c.isWord(u"natural"))
                    break;
            }
            continue;
        }
        if (!n.group && !isName(n)) {  // join, inner, outer, cross, natural, lateral ...
            ++pos;
            continue;
        }
        Source source;
        source.nullable = nextNullable;
        nextNullable = false;
        if (n.group) {
            ++pos;
        } else {
            QString name = nameText(n);
            ++pos;
            while (pos + 1 < end && seq[pos].isSymbol(u".") && isName(seq[pos + 1])) {
                name = nameText(seq[pos + 1]);
                pos += 2;
            }
            source.alias = name;
            if (currentCatalog) source.table = currentCatalog->table(name);
        }
        if (pos < end && seq[pos].isWord(u"as")) ++pos;
        if (pos < end && isName(seq[pos]) && !seq[pos].isWord(u"natural"))
            source.alias = nameText(seq[pos++]);
        out.push_back(std::move(source));
    }
    return out;
}

// The sources of the one select, update or delete that [begin, end) of a level holds.
Sources blockSources(const Seq& seq, size_t begin, size_t end) {
    if (begin >= end) return {};
    if (seq[begin].isWord(u"update") || seq[begin].isWord(u"delete")) {
        size_t pos = begin + 1;
        if (pos < end && seq[pos].isWord(u"from")) ++pos;
        size_t stop = pos;
        while (stop < end && !endsFrom(seq[stop])) ++stop;
        return parseSources(seq, pos, stop);
    }
    size_t from = begin;
    while (from < end && !seq[from].isWord(u"from")) ++from;
    if (from == end) return {};
    size_t stop = from + 1;
    while (stop < end && !endsFrom(seq[stop])) ++stop;
    return parseSources(seq, from + 1, stop);
}

// The names a select list gives its items ("expr alias", "expr as alias").
QSet<QString> selectAliases(const Seq& seq, size_t selectAt, size_t end) {
    QSet<QString> out;
    size_t itemStart = selectAt + 1;
    for (size_t j = itemStart; j <= end; ++j) {
        const bool atEnd = j == end || seq[j].isWord(u"from") || seq[j].isWord(u"into");
        if (!atEnd && !seq[j].isSymbol(u",")) continue;
        if (j - itemStart >= 2 && isName(seq[j - 1]) && !seq[j - 2].isSymbol(u"."))
            out.insert(nameText(seq[j - 1]));
        if (atEnd) break;
        itemStart = j + 1;
    }
    return out;
}

// A plain column "name" or "q.name" and the one source it belongs to, through
// the catalog; nullptr when it is anything else or cannot be told for sure.
const CatalogColumn* catalogColumn(const Seq& item, const Sources& sources, const Source** owner = nullptr) {
    QString qualifier, column;
    if (item.size() == 1 && isName(item[0])) {
        column = nameText(item[0]);
    } else if (item.size() == 3 && isName(item[0]) && item[1].isSymbol(u".") && isName(item[2])) {
        qualifier = nameText(item[0]);
        column = nameText(item[2]);
    } else {
        return nullptr;
    }
    const CatalogColumn* found = nullptr;
    for (const Source& s : sources) {
        if (!qualifier.isEmpty() && s.alias != qualifier) continue;
        if (!s.table) return nullptr;  // a subquery or an unknown table may hold it too
        const CatalogColumn* c = s.table->column(column);
        if (!c) continue;
        if (found) return nullptr;  // ambiguous: the engine says so
        found = c;
        if (owner) *owner = &s;
    }
    return found;
}

// Whether an ORDER BY item is a column of a table that can hold no NULL in the
// block's rows (not on the optional side of an outer join).
bool orderItemNeverNull(const Seq& item, const Sources& sources, const QSet<QString>& aliases) {
    if (item.size() == 1 && aliases.contains(nameText(item[0]))) return false;  // a select item's name
    const Source* owner = nullptr;
    const CatalogColumn* c = catalogColumn(item, sources, &owner);
    return c && c->notNull && !owner->nullable;
}

// Oracle sorts NULL as the largest value: last when ascending, first when
// descending; SQLite sorts it as the smallest. Every ORDER BY item (also in a
// window's OVER) without its own NULLS FIRST/LAST gets Oracle's place written
// out, except a column that holds no NULL: without the clause the engine can
// read an index in its order instead of sorting.
void rewriteNullOrdering(Seq& seq) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].isWord(u"order") || !seq[i + 1].isWord(u"by")) continue;
        // The block's tables, when the ORDER BY is a simple select's own (a
        // compound's orders its result columns).
        Sources sources;
        QSet<QString> aliases;
        if (currentCatalog) {
            size_t selectAt = i;
            while (selectAt > 0 && !seq[selectAt - 1].isWord(u"select") && !isBlockEnd(seq[selectAt - 1]))
                --selectAt;
            const bool compound = std::any_of(seq.begin(), seq.begin() + long(i), isBlockEnd);
            if (!compound && selectAt > 0 && seq[selectAt - 1].isWord(u"select")) {
                sources = blockSources(seq, selectAt - 1, i);
                aliases = selectAliases(seq, selectAt - 1, i);
            }
        }
        size_t itemStart = i + 2;
        bool ownNulls = false;
        size_t pos = itemStart;
        for (;; ++pos) {
            const bool atEnd = pos == seq.size() || isBlockEnd(seq[pos]) || seq[pos].isWord(u"limit") ||
                               seq[pos].isWord(u"offset") || seq[pos].isWord(u"rows") ||
                               seq[pos].isWord(u"range") || seq[pos].isWord(u"groups");
            if (atEnd || seq[pos].isSymbol(u",")) {
                if (pos > itemStart && !ownNulls && !sources.empty()) {
                    size_t itemEnd = pos;
                    if (seq[itemEnd - 1].isWord(u"desc") || seq[itemEnd - 1].isWord(u"asc")) --itemEnd;
                    if (orderItemNeverNull(Seq(seq.begin() + long(itemStart), seq.begin() + long(itemEnd)),
                                           sources, aliases))
                        ownNulls = true;
                }
                if (pos > itemStart && !ownNulls) {
                    const bool desc = seq[pos - 1].isWord(u"desc");
                    seq.insert(seq.begin() + long(pos),
                               {word(QStringLiteral("NULLS")),
                                word(desc ? QStringLiteral("FIRST") : QStringLiteral("LAST"))});
                    pos += 2;
                }
                if (atEnd) break;
                itemStart = pos + 1;
                ownNulls = false;
            } else if (seq[pos].isWord(u"nulls")) {
                ownNulls = true;
            }
        }
        i = pos;
    }
}

// ---- select blocks --------------------------------------------------------------

struct Clause {
    QString keyword;  // select, from, where, group, having, order
    size_t begin;     // index of the keyword
    size_t end;       // one past the clause
};

bool isClauseWord(const Node& n) {
    static const QStringList words = {"select", "from",  "where",   "group",
                                      "having", "order", "connect", "start"};
    if (n.group || n.token.kind != SqlToken::Word) return false;
    for (const QString& w : words)
        if (n.token.isWord(w)) return true;
    return false;
}

bool isBlockEnd(const Node& n) {
    return n.isWord(u"union") || n.isWord(u"intersect") || n.isWord(u"except") || n.isWord(u"minus");
}

struct FromItem {
    Seq nodes;
    QString alias;  // lower-case; the table name when it has no alias
    bool plainTable = false;
};

FromItem parseFromItem(const Seq& nodes) {
    FromItem item;
    item.nodes = nodes;
    const bool hasJoin =
        std::any_of(nodes.begin(), nodes.end(), [](const Node& n) { return n.isWord(u"join"); });
    if (hasJoin || nodes.empty()) return item;
    // table | table alias | table as alias | schema.table alias | (subquery) alias
    size_t last = nodes.size() - 1;
    const Node& tail = nodes[last];
    if (tail.group) return item;  // an unnamed subquery
    if (nodes.size() == 1 || (nodes.size() == 3 && nodes[1].isSymbol(u"."))) {
        item.alias = tail.token.text.toLower().remove(u'"');
        item.plainTable = true;
    } else {
        item.alias = tail.token.text.toLower().remove(u'"');
    }
    return item;
}

// The alias whose column carries the "(+)" in one condition; fails when a
// condition marks two tables or a column without qualifier.
void collectOuterAliases(const Seq& cond, QStringList& found) {
    for (size_t i = 0; i < cond.size(); ++i) {
        if (cond[i].group && !isQueryGroup(cond[i])) collectOuterAliases(cond[i].kids, found);
        if (!cond[i].isOuterMark()) continue;
        if (i >= 3 && cond[i - 2].isSymbol(u".") && !cond[i - 3].group)
            found << cond[i - 3].token.text.toLower().remove(u'"');
        else
            found << QString();
    }
}

QString outerAliasOf(const Seq& cond, const QSet<QString>& aliases) {
    QStringList marked;
    collectOuterAliases(cond, marked);
    QString found;
    for (const QString& alias : std::as_const(marked)) {
        if (alias.isEmpty())
            fail(QStringLiteral("ORA-00918: the column before (+) needs its table: %1").arg(printSeq(cond)));
        if (!aliases.contains(alias))
            fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(alias.toUpper()));
        if (!found.isEmpty() && found != alias)
            fail(QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table"));
        found = alias;
    }
    return found;
}

Seq withoutOuterMarks(const Seq& cond) {
    Seq out;
    for (const Node& n : cond) {
        if (n.isOuterMark()) continue;
        out.push_back(n);
        if (n.group && !isQueryGroup(n)) out.back().kids = withoutOuterMarks(n.kids);
    }
    return out;
}

// The top-level conditions of a where clause, with bracketed "and" lists opened.
void flattenConditions(const Seq& where, std::vector<Seq>& out) {
    for (Seq& c : splitAt(where, u"and", true)) {
        if (c.size() == 1 && c[0].group && !isQueryGroup(c[0]) && !containsWord(c[0].kids, u"or", false))
            flattenConditions(c[0].kids, out);
        else
            out.push_back(std::move(c));
    }
}

// Rewrites the "(+)" conditions of one select block into LEFT JOINs. `from` and
// `where` are the clause contents (without their keywords); returns false when
// there is nothing to do.
bool rewriteOuterJoins(Seq& from, Seq& where, bool& whereEmpty) {
    if (!hasOuterMark(where)) return false;
    std::vector<FromItem> items;
    QSet<QString> aliases;
    for (const Seq& part : splitAt(from, u",", false)) {
        items.push_back(parseFromItem(part));
        if (!items.back().alias.isEmpty()) aliases.insert(items.back().alias);
    }
    std::vector<Seq> conds;
    flattenConditions(where, conds);
    std::vector<Seq> inner;
    QHash<QString, std::vector<Seq>> onConds;  // optional alias -> its conditions
    QHash<QString, QSet<QString>> dependsOn;   // optional alias -> tables its conditions need
    for (Seq& c : conds) {
        if (!hasOuterMark(c)) {
            inner.push_back(std::move(c));
            continue;
        }
        // The forms the dialect itself refuses.
        if (hasWordOutsideQueries(c, u"or") || hasWordOutsideQueries(c, u"in"))
            fail(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
        if (hasQuery(c)) fail(QStringLiteral("ORA-01799: a column may not be outer-joined to a subquery"));
        const QString alias = outerAliasOf(c, aliases);
        QSet<QString> used;
        collectQualifiers(c, used);
        used.remove(alias);
        for (const QString& u : std::as_const(used))
            if (aliases.contains(u)) dependsOn[alias].insert(u);
        onConds[alias].push_back(withoutOuterMarks(c));
    }
    // Tables joined normally come first, in their order; each optional table
    // follows once every table its ON clause names is in place.
    Seq out;
    QSet<QString> placed;
    for (const FromItem& it : items) {
        if (onConds.contains(it.alias)) continue;
        if (!out.empty()) {
            const Seq separator = dialect().innerJoinBeforeOuter();
            out.insert(out.end(), separator.begin(), separator.end());
        }
        out.insert(out.end(), it.nodes.begin(), it.nodes.end());
        placed.insert(it.alias);
    }
    std::vector<const FromItem*> pending;
    for (const FromItem& it : items)
        if (onConds.contains(it.alias)) pending.push_back(&it);
    if (out.empty()) fail(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
    while (!pending.empty()) {
        auto ready = std::find_if(pending.begin(), pending.end(), [&](const FromItem* it) {
            const auto deps = dependsOn.value(it->alias);
            return std::all_of(deps.begin(), deps.end(),
                               [&](const QString& d) { return placed.contains(d); });
        });
        if (ready == pending.end())
            fail(QStringLiteral("ORA-01416: two tables cannot be outer-joined to each other"));
        const FromItem* it = *ready;
        out.push_back(word(QStringLiteral("LEFT")));
        out.push_back(word(QStringLiteral("JOIN")));
        out.insert(out.end(), it->nodes.begin(), it->nodes.end());
        out.push_back(word(QStringLiteral("ON")));
        const auto& cs = onConds[it->alias];
        out.push_back(groupOf(joinWith(cs, word(QStringLiteral("and")))));
        placed.insert(it->alias);
        pending.erase(ready);
    }
    from = std::move(out);
    where = joinWith(inner, word(QStringLiteral("and")));
    whereEmpty = inner.empty();
    return true;
}

// A constant of a rownum condition: a number with an optional sign.
bool rownumConstant(const Seq& nodes, double& value) {
    if (nodes.empty() || nodes.size() > 2) return false;
    const Node& num = nodes.back();
    if (num.group || num.token.kind != SqlToken::Number) return false;
    if (nodes.size() == 2 && !nodes[0].isSymbol(u"-") && !nodes[0].isSymbol(u"+")) return false;
    bool ok = false;
    value = num.token.text.toDouble(&ok);
    if (nodes.size() == 2 && nodes[0].isSymbol(u"-")) value = -value;
    return ok;
}

// How many rows "rownum op c" lets through: Oracle numbers a row only once it
// passes the condition, so the rows are the first ones up to the first number
// n = 1, 2, ... for which the condition is false (rownum > 1 and rownum = 2 let
// none through). -1 when no number makes it false.
long long rownumPasses(const QString& op, double c) {
    constexpr long long kAll = -1;
    if (op == QLatin1String("=")) return c == 1 ? 1 : 0;
    if (op == QLatin1String("<>") || op == QLatin1String("!=") || op == QLatin1String("^="))
        return c >= 1 && c == std::floor(c) ? static_cast<long long>(c) - 1 : kAll;
    if (op == QLatin1String("<")) return std::max<long long>(1, static_cast<long long>(std::ceil(c))) - 1;
    if (op == QLatin1String("<=")) return std::max<long long>(0, static_cast<long long>(std::floor(c)));
    if (op == QLatin1String(">")) return c < 1 ? kAll : 0;
    if (op == QLatin1String(">=")) return c <= 1 ? kAll : 0;
    return -2;  // not a comparison
}

QString flipped(const QString& op) {
    if (op == QLatin1String("<")) return QStringLiteral(">");
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<=")) return QStringLiteral(">=");
    if (op == QLatin1String(">=")) return QStringLiteral("<=");
    return op;
}

// The rownum conditions among a block's top-level conditions, taken out of
// `where`: nullopt when there are none, -1 when they let every row through,
// else the number of rows they let through.
std::optional<long long> takeRownumLimit(Seq& where, bool& whereEmpty) {
    if (!containsWord(where, u"rownum", false)) return std::nullopt;
    std::vector<Seq> conds = splitAt(where, u"and", true);
    long long limit = -1;
    std::vector<Seq> rest;
    for (Seq& c : conds) {
        if (!containsWord(c, u"rownum", false)) {
            rest.push_back(std::move(c));
            continue;
        }
        long long passes = -2;
        double x = 0, y = 0;
        const size_t n = c.size();
        if (n >= 3 && c[0].isWord(u"rownum") && !c[1].group && c[1].token.kind == SqlToken::Symbol &&
            rownumConstant(Seq(c.begin() + 2, c.end()), x)) {
            passes = rownumPasses(c[1].token.text, x);
        } else if (n >= 3 && c[n - 1].isWord(u"rownum") && !c[n - 2].group &&
                   c[n - 2].token.kind == SqlToken::Symbol &&
                   rownumConstant(Seq(c.begin(), c.end() - 2), x)) {
            passes = rownumPasses(flipped(c[n - 2].token.text), x);
        } else if (n >= 5 && c[0].isWord(u"rownum") && c[1].isWord(u"between")) {
            const auto andAt =
                std::find_if(c.begin() + 2, c.end(), [](const Node& k) { return k.isWord(u"and"); });
            if (andAt != c.end() && rownumConstant(Seq(c.begin() + 2, andAt), x) &&
                rownumConstant(Seq(andAt + 1, c.end()), y))
                passes = x > 1 ? 0 : std::max<long long>(0, static_cast<long long>(std::floor(y)));
        }
        if (passes == -2)
            fail(QStringLiteral("ORA-03001: unimplemented feature: rownum in the condition \"%1\"")
                     .arg(printSeq(c)));
        if (passes >= 0) limit = limit < 0 ? passes : std::min(limit, passes);
    }
    where = joinWith(rest, word(QStringLiteral("and")));
    whereEmpty = rest.empty();
    return limit;
}

// Rownum left in a select list numbers the rows.
void rewriteRownumValues(Seq& seq) {
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isWord(u"rownum") || (i > 0 && seq[i - 1].isSymbol(u"."))) continue;
        seq[i] = word(QStringLiteral("row_number"));
        seq.insert(seq.begin() + long(i + 1), {groupOf({}), word(QStringLiteral("over")), groupOf({})});
        i += 3;
    }
}

// Whether a block's select list or clauses work on its rows as a whole
// (grouping, aggregates, analytic functions, DISTINCT, ORDER BY): a rownum
// limit must then pick the rows before them.
bool worksOnAllRows(const Seq& block, const Clause* selectC, bool hasGroupOrOrder) {
    if (hasGroupOrOrder) return true;
    if (!selectC) return false;
    static const QSet<QString> aggregates = {"count",   "sum",    "avg",      "min",   "max",
                                             "listagg", "stddev", "variance", "median"};
    const size_t first = selectC->begin + 1;
    if (first < selectC->end && (block[first].isWord(u"distinct") || block[first].isWord(u"unique")))
        return true;
    for (size_t i = first; i < selectC->end; ++i) {
        if (block[i].isWord(u"over")) return true;
        if (i + 1 < selectC->end && block[i + 1].group && block[i].token.kind == SqlToken::Word &&
            !block[i].group && aggregates.contains(block[i].token.text.toLower()))
            return true;
    }
    return false;
}

// One select block: from its "select" to the end of the level or a set
// operator. In a compound query the last block also holds the compound's
// ORDER BY.
void rewriteSelectBlock(Seq& block, bool inCompound, bool lastOfCompound) {
    std::vector<Clause> clauses;
    for (size_t i = 0; i < block.size(); ++i) {
        if (!isClauseWord(block[i])) continue;
        // "start with" / "group by" / "order by" all start clauses; skip "select" inside nothing else.
        if (!clauses.empty()) clauses.back().end = i;
        clauses.push_back({block[i].token.text.toLower(), i, block.size()});
    }
    auto find = [&](const char* kw) -> Clause* {
        for (Clause& c : clauses)
            if (c.keyword == QLatin1String(kw)) return &c;
        return nullptr;
    };
    Clause* selectC = find("select");
    Clause* fromC = find("from");
    Clause* whereC = find("where");
    Seq from = fromC ? Seq(block.begin() + long(fromC->begin + 1), block.begin() + long(fromC->end)) : Seq{};
    Seq where =
        whereC ? Seq(block.begin() + long(whereC->begin + 1), block.begin() + long(whereC->end)) : Seq{};
    bool whereEmpty = !whereC;
    bool changed = false;
    std::optional<long long> rownum;
    if (whereC) {
        rownum = takeRownumLimit(where, whereEmpty);
        if (rownum) changed = true;
        if (fromC && rewriteOuterJoins(from, where, whereEmpty)) changed = true;
    }
    bool dropFrom = false;
    if (fromC && from.size() == 1 && from[0].isWord(u"dual")) {
        changed = true;
        // The one-row table: its one column DUMMY holds 'X'.
        const bool readsColumn =
            selectC && std::any_of(block.begin() + long(selectC->begin), block.begin() + long(selectC->end),
                                   [](const Node& n) { return n.isSymbol(u"*") || n.isWord(u"dummy"); });
        if (readsColumn)
            from = {groupOf({word(QStringLiteral("select")), stringLiteral(QStringLiteral("X")),
                             word(QStringLiteral("as")), word(QStringLiteral("DUMMY"))}),
                    word(QStringLiteral("dual"))};
        else
            dropFrom = true;
    }
    if (!changed) {
        rewriteRownumValues(block);
        return;
    }
    const long long limit = rownum.value_or(-1);
    // The compound's ORDER BY stays outside a limited branch.
    Clause* compoundOrder = limit >= 0 && lastOfCompound ? find("order") : nullptr;
    const bool rowsFirst =
        limit >= 0 &&
        worksOnAllRows(block, selectC, find("group") || find("having") || (find("order") && !compoundOrder));
    Seq out;
    size_t pos = 0;
    for (const Clause& c : clauses) {
        out.insert(out.end(), block.begin() + long(pos), block.begin() + long(c.begin));
        pos = c.end;
        if (&c == compoundOrder) break;
        if (&c == fromC) {
            if (rowsFirst) {
                // select ... from (select * from <from> where <where> LIMIT n) alias group/order ...
                if (std::any_of(from.begin(), from.end(),
                                [](const Node& n) { return n.isWord(u"join") || n.isSymbol(u","); }))
                    fail(
                        QStringLiteral("ORA-03001: unimplemented feature: rownum with grouping, DISTINCT or "
                                       "ORDER BY over a join; select the limited rows in a subquery first"));
                Seq inner{word(QStringLiteral("select")), symbol(QStringLiteral("*"))};
                if (!dropFrom) {
                    inner.push_back(word(QStringLiteral("from")));
                    inner.insert(inner.end(), from.begin(), from.end());
                }
                if (!whereEmpty) {
                    inner.push_back(word(QStringLiteral("where")));
                    inner.insert(inner.end(), where.begin(), where.end());
                }
                // OFFSET keeps the engine from merging the subquery into the
                // outer query, which would sort (or group) before it limits.
                inner.push_back(word(QStringLiteral("LIMIT")));
                inner.push_back(leaf(SqlToken::Number, QString::number(limit)));
                inner.push_back(word(QStringLiteral("OFFSET")));
                inner.push_back(leaf(SqlToken::Number, QStringLiteral("0")));
                out.push_back(block[c.begin]);
                out.push_back(groupOf(std::move(inner)));
                const QString alias = parseFromItem(from).alias;
                if (!alias.isEmpty()) out.push_back(leaf(SqlToken::QuotedName, u'"' + alias + u'"'));
                continue;
            }
            if (dropFrom) continue;
            out.push_back(block[c.begin]);
            out.insert(out.end(), from.begin(), from.end());
        } else if (&c == whereC) {
            if (whereEmpty || rowsFirst) continue;
            out.push_back(block[c.begin]);
            out.insert(out.end(), where.begin(), where.end());
        } else {
            out.insert(out.end(), block.begin() + long(c.begin), block.begin() + long(c.end));
        }
    }
    if (!compoundOrder) out.insert(out.end(), block.begin() + long(pos), block.end());
    rewriteRownumValues(out);
    if (limit >= 0 && !rowsFirst) {
        out.push_back(word(QStringLiteral("LIMIT")));
        out.push_back(leaf(SqlToken::Number, QString::number(limit)));
    }
    if (limit >= 0 && inCompound) {
        // A branch of a compound query takes no LIMIT of its own.
        Seq wrapped{word(QStringLiteral("select")), symbol(QStringLiteral("*")), word(QStringLiteral("from")),
                    groupOf(std::move(out))};
        if (compoundOrder)
            wrapped.insert(wrapped.end(), block.begin() + long(compoundOrder->begin), block.end());
        out = std::move(wrapped);
    }
    block = std::move(out);
}

// Finds the select blocks of one level and rewrites each.
void rewriteSelects(Seq& seq) {
    size_t i = 0;
    Seq out;
    while (i < seq.size()) {
        if (!seq[i].isWord(u"select")) {
            out.push_back(seq[i++]);
            continue;
        }
        size_t end = i + 1;
        while (end < seq.size() && !isBlockEnd(seq[end])) ++end;
        const bool afterSetOperator = i > 0 && (isBlockEnd(seq[i - 1]) || seq[i - 1].isWord(u"all"));
        const bool beforeSetOperator = end < seq.size();
        Seq block(seq.begin() + long(i), seq.begin() + long(end));
        rewriteSelectBlock(block, afterSetOperator || beforeSetOperator,
                           afterSetOperator && !beforeSetOperator);
        out.insert(out.end(), block.begin(), block.end());
        i = end;
    }
    seq = std::move(out);
}

// "update t a set a.c = ..." and "delete t a where ...": SQLite wants FROM in a
// delete, "as" before a target alias and bare column names after SET.
void rewriteDml(Seq& seq) {
    if (seq.empty()) return;
    size_t tablePos;
    if (seq[0].isWord(u"delete")) {
        if (seq.size() > 1 && !seq[1].isWord(u"from"))
            seq.insert(seq.begin() + 1, word(QStringLiteral("from")));
        tablePos = 2;
    } else if (seq[0].isWord(u"update")) {
        tablePos = 1;
    } else {
        return;
    }
    if (tablePos >= seq.size()) return;
    size_t aliasPos = tablePos + 1;
    if (aliasPos + 1 < seq.size() && seq[aliasPos].isSymbol(u".")) aliasPos += 2;  // schema.table
    if (aliasPos >= seq.size() || seq[aliasPos].group || seq[aliasPos].token.kind != SqlToken::Word) return;
    if (seq[aliasPos].isWord(u"set") || seq[aliasPos].isWord(u"where")) return;
    if (seq[aliasPos].isWord(u"as")) {
        ++aliasPos;
    } else {
        seq.insert(seq.begin() + long(aliasPos), word(QStringLiteral("as")));
        ++aliasPos;
    }
    if (aliasPos >= seq.size()) return;
    const QString alias = seq[aliasPos].token.text;
    if (!seq[0].isWord(u"update")) return;
    // SET targets lose their qualifier: "set a.c = 1, a.d = 2".
    size_t i = aliasPos + 1;
    if (i >= seq.size() || !seq[i].isWord(u"set")) return;
    bool atTarget = true;
    for (++i; i < seq.size() && !seq[i].isWord(u"where"); ++i) {
        if (atTarget && i + 2 < seq.size() && seq[i].isWord(alias) && seq[i + 1].isSymbol(u".")) {
            seq.erase(seq.begin() + long(i), seq.begin() + long(i + 2));
        }
        atTarget = seq[i].isSymbol(u",");
    }
}

// ---- scalar subqueries ------------------------------------------------------------

bool nameValueColumn(Seq& q);

// A translated query that gives at most one row: a LIMIT of 0 or 1, no FROM,
// or an aggregate without GROUP BY, and no set operator.
bool givesOneRowAtMost(const Seq& q) {
    static const QSet<QString> aggregates = {"count", "sum", "avg", "min", "max", "listagg"};
    bool hasFrom = false, aggregate = false;
    for (size_t i = 0; i < q.size(); ++i) {
        const Node& n = q[i];
        if (isBlockEnd(n) || n.isWord(u"group")) return false;
        if (n.isWord(u"from")) hasFrom = true;
        if (!hasFrom && i + 1 < q.size() && q[i + 1].group && !n.group && n.token.kind == SqlToken::Word &&
            aggregates.contains(n.token.text.toLower()) && !(i + 2 < q.size() && q[i + 2].isWord(u"over")))
            aggregate = true;
    }
    if (q.size() >= 2 && q[q.size() - 2].isWord(u"LIMIT") && q.back().token.kind == SqlToken::Number &&
        q.back().token.text.toLongLong() <= 1)
        return true;
    return !hasFrom || aggregate;
}

// "(select x from ...)" as a value must give one row at most (ORA-01427);
// the engine would take the first row in silence. The query's one column is
// named otc_v and read through otc_single, which refuses a second row.
Node checkedScalar(const Node& query) {
    Seq inner = query.kids;
    if (!nameValueColumn(inner)) {
        // No column to name: count the rows beside reading the value.
        Seq countRows{word(QStringLiteral("select")), word(QStringLiteral("otc_single_count")),
                      groupOf({word(QStringLiteral("count")), groupOf({symbol(QStringLiteral("*"))})}),
                      word(QStringLiteral("from")),
                      groupOf({word(QStringLiteral("select")), leaf(SqlToken::Number, QStringLiteral("1")),
                               word(QStringLiteral("from")), query, word(QStringLiteral("LIMIT")),
                               leaf(SqlToken::Number, QStringLiteral("2"))})};
        return groupOf({word(QStringLiteral("case")), word(QStringLiteral("when")),
                        groupOf(std::move(countRows)), symbol(QStringLiteral("=")),
                        leaf(SqlToken::Number, QStringLiteral("1")), word(QStringLiteral("then")), query,
                        word(QStringLiteral("end"))});
    }
    return groupOf({word(QStringLiteral("select")), word(QStringLiteral("otc_single")),
                    groupOf({word(QStringLiteral("otc_v"))}), word(QStringLiteral("from")),
                    groupOf(std::move(inner))});
}

void checkScalarSubqueries(Seq& seq, bool statementLevel) {
    bool inFrom = false;
    for (size_t i = 0; i < seq.size(); ++i) {
        Node& n = seq[i];
        if (n.isWord(u"from") || n.isWord(u"join") || n.isWord(u"using") || n.isWord(u"update") ||
            n.isWord(u"into")) {
            inFrom = true;
        } else if (!n.group && n.token.kind == SqlToken::Word && isKeyword(n)) {
            inFrom = false;
        }
        if (!isQueryGroup(n)) continue;
        if (inFrom || givesOneRowAtMost(n.kids)) continue;
        if (statementLevel && i == 0) continue;  // "(select ...) union ...": the statement itself
        if (i > 0) {
            const Node& prev = seq[i - 1];
            static const QSet<QString> before = {"in", "exists", "any",       "all",    "some",
                                                 "as", "union",  "intersect", "except", "minus"};
            if (isBlockEnd(prev) || (!prev.group && prev.token.kind == SqlToken::Word &&
                                     before.contains(prev.token.text.toLower())))
                continue;
            if (!prev.group &&
                (prev.token.kind == SqlToken::Word || prev.token.kind == SqlToken::QuotedName) &&
                !isKeyword(prev))
                continue;  // call arguments, or "insert into t (select ...)"
        }
        if (i + 1 < seq.size() && isBlockEnd(seq[i + 1])) continue;
        n = checkedScalar(n);
    }
}

void rewriteLevel(Seq& seq, bool statementLevel = false) {
    for (Node& n : seq)
        if (n.group) rewriteLevel(n.kids);
    if (dialect().checksScalarSubqueries()) checkScalarSubqueries(seq, statementLevel);
    rewriteTokens(seq);
    rewriteSelects(seq);
    rewriteNullOrdering(seq);
    dialect().rewriteLevel(seq);
}

// A trailing "for update [of ...] [nowait | wait n | skip locked]": taken off
// before the rewrites and, where the engine locks rows, put back at the very
// end (after a LIMIT made from rownum).
Seq takeRowLock(Seq& tree) {
    if (tree.empty() || !tree.front().isWord(u"select")) return {};
    for (size_t i = 0; i + 1 < tree.size(); ++i) {
        if (tree[i].isWord(u"for") && tree[i + 1].isWord(u"update")) {
            Seq lock(tree.begin() + long(i), tree.end());
            tree.erase(tree.begin() + long(i), tree.end());
            return lock;
        }
    }
    return {};
}

// Oracle's heading of an unnamed expression: its text upper-cased, blanks left out.
void appendHeading(const Seq& seq, QString& out) {
    for (const Node& n : seq) {
        if (n.group) {
            out += u'(';
            appendHeading(n.kids, out);
            out += u')';
        } else {
            out += n.token.kind == SqlToken::QuotedName ? n.token.text.mid(1, n.token.text.size() - 2)
                                                        : n.token.text.toUpper();
        }
    }
}

// A select item that is a column as it stands: name, qualified name or "*".
bool isPlainColumn(const Seq& seq, size_t from, size_t to) {
    if (to - from == 1)
        return !seq[from].group && seq[from].token.kind != SqlToken::String &&
               seq[from].token.kind != SqlToken::Number && !isKeyword(seq[from]);
    for (size_t k = from; k < to; ++k) {
        const bool dotPlace = (k - from) % 2 == 1;
        if (dotPlace
                ? !seq[k].isSymbol(u".")
                : (seq[k].group || (seq[k].token.kind != SqlToken::Word &&
                                    seq[k].token.kind != SqlToken::QuotedName && !seq[k].isSymbol(u"*"))))
            return false;
    }
    return (to - from) % 2 == 1;
}

// Whether the item [from, to) ends in an alias ("expr alias" or "expr as alias").
bool hasAlias(const Seq& seq, size_t from, size_t to) {
    if (to - from >= 3 && seq[to - 2].isWord(u"as")) return true;
    if (to - from < 2) return false;
    const Node& last = seq[to - 1];
    if (last.group || isKeyword(last) ||
        (last.token.kind != SqlToken::Word && last.token.kind != SqlToken::QuotedName))
        return false;
    const Node& before = seq[to - 2];
    return !before.isSymbol(u".") && (before.isWord(u"end") || before.group || !isKeyword(before)) &&
           (before.group || before.isWord(u"end") || before.token.kind != SqlToken::Symbol);
}

// Select items without an alias get the heading Oracle gives them, which the
// rewrites would otherwise change ("a + b" -> A+B, "seqgeneral.nextval" -> NEXTVAL).
void nameSelectItems(Seq& seq) {
    for (Node& n : seq)
        if (n.group) nameSelectItems(n.kids);
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isWord(u"select")) continue;
        size_t itemStart = i + 1;
        if (itemStart < seq.size() && (seq[itemStart].isWord(u"distinct") ||
                                       seq[itemStart].isWord(u"unique") || seq[itemStart].isWord(u"all")))
            ++itemStart;
        for (size_t j = itemStart; j <= seq.size(); ++j) {
            const bool atEnd =
                j == seq.size() || seq[j].isWord(u"from") || seq[j].isWord(u"into") || isBlockEnd(seq[j]);
            if (!atEnd && !seq[j].isSymbol(u",")) continue;
            const size_t len = j - itemStart;
            QString name;
            if (len == 3 && seq[itemStart + 1].isSymbol(u".") &&
                (seq[itemStart + 2].isWord(u"nextval") || seq[itemStart + 2].isWord(u"currval")))
                name = seq[itemStart + 2].token.text.toUpper();
            else if (len == 1 && (seq[itemStart].isWord(u"sysdate") || seq[itemStart].isWord(u"rownum")))
                name = seq[itemStart].token.text.toUpper();
            else if (len > 0 && !isPlainColumn(seq, itemStart, j) && !hasAlias(seq, itemStart, j))
                appendHeading(Seq(seq.begin() + long(itemStart), seq.begin() + long(j)), name);
            if (!name.isEmpty()) {
                name.replace(u'"', QLatin1String("\"\""));
                seq.insert(seq.begin() + long(j),
                           {word(QStringLiteral("as")), leaf(SqlToken::QuotedName, u'"' + name + u'"')});
                j += 2;
            }
            if (atEnd) {
                i = j;
                break;
            }
            itemStart = j + 1;
        }
    }
}

QString translateTree(Seq tree) {
    const Seq rowLock = takeRowLock(tree);
    nameSelectItems(tree);
    rewriteDml(tree);
    rewriteLevel(tree, true);
    if (dialect().keepsRowLocks()) tree.insert(tree.end(), rowLock.begin(), rowLock.end());
    return printSeq(tree);
}

// ---- merge ----------------------------------------------------------------------------

// A table name with its schema ("s.t"), from pos; returns one past it.
size_t nameEnd(const Seq& seq, size_t pos) {
    if (pos >= seq.size() || seq[pos].group || isKeyword(seq[pos]))
        fail(QStringLiteral("ORA-00903: invalid table name"));
    ++pos;
    while (pos + 1 < seq.size() && seq[pos].isSymbol(u".") && !seq[pos + 1].group) pos += 2;
    return pos;
}

[[noreturn]] void mergeUnsupported(const QString& what) {
    fail(QStringLiteral("ORA-03001: unimplemented feature: %1 in MERGE").arg(what));
}

// merge into t a using s b on (cond) when matched then update set ... when not
// matched then insert (...) values (...): an update of the matched rows, each
// value read from its one source row, then an insert of the source rows that
// match none. The engine runs both in one transaction.
QStringList translateMerge(const Seq& seq) {
    if (seq.size() < 2 || !seq[1].isWord(u"into")) fail(QStringLiteral("ORA-00925: missing INTO keyword"));
    size_t pos = 2;
    const size_t targetEnd = nameEnd(seq, pos);
    const Seq target(seq.begin() + long(pos), seq.begin() + long(targetEnd));
    pos = targetEnd;
    Seq targetAlias{target.back()};
    if (pos < seq.size() && !seq[pos].isWord(u"using")) targetAlias = {seq[pos++]};
    if (pos >= seq.size() || !seq[pos].isWord(u"using"))
        fail(QStringLiteral("ORA-00969: missing ON keyword"));
    ++pos;
    Seq source;
    if (pos < seq.size() && seq[pos].group) {
        source.push_back(seq[pos++]);
    } else {
        const size_t e = nameEnd(seq, pos);
        source.assign(seq.begin() + long(pos), seq.begin() + long(e));
        pos = e;
    }
    if (pos < seq.size() && !seq[pos].isWord(u"on")) source.push_back(seq[pos++]);  // its alias
    if (pos + 1 >= seq.size() || !seq[pos].isWord(u"on") || !seq[pos + 1].group)
        fail(QStringLiteral("ORA-00969: missing ON keyword"));
    const Seq cond = seq[pos + 1].kids;
    pos += 2;

    Seq updateSet, updateWhere, insertColumns, insertValues, insertWhere;
    bool matched = false, notMatched = false;
    while (pos < seq.size()) {
        if (!seq[pos].isWord(u"when")) fail(QStringLiteral("ORA-00905: missing keyword WHEN"));
        const bool isNot = pos + 1 < seq.size() && seq[pos + 1].isWord(u"not");
        const size_t thenAt = pos + (isNot ? 3 : 2);
        if (thenAt >= seq.size() || !seq[thenAt - 1].isWord(u"matched") || !seq[thenAt].isWord(u"then"))
            fail(QStringLiteral("ORA-00905: missing keyword MATCHED THEN"));
        size_t end = thenAt + 1;
        while (end < seq.size() && !seq[end].isWord(u"when")) ++end;
        const Seq body(seq.begin() + long(thenAt + 1), seq.begin() + long(end));
        if (!isNot) {
            if (matched || body.size() < 2 || !body[0].isWord(u"update") || !body[1].isWord(u"set"))
                fail(QStringLiteral("ORA-00905: missing keyword UPDATE SET"));
            matched = true;
            auto whereAt =
                std::find_if(body.begin(), body.end(), [](const Node& n) { return n.isWord(u"where"); });
            if (std::any_of(body.begin(), body.end(), [](const Node& n) { return n.isWord(u"delete"); }))
                mergeUnsupported(QStringLiteral("DELETE WHERE"));
            updateSet.assign(body.begin() + 2, whereAt);
            if (whereAt != body.end()) updateWhere.assign(whereAt + 1, body.end());
        } else {
            if (notMatched || body.empty() || !body[0].isWord(u"insert"))
                fail(QStringLiteral("ORA-00905: missing keyword INSERT"));
            notMatched = true;
            size_t b = 1;
            if (b < body.size() && body[b].group) insertColumns = {body[b++]};
            if (b + 1 >= body.size() || !body[b].isWord(u"values") || !body[b + 1].group)
                fail(QStringLiteral("ORA-00926: missing VALUES keyword"));
            insertValues = body[b + 1].kids;
            b += 2;
            if (b < body.size()) {
                if (!body[b].isWord(u"where"))
                    fail(QStringLiteral("ORA-00933: SQL command not properly ended"));
                insertWhere.assign(body.begin() + long(b + 1), body.end());
            }
        }
        pos = end;
    }
    if (!matched && !notMatched) fail(QStringLiteral("ORA-00905: missing keyword WHEN"));

    auto withAnd = [](Seq a, const Seq& b) {
        if (b.empty()) return a;
        Seq out{groupOf(std::move(a)), word(QStringLiteral("and")), groupOf(b)};
        return out;
    };
    auto sourceRows = [&](Seq what, const Seq& where) {
        Seq q{word(QStringLiteral("select"))};
        q.insert(q.end(), what.begin(), what.end());
        q.push_back(word(QStringLiteral("from")));
        q.insert(q.end(), source.begin(), source.end());
        q.push_back(word(QStringLiteral("where")));
        q.insert(q.end(), where.begin(), where.end());
        return groupOf(std::move(q));
    };
    QStringList out;
    if (matched) {
        const Seq matchedWhere = withAnd(cond, updateWhere);
        Seq u{word(QStringLiteral("update"))};
        u.insert(u.end(), target.begin(), target.end());
        u.push_back(word(QStringLiteral("as")));
        u.insert(u.end(), targetAlias.begin(), targetAlias.end());
        u.push_back(word(QStringLiteral("set")));
        for (const Seq& assignment : splitAt(updateSet, u",", false)) {
            auto eq = std::find_if(assignment.begin(), assignment.end(),
                                   [](const Node& n) { return n.isSymbol(u"="); });
            if (eq == assignment.end() || eq == assignment.begin())
                fail(QStringLiteral("ORA-00927: missing equal sign"));
            Seq column(assignment.begin(), eq);
            if (column.size() == 3 && column[1].isSymbol(u"."))
                column.erase(column.begin(), column.begin() + 2);
            if (column.size() != 1) mergeUnsupported(QStringLiteral("a SET target other than a column"));
            for (const Node& c : cond)
                if (c.isWord(column[0].token.text))
                    fail(QStringLiteral("ORA-38104: Columns referenced in the ON Clause cannot be updated"));
            if (u.back().isWord(u"set") == false) u.push_back(symbol(QStringLiteral(",")));
            u.push_back(column[0]);
            u.push_back(symbol(QStringLiteral("=")));
            u.push_back(sourceRows(Seq(eq + 1, assignment.end()), matchedWhere));
        }
        u.push_back(word(QStringLiteral("where")));
        u.push_back(word(QStringLiteral("exists")));
        u.push_back(sourceRows({leaf(SqlToken::Number, QStringLiteral("1"))}, matchedWhere));
        out << translateTree(std::move(u));
    }
    if (notMatched) {
        Seq probe{word(QStringLiteral("select")), leaf(SqlToken::Number, QStringLiteral("1")),
                  word(QStringLiteral("from"))};
        probe.insert(probe.end(), target.begin(), target.end());
        probe.insert(probe.end(), targetAlias.begin(), targetAlias.end());
        probe.push_back(word(QStringLiteral("where")));
        probe.insert(probe.end(), cond.begin(), cond.end());
        Seq where{word(QStringLiteral("not")), word(QStringLiteral("exists")), groupOf(std::move(probe))};
        Seq i{word(QStringLiteral("insert")), word(QStringLiteral("into"))};
        i.insert(i.end(), target.begin(), target.end());
        i.insert(i.end(), insertColumns.begin(), insertColumns.end());
        i.push_back(word(QStringLiteral("select")));
        i.insert(i.end(), insertValues.begin(), insertValues.end());
        i.push_back(word(QStringLiteral("from")));
        i.insert(i.end(), source.begin(), source.end());
        i.push_back(word(QStringLiteral("where")));
        const Seq all = withAnd(where, insertWhere);
        i.insert(i.end(), all.begin(), all.end());
        out << translateTree(std::move(i));
    }
    return out;
}

// Set when a statement of the text being translated is DDL.
thread_local bool sawSchemaChange = false;

// One statement of a text as engine statements: one, or two for a merge.
QStringList translateStatement(const std::vector<SqlToken>& tokens) {
    size_t pos = 0;
    Seq tree = buildTree(tokens, pos, 0);
    if (!tree.empty() && (tree[0].isWord(u"create") || tree[0].isWord(u"alter") || tree[0].isWord(u"drop")))
        sawSchemaChange = true;
    if (!tree.empty() && tree[0].isWord(u"merge")) return translateMerge(tree);
    return {translateTree(std::move(tree))};
}

// ---- statements, batches and blocks ------------------------------------------------

using Tokens = std::vector<SqlToken>;

std::vector<Tokens> splitStatements(const Tokens& tokens) {
    std::vector<Tokens> out;
    Tokens current;
    for (const SqlToken& t : tokens) {
        if (t.isSymbol(u";")) {
            out.push_back(std::move(current));
            current.clear();
        } else if (!t.isTrivia() || !current.empty()) {
            current.push_back(t);
        }
    }
    out.push_back(std::move(current));
    std::erase_if(out, [](const Tokens& s) {
        return std::all_of(s.begin(), s.end(), [](const SqlToken& t) { return t.isTrivia(); });
    });
    return out;
}

const SqlToken* firstSolid(const Tokens& s) {
    for (const SqlToken& t : s)
        if (!t.isTrivia()) return &t;
    return nullptr;
}

Tokens dropFirstSolid(const Tokens& s) {
    Tokens out;
    bool dropped = false;
    for (const SqlToken& t : s) {
        if (!dropped && !t.isTrivia()) {
            dropped = true;
            continue;
        }
        out.push_back(t);
    }
    return out;
}

bool isOnly(const Tokens& s, QStringView w) {
    int solid = 0;
    bool match = false;
    for (const SqlToken& t : s) {
        if (t.isTrivia()) continue;
        ++solid;
        match = t.isWord(w);
    }
    return solid == 1 && match;
}

Translation translateParts(const QString& oracleSql);

}  // namespace

// The embedded engine's forms of arithmetic and concatenation.
Seq SqlDialect::chain(const std::vector<Seq>& operands, const QString& ops) const {
    return buildChain(operands, ops);
}

Translation translateOracle(const QString& oracleSql) { return translateOracle(oracleSql, sqliteDialect()); }

Translation translateOracle(const QString& oracleSql, const SqlDialect& engine,
                            const SchemaCatalog* catalog) {
    // The dialect and catalog hold for this text; a translation inside one
    // (none today) would put back the ones before it.
    struct Scope {
        const SqlDialect* before;
        const SchemaCatalog* catalogBefore;
        Scope(const SqlDialect& d, const SchemaCatalog* c)
            : before(currentDialect), catalogBefore(currentCatalog) {
            currentDialect = &d;
            currentCatalog = c;
        }
        ~Scope() {
            currentDialect = before;
            currentCatalog = catalogBefore;
        }
    } scope(engine, catalog);
    sawSchemaChange = false;
    Translation result = translateParts(oracleSql);
    result.changesSchema = sawSchemaChange;
    return result;
}

namespace {

Translation translateParts(const QString& oracleSql) {
    Translation result;
    std::vector<Tokens> parts = splitStatements(tokenizeSql(oracleSql));
    if (parts.empty()) return result;

    const SqlToken* head = firstSolid(parts.front());
    const bool block = head && (head->isWord(u"begin") || head->isWord(u"declare"));
    if (block) {
        if (head->isWord(u"declare")) fail(QStringLiteral("Blocks with declarations are not supported"));
        parts.front() = dropFirstSolid(parts.front());
        // The last part is "end" (with an optional label).
        const SqlToken* tail = parts.empty() ? nullptr : firstSolid(parts.back());
        if (!tail || !tail->isWord(u"end")) fail(QStringLiteral("PLS-00103: the block has no \"end;\""));
        parts.pop_back();
        result.transactional = true;
        bool inHandler = false;
        for (size_t k = 0; k < parts.size(); ++k) {
            Tokens p = parts[k];
            const SqlToken* first = firstSolid(p);
            if (!first) continue;
            if (!inHandler && first->isWord(u"exception")) {
                // "exception when others then <first step>"
                inHandler = true;
                result.hasHandler = true;
                p = dropFirstSolid(p);
                const SqlToken* when = firstSolid(p);
                if (!when || !when->isWord(u"when"))
                    fail(QStringLiteral("PLS-00103: WHEN expected after EXCEPTION"));
                p = dropFirstSolid(p);
                const SqlToken* which = firstSolid(p);
                if (!which || !which->isWord(u"others"))
                    fail(QStringLiteral(
                        "ORA-03001: unimplemented feature: exception handlers other than WHEN OTHERS"));
                p = dropFirstSolid(p);
                const SqlToken* then = firstSolid(p);
                if (!then || !then->isWord(u"then"))
                    fail(QStringLiteral("PLS-00103: THEN expected after WHEN OTHERS"));
                p = dropFirstSolid(p);
                if (!firstSolid(p)) continue;
                first = firstSolid(p);
            }
            if (inHandler) {
                if (first->isWord(u"when"))
                    fail(QStringLiteral("ORA-03001: unimplemented feature: more than one exception handler"));
                if (isOnly(p, u"null")) continue;
                if (isOnly(p, u"raise"))
                    result.handler.push_back({HandlerStep::Raise, {}});
                else if (isOnly(p, u"rollback"))
                    result.handler.push_back({HandlerStep::Rollback, {}});
                else if (isOnly(p, u"commit"))
                    result.handler.push_back({HandlerStep::Commit, {}});
                else
                    for (const QString& sql : translateStatement(p))
                        result.handler.push_back({HandlerStep::Statement, sql});
                continue;
            }
            if (isOnly(p, u"null")) continue;
            if (isOnly(p, u"commit") || isOnly(p, u"rollback")) {
                // Only a commit that ends the block: one in the middle would
                // keep the steps before it even when a later one fails.
                bool last = true;
                for (size_t r = k + 1; r < parts.size(); ++r) {
                    const SqlToken* f = firstSolid(parts[r]);
                    if (f && f->isWord(u"exception")) break;
                    if (f && !isOnly(parts[r], u"null") && !isOnly(parts[r], u"commit")) last = false;
                }
                if (!last || isOnly(p, u"rollback"))
                    fail(QStringLiteral("ORA-03001: unimplemented feature: %1 before the end of a block")
                             .arg(first->text.toUpper()));
                continue;
            }
            result.statements += translateStatement(p);
        }
        return result;
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        if (isOnly(parts[k], u"commit") && k + 1 < parts.size())
            fail(QStringLiteral("ORA-03001: unimplemented feature: COMMIT before the end of a batch"));
    }
    for (const Tokens& p : parts) {
        if (isOnly(p, u"commit")) continue;
        result.statements += translateStatement(p);
    }
    result.transactional = result.statements.size() > 1;
    return result;
}

}  // namespace

}  // namespace otc::db

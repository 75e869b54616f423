#include "host/db/OracleTranslator.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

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
// The binds the caller gives a number where they meet a text (lower case,
// without ":"), and the binds found meeting a text in this translation.
thread_local const QStringList* currentNumberBinds = nullptr;
thread_local QStringList textBindsSeen;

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

// Whether the word stands anywhere in seq, at any depth.
bool mentionsWord(const Seq& seq, const char16_t* w) {
    return std::any_of(seq.begin(), seq.end(),
                       [w](const Node& n) { return n.group ? mentionsWord(n.kids, w) : n.isWord(w); });
}

bool isKeyword(const Node& n);
Node stringLiteral(const QString& text);

// Every dual of a FROM list is the one-row table, whose one column DUMMY holds
// 'X'; it keeps its alias. Whether there was one.
bool expandDual(Seq& from) {
    bool any = false;
    for (size_t j = 0; j < from.size(); ++j) {
        if (!from[j].isWord(u"dual") || (j > 0 && from[j - 1].isSymbol(u".")) ||
            (j + 1 < from.size() && from[j + 1].isSymbol(u".")))
            continue;
        const bool aliased =
            j + 1 < from.size() && !from[j + 1].group &&
            (from[j + 1].token.kind == SqlToken::Word || from[j + 1].token.kind == SqlToken::QuotedName) &&
            !isKeyword(from[j + 1]);
        from[j] = groupOf({word(QStringLiteral("select")), stringLiteral(QStringLiteral("X")),
                           word(QStringLiteral("as")), word(QStringLiteral("DUMMY"))});
        if (!aliased) from.insert(from.begin() + long(++j), word(QStringLiteral("dual")));
        any = true;
    }
    return any;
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

// Index one past the case expression starting at start; deepest, when given,
// gets how deep case expressions nest in it (1 for a case without another).
size_t skipCase(const Seq& seq, size_t start, int* deepest = nullptr) {
    int depth = 0;
    for (size_t e = start; e < seq.size(); ++e) {
        if (seq[e].isWord(u"case")) {
            ++depth;
            if (deepest) *deepest = std::max(*deepest, depth);
        }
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

bool knownText(const Seq& operand);
Seq toNumber(Seq value);

// A value known to be a text (a literal, a text column, a text function) that
// takes part in arithmetic converts to a number, ORA-01722 when it holds
// none, as the dialect converts it; it never counts as a date, whatever it
// looks like. A value that is concatenated first stays as it is.
void textsAsNumbers(std::vector<Seq>& operands, const QString& ops) {
    auto arithmetic = [](QChar op) { return op != u'|'; };
    for (size_t k = 0; k < operands.size(); ++k) {
        const QChar left = k > 0 ? ops[qsizetype(k - 1)] : QChar();
        const QChar right = k < size_t(ops.size()) ? ops[qsizetype(k)] : QChar();
        const bool direct = (k > 0 && arithmetic(left)) || right == u'*' || right == u'/' ||
                            (k == 0 && !right.isNull() && arithmetic(right));
        if (direct && knownText(operands[k])) operands[k] = toNumber(std::move(operands[k]));
    }
}

// A concatenation that + or - then takes ("a || b + 1" is "(a || b) + 1") is a
// text: its value converts to a number, whatever it looks like.
void concatenationsAsNumbers(std::vector<Seq>& operands, QString& ops) {
    QChar lastTermOp;  // the last operator at the level of + - ||
    for (qsizetype j = 0; j < ops.size(); ++j) {
        const QChar op = ops[j];
        if (op == u'*' || op == u'/') continue;
        if ((op == u'+' || op == u'-') && lastTermOp == u'|') {
            const std::vector<Seq> prefix(operands.begin(), operands.begin() + long(j + 1));
            Seq left = toNumber(dialect().chain(prefix, ops.left(j)));
            operands.erase(operands.begin(), operands.begin() + long(j + 1));
            operands.insert(operands.begin(), std::move(left));
            ops = ops.mid(j);
            j = 0;
        }
        lastTermOp = op;
    }
}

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
    std::vector<Seq> operands{{leaf(SqlToken::Number, QStringLiteral("0"))}, std::move(body)};
    if (currentCatalog) textsAsNumbers(operands, QStringLiteral("-"));
    return dialect().chain(operands, QStringLiteral("-"));
}

void rewriteChains(Seq& seq, int caseDepth = 0);
void checkCaseResults(const Seq& seq, size_t at, size_t end);

// A case expression's inside is on its own level too (outside its brackets):
// its operands chain before the case is taken as one operand.
void rewriteCaseInside(Seq& seq, size_t at, int caseDepth) {
    constexpr int kMaxCaseDepth = 250;
    while (at < seq.size() && (seq[at].isSymbol(u"-") || seq[at].isSymbol(u"+"))) ++at;
    if (at >= seq.size() || !seq[at].isWord(u"case")) return;
    int deepest = 0;
    const size_t end = skipCase(seq, at, &deepest);  // one past END
    if (caseDepth + deepest > kMaxCaseDepth)
        fail(QStringLiteral("ORA-03001: unimplemented feature: case expressions nested deeper than %1 levels")
                 .arg(kMaxCaseDepth));
    if (currentCatalog) checkCaseResults(seq, at, end);
    Seq inside(seq.begin() + long(at + 1), seq.begin() + long(end - 1));
    rewriteChains(inside, caseDepth + 1);
    seq.erase(seq.begin() + long(at + 1), seq.begin() + long(end - 1));
    seq.insert(seq.begin() + long(at + 1), inside.begin(), inside.end());
}

void rewriteChains(Seq& seq, int caseDepth) {
    for (size_t i = 0; i < seq.size();) {
        rewriteCaseInside(seq, i, caseDepth);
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
            rewriteCaseInside(seq, pos + 1, caseDepth);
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
        if (currentCatalog) {
            concatenationsAsNumbers(operands, ops);
            textsAsNumbers(operands, ops);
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

bool isNumberLeaf(const Node& n) { return !n.group && n.token.kind == SqlToken::Number; }

// A number written as digits (with its sign) right after a comparison at
// opAt, or right before it: the other side then converts to a number too.
bool isNumberAfter(const Seq& seq, size_t opAt) {
    size_t at = opAt + 1;
    while (at < seq.size() && (seq[at].isSymbol(u"-") || seq[at].isSymbol(u"+"))) ++at;
    return at < seq.size() && isNumberLeaf(seq[at]) && (at + 1 >= seq.size() || !seq[at + 1].group);
}

void convertComparedLiterals(Seq& seq) {
    for (size_t i = 1; i + 1 < seq.size(); ++i) {
        if (!isComparison(seq[i])) continue;
        size_t literal;
        if (seq[i - 1].token.kind == SqlToken::String && !seq[i - 1].group &&
            (isNumericCall(seq, i + 1) || isNumberAfter(seq, i)))
            literal = i - 1;
        else if (seq[i + 1].token.kind == SqlToken::String && !seq[i + 1].group &&
                 ((i >= 2 && isNumericCall(seq, i - 2)) || isNumberLeaf(seq[i - 1])) &&
                 (i + 2 >= seq.size() || !seq[i + 2].group))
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
            // The analytic form takes a partition only: its order is the WITHIN GROUP's.
            if (end + 1 < seq.size() && seq[end].isWord(u"over") && seq[end + 1].group &&
                containsWord(seq[end + 1].kids, u"order", false))
                fail(QStringLiteral("ORA-30487: ORDER BY not allowed here"));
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

void convertTextComparisons(Seq& seq);
void convertDecodeResults(Seq& seq);
void rewriteTokensOf(Seq& seq);

void rewriteTokensOf(Seq& seq) {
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
    if (currentCatalog) {
        convertTextComparisons(seq);
        convertDecodeResults(seq);
    }
    rewriteQuantified(seq);
}

bool isBlockEnd(const Node& n);

// ---- the tables a block reads (for what depends on the schema) ------------------

// One table, view or subquery of a block's FROM.
struct Source {
    QString alias;                                // lower case; the table's name when it has no alias
    const CatalogTable* table = nullptr;          // nullptr: a subquery or a name the catalog cannot tell
    bool nullable = false;                        // the optional side of an outer join
    std::shared_ptr<const CatalogTable> derived;  // a subquery's columns, when its select list tells them
};
using Sources = std::vector<Source>;

std::shared_ptr<const CatalogTable> derivedTable(const Seq& query);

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
            if (currentCatalog && isQueryGroup(n)) {
                source.derived = derivedTable(n.kids);
                source.table = source.derived.get();
            }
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

bool isClauseWord(const Node& n);
void collectOuterAliases(const Seq& cond, std::vector<std::pair<QString, QString>>& found);

// The tables that a "(+)" in a block's WHERE (still unrewritten) makes optional.
void markOuterJoined(const Seq& seq, size_t whereAt, size_t end, Sources& sources) {
    size_t stop = whereAt + 1;
    while (stop < end && !isClauseWord(seq[stop])) ++stop;
    const Seq where(seq.begin() + long(whereAt + 1), seq.begin() + long(stop));
    if (!hasOuterMark(where)) return;
    std::vector<std::pair<QString, QString>> marked;
    collectOuterAliases(where, marked);
    for (const auto& mark : marked)
        for (Source& s : sources)
            if (!mark.first.isEmpty() && s.alias == mark.first) s.nullable = true;
}

// The sources of the one select, update or delete that [begin, end) of a level
// holds (the select of an "insert ... select" too).
Sources blockSources(const Seq& seq, size_t begin, size_t end) {
    while (begin < end && !seq[begin].isWord(u"select") && !seq[begin].isWord(u"update") &&
           !seq[begin].isWord(u"delete"))
        ++begin;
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
    Sources sources = parseSources(seq, from + 1, stop);
    if (stop < end && seq[stop].isWord(u"where")) markOuterJoined(seq, stop, end, sources);
    return sources;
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

bool isTextCall(const Seq& e);
ColumnKind valueKind(const Seq& seq, size_t from, size_t to);

// The FROM tables of the blocks around the level being rewritten, innermost last.
thread_local std::vector<const Sources*> scopes;

class ScopeGuard {
  public:
    explicit ScopeGuard(const Sources* s) : pushed_(s && !s->empty()) {
        if (pushed_) scopes.push_back(s);
    }
    ~ScopeGuard() {
        if (pushed_) scopes.pop_back();
    }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

  private:
    bool pushed_;
};

// The columns one select item of a subquery gives: "*" and "q.*" every column
// of their tables; a plain column its own kind (NOT NULL where its table
// holds no NULL rows); any other expression the kind of its value (unknown
// where that cannot be told). False when a "*" reaches a table not known.
bool addDerivedColumns(const Seq& item, const Sources& inner, bool compound, CatalogTable& out) {
    if (item.empty()) return false;
    if (item.back().isSymbol(u"*")) {
        const bool qualified = item.size() == 3 && isName(item[0]) && item[1].isSymbol(u".");
        if (item.size() != 1 && !qualified) return false;
        const QString qualifier = qualified ? nameText(item[0]) : QString();
        for (const Source& s : inner) {
            if (qualified && s.alias != qualifier) continue;
            if (!s.table) return false;
            for (CatalogColumn c : s.table->columns) {
                if (compound) c.kind = ColumnKind::Other;
                c.notNull = c.notNull && !s.nullable && !compound;
                out.columns.push_back(std::move(c));
            }
        }
        return true;
    }
    size_t exprEnd = item.size();
    QString name;
    if (item.size() >= 3 && item[item.size() - 2].isWord(u"as") && isName(item.back())) {
        name = nameText(item.back());
        exprEnd -= 2;
    } else if (item.size() >= 2 && isName(item.back()) && !item[item.size() - 2].isSymbol(u".")) {
        name = nameText(item.back());
        exprEnd -= 1;
    }
    const Seq expr(item.begin(), item.begin() + long(exprEnd));
    const Source* owner = nullptr;
    const CatalogColumn* c = catalogColumn(expr, inner, &owner);
    if (name.isEmpty() && c) name = c->name;
    if (name.isEmpty()) return true;  // a name only a quoted heading reaches
    CatalogColumn column{name, ColumnKind::Other, false};
    if (!compound && c) {
        column.kind = c->kind;
        column.notNull = c->notNull && !owner->nullable;
    } else if (!compound) {
        ScopeGuard scope(&inner);
        column.kind = valueKind(expr, 0, expr.size());
    }
    out.columns.push_back(std::move(column));
    return true;
}

// The columns of a subquery in FROM, as its select list names them; nullptr
// when they cannot be told (a WITH query, a "*" over a table not known).
std::shared_ptr<const CatalogTable> derivedTable(const Seq& q) {
    if (q.empty() || !q[0].isWord(u"select")) return nullptr;
    size_t end = 0;
    while (end < q.size() && !isBlockEnd(q[end])) ++end;
    const bool compound = end < q.size();  // the first branch names the columns; their kinds may differ
    const Sources inner = blockSources(q, 0, end);
    auto table = std::make_shared<CatalogTable>();
    size_t itemStart = 1;
    if (itemStart < end &&
        (q[itemStart].isWord(u"distinct") || q[itemStart].isWord(u"unique") || q[itemStart].isWord(u"all")))
        ++itemStart;
    for (size_t j = itemStart; j <= end; ++j) {
        const bool atEnd = j == end || q[j].isWord(u"from") || q[j].isWord(u"into");
        if (!atEnd && !q[j].isSymbol(u",")) continue;
        if (!addDerivedColumns(Seq(q.begin() + long(itemStart), q.begin() + long(j)), inner, compound,
                               *table))
            return nullptr;
        if (atEnd) break;
        itemStart = j + 1;
    }
    return table;
}

// Whether an ORDER BY item is a column of a table that can hold no NULL in the
// block's rows (not on the optional side of an outer join).
bool orderItemNeverNull(const Seq& item, const Sources& sources, const QSet<QString>& aliases) {
    if (item.size() == 1 && aliases.contains(nameText(item[0]))) return false;  // a select item's name
    const Source* owner = nullptr;
    const CatalogColumn* c = catalogColumn(item, sources, &owner);
    return c && c->notNull && !owner->nullable;
}

// Whether an ORDER BY item is a plain column of one of the block's tables (not
// a select item's name, a position or an expression).
bool orderItemIsTableColumn(const Seq& item, const Sources& sources, const QSet<QString>& aliases) {
    if (sources.empty()) return false;
    if (item.size() == 1 && aliases.contains(nameText(item[0]))) return false;
    return catalogColumn(item, sources) != nullptr;
}

// ---- text columns compared with numbers -----------------------------------------

// The blocks of one level (split at set operators) and their FROM tables.
struct LevelBlock {
    size_t begin, end;
    Sources sources;
};

std::vector<LevelBlock> levelBlocks(const Seq& seq) {
    std::vector<LevelBlock> out;
    size_t start = 0;
    for (size_t i = 0; i <= seq.size(); ++i) {
        if (i < seq.size() && !isBlockEnd(seq[i])) continue;
        out.push_back({start, i, blockSources(seq, start, i)});
        start = i + 1;
    }
    return out;
}

const Sources* blockAt(const std::vector<LevelBlock>& blocks, size_t index) {
    for (const LevelBlock& b : blocks)
        if (index >= b.begin && index < b.end) return &b.sources;
    return nullptr;
}

// A column as written (name or q.name), resolved as the dialect resolves it:
// in the innermost block that has it; nullptr when it cannot be told for sure.
const CatalogColumn* scopedColumn(const Seq& seq, size_t from, size_t to) {
    QString qualifier, column;
    if (to > from && seq[to - 1].isOuterMark()) --to;
    if (to - from == 1 && isName(seq[from])) {
        column = nameText(seq[from]);
    } else if (to - from == 3 && isName(seq[from]) && seq[from + 1].isSymbol(u".") && isName(seq[from + 2])) {
        qualifier = nameText(seq[from]);
        column = nameText(seq[from + 2]);
    } else {
        return nullptr;
    }
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        const CatalogColumn* found = nullptr;
        for (const Source& s : **it) {
            if (!qualifier.isEmpty()) {
                if (s.alias != qualifier) continue;
                return s.table ? s.table->column(column) : nullptr;
            }
            if (!s.table) return nullptr;  // a subquery may have it
            const CatalogColumn* c = s.table->column(column);
            if (!c) continue;
            if (found) return nullptr;  // ambiguous: the engine says so
            found = c;
        }
        if (found) return found;
    }
    return nullptr;
}

ColumnKind columnKind(const Seq& seq, size_t from, size_t to) {
    const CatalogColumn* c = scopedColumn(seq, from, to);
    return c ? c->kind : ColumnKind::Other;
}

bool isNumericCall(const Seq& seq, size_t nameAt);

bool isStringLiteral(const Node& n) { return !n.group && n.token.kind == SqlToken::String; }

bool isNullLiteral(const Seq& e) { return e.size() == 1 && e[0].isWord(u"null"); }

QString bindName(const Node& param) { return param.token.text.mid(1).toLower(); }

ColumnKind valueKind(const Seq& seq, size_t from, size_t to);

// A bind alone on one side, a text on the other: its bound type decides how
// they compare, so the caller learns of it (Translation::textBinds).
void noteTextBind(const Seq& seq, size_t textFrom, size_t textTo, size_t bindFrom, size_t bindTo) {
    if (bindTo != bindFrom + 1 || seq[bindFrom].group || seq[bindFrom].token.kind != SqlToken::Param) return;
    const QString name = bindName(seq[bindFrom]);
    if (textBindsSeen.contains(name) || valueKind(seq, textFrom, textTo) != ColumnKind::Text) return;
    textBindsSeen << name;
}

// The same for the binds of a list "(a, :p, ...)".
void noteTextBinds(const Seq& seq, size_t textFrom, size_t textTo, const Node& list) {
    if (!list.group || isQueryGroup(list)) return;
    bool text = false, known = false;
    const Seq& items = list.kids;
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k].group || items[k].token.kind != SqlToken::Param ||
            (k > 0 && !items[k - 1].isSymbol(u",")) || (k + 1 < items.size() && !items[k + 1].isSymbol(u",")))
            continue;
        if (!known) {
            text = valueKind(seq, textFrom, textTo) == ColumnKind::Text;
            known = true;
        }
        if (!text) return;
        const QString name = bindName(items[k]);
        if (!textBindsSeen.contains(name)) textBindsSeen << name;
    }
}

// Where a select item's expression ends: before its alias ("expr v", "expr as v").
size_t itemExpressionEnd(const Seq& item) {
    if (item.size() >= 3 && item[item.size() - 2].isWord(u"as") && isName(item.back()))
        return item.size() - 2;
    if (item.size() >= 2 && isName(item.back()) && !item[item.size() - 2].isSymbol(u"."))
        return item.size() - 1;
    return item.size();
}

// The kind of a subquery's value: that of its one select item (of the first
// branch of a compound), with its own tables in scope.
ColumnKind queryKind(const Seq& q) {
    if (q.empty() || !q[0].isWord(u"select")) return ColumnKind::Other;
    size_t end = 0;
    while (end < q.size() && !isBlockEnd(q[end])) ++end;
    size_t itemStart = 1;
    if (itemStart < end &&
        (q[itemStart].isWord(u"distinct") || q[itemStart].isWord(u"unique") || q[itemStart].isWord(u"all")))
        ++itemStart;
    size_t itemEnd = itemStart;
    while (itemEnd < end && !q[itemEnd].isSymbol(u",") && !q[itemEnd].isWord(u"from") &&
           !q[itemEnd].isWord(u"into"))
        ++itemEnd;
    if (itemEnd < end && q[itemEnd].isSymbol(u",")) return ColumnKind::Other;  // not one value
    const Seq item(q.begin() + long(itemStart), q.begin() + long(itemEnd));
    const Sources inner = blockSources(q, 0, end);
    ScopeGuard scope(&inner);
    return valueKind(item, 0, itemExpressionEnd(item));
}

// CASE: its first result that is not NULL decides, as Oracle types it.
// Visits the results (after THEN and ELSE) of the case expression at [at,
// end) that are not the NULL literal, until visit answers false.
void forEachCaseResult(const Seq& seq, size_t at, size_t end, const std::function<bool(const Seq&)>& visit) {
    int depth = 0;
    for (size_t k = at; k < end; ++k) {
        if (seq[k].isWord(u"case")) ++depth;
        if (seq[k].isWord(u"end")) --depth;
        if (depth != 1 || !(seq[k].isWord(u"then") || seq[k].isWord(u"else"))) continue;
        size_t stop = k + 1;
        for (int d = 0; stop < end; ++stop) {
            if (seq[stop].isWord(u"case")) ++d;
            if (d == 0 &&
                (seq[stop].isWord(u"when") || seq[stop].isWord(u"else") || seq[stop].isWord(u"end")))
                break;
            if (seq[stop].isWord(u"end")) --d;
        }
        const Seq result(seq.begin() + long(k + 1), seq.begin() + long(stop));
        if (!isNullLiteral(result) && !visit(result)) return;
        k = stop - 1;
    }
}

ColumnKind caseKind(const Seq& seq, size_t at, size_t end) {
    ColumnKind kind = ColumnKind::Other;
    forEachCaseResult(seq, at, end, [&](const Seq& result) {
        kind = valueKind(result, 0, result.size());
        return false;
    });
    return kind;
}

QString oracleTypeName(ColumnKind kind) {
    return kind == ColumnKind::Number ? QStringLiteral("NUMBER")
           : kind == ColumnKind::Date ? QStringLiteral("DATE")
                                      : QStringLiteral("CHAR");
}

// A number among the results of a case expression beside a text or a date:
// Oracle refuses the expression (a text beside a date is left to the engine:
// the schema keeps its date-times as texts).
void checkCaseResults(const Seq& seq, size_t at, size_t end) {
    std::optional<ColumnKind> first;
    forEachCaseResult(seq, at, end, [&](const Seq& result) {
        const ColumnKind kind = valueKind(result, 0, result.size());
        if (kind == ColumnKind::Other) return true;
        if (!first) {
            first = kind;
        } else if (kind != *first && (kind == ColumnKind::Number || *first == ColumnKind::Number)) {
            fail(QStringLiteral("ORA-00932: inconsistent datatypes: expected %1 got %2")
                     .arg(oracleTypeName(*first), oracleTypeName(kind)));
        }
        return true;
    });
}

// The kind of a call's value: text and number functions their own; dates
// from the date functions; nvl, coalesce, greatest, least, max and min that
// of their first value that is not NULL, nvl2 that of its second; decode that
// of its first result, a text when that is NULL (as Oracle types them).
ColumnKind callKind(const Seq& seq, size_t nameAt) {
    static const QSet<QString> firstValue = {"nvl", "coalesce", "greatest", "least",
                                             "max", "min",      "trunc",    "round"};
    // The clock as each engine writes it counts as a date function too.
    static const QSet<QString> dates = {"to_date",  "add_months",  "last_day",
                                        "next_day", "otc_sysdate", "localtimestamp"};
    const Seq call(seq.begin() + long(nameAt), seq.begin() + long(nameAt + 2));
    if (isTextCall(call)) return ColumnKind::Text;
    if (isNumericCall(seq, nameAt)) return ColumnKind::Number;
    const QString name = seq[nameAt].token.text.toLower();
    if (dates.contains(name)) return ColumnKind::Date;
    const bool nvl2 = name == QLatin1String("nvl2"), decode = name == QLatin1String("decode");
    if (!nvl2 && !decode && !firstValue.contains(name)) return ColumnKind::Other;
    std::vector<Seq> args = splitAt(seq[nameAt + 1].kids, u",", false);
    if (decode) {
        if (args.size() < 3) return ColumnKind::Other;
        return isNullLiteral(args[2]) ? ColumnKind::Text : valueKind(args[2], 0, args[2].size());
    }
    size_t first = nvl2 ? 1 : 0;
    if (!args.empty() && !args[0].empty() && (args[0][0].isWord(u"distinct") || args[0][0].isWord(u"all")))
        args[0].erase(args[0].begin());
    while (first + 1 < args.size() && isNullLiteral(args[first]) &&
           (name == QLatin1String("nvl") || nvl2 || name == QLatin1String("coalesce")))
        ++first;
    if (first >= args.size()) return ColumnKind::Other;
    const ColumnKind kind = valueKind(args[first], 0, args[first].size());
    if ((name == QLatin1String("trunc") || name == QLatin1String("round")) && kind == ColumnKind::Text)
        return ColumnKind::Other;  // of a text: a date or a number, by what the text holds
    return kind;
}

// The kind of the value of [from, to), as Oracle types it: a literal or a
// column its own, a call by callKind, CASE its first result, a subquery its
// select item's, arithmetic a number (unless a date or a value of unknown
// kind takes part), a concatenation a text. Other where that cannot be told:
// a bind, NULL, a function not listed, arithmetic with a date.
ColumnKind valueKind(const Seq& seq, size_t from, size_t to) {
    if (from >= to) return ColumnKind::Other;
    const size_t end = std::min(operandEnd(seq, from), to);
    if (end == from) return ColumnKind::Other;
    if (end < to) {  // a chain: the last of + - || decides, * and / bind closer
        QChar lastTermOp;
        bool numeric = true;
        for (size_t pos = from;;) {
            const size_t e = std::min(operandEnd(seq, pos), to);
            if (e == pos) return ColumnKind::Other;
            const ColumnKind k = valueKind(seq, pos, e);
            numeric = numeric && (k == ColumnKind::Number || k == ColumnKind::Text);
            if (e == to) break;
            const QChar op = chainOperator(seq[e]);
            if (op.isNull()) return ColumnKind::Other;
            if (op != u'*' && op != u'/') lastTermOp = op;
            pos = e + 1;
        }
        if (lastTermOp == u'|') return ColumnKind::Text;
        return numeric ? ColumnKind::Number : ColumnKind::Other;
    }
    size_t at = from;
    while (at < to && (seq[at].isSymbol(u"-") || seq[at].isSymbol(u"+"))) ++at;
    if (at > from) {
        const ColumnKind k = valueKind(seq, at, to);
        return k == ColumnKind::Number || k == ColumnKind::Text ? ColumnKind::Number : ColumnKind::Other;
    }
    const Node& x = seq[from];
    if (x.isWord(u"case")) return caseKind(seq, from, to);
    if (to - from == 1) {
        if (isQueryGroup(x))
            return x.valueKind >= 0 ? static_cast<ColumnKind>(x.valueKind) : queryKind(x.kids);
        if (x.group) return valueKind(x.kids, 0, x.kids.size());
        if (x.token.kind == SqlToken::String) return ColumnKind::Text;
        if (x.token.kind == SqlToken::Number) return ColumnKind::Number;
        if (x.token.kind == SqlToken::Param)
            return currentNumberBinds && currentNumberBinds->contains(bindName(x)) ? ColumnKind::Number
                                                                                   : ColumnKind::Other;
        if (x.isWord(u"sysdate") || x.isWord(u"systimestamp")) return ColumnKind::Date;
    }
    if (to - from == 2 && x.isWord(u"date") && isStringLiteral(seq[from + 1])) return ColumnKind::Date;
    if (to - from == 2 && isName(x) && seq[from + 1].group) return callKind(seq, from);
    return columnKind(seq, from, to);
}

// Whether [from, to) is a number: a number with its signs, a call that gives
// one, a number column, or an expression Oracle types as a number.
bool isNumberOperand(const Seq& seq, size_t from, size_t to) {
    return valueKind(seq, from, to) == ColumnKind::Number;
}

// Index where the operand ending just before end starts (a name, q.name, a
// marked column, a call, a bracket or a literal); end when none ends there.
size_t operandStart(const Seq& seq, size_t end) {
    if (end == 0) return end;
    size_t k = end;
    if (seq[k - 1].isOuterMark()) --k;
    if (k == 0) return end;
    const Node& last = seq[k - 1];
    if (last.isWord(u"end")) {  // a case expression: back to its CASE
        int depth = 0;
        for (size_t j = k; j-- > 0;) {
            if (seq[j].isWord(u"end")) ++depth;
            if (seq[j].isWord(u"case") && --depth == 0) return j;
        }
        return end;
    }
    if (last.group) return k >= 2 && isName(seq[k - 2]) ? k - 2 : k - 1;
    if (!last.group && (last.token.kind == SqlToken::Number || last.token.kind == SqlToken::String ||
                        last.token.kind == SqlToken::Param))
        return k - 1;
    if (!isName(last)) return end;
    return k >= 3 && seq[k - 2].isSymbol(u".") && isName(seq[k - 3]) ? k - 3 : k - 1;
}

// A quoted literal as the number it holds, or a conversion that raises
// ORA-01722 when it holds none.
Seq literalAsNumber(const Node& literal) {
    const QString text = literal.token.text.mid(1, literal.token.text.size() - 2).trimmed();
    bool ok = false;
    text.toDouble(&ok);
    if (ok && !text.contains(u'x', Qt::CaseInsensitive) && !text.contains(u'n', Qt::CaseInsensitive))
        return {leaf(SqlToken::Number, text)};
    return {word(QStringLiteral("to_number")), groupOf({literal})};
}

Seq toNumber(Seq value) { return {word(QStringLiteral("to_number")), groupOf(std::move(value))}; }

// Replaces [from, to) by replacement; returns the change in size.
long replaceRange(Seq& seq, size_t from, size_t to, const Seq& replacement) {
    seq.erase(seq.begin() + long(from), seq.begin() + long(to));
    seq.insert(seq.begin() + long(from), replacement.begin(), replacement.end());
    return long(replacement.size()) - long(to - from);
}

// One side of a comparison against a number: a text column converts to a
// number (ORA-01722 for a row whose text is none); a quoted literal against a
// number column converts too. Returns the change in size.
long convertOperand(Seq& seq, size_t from, size_t to, bool otherIsNumber) {
    if (from >= to) return 0;
    if (otherIsNumber && valueKind(seq, from, to) == ColumnKind::Text)
        return replaceRange(seq, from, to, toNumber(Seq(seq.begin() + long(from), seq.begin() + long(to))));
    return 0;
}

long convertLiteralAgainstNumber(Seq& seq, size_t at, bool otherIsNumberColumn) {
    if (!otherIsNumberColumn || !isStringLiteral(seq[at])) return 0;
    return replaceRange(seq, at, at + 1, literalAsNumber(seq[at]));
}

bool isComparison(const Node& n);

// A value of a list that compares as a text: a quoted literal, or a bind
// not given a number (a number bound makes another translation).
bool isTextListItem(const Seq& item) {
    if (item.size() != 1 || item[0].group) return false;
    if (item[0].token.kind == SqlToken::Param)
        return !(currentNumberBinds && currentNumberBinds->contains(bindName(item[0])));
    return isStringLiteral(item[0]);
}

// The values of a list "(a, b, ...)" (not a subquery): which are numbers and
// which are texts.
void listKinds(const Node& list, bool& numbers, bool& texts) {
    numbers = texts = false;
    if (!list.group || isQueryGroup(list) || list.kids.empty()) return;
    for (const Seq& item : splitAt(list.kids, u",", false)) {
        if (isTextListItem(item))
            texts = true;
        else if (isNumberOperand(item, 0, item.size()))
            numbers = true;
    }
}

// "vc_col in (1, 'a')": each value compares as its own type, the numbers
// with the column as a number: (to_number(vc_col) in (1) or vc_col in ('a')).
Seq splitMixedList(const Seq& column, bool negated, const Node& list) {
    Seq numbers, texts;
    for (const Seq& item : splitAt(list.kids, u",", false)) {
        Seq& to = isTextListItem(item) ? texts : numbers;
        if (!to.empty()) to.push_back(symbol(QStringLiteral(",")));
        to.insert(to.end(), item.begin(), item.end());
    }
    auto test = [&](Seq value, Seq values) {
        Seq out = std::move(value);
        if (negated) out.push_back(word(QStringLiteral("not")));
        out.push_back(word(QStringLiteral("in")));
        out.push_back(groupOf(std::move(values)));
        return out;
    };
    Seq both = test(toNumber(column), std::move(numbers));
    both.push_back(word(negated ? QStringLiteral("and") : QStringLiteral("or")));
    const Seq rest = test(column, std::move(texts));
    both.insert(both.end(), rest.begin(), rest.end());
    return {groupOf(std::move(both))};
}

// decode gives every result in the type of its first: after a number, a
// text result converts to a number (ORA-01722 when it holds none); after a
// text, a number result becomes its text, as Oracle converts them.
void convertDecodeResults(Seq& seq) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].isWord(u"decode") || !seq[i + 1].group || (i > 0 && seq[i - 1].isSymbol(u"."))) continue;
        std::vector<Seq> args = splitAt(seq[i + 1].kids, u",", false);
        if (args.size() < 4) continue;
        const ColumnKind first =
            isNullLiteral(args[2]) ? ColumnKind::Text : valueKind(args[2], 0, args[2].size());
        if (first != ColumnKind::Number && first != ColumnKind::Text) continue;
        bool changed = false;
        auto convert = [&](Seq& result) {
            if (isNullLiteral(result)) return;
            const ColumnKind kind = valueKind(result, 0, result.size());
            if (first == ColumnKind::Number && kind == ColumnKind::Text) {
                result = toNumber(std::move(result));
                changed = true;
            } else if (first == ColumnKind::Text && kind == ColumnKind::Number) {
                result = {word(QStringLiteral("to_char")), groupOf(std::move(result))};
                changed = true;
            }
        };
        for (size_t r = 4; r < args.size(); r += 2) convert(args[r]);
        if (args.size() % 2 == 0) convert(args.back());  // the default
        if (changed) seq[i + 1].kids = joinWith(args, symbol(QStringLiteral(",")));
    }
}

// Comparisons, BETWEEN, IN and ANY/ALL lists of one level where a text
// column meets a number: the dialect converts the text to a number, where
// the engine would compare them as texts.
void convertTextComparisons(Seq& seq) {
    if (scopes.empty()) return;
    bool inSet = false;  // "update t set c = 5": an assignment, not a comparison
    for (size_t i = 1; i + 1 < seq.size(); ++i) {
        const Node& n = seq[i];
        if (n.isWord(u"set")) inSet = true;
        if (n.isWord(u"where")) inSet = false;
        if (inSet) continue;
        if (isComparison(n)) {
            const size_t leftFrom = operandStart(seq, i);
            if (leftFrom == i) continue;
            if (seq[i + 1].isWord(u"any") || seq[i + 1].isWord(u"some") || seq[i + 1].isWord(u"all")) {
                bool numbers = false, texts = false;
                if (i + 2 < seq.size()) {
                    noteTextBinds(seq, leftFrom, i, seq[i + 2]);
                    listKinds(seq[i + 2], numbers, texts);
                }
                i += size_t(convertOperand(seq, leftFrom, i, numbers));
                continue;
            }
            const size_t rightTo = operandEnd(seq, i + 1);
            if (rightTo == i + 1) continue;
            noteTextBind(seq, leftFrom, i, i + 1, rightTo);
            noteTextBind(seq, i + 1, rightTo, leftFrom, i);
            const bool leftNumber = isNumberOperand(seq, leftFrom, i);
            const bool rightNumber = isNumberOperand(seq, i + 1, rightTo);
            const bool leftNumberColumn = leftNumber;
            const bool rightNumberColumn = rightNumber;
            if (rightTo == i + 2) convertLiteralAgainstNumber(seq, i + 1, leftNumberColumn);
            convertOperand(seq, i + 1, rightTo, leftNumber);
            if (leftFrom + 1 == i) i += size_t(convertLiteralAgainstNumber(seq, leftFrom, rightNumberColumn));
            i += size_t(convertOperand(seq, leftFrom, i, rightNumber));
        } else if (n.isWord(u"between")) {
            const size_t leftEnd = seq[i - 1].isWord(u"not") ? i - 1 : i;
            const size_t leftFrom = operandStart(seq, leftEnd);
            const size_t lowTo = operandEnd(seq, i + 1);
            if (leftFrom == leftEnd || lowTo == i + 1 || lowTo >= seq.size() || !seq[lowTo].isWord(u"and"))
                continue;
            const size_t highTo = operandEnd(seq, lowTo + 1);
            if (highTo == lowTo + 1) continue;
            noteTextBind(seq, leftFrom, leftEnd, i + 1, lowTo);
            noteTextBind(seq, leftFrom, leftEnd, lowTo + 1, highTo);
            const bool numberBound =
                isNumberOperand(seq, i + 1, lowTo) || isNumberOperand(seq, lowTo + 1, highTo);
            if (isNumberOperand(seq, leftFrom, leftEnd)) {
                if (highTo == lowTo + 2) convertLiteralAgainstNumber(seq, lowTo + 1, true);
                if (lowTo == i + 2) convertLiteralAgainstNumber(seq, i + 1, true);
            }
            i += size_t(convertOperand(seq, leftFrom, leftEnd, numberBound));
        } else if (n.isWord(u"in") && seq[i + 1].group && !isQueryGroup(seq[i + 1])) {
            const bool negated = seq[i - 1].isWord(u"not");
            const size_t leftEnd = negated ? i - 1 : i;
            const size_t leftFrom = operandStart(seq, leftEnd);
            if (leftFrom == leftEnd) continue;
            bool numbers = false, texts = false;
            noteTextBinds(seq, leftFrom, leftEnd, seq[i + 1]);
            listKinds(seq[i + 1], numbers, texts);
            const ColumnKind kind = valueKind(seq, leftFrom, leftEnd);
            if (kind == ColumnKind::Number && texts) {
                Seq& values = seq[i + 1].kids;
                for (size_t k = 0; k < values.size(); ++k)
                    if (isStringLiteral(values[k]) && (k == 0 || values[k - 1].isSymbol(u",")) &&
                        (k + 1 == values.size() || values[k + 1].isSymbol(u",")))
                        k += size_t(convertLiteralAgainstNumber(values, k, true));
            } else if (kind == ColumnKind::Text && numbers && texts) {
                const Seq column(seq.begin() + long(leftFrom), seq.begin() + long(leftEnd));
                const Seq split = splitMixedList(column, negated, seq[i + 1]);
                replaceRange(seq, leftFrom, i + 2, split);
                i = leftFrom + split.size() - 1;
            } else if (kind == ColumnKind::Text && numbers) {
                i += size_t(convertOperand(seq, leftFrom, leftEnd, true));
            }
        }
    }
}

// A call of a function that gives a text.
bool isTextCall(const Seq& e) {
    static const QSet<QString> textFunctions = {
        "to_char", "substr", "upper", "lower",   "ltrim", "rtrim",  "trim",      "otc_trim",
        "replace", "lpad",   "rpad",  "initcap", "chr",   "concat", "translate", "otc_concat"};
    return e.size() == 2 && isName(e[0]) && e[1].group && textFunctions.contains(e[0].token.text.toLower());
}

// Whether a value is known to be a text (see valueKind).
bool knownText(const Seq& e) { return valueKind(e, 0, e.size()) == ColumnKind::Text; }

// With the schema known, each block of the level is rewritten with its own
// tables in scope (a level holds several when joined by set operators).
void rewriteTokens(Seq& seq) {
    if (!currentCatalog) return rewriteTokensOf(seq);
    std::vector<LevelBlock> blocks = levelBlocks(seq);
    if (blocks.size() == 1) {
        ScopeGuard scope(&blocks[0].sources);
        return rewriteTokensOf(seq);
    }
    for (const LevelBlock& b : blocks)
        if (b.end < seq.size() && seq[b.end].isWord(u"minus")) seq[b.end] = word(QStringLiteral("except"));
    // From the last block back, so that the earlier ones keep their places.
    for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
        ScopeGuard scope(&b->sources);
        Seq part(seq.begin() + long(b->begin), seq.begin() + long(b->end));
        rewriteTokensOf(part);
        seq.erase(seq.begin() + long(b->begin), seq.begin() + long(b->end));
        seq.insert(seq.begin() + long(b->begin), part.begin(), part.end());
    }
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
                    const size_t itemEnd = pos - (desc || seq[pos - 1].isWord(u"asc") ? 1 : 0);
                    const Seq item(seq.begin() + long(itemStart), seq.begin() + long(itemEnd));
                    if (dialect().ordersNullsByFlag() && orderItemIsTableColumn(item, sources, aliases)) {
                        // "(x IS NULL), x" orders as "x NULLS LAST" and, unlike
                        // it, can follow an index on those two expressions.
                        Seq flag = item;
                        flag.push_back(word(QStringLiteral("IS")));
                        flag.push_back(word(QStringLiteral("NULL")));
                        Seq key{groupOf(std::move(flag))};
                        if (desc) key.push_back(word(QStringLiteral("DESC")));
                        key.push_back(symbol(QStringLiteral(",")));
                        seq.insert(seq.begin() + long(itemStart), key.begin(), key.end());
                        pos += key.size();
                    } else {
                        seq.insert(seq.begin() + long(pos),
                                   {word(QStringLiteral("NULLS")),
                                    word(desc ? QStringLiteral("FIRST") : QStringLiteral("LAST"))});
                        pos += 2;
                    }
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

// The columns that carry a "(+)" in one condition: qualifier (empty when the
// column has none) and column name.
void collectOuterAliases(const Seq& cond, std::vector<std::pair<QString, QString>>& found) {
    for (size_t i = 0; i < cond.size(); ++i) {
        if (cond[i].group && !isQueryGroup(cond[i])) collectOuterAliases(cond[i].kids, found);
        if (!cond[i].isOuterMark()) continue;
        if (i >= 3 && cond[i - 2].isSymbol(u".") && !cond[i - 3].group)
            found.emplace_back(nameText(cond[i - 3]), nameText(cond[i - 1]));
        else
            found.emplace_back(QString(), i >= 1 && isName(cond[i - 1]) ? nameText(cond[i - 1]) : QString());
    }
}

// The one FROM table that has a column written without its table, through
// the catalog: ORA-00918 when several have it, ORA-00904 when none has.
QString tableOfColumn(const QString& column, const Sources& sources, const Seq& cond) {
    QString found;
    bool unknown = false;
    for (const Source& s : sources) {
        if (!s.table) {
            unknown = true;  // a subquery or a table the catalog lacks may have it
            continue;
        }
        if (!s.table->column(column)) continue;
        if (!found.isEmpty())
            fail(QStringLiteral("ORA-00918: column ambiguously defined: %1").arg(column.toUpper()));
        found = s.alias;
    }
    if (unknown)
        fail(QStringLiteral("ORA-00918: the column before (+) needs its table: %1").arg(printSeq(cond)));
    if (found.isEmpty()) fail(QStringLiteral("ORA-00904: \"%1\": invalid identifier").arg(column.toUpper()));
    return found;
}

QString outerAliasOf(const Seq& cond, const QSet<QString>& aliases, const Sources& sources) {
    std::vector<std::pair<QString, QString>> marked;
    collectOuterAliases(cond, marked);
    QString found;
    for (auto [alias, column] : marked) {
        if (alias.isEmpty() && (!currentCatalog || column.isEmpty()))
            fail(QStringLiteral("ORA-00918: the column before (+) needs its table: %1").arg(printSeq(cond)));
        if (alias.isEmpty()) alias = tableOfColumn(column, sources, cond);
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
    const Sources sources = currentCatalog ? parseSources(from, 0, from.size()) : Sources{};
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
        const QString alias = outerAliasOf(c, aliases, sources);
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

// A value the block reads once, before its rows: parameters, literals and
// calls or arithmetic of them (already in the engine's form), no column and
// no subquery.
bool isComparison(const Node& n);

bool isBlockConstant(const Seq& nodes, bool inBrackets = false) {
    if (nodes.empty()) return false;
    int caseDepth = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.group) {
            if (isQueryGroup(n) || !isBlockConstant(n.kids, true)) return false;
            continue;
        }
        // The value itself is no condition ("rownum <= 2 or 1 = 1" is one of two).
        const bool condition =
            caseDepth == 0 && !inBrackets &&
            (isComparison(n) || n.isWord(u"and") || n.isWord(u"or") || n.isWord(u"not") || n.isWord(u"is") ||
             n.isWord(u"in") || n.isWord(u"like") || n.isWord(u"between") || n.isWord(u"exists"));
        if (condition) return false;
        if (n.isWord(u"case")) ++caseDepth;
        if (n.isWord(u"end")) --caseDepth;
        switch (n.token.kind) {
            case SqlToken::Number:
            case SqlToken::String:
            case SqlToken::Param:
                continue;
            case SqlToken::Symbol:
                if (n.isSymbol(u".") || n.isOuterMark() || (n.isSymbol(u",") && !inBrackets)) return false;
                continue;
            case SqlToken::Word:
                if (n.isWord(u"rownum") || n.isWord(u"select")) return false;
                if (n.isWord(u"null") || isKeyword(n)) continue;
                if (i + 1 < nodes.size() && nodes[i + 1].group && (i == 0 || !nodes[i - 1].isSymbol(u".")))
                    continue;  // a function's name
                return false;
            default:
                return false;
        }
    }
    return true;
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

// The same count as an expression over a value v the engine reads once (a
// parameter, an expression of constants): a whole number >= 0, written in SQL
// both engines read (CASE, floor, ceil), so that LIMIT takes it as it stands.
// Empty for an operator that is no comparison.
Seq rownumPassesOf(const QString& op, const Seq& v) {
    const Seq all{leaf(SqlToken::Number, QStringLiteral("9223372036854775807"))};
    const Seq none{leaf(SqlToken::Number, QStringLiteral("0"))};
    const Node one = leaf(SqlToken::Number, QStringLiteral("1"));
    auto call = [](const char* fn, const Seq& arg) {
        return Seq{word(QString::fromLatin1(fn)), groupOf(arg)};
    };
    auto cmp = [&](const Seq& l, const char* o, const Seq& r) {
        Seq out = l;
        out.push_back(symbol(QString::fromLatin1(o)));
        out.insert(out.end(), r.begin(), r.end());
        return out;
    };
    auto minusOne = [&](Seq x) {
        x.push_back(symbol(QStringLiteral("-")));
        x.push_back(one);
        return x;
    };
    Seq when, then, otherwise = none;
    const Seq bracketed{groupOf(v)};
    if (op == QLatin1String("=")) {
        when = cmp(bracketed, "=", {one});
        then = {one};
    } else if (op == QLatin1String("<>") || op == QLatin1String("!=") || op == QLatin1String("^=")) {
        when = cmp(bracketed, ">=", {one});
        when.push_back(word(QStringLiteral("and")));
        const Seq whole = cmp(bracketed, "=", call("floor", v));
        when.insert(when.end(), whole.begin(), whole.end());
        then = minusOne(call("floor", v));
        otherwise = all;
    } else if (op == QLatin1String("<")) {
        when = cmp(bracketed, ">", {one});
        then = minusOne(call("ceil", v));
    } else if (op == QLatin1String("<=")) {
        when = cmp(bracketed, ">=", {one});
        then = call("floor", v);
    } else if (op == QLatin1String(">")) {
        when = cmp(bracketed, "<", {one});
        then = all;
    } else if (op == QLatin1String(">=")) {
        when = cmp(bracketed, "<=", {one});
        then = all;
    } else {
        return {};
    }
    // A NULL bound lets no row through, whatever the operator.
    const Seq isNull{groupOf(v), word(QStringLiteral("IS")), word(QStringLiteral("NULL"))};
    return caseOf({{isNull, none}, {when, then}}, &otherwise);
}

// The bound's parameters as numbers: the server cannot tell a parameter's
// type from comparisons and floor alone, and a text that is no number must
// raise ORA-01722 here too.
Seq numericParameters(const Seq& v) {
    Seq out;
    for (const Node& n : v) {
        if (n.group) {
            out.push_back(n);
            out.back().kids = numericParameters(n.kids);
        } else if (n.token.kind == SqlToken::Param) {
            out.push_back(word(QStringLiteral("to_number")));
            out.push_back(groupOf({n}));
        } else {
            out.push_back(n);
        }
    }
    return out;
}

QString flipped(const QString& op) {
    if (op == QLatin1String("<")) return QStringLiteral(">");
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<=")) return QStringLiteral(">=");
    if (op == QLatin1String(">=")) return QStringLiteral("<=");
    return op;
}

// What the rownum conditions of a block let through: the first `count` rows
// (-1: no bound of its own) and at most each of `bounds` (expressions the
// engine reads once, for parameters and expressions of constants).
struct RownumLimit {
    long long count = -1;
    std::vector<Seq> bounds;

    bool limits() const { return count >= 0 || !bounds.empty(); }
    // The LIMIT's value: the smallest of them.
    Seq value() const {
        Seq acc;
        if (count >= 0) acc = {leaf(SqlToken::Number, QString::number(count))};
        for (const Seq& b : bounds) {
            if (acc.empty()) {
                acc = b;
                continue;
            }
            Seq accFirst = acc;
            accFirst.push_back(symbol(QStringLiteral("<=")));
            accFirst.insert(accFirst.end(), b.begin(), b.end());
            acc = caseOf({{accFirst, acc}}, &b);
        }
        return acc;
    }
};

// The rownum conditions among a block's top-level conditions, taken out of
// `where`: nullopt when there are none.
std::optional<RownumLimit> takeRownumLimit(Seq& where, bool& whereEmpty) {
    if (!containsWord(where, u"rownum", false)) return std::nullopt;
    std::vector<Seq> conds = splitAt(where, u"and", true);
    RownumLimit limit;
    std::vector<Seq> rest;
    auto take = [&](long long passes) {
        if (passes >= 0) limit.count = limit.count < 0 ? passes : std::min(limit.count, passes);
    };
    for (Seq& c : conds) {
        if (!containsWord(c, u"rownum", false)) {
            rest.push_back(std::move(c));
            continue;
        }
        bool understood = false;
        double x = 0, y = 0;
        const size_t n = c.size();
        const bool leftRownum = n >= 3 && c[0].isWord(u"rownum") && !c[1].group &&
                                c[1].token.kind == SqlToken::Symbol && rownumPasses(c[1].token.text, 0) != -2;
        const bool rightRownum = !leftRownum && n >= 3 && c[n - 1].isWord(u"rownum") && !c[n - 2].group &&
                                 c[n - 2].token.kind == SqlToken::Symbol &&
                                 rownumPasses(c[n - 2].token.text, 0) != -2;
        if (leftRownum || rightRownum) {
            const QString op = leftRownum ? c[1].token.text : flipped(c[n - 2].token.text);
            const Seq value = leftRownum ? Seq(c.begin() + 2, c.end()) : Seq(c.begin(), c.end() - 2);
            if (rownumConstant(value, x)) {
                take(rownumPasses(op, x));
                understood = true;
            } else if (isBlockConstant(value)) {
                limit.bounds.push_back(rownumPassesOf(op, numericParameters(value)));
                understood = true;
            }
        } else if (n >= 5 && c[0].isWord(u"rownum") && c[1].isWord(u"between")) {
            const auto andAt =
                std::find_if(c.begin() + 2, c.end(), [](const Node& k) { return k.isWord(u"and"); });
            if (andAt != c.end()) {
                const Seq low(c.begin() + 2, andAt), high(andAt + 1, c.end());
                if (rownumConstant(low, x) && rownumConstant(high, y)) {
                    take(x > 1 ? 0 : std::max<long long>(0, static_cast<long long>(std::floor(y))));
                    understood = true;
                } else if (isBlockConstant(low) && isBlockConstant(high)) {
                    // rownum >= low and rownum <= high
                    limit.bounds.push_back(rownumPassesOf(QStringLiteral(">="), numericParameters(low)));
                    limit.bounds.push_back(rownumPassesOf(QStringLiteral("<="), numericParameters(high)));
                    understood = true;
                }
            }
        }
        if (!understood)
            fail(QStringLiteral("ORA-03001: unimplemented feature: rownum in the condition \"%1\"")
                     .arg(printSeq(c)));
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

// The statement being translated (its tree as the rewrites leave it).
thread_local const Seq* currentStatement = nullptr;

// The names the statement's WITH clauses give (lower-case), at any depth:
// they are no tables, and their rows have no identity to join back by.

void collectCteNames(const Seq& seq, QSet<QString>& out) {
    for (size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].group) {
            collectCteNames(seq[i].kids, out);
            continue;
        }
        if (!seq[i].isWord(u"with")) continue;
        for (size_t j = i + 1; j < seq.size() && !seq[j].group;) {
            const QString name = seq[j].token.text.toLower().remove(u'"');
            size_t k = j + 1;
            if (k < seq.size() && seq[k].group) ++k;  // its column list
            if (k + 1 >= seq.size() || !seq[k].isWord(u"as") || !seq[k + 1].group) break;
            out.insert(name);
            j = k + 2;
            if (j >= seq.size() || !seq[j].isSymbol(u",")) break;
            ++j;
        }
    }
}

// A table of a FROM clause as written ("s.t a", "t"), for reading a join's
// limited rows first and joining the tables back to them.
struct TableRef {
    Seq nodes;       // the name and alias as written
    Node qualifier;  // the alias, else the table's own name
    QString table;   // the table's name, lower-case, without its schema
};

bool isJoinWord(const Node& n) {
    return n.isWord(u"join") || n.isWord(u"left") || n.isWord(u"right") || n.isWord(u"full") ||
           n.isWord(u"inner") || n.isWord(u"outer") || n.isWord(u"cross");
}

bool isNameToken(const Node& n) {
    return !n.group && !isKeyword(n) &&
           (n.token.kind == SqlToken::Word || n.token.kind == SqlToken::QuotedName);
}

// The tables of a FROM clause (items between commas, ANSI joins inside them);
// nullopt when an item is no table (a subquery) or joins with USING or
// NATURAL, whose merged columns a join back would split again.
std::optional<std::vector<TableRef>> tableReferences(const Seq& from) {
    QSet<QString> ctes;
    if (currentStatement) collectCteNames(*currentStatement, ctes);
    std::vector<TableRef> refs;
    for (const Seq& item : splitAt(from, u",", false)) {
        size_t pos = 0;
        for (;;) {
            if (pos >= item.size() || !isNameToken(item[pos])) return std::nullopt;
            size_t end = pos + 1;
            while (end + 1 < item.size() && item[end].isSymbol(u".") && isNameToken(item[end + 1])) end += 2;
            TableRef ref{{}, item[end - 1], item[end - 1].token.text.toLower().remove(u'"')};
            if (end == pos + 1 && ctes.contains(ref.table)) return std::nullopt;
            if (end + 1 < item.size() && item[end].isWord(u"as") && isNameToken(item[end + 1])) ++end;
            if (end < item.size() && isNameToken(item[end])) ref.qualifier = item[end++];
            ref.nodes.assign(item.begin() + long(pos), item.begin() + long(end));
            refs.push_back(std::move(ref));
            if (end < item.size() && item[end].isWord(u"on"))
                while (end < item.size() && !isJoinWord(item[end])) ++end;
            if (end == item.size()) break;
            if (!isJoinWord(item[end])) return std::nullopt;
            while (end < item.size() && isJoinWord(item[end]) && !item[end].isWord(u"join")) ++end;
            if (end == item.size() || !item[end].isWord(u"join")) return std::nullopt;
            pos = end + 1;
        }
    }
    return refs;
}

// "... from <from> [where <where>] LIMIT <limit> OFFSET 0" after a select
// list: the rows a rownum limit picks, read before the block works on them.
// OFFSET keeps the engine from merging the read into the outer query, which
// would sort (or group) before it limits.
void appendLimitedRead(Seq& q, const Seq* from, const Seq& where, bool whereEmpty, const Seq& limit) {
    if (from) {
        q.push_back(word(QStringLiteral("from")));
        q.insert(q.end(), from->begin(), from->end());
    }
    if (!whereEmpty) {
        q.push_back(word(QStringLiteral("where")));
        q.insert(q.end(), where.begin(), where.end());
    }
    q.push_back(word(QStringLiteral("LIMIT")));
    q.insert(q.end(), limit.begin(), limit.end());
    q.push_back(word(QStringLiteral("OFFSET")));
    q.push_back(leaf(SqlToken::Number, QStringLiteral("0")));
}

Node rowColumn(size_t k) { return word(QStringLiteral("otc_r%1").arg(k + 1)); }

// The FROM of a block over a join whose rownum limit must pick the rows
// before the block groups, sorts or removes duplicates: the identities of the
// limited rows of the join are read first (with the block's WHERE), then each
// table is joined back to them by its row's identity. A LEFT JOIN each time,
// so that an outer-joined table without a match stays NULL.
Seq joinBack(const std::vector<TableRef>& refs, const Seq& from, const Seq& where, bool whereEmpty,
             const Seq& limit) {
    Seq inner{word(QStringLiteral("select"))};
    for (size_t k = 0; k < refs.size(); ++k) {
        if (k) inner.push_back(symbol(QStringLiteral(",")));
        const Seq id = dialect().rowIdentity(refs[k].qualifier, refs[k].table, true);
        inner.insert(inner.end(), id.begin(), id.end());
        inner.push_back(word(QStringLiteral("as")));
        inner.push_back(rowColumn(k));
    }
    appendLimitedRead(inner, &from, where, whereEmpty, limit);
    Seq out{groupOf(std::move(inner)), word(QStringLiteral("otc_rn"))};
    for (size_t k = 0; k < refs.size(); ++k) {
        out.push_back(word(QStringLiteral("LEFT")));
        out.push_back(word(QStringLiteral("JOIN")));
        out.insert(out.end(), refs[k].nodes.begin(), refs[k].nodes.end());
        out.push_back(word(QStringLiteral("ON")));
        const Seq id = dialect().rowIdentity(refs[k].qualifier, refs[k].table, false);
        out.insert(out.end(), id.begin(), id.end());
        out.push_back(symbol(QStringLiteral("=")));
        out.push_back(word(QStringLiteral("otc_rn")));
        out.push_back(symbol(QStringLiteral(".")));
        out.push_back(rowColumn(k));
    }
    return out;
}

// A select list over a joined-back FROM: "*" is the tables' columns in their
// order, not the row identities read first.
Seq selectListOverTables(const Seq& items, const std::vector<TableRef>& refs) {
    Seq out;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool star = items[i].isSymbol(u"*") && (i == 0 || !items[i - 1].isSymbol(u"."));
        if (!star) {
            out.push_back(items[i]);
            continue;
        }
        for (size_t k = 0; k < refs.size(); ++k) {
            if (k) out.push_back(symbol(QStringLiteral(",")));
            out.push_back(refs[k].qualifier);
            out.push_back(symbol(QStringLiteral(".")));
            out.push_back(symbol(QStringLiteral("*")));
        }
    }
    return out;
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
    const Seq writtenFrom = from;
    Seq where =
        whereC ? Seq(block.begin() + long(whereC->begin + 1), block.begin() + long(whereC->end)) : Seq{};
    bool whereEmpty = !whereC;
    bool changed = false;
    std::optional<RownumLimit> rownum;
    if (whereC) {
        rownum = takeRownumLimit(where, whereEmpty);
        if (rownum) changed = true;
        if (fromC && rewriteOuterJoins(from, where, whereEmpty)) changed = true;
    }
    bool dropFrom = false;
    if (fromC && from.size() == 1 && from[0].isWord(u"dual") && selectC &&
        !std::any_of(block.begin() + long(selectC->begin), block.begin() + long(selectC->end),
                     [](const Node& n) { return n.isSymbol(u"*"); }) &&
        !mentionsWord(block, u"dummy")) {
        changed = true;
        dropFrom = true;
    } else if (fromC && expandDual(from)) {
        changed = true;
    }
    if (!changed) {
        rewriteRownumValues(block);
        return;
    }
    const bool limited = rownum && rownum->limits();
    const Seq limit = limited ? rownum->value() : Seq{};
    // The compound's ORDER BY stays outside a limited branch.
    Clause* compoundOrder = limited && lastOfCompound ? find("order") : nullptr;
    const bool rowsFirst =
        limited &&
        worksOnAllRows(block, selectC, find("group") || find("having") || (find("order") && !compoundOrder));
    // Over a join the limited rows are read first and the tables joined back.
    std::optional<std::vector<TableRef>> joined;
    if (rowsFirst && std::any_of(writtenFrom.begin(), writtenFrom.end(),
                                 [](const Node& n) { return n.isWord(u"join") || n.isSymbol(u","); })) {
        joined = tableReferences(writtenFrom);
        if (!joined)
            fail(QStringLiteral(
                "ORA-03001: unimplemented feature: rownum with grouping, DISTINCT or ORDER BY over a join "
                "of subqueries, WITH queries or with USING; select the limited rows in a subquery first"));
    }
    Seq out;
    size_t pos = 0;
    for (const Clause& c : clauses) {
        out.insert(out.end(), block.begin() + long(pos), block.begin() + long(c.begin));
        pos = c.end;
        if (&c == compoundOrder) break;
        if (&c == fromC) {
            if (joined) {
                out.push_back(block[c.begin]);
                const Seq back = joinBack(*joined, from, where, whereEmpty, limit);
                out.insert(out.end(), back.begin(), back.end());
                continue;
            }
            if (rowsFirst) {
                // select ... from (select * from <from> where <where> LIMIT n) alias group/order ...
                Seq inner{word(QStringLiteral("select")), symbol(QStringLiteral("*"))};
                appendLimitedRead(inner, dropFrom ? nullptr : &from, where, whereEmpty, limit);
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
        } else if (&c == selectC && joined) {
            const Seq items = selectListOverTables(
                Seq(block.begin() + long(c.begin), block.begin() + long(c.end)), *joined);
            out.insert(out.end(), items.begin(), items.end());
        } else {
            out.insert(out.end(), block.begin() + long(c.begin), block.begin() + long(c.end));
        }
    }
    if (!compoundOrder) out.insert(out.end(), block.begin() + long(pos), block.end());
    rewriteRownumValues(out);
    if (limited && !rowsFirst) {
        out.push_back(word(QStringLiteral("LIMIT")));
        out.insert(out.end(), limit.begin(), limit.end());
    }
    if (limited && inCompound) {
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
        const signed char kind = n.valueKind;
        n = checkedScalar(n);
        n.valueKind = kind;  // the check keeps the value as it is
    }
}

// A subquery that stands for a value (not a table of FROM, nor the rows of
// EXISTS or IN): its kind is taken before its inside is rewritten.
bool isValueSubquery(const Seq& seq, size_t k) {
    if (!isQueryGroup(seq[k])) return false;
    if (k == 0) return true;
    const Node& before = seq[k - 1];
    return !(before.isWord(u"from") || before.isWord(u"join") || before.isWord(u"exists") ||
             before.isWord(u"in") || before.isWord(u"lateral") || before.isWord(u"using") ||
             before.isWord(u"into") || before.isWord(u"table"));
}

void rewriteLevel(Seq& seq, bool statementLevel = false) {
    // Inner levels see the tables of the block they stand in (and of the
    // blocks around it), as the dialect resolves their column names.
    const std::vector<LevelBlock> blocks = currentCatalog ? levelBlocks(seq) : std::vector<LevelBlock>{};
    for (size_t k = 0; k < seq.size(); ++k) {
        if (!seq[k].group) continue;
        ScopeGuard scope(blockAt(blocks, k));
        if (currentCatalog && isValueSubquery(seq, k))
            seq[k].valueKind = static_cast<signed char>(queryKind(seq[k].kids));
        rewriteLevel(seq[k].kids);
    }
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

void nameSelectItemsOfLevel(Seq& seq);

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
// A level is named before the levels inside it: a heading is the text as
// written, not the names given inside it (which would also make the headings
// of nested subqueries grow manifold with every level).
void nameSelectItems(Seq& seq) {
    nameSelectItemsOfLevel(seq);
    for (Node& n : seq)
        if (n.group) nameSelectItems(n.kids);
}

void nameSelectItemsOfLevel(Seq& seq) {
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
    struct Restore {
        const Seq* before;
        ~Restore() { currentStatement = before; }
    } restore{std::exchange(currentStatement, &tree)};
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
EngineSteps translateMerge(const Seq& seq) {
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

    Seq updateSet, updateWhere, deleteWhere, insertColumns, insertValues, insertWhere;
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
            // update set ... [where ...] [delete where ...]
            const auto deleteAt =
                std::find_if(body.begin(), body.end(), [](const Node& n) { return n.isWord(u"delete"); });
            const auto whereAt =
                std::find_if(body.begin(), deleteAt, [](const Node& n) { return n.isWord(u"where"); });
            updateSet.assign(body.begin() + 2, whereAt);
            if (whereAt != deleteAt) updateWhere.assign(whereAt + 1, deleteAt);
            if (deleteAt != body.end()) {
                if (deleteAt + 2 >= body.end() || !(deleteAt + 1)->isWord(u"where"))
                    fail(QStringLiteral("ORA-00905: missing keyword WHERE after DELETE"));
                deleteWhere.assign(deleteAt + 2, body.end());
            }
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
    // The delete runs after the update, on the updated values, over the rows
    // the update took: those still match (the ON columns cannot change), and
    // its WHERE must not read what the update changed. The insert's rows are
    // those that matched nothing before the delete: with a delete, the source
    // columns the ON condition reads are kept first for the source rows that
    // match (whether a source row matches depends on them alone), and the
    // insert leaves out the rows with kept values.
    QStringList sourceKeys;
    const Node sourceQualifier = source.back();
    if (!deleteWhere.empty() && notMatched) {
        if (sourceQualifier.group)
            mergeUnsupported(QStringLiteral("DELETE WHERE and WHEN NOT MATCHED with a source without alias"));
        std::function<void(const Seq&)> collect = [&](const Seq& c) {
            for (size_t k = 0; k < c.size(); ++k) {
                if (c[k].group) {
                    if (isQueryGroup(c[k]))
                        mergeUnsupported(
                            QStringLiteral("DELETE WHERE and WHEN NOT MATCHED with a subquery in ON"));
                    collect(c[k].kids);
                    continue;
                }
                if (c[k].token.kind != SqlToken::Word && c[k].token.kind != SqlToken::QuotedName) continue;
                if (isKeyword(c[k]) || c[k].isWord(u"null")) continue;
                const bool qualifier = k + 2 < c.size() && c[k + 1].isSymbol(u".");
                const bool qualified = k >= 1 && c[k - 1].isSymbol(u".");
                const bool call = k + 1 < c.size() && c[k + 1].group;
                if (call || (qualifier && !qualified)) {
                    if (qualifier &&
                        c[k].token.text.compare(sourceQualifier.token.text, Qt::CaseInsensitive) == 0) {
                        const QString column = c[k + 2].token.text;
                        if (!sourceKeys.contains(column, Qt::CaseInsensitive)) sourceKeys << column;
                    }
                    continue;
                }
                if (!qualified)
                    mergeUnsupported(
                        QStringLiteral("DELETE WHERE and WHEN NOT MATCHED with an unqualified column in ON"));
            }
        };
        collect(cond);
        if (sourceKeys.isEmpty())
            mergeUnsupported(
                QStringLiteral("DELETE WHERE and WHEN NOT MATCHED with an ON that reads no source column"));
    }
    const QString keptKeys = QStringLiteral("otc_merge_matched");
    auto sourceKey = [&](qsizetype k) {
        return Seq{sourceQualifier, symbol(QStringLiteral(".")), word(sourceKeys[k])};
    };
    if (!deleteWhere.empty() && !updateWhere.empty()) {
        const Node sourceName = source.back();
        QSet<QString> updated;
        for (const Seq& assignment : splitAt(updateSet, u",", false))
            if (!assignment.empty())
                updated.insert(assignment[assignment.size() > 2 && assignment[1].isSymbol(u".") ? 2 : 0]
                                   .token.text.toLower());
        std::function<bool(const Seq&)> readsUpdated = [&](const Seq& c) {
            for (size_t k = 0; k < c.size(); ++k) {
                if (c[k].group) {
                    if (readsUpdated(c[k].kids)) return true;
                    continue;
                }
                if (!updated.contains(c[k].token.text.toLower())) continue;
                const bool ofSource =
                    k >= 2 && c[k - 1].isSymbol(u".") && !c[k - 2].group &&
                    c[k - 2].token.text.compare(sourceName.token.text, Qt::CaseInsensitive) == 0;
                if (!ofSource) return true;
            }
            return false;
        };
        if (readsUpdated(updateWhere))
            mergeUnsupported(
                QStringLiteral("DELETE WHERE after an update WHERE that reads an updated column"));
    }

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
    // (select 1 from <target> <alias> where <on>)
    auto matchingTargetRows = [&] {
        Seq probe{word(QStringLiteral("select")), leaf(SqlToken::Number, QStringLiteral("1")),
                  word(QStringLiteral("from"))};
        probe.insert(probe.end(), target.begin(), target.end());
        probe.insert(probe.end(), targetAlias.begin(), targetAlias.end());
        probe.push_back(word(QStringLiteral("where")));
        probe.insert(probe.end(), cond.begin(), cond.end());
        return groupOf(std::move(probe));
    };
    // The rows a merge reports are those it updated and inserted (a deleted row
    // was updated first); the bookkeeping steps and the delete add none.
    EngineSteps out;
    if (!sourceKeys.isEmpty()) {
        out.add(QStringLiteral("DROP TABLE IF EXISTS ") + keptKeys, false);
        Seq keep{word(QStringLiteral("create")),  word(QStringLiteral("temp")),
                 word(QStringLiteral("table")),   word(keptKeys),
                 word(QStringLiteral("as")),      word(QStringLiteral("select")),
                 word(QStringLiteral("distinct"))};
        for (qsizetype k = 0; k < sourceKeys.size(); ++k) {
            if (k) keep.push_back(symbol(QStringLiteral(",")));
            const Seq key = sourceKey(k);
            keep.insert(keep.end(), key.begin(), key.end());
            keep.push_back(word(QStringLiteral("as")));
            keep.push_back(word(QStringLiteral("k%1").arg(k + 1)));
        }
        keep.push_back(word(QStringLiteral("from")));
        keep.insert(keep.end(), source.begin(), source.end());
        keep.push_back(word(QStringLiteral("where")));
        keep.push_back(word(QStringLiteral("exists")));
        keep.push_back(matchingTargetRows());
        out.add(translateTree(std::move(keep)), false);
    }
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
        out.add(translateTree(std::move(u)), true);
        if (!deleteWhere.empty()) {
            Seq d{word(QStringLiteral("delete")), word(QStringLiteral("from"))};
            d.insert(d.end(), target.begin(), target.end());
            d.insert(d.end(), targetAlias.begin(), targetAlias.end());
            d.push_back(word(QStringLiteral("where")));
            d.push_back(word(QStringLiteral("exists")));
            d.push_back(sourceRows({leaf(SqlToken::Number, QStringLiteral("1"))}, matchedWhere));
            d.push_back(word(QStringLiteral("and")));
            d.push_back(groupOf(deleteWhere));
            out.add(translateTree(std::move(d)), false);
        }
    }
    if (notMatched) {
        Seq where{word(QStringLiteral("not")), word(QStringLiteral("exists")), matchingTargetRows()};
        Seq i{word(QStringLiteral("insert")), word(QStringLiteral("into"))};
        i.insert(i.end(), target.begin(), target.end());
        i.insert(i.end(), insertColumns.begin(), insertColumns.end());
        i.push_back(word(QStringLiteral("select")));
        i.insert(i.end(), insertValues.begin(), insertValues.end());
        i.push_back(word(QStringLiteral("from")));
        i.insert(i.end(), source.begin(), source.end());
        i.push_back(word(QStringLiteral("where")));
        if (!sourceKeys.isEmpty()) {
            // and not exists (select 1 from otc_merge_matched m where (m.k1 = s.a or (m.k1 is null and s.a is
            // null)) and ...)
            Seq kept{word(QStringLiteral("select")), leaf(SqlToken::Number, QStringLiteral("1")),
                     word(QStringLiteral("from")),   word(keptKeys),
                     word(QStringLiteral("otc_m")),  word(QStringLiteral("where"))};
            for (qsizetype k = 0; k < sourceKeys.size(); ++k) {
                if (k) kept.push_back(word(QStringLiteral("and")));
                const Seq key = sourceKey(k);
                const Seq keptKey{word(QStringLiteral("otc_m")), symbol(QStringLiteral(".")),
                                  word(QStringLiteral("k%1").arg(k + 1))};
                Seq same = keptKey;
                same.push_back(symbol(QStringLiteral("=")));
                same.insert(same.end(), key.begin(), key.end());
                Seq bothNull = keptKey;
                bothNull.insert(bothNull.end(), {word(QStringLiteral("is")), word(QStringLiteral("null")),
                                                 word(QStringLiteral("and"))});
                bothNull.insert(bothNull.end(), key.begin(), key.end());
                bothNull.insert(bothNull.end(), {word(QStringLiteral("is")), word(QStringLiteral("null"))});
                same.push_back(word(QStringLiteral("or")));
                same.push_back(groupOf(std::move(bothNull)));
                kept.push_back(groupOf(std::move(same)));
            }
            where.push_back(word(QStringLiteral("and")));
            where.push_back(word(QStringLiteral("not")));
            where.push_back(word(QStringLiteral("exists")));
            where.push_back(groupOf(std::move(kept)));
        }
        const Seq all = withAnd(where, insertWhere);
        i.insert(i.end(), all.begin(), all.end());
        out.add(translateTree(std::move(i)), true);
    }
    return out;
}

// Set when a statement of the text being translated is DDL.
thread_local bool sawSchemaChange = false;

// One statement of a text as engine statements: one, or two for a merge.
EngineSteps translateStatement(const std::vector<SqlToken>& tokens) {
    size_t pos = 0;
    Seq tree = buildTree(tokens, pos, 0);
    if (!tree.empty() && (tree[0].isWord(u"create") || tree[0].isWord(u"alter") || tree[0].isWord(u"drop")))
        sawSchemaChange = true;
    if (!tree.empty() && tree[0].isWord(u"merge")) return translateMerge(tree);
    EngineSteps one;
    one.add(translateTree(std::move(tree)), true);
    return one;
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

// The exceptions a handler may name: the predefined ones the statements of a
// block can raise (the others, such as NO_DATA_FOUND of a SELECT INTO, never
// come from the statements a block holds here) and OTHERS.
const QSet<QString> kExceptions = {"others",        "zero_divide",   "dup_val_on_index", "invalid_number",
                                   "no_data_found", "too_many_rows", "value_error"};
Translation translateParts(const QString& oracleSql);

}  // namespace

bool raisesException(const QString& message, const QString& sqlState, const QString& exception) {
    if (exception == QLatin1String("others")) return true;
    if (exception == QLatin1String("zero_divide"))
        return message.startsWith(QLatin1String("ORA-01476")) || sqlState == QLatin1String("22012");
    if (exception == QLatin1String("dup_val_on_index"))
        return message.startsWith(QLatin1String("ORA-00001")) || sqlState == QLatin1String("23505") ||
               message.startsWith(QLatin1String("UNIQUE constraint failed"));
    if (exception == QLatin1String("invalid_number"))
        return message.startsWith(QLatin1String("ORA-01722")) || sqlState == QLatin1String("22P02");
    if (exception == QLatin1String("no_data_found")) return message.startsWith(QLatin1String("ORA-01403"));
    if (exception == QLatin1String("too_many_rows")) return message.startsWith(QLatin1String("ORA-01422"));
    if (exception == QLatin1String("value_error")) return message.startsWith(QLatin1String("ORA-06502"));
    return false;
}

// The embedded engine's row identity: its rowid, which a view, a subquery or a
// common table expression gives as NULL in silence; the read that picks the
// rows checks it (otc_rowid refuses a NULL of a relation that is no table).
Seq SqlDialect::rowIdentity(const Node& qualifier, const QString& table, bool check) const {
    Seq column{qualifier, symbol(QStringLiteral(".")), word(QStringLiteral("rowid"))};
    if (!check) return column;
    return {word(QStringLiteral("otc_rowid")),
            groupOf(joinWith({column, {stringLiteral(table)}}, symbol(QStringLiteral(","))))};
}

// The embedded engine's forms of arithmetic and concatenation.
Seq SqlDialect::chain(const std::vector<Seq>& operands, const QString& ops) const {
    return buildChain(operands, ops);
}

void Translation::add(const EngineSteps& steps) {
    statements += steps.sql;
    countsRows.insert(countsRows.end(), steps.countsRows.begin(), steps.countsRows.end());
    engineSteps.push_back(int(steps.sql.size()));
}

Translation translateOracle(const QString& oracleSql) { return translateOracle(oracleSql, sqliteDialect()); }

Translation translateOracle(const QString& oracleSql, const SqlDialect& engine, const SchemaCatalog* catalog,
                            const QStringList& numberBinds) {
    // The dialect and catalog hold for this text; a translation inside one
    // (none today) would put back the ones before it.
    struct Scope {
        const SqlDialect* before;
        const SchemaCatalog* catalogBefore;
        const QStringList* bindsBefore;
        Scope(const SqlDialect& d, const SchemaCatalog* c, const QStringList* b)
            : before(currentDialect), catalogBefore(currentCatalog), bindsBefore(currentNumberBinds) {
            currentDialect = &d;
            currentCatalog = c;
            currentNumberBinds = b;
        }
        ~Scope() {
            currentDialect = before;
            currentCatalog = catalogBefore;
            currentNumberBinds = bindsBefore;
        }
    } scope(engine, catalog, numberBinds.isEmpty() ? nullptr : &numberBinds);
    sawSchemaChange = false;
    textBindsSeen.clear();
    Translation result = translateParts(oracleSql);
    result.changesSchema = sawSchemaChange;
    result.textBinds = textBindsSeen;
    return result;
}

QStringList numberBoundTextBinds(const Translation& t, const QVariantMap& params) {
    QStringList out;
    for (const QString& name : t.textBinds) {
        auto it = params.constFind(name);
        if (it == params.constEnd()) {
            for (auto p = params.constBegin(); p != params.constEnd(); ++p) {
                QStringView key(p.key());
                if (key.startsWith(u':')) key = key.mid(1);
                if (key.compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
            }
        }
        if (it == params.constEnd() || it->isNull()) continue;
        switch (it->typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Double:
            case QMetaType::Float:
                out << name;
                break;
            default:
                break;
        }
    }
    return out;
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
                inHandler = true;
                result.hasHandler = true;
                p = dropFirstSolid(p);
                first = firstSolid(p);
                if (!first || !first->isWord(u"when"))
                    fail(QStringLiteral("PLS-00103: WHEN expected after EXCEPTION"));
            }
            if (inHandler) {
                if (first->isWord(u"when")) {
                    // "when name [or name ...] then <first step>"
                    ExceptionHandler handler;
                    p = dropFirstSolid(p);
                    for (;;) {
                        const SqlToken* name = firstSolid(p);
                        if (!name || name->kind != SqlToken::Word || name->isWord(u"then"))
                            fail(QStringLiteral("PLS-00103: an exception name expected after WHEN"));
                        const QString exception = name->text.toLower();
                        if (!kExceptions.contains(exception))
                            fail(QStringLiteral("ORA-03001: unimplemented feature: the exception %1 in a "
                                                "handler")
                                     .arg(name->text.toUpper()));
                        for (const ExceptionHandler& h : result.handlers)
                            if (h.exceptions.contains(exception))
                                fail(QStringLiteral("PLS-00483: exception %1 may appear in at most one "
                                                    "exception handler in this block")
                                         .arg(name->text.toUpper()));
                        if (!result.handlers.empty() && result.handlers.back().exceptions.contains(u"others"))
                            fail(
                                QStringLiteral("PLS-00370: OTHERS handler must be last among the exception "
                                               "handlers of a block"));
                        handler.exceptions << exception;
                        p = dropFirstSolid(p);
                        const SqlToken* next = firstSolid(p);
                        if (next && next->isWord(u"or")) {
                            p = dropFirstSolid(p);
                            continue;
                        }
                        if (!next || !next->isWord(u"then"))
                            fail(QStringLiteral("PLS-00103: THEN expected after WHEN %1")
                                     .arg(name->text.toUpper()));
                        p = dropFirstSolid(p);
                        break;
                    }
                    if (handler.exceptions.contains(u"others") && handler.exceptions.size() > 1)
                        fail(
                            QStringLiteral("PLS-00370: OTHERS handler must be last among the exception "
                                           "handlers of a block"));
                    result.handlers.push_back(std::move(handler));
                    first = firstSolid(p);
                    if (!first) continue;
                }
                std::vector<HandlerStep>& steps = result.handlers.back().steps;
                if (isOnly(p, u"null")) continue;
                if (isOnly(p, u"raise"))
                    steps.push_back({HandlerStep::Raise, {}});
                else if (isOnly(p, u"rollback"))
                    steps.push_back({HandlerStep::Rollback, {}});
                else if (isOnly(p, u"commit"))
                    steps.push_back({HandlerStep::Commit, {}});
                else
                    for (const QString& sql : translateStatement(p).sql)
                        steps.push_back({HandlerStep::Statement, sql});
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
            result.add(translateStatement(p));
        }
        return result;
    }
    for (size_t k = 0; k < parts.size(); ++k) {
        if (isOnly(parts[k], u"commit") && k + 1 < parts.size())
            fail(QStringLiteral("ORA-03001: unimplemented feature: COMMIT before the end of a batch"));
    }
    for (const Tokens& p : parts) {
        if (isOnly(p, u"commit")) continue;
        result.add(translateStatement(p));
    }
    result.transactional = result.statements.size() > 1;
    return result;
}

}  // namespace

}  // namespace otc::db

#include "host/db/OracleTranslator.h"

#include <QSet>
#include <algorithm>

#include "host/db/Connection.h"
#include "host/db/SqlDialect.h"
#include "host/db/SqlTokenizer.h"
#include "host/db/SqlTree.h"

// Rewrites look at one bracket level of the token tree at a time, so a
// subquery, a function's arguments or a literal are never cut in the middle.

namespace otc::db {

namespace {

[[noreturn]] void fail(const QString& message) { throw DbError(message); }

bool containsOuterMark(const Seq& seq, bool deep) {
    for (const Node& n : seq) {
        if (n.isOuterMark()) return true;
        if (deep && n.group && containsOuterMark(n.kids, true)) return true;
    }
    return false;
}

bool containsWord(const Seq& seq, QStringView w, bool deep) {
    for (const Node& n : seq) {
        if (n.isWord(w)) return true;
        if (deep && n.group && containsWord(n.kids, w, true)) return true;
    }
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

bool isFactorOp(const Node& n) { return n.isSymbol(u"*") || n.isSymbol(u"/"); }
bool isCallName(const Node& n) { return !n.group && n.token.kind == SqlToken::Word; }

// Index one past the case expression starting at start.
size_t skipCase(const Seq& seq, size_t start) {
    int depth = 0;
    for (size_t e = start; e < seq.size(); ++e) {
        if (seq[e].isWord(u"case")) ++depth;
        if (seq[e].isWord(u"end") && --depth == 0) return e + 1;
    }
    fail(QStringLiteral("ORA-00905: missing keyword END"));
}

// First index of the operand whose last node is at end.
size_t operandStart(const Seq& seq, size_t end) {
    size_t s = end;
    for (;;) {
        if (seq[s].isWord(u"end")) {
            int depth = 0;
            for (size_t k = s + 1; k-- > 0;) {
                if (seq[k].isWord(u"end")) ++depth;
                if (seq[k].isWord(u"case") && --depth == 0) {
                    s = k;
                    break;
                }
            }
        } else {
            if (seq[s].group && s > 0 && isCallName(seq[s - 1])) --s;
            while (s >= 2 && seq[s - 1].isSymbol(u".")) s -= 2;
        }
        if (s >= 2 && isFactorOp(seq[s - 1])) {
            s -= 2;
            continue;
        }
        break;
    }
    // A unary sign belongs to its operand.
    if (s >= 1 && (seq[s - 1].isSymbol(u"-") || seq[s - 1].isSymbol(u"+")) &&
        (s == 1 || (!isWordLike(seq[s - 2]) && !seq[s - 2].group)))
        --s;
    return s;
}

// Index one past the operand that starts at start.
size_t operandEnd(const Seq& seq, size_t start) {
    size_t e = start;
    if (e < seq.size() && (seq[e].isSymbol(u"-") || seq[e].isSymbol(u"+"))) ++e;
    while (e < seq.size()) {
        if (seq[e].isWord(u"case")) {
            e = skipCase(seq, e);
        } else {
            const bool name = isCallName(seq[e]);
            ++e;
            if (name && e < seq.size() && seq[e].group) ++e;
            while (e + 1 < seq.size() && seq[e].isSymbol(u".")) {
                e += 2;
                if (e < seq.size() && seq[e].group) ++e;
            }
        }
        if (e < seq.size() && isFactorOp(seq[e])) {
            ++e;
            continue;
        }
        break;
    }
    return e;
}

// "a || b || c" becomes the engine's concatenation, which, like Oracle, ignores
// NULL parts (the engines' own || would give NULL). An operand is a primary with its
// qualifiers, call brackets and any "*" or "/" factors.
void rewriteConcat(Seq& seq, const SqlDialect& dialect) {
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isSymbol(u"||")) continue;
        if (i == 0) fail(QStringLiteral("ORA-00936: missing expression before ||"));
        const size_t start = operandStart(seq, i - 1);
        std::vector<Seq> operands;
        operands.emplace_back(seq.begin() + long(start), seq.begin() + long(i));
        size_t pos = i;
        while (pos < seq.size() && seq[pos].isSymbol(u"||")) {
            const size_t e = operandEnd(seq, pos + 1);
            if (e == pos + 1) fail(QStringLiteral("ORA-00936: missing expression after ||"));
            operands.emplace_back(seq.begin() + long(pos + 1), seq.begin() + long(e));
            pos = e;
        }
        const Seq call = dialect.concatenation(operands);
        seq.erase(seq.begin() + long(start), seq.begin() + long(pos));
        seq.insert(seq.begin() + long(start), call.begin(), call.end());
        i = start + call.size() - 1;
    }
}

void rewriteTokens(Seq& seq, const SqlDialect& dialect) {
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
            const Seq value = dialect.sequenceValue(n.token.text.toLower(), seq[i + 2].isWord(u"nextval"));
            seq.erase(seq.begin() + long(i), seq.begin() + long(i + 3));
            seq.insert(seq.begin() + long(i), value.begin(), value.end());
            i += value.size() - 1;
        } else if (!afterDot && !beforeBracket && (n.isWord(u"sysdate") || n.isWord(u"systimestamp"))) {
            const Seq now = dialect.currentDate();
            seq.erase(seq.begin() + long(i));
            seq.insert(seq.begin() + long(i), now.begin(), now.end());
            i += now.size() - 1;
        } else if (n.isWord(u"minus")) {
            n = word(QStringLiteral("except"));
        } else if (n.isSymbol(u"/")) {
            // Oracle divides numbers exactly (364/365 is not 0); SQLite divides
            // two whole numbers as integers unless one side is a decimal.
            seq.insert(seq.begin() + long(i),
                       {symbol(QStringLiteral("*")), leaf(SqlToken::Number, QStringLiteral("1.0"))});
            i += 2;
        }
    }
    rewriteConcat(seq, dialect);
}

bool isBlockEnd(const Node& n);

// Oracle sorts NULL as the largest value: last when ascending, first when
// descending; SQLite sorts it as the smallest. Every ORDER BY item (also in a
// window's OVER) without its own NULLS FIRST/LAST gets Oracle's place written out.
void rewriteNullOrdering(Seq& seq) {
    for (size_t i = 0; i + 1 < seq.size(); ++i) {
        if (!seq[i].isWord(u"order") || !seq[i + 1].isWord(u"by")) continue;
        size_t itemStart = i + 2;
        bool ownNulls = false;
        size_t pos = itemStart;
        for (;; ++pos) {
            const bool atEnd = pos == seq.size() || isBlockEnd(seq[pos]) || seq[pos].isWord(u"limit") ||
                               seq[pos].isWord(u"offset") || seq[pos].isWord(u"rows") ||
                               seq[pos].isWord(u"range") || seq[pos].isWord(u"groups");
            if (atEnd || seq[pos].isSymbol(u",")) {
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
QString outerAliasOf(const Seq& cond, const QSet<QString>& aliases) {
    QString found;
    for (size_t i = 0; i < cond.size(); ++i) {
        if (!cond[i].isOuterMark()) continue;
        QString alias;
        if (i >= 3 && cond[i - 2].isSymbol(u".") && !cond[i - 3].group) {
            alias = cond[i - 3].token.text.toLower().remove(u'"');
        } else if (i >= 1 && aliases.size() == 2) {
            fail(QStringLiteral("ORA-00918: the column before (+) needs its table: %1").arg(printSeq(cond)));
        } else {
            fail(QStringLiteral("ORA-00918: the column before (+) needs its table: %1").arg(printSeq(cond)));
        }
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
    for (const Node& n : cond)
        if (!n.isOuterMark()) out.push_back(n);
    return out;
}

// Rewrites the "(+)" conditions of one select block into LEFT JOINs. `from` and
// `where` are the clause contents (without their keywords); returns false when
// there is nothing to do.
bool rewriteOuterJoins(Seq& from, Seq& where, bool& whereEmpty, const SqlDialect& dialect) {
    if (!containsOuterMark(where, false)) {
        if (containsOuterMark(where, true))
            fail(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
        return false;
    }
    std::vector<FromItem> items;
    QSet<QString> aliases;
    for (const Seq& part : splitAt(from, u",", false)) {
        items.push_back(parseFromItem(part));
        if (!items.back().alias.isEmpty()) aliases.insert(items.back().alias);
    }
    std::vector<Seq> conds = splitAt(where, u"and", true);
    std::vector<Seq> inner;
    QHash<QString, std::vector<Seq>> onConds;  // optional alias -> its conditions
    QHash<QString, QSet<QString>> dependsOn;   // optional alias -> tables its conditions need
    for (Seq& c : conds) {
        if (!containsOuterMark(c, false)) {
            if (containsOuterMark(c, true))
                fail(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
            inner.push_back(std::move(c));
            continue;
        }
        if (containsWord(c, u"or", false))
            fail(QStringLiteral("ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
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
            const Seq separator = dialect.innerJoinBeforeOuter();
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

// "rownum = 1", "rownum <= n", "rownum < n" among the top-level conditions
// become a LIMIT; returns the limit or -1.
long long takeRownumLimit(Seq& where, bool& whereEmpty) {
    if (!containsWord(where, u"rownum", false)) return -1;
    std::vector<Seq> conds = splitAt(where, u"and", true);
    long long limit = -1;
    std::vector<Seq> rest;
    for (Seq& c : conds) {
        if (!containsWord(c, u"rownum", false)) {
            rest.push_back(std::move(c));
            continue;
        }
        bool ok = false;
        long long n = -1;
        if (c.size() == 3 && c[0].isWord(u"rownum") && c[2].token.kind == SqlToken::Number && !c[2].group) {
            n = c[2].token.text.toLongLong(&ok);
            const QString op = c[1].token.text;
            if (ok && op == QLatin1String("=")) {
                ok = n == 1;
            } else if (ok && op == QLatin1String("<=")) {
            } else if (ok && op == QLatin1String("<")) {
                n = n - 1;
            } else {
                ok = false;
            }
        } else if (c.size() == 3 && c[2].isWord(u"rownum") && c[0].token.kind == SqlToken::Number &&
                   !c[0].group) {
            n = c[0].token.text.toLongLong(&ok);
            const QString op = c[1].token.text;
            if (ok && op == QLatin1String(">=")) {
            } else if (ok && op == QLatin1String(">")) {
                n = n - 1;
            } else if (ok && op == QLatin1String("=")) {
                ok = n == 1;
            } else {
                ok = false;
            }
        }
        if (!ok) fail(QStringLiteral("Unsupported use of rownum: %1").arg(printSeq(c)));
        n = std::max<long long>(n, 0);
        limit = limit < 0 ? n : std::min(limit, n);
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

// One select block: from its "select" to the end of the level or a set operator.
void rewriteSelectBlock(Seq& block, const SqlDialect& dialect) {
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
    Clause* fromC = find("from");
    Clause* whereC = find("where");
    Seq from = fromC ? Seq(block.begin() + long(fromC->begin + 1), block.begin() + long(fromC->end)) : Seq{};
    Seq where =
        whereC ? Seq(block.begin() + long(whereC->begin + 1), block.begin() + long(whereC->end)) : Seq{};
    bool whereEmpty = !whereC;
    bool changed = false;
    long long limit = -1;
    if (whereC) {
        limit = takeRownumLimit(where, whereEmpty);
        if (limit >= 0) changed = true;
        if (fromC && rewriteOuterJoins(from, where, whereEmpty, dialect)) changed = true;
    }
    bool dropFrom = false;
    if (fromC && from.size() == 1 && from[0].isWord(u"dual")) {
        dropFrom = true;
        changed = true;
    }
    if (!changed) {
        rewriteRownumValues(block);
        return;
    }
    Seq out;
    size_t pos = 0;
    for (const Clause& c : clauses) {
        out.insert(out.end(), block.begin() + long(pos), block.begin() + long(c.begin));
        pos = c.end;
        if (&c == fromC) {
            if (dropFrom) continue;
            out.push_back(block[c.begin]);
            out.insert(out.end(), from.begin(), from.end());
        } else if (&c == whereC) {
            if (whereEmpty) continue;
            out.push_back(block[c.begin]);
            out.insert(out.end(), where.begin(), where.end());
        } else {
            out.insert(out.end(), block.begin() + long(c.begin), block.begin() + long(c.end));
        }
    }
    out.insert(out.end(), block.begin() + long(pos), block.end());
    rewriteRownumValues(out);
    if (limit >= 0) {
        out.push_back(word(QStringLiteral("LIMIT")));
        out.push_back(leaf(SqlToken::Number, QString::number(limit)));
    }
    block = std::move(out);
}

// Finds the select blocks of one level and rewrites each.
void rewriteSelects(Seq& seq, const SqlDialect& dialect) {
    size_t i = 0;
    Seq out;
    while (i < seq.size()) {
        if (!seq[i].isWord(u"select")) {
            out.push_back(seq[i++]);
            continue;
        }
        size_t end = i + 1;
        while (end < seq.size() && !isBlockEnd(seq[end])) ++end;
        Seq block(seq.begin() + long(i), seq.begin() + long(end));
        rewriteSelectBlock(block, dialect);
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

void rewriteLevel(Seq& seq, const SqlDialect& dialect) {
    for (Node& n : seq)
        if (n.group) rewriteLevel(n.kids, dialect);
    rewriteTokens(seq, dialect);
    rewriteSelects(seq, dialect);
    rewriteNullOrdering(seq);
    dialect.rewriteLevel(seq);
}

// A trailing "for update [of ...] [nowait | wait n | skip locked]": taken off
// before the rewrites and, where the engine locks rows, put back at the very end
// (after a LIMIT made from rownum).
Seq takeRowLock(Seq& tree) {
    for (size_t i = 0; i + 1 < tree.size(); ++i) {
        if (tree[i].isWord(u"for") && tree[i + 1].isWord(u"update")) {
            Seq lock(tree.begin() + long(i), tree.end());
            tree.erase(tree.begin() + long(i), tree.end());
            return lock;
        }
    }
    return {};
}

// A select item that names its column itself: a column, "*", or an alias.
bool namesItself(const Seq& item) {
    const size_t n = item.size();
    if (n == 0) return true;
    const Node& last = item[n - 1];
    if (n == 1 && !last.group &&
        (last.token.kind == SqlToken::Word || last.token.kind == SqlToken::QuotedName))
        return true;
    if (last.isSymbol(u"*") && (n == 1 || item[n - 2].isSymbol(u"."))) return true;
    if (n >= 3 && item[n - 2].isSymbol(u".") && std::all_of(item.begin(), item.end(), [](const Node& x) {
            return !x.group && (x.token.kind != SqlToken::Symbol || x.isSymbol(u"."));
        }))
        return true;  // schema.table.column
    const bool aliasToken = !last.group && (last.token.kind == SqlToken::QuotedName ||
                                            (last.token.kind == SqlToken::Word && !last.isWord(u"end")));
    if (!aliasToken || n < 2) return false;
    const Node& before = item[n - 2];
    return before.isWord(u"as") || before.group || isWordLike(before) || before.isWord(u"end");
}

// Select items that the rewrite turns into calls keep the column name Oracle
// gives them ("select seqgeneral.nextval from dual" -> NEXTVAL); where the
// engine would name an expression item otherwise, it gets its text as written.
void nameRewrittenItems(Seq& seq, const SqlDialect& dialect) {
    for (Node& n : seq)
        if (n.group) nameRewrittenItems(n.kids, dialect);
    for (size_t i = 0; i < seq.size(); ++i) {
        if (!seq[i].isWord(u"select")) continue;
        size_t itemStart = i + 1;
        if (itemStart < seq.size() && (seq[itemStart].isWord(u"distinct") || seq[itemStart].isWord(u"all")))
            ++itemStart;
        for (size_t j = itemStart; j <= seq.size(); ++j) {
            const bool atEnd = j == seq.size() || seq[j].isWord(u"from") || isBlockEnd(seq[j]);
            if (!atEnd && !seq[j].isSymbol(u",")) continue;
            const size_t len = j - itemStart;
            QString name;
            if (len == 3 && seq[itemStart + 1].isSymbol(u".") &&
                (seq[itemStart + 2].isWord(u"nextval") || seq[itemStart + 2].isWord(u"currval")))
                name = seq[itemStart + 2].token.text.toUpper();
            else if (len == 1 && (seq[itemStart].isWord(u"sysdate") || seq[itemStart].isWord(u"rownum")))
                name = seq[itemStart].token.text.toUpper();
            else if (dialect.namesExpressionItems()) {
                const Seq item(seq.begin() + long(itemStart), seq.begin() + long(j));
                if (!namesItself(item)) name = printSeq(item).replace(u'"', QStringLiteral("\"\""));
            }
            if (!name.isEmpty()) {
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

QString translateStatement(const std::vector<SqlToken>& tokens, const SqlDialect& dialect) {
    size_t pos = 0;
    Seq tree = buildTree(tokens, pos, false);
    const Seq rowLock = tree.empty() || !tree.front().isWord(u"select") ? Seq{} : takeRowLock(tree);
    nameRewrittenItems(tree, dialect);
    rewriteDml(tree);
    rewriteLevel(tree, dialect);
    if (dialect.keepsRowLocks()) tree.insert(tree.end(), rowLock.begin(), rowLock.end());
    return printSeq(tree);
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

}  // namespace

Translation translateOracle(const QString& oracleSql) { return translateOracle(oracleSql, sqliteDialect()); }

Translation translateOracle(const QString& oracleSql, const SqlDialect& dialect) {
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
        for (Tokens& p : parts) {
            const SqlToken* first = firstSolid(p);
            if (!first) continue;
            if (first->isWord(u"exception")) {
                inHandler = true;
                result.reraise = false;  // "exception when others then rollback; raise;"
                continue;
            }
            if (inHandler) {
                if (isOnly(p, u"raise")) result.reraise = true;
                continue;
            }
            if (isOnly(p, u"commit") || isOnly(p, u"null")) continue;
            result.statements.append(translateStatement(p, dialect));
        }
        return result;
    }
    for (const Tokens& p : parts) {
        if (isOnly(p, u"commit")) continue;
        result.statements.append(translateStatement(p, dialect));
    }
    result.transactional = result.statements.size() > 1;
    return result;
}

}  // namespace otc::db

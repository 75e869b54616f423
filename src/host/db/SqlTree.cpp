/*
 * Turns a flat token list into a tree of bracket groups and prints such a tree back as SQL text.
 * Between the two steps, callers can split a sequence at a separator, change the parts and join
 * them again, or wrap values in a CASE. Splitting looks at one level only, because a group never
 * matches a word or symbol. The functions share no state; malformed brackets end in a DbError.
 */
#include "host/db/SqlTree.h"

#include <QSet>

#include "host/db/Connection.h"

namespace otc::db {

namespace {

[[noreturn]] void fail(const QString& message) { throw DbError(message); }

}  // namespace

// ---- tree building and printing ---------------------------------------------

// Deeper nesting is refused before the rewrites recurse into it: a text of
// thousands of brackets gets a message, not an exhausted stack.
constexpr int kMaxBracketDepth = 250;

// Each opening bracket recurses with the same pos, so the inner call consumes tokens up to and
// including its closing bracket and the caller resumes right after it. A depth above 0 means a
// closing bracket is still owed: running out of tokens is then an error, while at depth 0 it is
// the normal end.
Seq buildTree(const std::vector<SqlToken>& tokens, size_t& pos, int depth) {
    const bool nested = depth > 0;
    if (depth > kMaxBracketDepth)
        fail(QStringLiteral("ORA-03001: unimplemented feature: brackets nested deeper than %1 levels")
                 .arg(kMaxBracketDepth));
    Seq out;
    while (pos < tokens.size()) {
        const SqlToken& t = tokens[pos];
        if (t.isTrivia()) {
            ++pos;
            continue;
        }
        if (t.isSymbol(u"(")) {
            ++pos;
            Node g{t, true, -1, buildTree(tokens, pos, depth + 1)};
            // "( + )" marks the optional side of an outer join.
            if (g.kids.size() == 1 && g.kids[0].isSymbol(u"+"))
                out.push_back(symbol(QStringLiteral("(+)")));
            else
                out.push_back(std::move(g));
            continue;
        }
        if (t.isSymbol(u")")) {
            if (!nested) fail(QStringLiteral("ORA-00933: SQL command not properly ended (unbalanced \")\")"));
            ++pos;
            return out;
        }
        out.push_back(Node{t, false, -1, {}});
        ++pos;
    }
    if (nested) fail(QStringLiteral("ORA-00907: missing right parenthesis"));
    return out;
}

void print(const Seq& seq, QString& out) {
    const Node* prev = nullptr;
    for (const Node& n : seq) {
        if (prev) {
            // Nodes are blank-separated by default, which keeps two separate minus signs from
            // printing as the start of a comment. Dots take no blank on either side and commas
            // none before, so a . b , c prints as a.b, c.
            bool space = true;
            if (prev->isSymbol(u".") || n.isSymbol(u".") || n.isSymbol(u",")) space = false;
            if (n.group && prev->token.kind == SqlToken::Word && !prev->group) {
                // A function call keeps its name next to its bracket; keywords get a blank.
                static const QSet<QString> keywords = {"in",   "from", "and",   "or",      "not",    "exists",
                                                       "as",   "on",   "where", "select",  "values", "when",
                                                       "then", "else", "into",  "join",    "set",    "over",
                                                       "by",   "is",   "like",  "between", "union",  "all"};
                space = keywords.contains(prev->token.text.toLower());
            }
            if (space) out += u' ';
        }
        if (n.group) {
            out += u'(';
            print(n.kids, out);
            out += u')';
        } else {
            out += n.token.text;
        }
        prev = &n;
    }
}

QString printSeq(const Seq& seq) {
    QString out;
    print(seq, out);
    return out;
}

// The first separator after a BETWEEN stays in its part: split at "and", x between 1 and 2 and y =
// 3 gives x between 1 and 2, then y = 3. The result has at least one part, which is empty for
// empty input.
std::vector<Seq> splitAt(const Seq& seq, QStringView separator, bool isWordSep) {
    std::vector<Seq> parts(1);
    bool pendingBetween = false;
    for (const Node& n : seq) {
        if (isWordSep && n.isWord(u"between")) pendingBetween = true;
        const bool hit = isWordSep ? n.isWord(separator) : n.isSymbol(separator);
        if (hit) {
            if (pendingBetween) {
                pendingBetween = false;
            } else {
                parts.emplace_back();
                continue;
            }
        }
        parts.back().push_back(n);
    }
    return parts;
}

Seq joinWith(const std::vector<Seq>& parts, const Node& separator) {
    Seq out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out.push_back(separator);
        out.insert(out.end(), parts[i].begin(), parts[i].end());
    }
    return out;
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
    // The result is a sequence holding one group, so operators placed beside it cannot bind to
    // anything inside the CASE.
    return {groupOf(std::move(out))};
}

}  // namespace otc::db

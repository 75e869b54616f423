#pragma once
// The bracket tree of a statement: every bracketed part is one node whose
// children are the tokens inside. The translator and each engine's dialect
// rewrite statements on this tree and print it back as text.

#include <QString>
#include <utility>
#include <vector>

#include "host/db/SqlTokenizer.h"

namespace otc::db {

struct Node {
    SqlToken token;  // the leaf token, or "(" for a group
    bool group = false;
    // A subquery's value type as the translator found it before rewriting its
    // inside (a value of the schema catalog's ColumnKind; -1: not looked at).
    signed char valueKind = -1;
    std::vector<Node> kids;  // inside the brackets, without them

    bool isWord(QStringView w) const { return !group && token.isWord(w); }
    bool isSymbol(QStringView s) const { return !group && token.isSymbol(s); }
    bool isOuterMark() const {
        return !group && token.kind == SqlToken::Symbol && token.text == QLatin1String("(+)");
    }
};

using Seq = std::vector<Node>;

inline Node leaf(SqlToken::Kind kind, const QString& text) {
    return Node{SqlToken{kind, text}, false, -1, {}};
}
inline Node word(const QString& text) { return leaf(SqlToken::Word, text); }
inline Node symbol(const QString& text) { return leaf(SqlToken::Symbol, text); }
inline Node groupOf(Seq kids) {
    return Node{SqlToken{SqlToken::Symbol, QStringLiteral("(")}, true, -1, std::move(kids)};
}

// Builds the tree from pos (comments and blanks dropped) at bracket depth
// depth (0 for a whole statement); "( + )" becomes the outer-join mark "(+)".
// Raises DbError on unbalanced or too deeply nested brackets.
Seq buildTree(const std::vector<SqlToken>& tokens, size_t& pos, int depth);

void print(const Seq& seq, QString& out);
QString printSeq(const Seq& seq);

// Splits at top-level words (e.g. "and") or symbols (e.g. ","); "between x and y"
// keeps its "and".
std::vector<Seq> splitAt(const Seq& seq, QStringView separator, bool isWordSep);
Seq joinWith(const std::vector<Seq>& parts, const Node& separator);

// "(CASE WHEN c1 THEN v1 ... [ELSE otherwise] END)", bracketed.
Seq caseOf(const std::vector<std::pair<Seq, Seq>>& branches, const Seq* otherwise = nullptr);

}  // namespace otc::db

#pragma once
// Splits a statement text into tokens: literals, quoted names, comments and
// line breaks are kept intact so that translation never looks inside them.

#include <QString>
#include <vector>

namespace otc::db {

struct SqlToken {
    enum Kind { Word, QuotedName, String, Number, Param, Symbol, Space, Comment };
    Kind kind;
    QString text;  // the token exactly as written

    bool isWord(QStringView w) const { return kind == Word && text.compare(w, Qt::CaseInsensitive) == 0; }
    bool isSymbol(QStringView s) const { return kind == Symbol && text == s; }
    bool isTrivia() const { return kind == Space || kind == Comment; }
};

// Raises DbError on an unterminated literal, quoted name or comment.
std::vector<SqlToken> tokenizeSql(const QString& text);

}  // namespace otc::db

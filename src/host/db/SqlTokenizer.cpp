/*
 * Cuts a statement into tokens in one pass from left to right, choosing the kind by the next one
 * to three characters. Spaces and comments become tokens too, so joining the texts gives the
 * statement back, apart from two changes: q-quoted strings are rewritten as ordinary literals, and
 * the N prefix of a literal is dropped. The order of the tests matters, since comments must be
 * seen before operators and literal prefixes before words. Unterminated constructs raise DbError.
 */
#include "host/db/SqlTokenizer.h"

#include "host/db/Connection.h"

namespace otc::db {

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

}  // namespace

std::vector<SqlToken> tokenizeSql(const QString& text) {
    std::vector<SqlToken> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto push = [&](SqlToken::Kind kind, qsizetype from, qsizetype to) {
        out.push_back({kind, text.mid(from, to - from)});
    };
    while (i < n) {
        const QChar c = text[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && text[i].isSpace()) ++i;
            push(SqlToken::Space, start, i);
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            while (i < n && text[i] != u'\n') ++i;
            // The line break is not part of the comment; it begins the next Space token.
            push(SqlToken::Comment, start, i);
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) throw DbError(QStringLiteral("ORA-01756: comment not terminated"));
            i = end + 2;
            push(SqlToken::Comment, start, i);
        } else if ((c == u'q' || c == u'Q') && i + 2 < n && text[i + 1] == u'\'') {
            // q'[...]': the text between the delimiters, quotes and all.
            const QChar open = text[i + 2];
            // Brackets close with their partner, any other character with itself.
            const QChar close = open == u'['   ? u']'
                                : open == u'(' ? u')'
                                : open == u'{' ? u'}'
                                : open == u'<' ? u'>'
                                               : open;
            if (open.isSpace()) throw DbError(QStringLiteral("ORA-00911: invalid character after q'"));
            // Only the closing delimiter directly followed by a quote ends the text, so either one
            // alone may occur inside.
            qsizetype end = i + 3;
            while (end + 1 < n && !(text[end] == close && text[end + 1] == u'\'')) ++end;
            if (end + 1 >= n)
                throw DbError(QStringLiteral("ORA-01756: quoted string not properly terminated"));
            QString body = text.mid(i + 3, end - i - 3);
            // Quotes are doubled to suit an ordinary literal: q'[it's]' becomes 'it''s'.
            body.replace(u'\'', QLatin1String("''"));
            out.push_back({SqlToken::String, u'\'' + body + u'\''});
            i = end + 2;
        } else if ((c == u'n' || c == u'N') && i + 1 < n &&
                   (text[i + 1] == u'\'' ||
                    ((text[i + 1] == u'q' || text[i + 1] == u'Q') && i + 2 < n && text[i + 2] == u'\''))) {
            ++i;  // N'...' and Nq'[...]' are texts like any other: the next round reads them
        } else if (c == u'\'') {
            ++i;
            for (;;) {
                if (i >= n) throw DbError(QStringLiteral("ORA-01756: quoted string not properly terminated"));
                if (text[i] == u'\'') {
                    // A doubled quote is one quote inside the literal, so reading goes on behind
                    // both.
                    if (i + 1 < n && text[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::String, start, i);
        } else if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            if (end < 0) throw DbError(QStringLiteral("ORA-01740: missing double quote in identifier"));
            i = end + 1;
            push(SqlToken::QuotedName, start, i);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            while (i < n && (text[i].isDigit() || text[i] == u'.')) ++i;
            if (i < n && (text[i] == u'e' || text[i] == u'E')) {
                // The exponent is taken only if a digit follows, after an optional sign. 1e5 is
                // one number, while 1em gives the number 1 and the word em.
                qsizetype j = i + 1;
                if (j < n && (text[j] == u'+' || text[j] == u'-')) ++j;
                if (j < n && text[j].isDigit()) {
                    i = j;
                    while (i < n && text[i].isDigit()) ++i;
                }
            }
            push(SqlToken::Number, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordPart(text[i])) ++i;
            push(SqlToken::Word, start, i);
        } else if (c == u':' && i + 1 < n && isWordStart(text[i + 1])) {
            // A colon counts as a parameter only before a letter or underscore, so := reaches the
            // operators below.
            i += 2;
            while (i < n && isWordPart(text[i])) ++i;
            push(SqlToken::Param, start, i);
        } else {
            // Operators of two characters first.
            static const char* const pairs[] = {"||", "<=", ">=", "<>", "!=", "^=", ":="};
            bool matched = false;
            if (i + 1 < n) {
                for (const char* p : pairs) {
                    if (text[i] == QLatin1Char(p[0]) && text[i + 1] == QLatin1Char(p[1])) {
                        i += 2;
                        matched = true;
                        break;
                    }
                }
            }
            // Any other character becomes a symbol of its own, so each round moves forward and the
            // loop ends.
            if (!matched) ++i;
            push(SqlToken::Symbol, start, i);
        }
    }
    return out;
}

}  // namespace otc::db

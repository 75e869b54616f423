#include <QStringList>

#include "host/db/SqlDialect.h"

namespace otc::db {

namespace {

// Sequences, the clock, arithmetic and concatenation are functions of our own
// that the connection registers (SqlFunctions).
class SqliteDialect : public SqlDialect {
  public:
    Seq sequenceValue(const QString& sequence, bool next) const override {
        return {word(next ? QStringLiteral("otc_nextval") : QStringLiteral("otc_currval")),
                groupOf({leaf(SqlToken::String, u'\'' + sequence + u'\'')})};
    }
    Seq currentDate() const override { return {word(QStringLiteral("otc_sysdate")), groupOf({})}; }
    // An immediate write transaction holds the whole file.
    bool keepsRowLocks() const override { return false; }
    bool ordersNullsByFlag() const override { return true; }
    void rewriteLevel(Seq& seq) const override { compareLiteralsByValue(seq); }

  private:
    static bool isComparison(const Node& n) {
        if (n.group || n.token.kind != SqlToken::Symbol) return false;
        static const QStringList ops = {"=", "<>", "!=", "<", ">", "<=", ">="};
        return ops.contains(n.token.text);
    }
    static bool isText(const Node& n) { return !n.group && n.token.kind == SqlToken::String; }
    static bool isCallName(const Node& n) {
        static const QStringList words = {"and", "or",     "not",    "where",  "when", "then",    "else",
                                          "on",  "having", "select", "exists", "in",   "between", "case"};
        return !n.group && n.token.kind == SqlToken::Word && !words.contains(n.token.text.toLower());
    }

    // A quoted literal compared with a call or a bracket: the engine would
    // compare a number from it with the text as unequal types (a number never
    // equals a text), where the dialect converts the text to a number. Only the
    // value tells which it is: otc_compare(a, b) op 0 compares as the dialect does.
    static void compareLiteralsByValue(Seq& seq) {
        for (size_t i = 1; i + 1 < seq.size(); ++i) {
            if (!isComparison(seq[i])) continue;
            size_t from = 0, to = 0;  // the whole comparison
            if (isText(seq[i + 1]) && seq[i - 1].group && (i + 2 >= seq.size() || !seq[i + 2].group)) {
                from =
                    i >= 2 && isCallName(seq[i - 2]) && (i < 3 || !seq[i - 3].isSymbol(u".")) ? i - 2 : i - 1;
                to = i + 2;
            } else if (isText(seq[i - 1]) && (i < 2 || !seq[i - 2].isSymbol(u"."))) {
                if (seq[i + 1].group)
                    to = i + 2;
                else if (i + 2 < seq.size() && isCallName(seq[i + 1]) && seq[i + 2].group)
                    to = i + 3;
                else
                    continue;
                if (to < seq.size() && (seq[to].group || seq[to].isSymbol(u"."))) continue;
                from = i - 1;
            } else {
                continue;
            }
            Seq left(seq.begin() + long(from), seq.begin() + long(i));
            Seq right(seq.begin() + long(i + 1), seq.begin() + long(to));
            Seq args = left;
            args.push_back(symbol(QStringLiteral(",")));
            args.insert(args.end(), right.begin(), right.end());
            const Node op = seq[i];
            seq.erase(seq.begin() + long(from), seq.begin() + long(to));
            seq.insert(seq.begin() + long(from),
                       {word(QStringLiteral("otc_compare")), groupOf(std::move(args)), op,
                        leaf(SqlToken::Number, QStringLiteral("0"))});
            i = from + 3;
        }
    }
};

}  // namespace

const SqlDialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

}  // namespace otc::db

/*
 * Evaluates an arithmetic and logical expression in VBScript style and reports a value, or an
 * error status with its message. The text is cut into tokens, a recursive-descent parser turns
 * them into a flat list of nodes linked by index, and an evaluator walks that list from the root.
 * Syntax is therefore settled before any calculation starts. Both public entries share this path
 * and differ only in whether the formula language's functions, such as max or if, are accepted.
 * Parser and evaluator each keep a status of their own, which the final result takes over.
 */
#include "module/formula/ScriptEval.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "module/formula/NumberFormat.h"

namespace otc::formula {

QString ScriptValue::text() const {
    if (isBoolean) return boolean ? QStringLiteral("True") : QStringLiteral("False");
    return formatNumber(number);
}

namespace {

// ---- tokens ------------------------------------------------------------------------

enum class Tok { Number, Ident, Op, End, Bad };

// For a number, text keeps the spelling of the input, such as 1.50, so that a condition can later
// be shown as it was typed.
struct Token {
    Tok kind = Tok::End;
    double number = 0;
    QString text;  // identifier, operator, or the number as written
};

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// On success the list ends with an End token, which peek() relies on. At a character or number it
// cannot read, it drops everything collected and returns a single Bad token, the one shape
// parseAll() tests for.
std::vector<Token> tokenize(QStringView s) {
    std::vector<Token> tokens;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c == u' ' || c == u'\t') {
            ++i;
        } else if (isDigit(c) || c == u'.') {
            const int start = i;
            int digits = 0;
            while (i < n && isDigit(s[i])) ++i, ++digits;
            // Digits may be absent on one side of the point, so 5. and .5 are numbers; a lone
            // point counts no digits and is refused.
            if (i < n && s[i] == u'.') {
                ++i;
                while (i < n && isDigit(s[i])) ++i, ++digits;
            }
            if (digits == 0) return {Token{Tok::Bad, 0, {}}};
            // An exponent as the number format writes it: 1.5E16, 1E-6.
            if (i < n && (s[i] == u'E' || s[i] == u'e')) {
                // j looks ahead so that the exponent is taken only when a digit follows. In 2E+
                // the number ends at 2, and E becomes an identifier that the parser then rejects.
                int j = i + 1;
                if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
                if (j < n && isDigit(s[j])) {
                    while (j < n && isDigit(s[j])) ++j;
                    i = j;
                }
            }
            bool ok = false;
            const double value = s.mid(start, i - start).toDouble(&ok);
            // A literal too large for a double, such as 1E400, makes the whole text unreadable
            // instead of entering the calculation as infinity.
            if (!ok || !std::isfinite(value)) return {Token{Tok::Bad, 0, {}}};
            tokens.push_back({Tok::Number, value, s.mid(start, i - start).toString()});
        } else if (isAsciiLetter(c)) {
            const int start = i;
            while (i < n && isAsciiLetter(s[i])) ++i;
            tokens.push_back({Tok::Ident, 0, s.mid(start, i - start).toString()});
        } else if (c == u'<' || c == u'>') {
            // Two-character operators are tried first; otherwise <= would split into < and =,
            // which the parser cannot combine.
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) {
                tokens.push_back({Tok::Op, 0, s.mid(i, 2).toString()});
                i += 2;
            } else {
                tokens.push_back({Tok::Op, 0, QString(c)});
                ++i;
            }
        } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=' || c == u'(' || c == u')' ||
                   c == u',') {
            tokens.push_back({Tok::Op, 0, QString(c)});
            ++i;
        } else {
            return {Token{Tok::Bad, 0, {}}};
        }
    }
    tokens.push_back({Tok::End, 0, {}});
    return tokens;
}

// ---- syntax tree ---------------------------------------------------------------------

enum class Kind {
    Number,
    Boolean,
    Negate,
    Add,
    Sub,
    Mul,
    Div,
    Compare,
    Not,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
    Max,
    Min,
    If,
    AnyOf,
    AllOf
};

// kids holds indexes into the parser's node list, which stay valid when the list reallocates.
// Children are made before their parent, so their indexes are lower than its own.
struct Node {
    Kind kind = Kind::Number;
    double number = 0;
    bool boolean = false;
    QString op;       // comparison operator
    QString literal;  // a number as written in the text
    std::vector<int> kids;
};

// Deeper texts are refused rather than risking the stack: groups, calls and
// signs nest at most kMaxNesting deep (each level costs a dozen parser frames),
// and a chain of operators builds a tree at most kMaxDepth deep.
constexpr int kMaxNesting = 64;
constexpr int kMaxDepth = 4000;

// Each parsing method consumes the tokens of its construct and returns the index of the node it
// built, or -1 after a failure. Callers must test for -1 before using the result as an index, and
// pass it on at once.
class Parser {
  public:
    Parser(std::vector<Token> tokens, bool functions) : tokens_(std::move(tokens)), functions_(functions) {}

    int parseAll() {
        if (tokens_.size() == 1 && tokens_[0].kind == Tok::Bad) return fail();
        const int root = expression();
        if (root < 0) return -1;
        // Left-over tokens, as in 1 2 or after a stray closing bracket, mean that the text is not
        // one single expression.
        if (peek().kind != Tok::End) return fail();
        return root;
    }
    EvalStatus status() const { return status_; }
    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<int>& depths() const { return depth_; }

  private:
    const Token& peek(int ahead = 0) const {
        // Positions past the end are clamped to the last token, so looking ahead from End stays
        // inside the list.
        const std::size_t i = std::min(pos_ + std::size_t(ahead), tokens_.size() - 1);
        return tokens_[i];
    }
    bool isOp(const char* op, int ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Op && t.text == QLatin1String(op);
    }
    bool isKeyword(const char* word) const {
        const Token& t = peek();
        return t.kind == Tok::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    int fail(EvalStatus s = EvalStatus::NotAnExpression) {
        // A specific status such as BadMinMax, once set, is not overwritten by the general
        // NotAnExpression, so its message survives.
        if (status_ == EvalStatus::Ok || status_ == EvalStatus::NotAnExpression) status_ = s;
        return -1;
    }
    // depth_ runs parallel to nodes_: a leaf has depth 1, and a parent one more than its deepest
    // child.
    int make(Kind kind, std::vector<int> kids = {}) {
        int depth = 1;
        for (int k : kids) depth = std::max(depth, depth_[std::size_t(k)] + 1);
        // The parser handles a chain in a loop, but the evaluator recurses into its left side, so
        // length counts here: a sum of 4000 plain numbers has depth 4000 and passes, one more term
        // is refused.
        if (depth > kMaxDepth) return fail();
        Node node;
        node.kind = kind;
        node.kids = std::move(kids);
        nodes_.push_back(std::move(node));
        depth_.push_back(depth);
        return int(nodes_.size()) - 1;
    }
    // Counts one nesting level for as long as it lives, so every return path, failures included,
    // gives the level back.
    struct Guard {
        explicit Guard(int& d) : depth(d) { ++depth; }
        ~Guard() { --depth; }
        int& depth;
    };

    // VBScript's precedence, loosest first: Imp, Eqv, Xor, Or, And, Not,
    // comparisons, + -, * /, unary signs.
    int expression() { return binaryChain(0); }

    // Each level parses its operands one level tighter, and level 5 leaves the table for Not. So a
    // Imp b Or c groups as a Imp (b Or c), while repeated operators of one level group from the
    // left.
    int binaryChain(int level) {
        static const char* const words[] = {"Imp", "Eqv", "Xor", "Or", "And"};
        static const Kind kinds[] = {Kind::Imp, Kind::Eqv, Kind::Xor, Kind::Or, Kind::And};
        if (level == 5) return notExpr();
        int left = binaryChain(level + 1);
        // AND and OR are also function names, and position tells them apart. After a complete
        // operand the word is this operator, even before a bracket; at the start of an operand,
        // primary() reads AND( as a call.
        while (left >= 0 && isKeyword(words[level])) {
            ++pos_;
            const int right = binaryChain(level + 1);
            if (right < 0) return -1;
            left = make(kinds[level], {left, right});
        }
        return left;
    }

    int notExpr() {
        // Not takes a whole comparison as its operand, so Not 1 = 2 negates the comparison. It is
        // recognised only at this level: 1 = Not 2 fails, because the right side of = is parsed
        // below it.
        if (isKeyword("Not")) {
            Guard g(nesting_);
            if (nesting_ > kMaxNesting) return fail();
            ++pos_;
            const int operand = notExpr();
            if (operand < 0) return -1;
            return make(Kind::Not, {operand});
        }
        return comparison();
    }

    int comparison() {
        int left = additive();
        // A chain groups from the left, so 3 > 2 > 1 compares the Boolean outcome of 3 > 2 with 1.
        while (left >= 0 && peek().kind == Tok::Op &&
               (peek().text == u"=" || peek().text == u"<" || peek().text == u">" || peek().text == u"<=" ||
                peek().text == u">=" || peek().text == u"<>")) {
            const QString op = peek().text;
            ++pos_;
            const int right = additive();
            if (right < 0) return -1;
            left = make(Kind::Compare, {left, right});
            // make() may have refused the node for its depth, and then there is no entry to write
            // to.
            if (left >= 0) nodes_[std::size_t(left)].op = op;
        }
        return left;
    }

    int additive() {
        int left = multiplicative();
        // Looping instead of recursing on the right gives 10 - 4 - 3 its left grouping: (10 - 4) -
        // 3 = 3.
        while (left >= 0 && (isOp("+") || isOp("-"))) {
            const Kind kind = isOp("+") ? Kind::Add : Kind::Sub;
            ++pos_;
            const int right = multiplicative();
            if (right < 0) return -1;
            left = make(kind, {left, right});
        }
        return left;
    }

    int multiplicative() {
        int left = unary();
        while (left >= 0 && (isOp("*") || isOp("/"))) {
            const Kind kind = isOp("*") ? Kind::Mul : Kind::Div;
            ++pos_;
            // The right operand may carry its own sign, so 2*-3 needs no brackets.
            const int right = unary();
            if (right < 0) return -1;
            left = make(kind, {left, right});
        }
        return left;
    }

    int unary() {
        if (isOp("-") || isOp("+")) {
            Guard g(nesting_);
            if (nesting_ > kMaxNesting) return fail();
            const bool negate = isOp("-");
            ++pos_;
            const int operand = unary();
            // A plus sign leaves no node behind; +5 builds the same tree as 5.
            if (operand < 0 || !negate) return operand;
            return make(Kind::Negate, {operand});
        }
        return primary();
    }

    int primary() {
        Guard g(nesting_);
        // A plain number takes a level too, so with the limit of 64 it can stand inside at most 63
        // pairs of brackets.
        if (nesting_ > kMaxNesting) return fail();
        // t refers to the token itself, not to the position, so it stays usable after pos_ moves
        // on.
        const Token& t = peek();
        if (t.kind == Tok::Number) {
            ++pos_;
            const int n = make(Kind::Number);
            if (n >= 0) {
                nodes_[std::size_t(n)].number = t.number;
                nodes_[std::size_t(n)].literal = t.text;
            }
            return n;
        }
        if (isOp("(")) {
            ++pos_;
            const int inner = expression();
            if (inner < 0) return -1;
            if (!isOp(")")) return fail();
            ++pos_;
            // Brackets only shape the tree and leave no node, so they do not appear in the text
            // shown for a condition.
            return inner;
        }
        if (t.kind == Tok::Ident) {
            if (isOp("(", 1)) return call();
            if (t.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                t.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                const bool value = t.text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
                ++pos_;
                const int n = make(Kind::Boolean);
                if (n >= 0) nodes_[std::size_t(n)].boolean = value;
                return n;
            }
        }
        return fail();
    }

    // The formula language's functions, named exactly as the language writes them.
    int call() {
        if (!functions_) return fail();
        const QString name = peek().text;
        Kind kind;
        if (name == u"max")
            kind = Kind::Max;
        else if (name == u"min")
            kind = Kind::Min;
        else if (name == u"if")
            kind = Kind::If;
        else if (name == u"OR")
            kind = Kind::AnyOf;
        else if (name == u"AND")
            kind = Kind::AllOf;
        else
            return fail();
        const bool minMax = kind == Kind::Max || kind == Kind::Min;
        pos_ += 2;  // name and "("
        std::vector<int> args;
        for (;;) {
            // Tested before expression() runs, so max(1,) reports the min/max message; an empty
            // argument of if, OR or AND ends as NotAnExpression.
            if (minMax && (isOp(",") || isOp(")"))) return fail(EvalStatus::BadMinMax);  // empty argument
            const int arg = expression();
            if (arg < 0) return -1;
            args.push_back(arg);
            if (isOp(",")) {
                ++pos_;
                continue;
            }
            if (isOp(")")) {
                ++pos_;
                break;
            }
            return fail();
        }
        if (minMax && args.size() != 2) return fail(EvalStatus::BadMinMax);
        // OR and AND need no count check, since the loop cannot finish without at least one
        // argument.
        if (kind == Kind::If && args.size() != 3) return fail();
        return make(kind, std::move(args));
    }

    std::vector<Token> tokens_;
    bool functions_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
    std::vector<Node> nodes_;
    std::vector<int> depth_;
    EvalStatus status_ = EvalStatus::Ok;
};

// ---- evaluation -------------------------------------------------------------------------

QString messageFor(EvalStatus status) {
    switch (status) {
        case EvalStatus::DivisionByZero:
            return QStringLiteral("试算出错:除数不能为0,请检查参数取值!");
        case EvalStatus::BadMinMax:
            return QStringLiteral("试算出错:min、max函数必须有且只有两个数值参数!");
        case EvalStatus::Overflow:
            return QStringLiteral("试算出错:计算结果超出数值范围!");
        default:
            return {};
    }
}

// Keeps only a reference to the node list, so the parser that owns it must outlive the evaluator.
// The first failure stays in status, later eval() calls then return a default value, and a result
// counts only while status is Ok.
class Evaluator {
  public:
    explicit Evaluator(const std::vector<Node>& nodes) : nodes_(nodes) {}
    EvalStatus status = EvalStatus::Ok;

    ScriptValue eval(int index) {
        if (status != EvalStatus::Ok) return {};
        const Node& n = nodes_[std::size_t(index)];
        switch (n.kind) {
            case Kind::Number:
                return shownAs(ScriptValue::fromNumber(n.number), n.literal);
            case Kind::Boolean:
                return ScriptValue::fromBoolean(n.boolean);
            case Kind::Negate: {
                // A signed number as written stays as written; anything else is a result.
                const ScriptValue v = eval(n.kids[0]);
                // -5 keeps the text -5. In --5 the inner value's text already starts with a minus,
                // so the outer sign drops the written text and 5 becomes a plain result.
                const bool written =
                    !v.isBoolean && !v.shown.isEmpty() && !v.shown.startsWith(QLatin1Char('-'));
                return shownAs(ScriptValue::fromNumber(-v.numeric()),
                               written ? QLatin1Char('-') + v.shown : QString());
            }
            case Kind::Add:
            case Kind::Sub:
            case Kind::Mul:
            case Kind::Div:
                return arithmetic(n);
            case Kind::Compare:
                return compare(n);
            case Kind::Not: {
                const ScriptValue v = eval(n.kids[0]);
                if (v.isBoolean)
                    return shownAs(ScriptValue::fromBoolean(!v.boolean),
                                   QStringLiteral("Not") + v.shownText());
                // On a number Not flips all 32 bits: Not 5 is -6.
                return ScriptValue::fromNumber(double(~toLong(v)));
            }
            case Kind::And:
            case Kind::Or:
            case Kind::Xor:
            case Kind::Eqv:
            case Kind::Imp:
                return logical(n);
            case Kind::Max:
            case Kind::Min: {
                const ScriptValue a = eval(n.kids[0]);
                const ScriptValue b = eval(n.kids[1]);
                // A failed operand comes back as a default value, so its type and number must not
                // be looked at before this check.
                if (status != EvalStatus::Ok) return {};
                // Booleans are not converted to numbers here: max(1=1,2) parses but ends as an
                // error.
                if (a.isBoolean || b.isBoolean) return failed(EvalStatus::BadMinMax);
                const bool first = n.kind == Kind::Max ? a.number >= b.number : a.number <= b.number;
                // The larger (smaller) number is a result: written in the number format.
                return ScriptValue::fromNumber(first ? a.number : b.number);
            }
            case Kind::If: {
                const ScriptValue c = eval(n.kids[0]);
                if (status != EvalStatus::Ok) return {};
                // Only the chosen branch is evaluated, so if(1=1,2,1/0) gives 2 without a division
                // error.
                return eval(c.truth() ? n.kids[1] : n.kids[2]);
            }
            case Kind::AnyOf:
            case Kind::AllOf: {
                const bool any = n.kind == Kind::AnyOf;
                for (int k : n.kids) {
                    const bool t = eval(k).truth();
                    if (status != EvalStatus::Ok) return {};
                    // For OR, any is true and the first true condition decides; for AND it is
                    // false and the first false one does. OR(1=1,1/0=1) is therefore True, while
                    // the operator form 1=1 Or 1/0=1 evaluates both sides and fails.
                    if (t == any)
                        return ScriptValue::fromBoolean(any);  // stops at the first deciding condition
                }
                return ScriptValue::fromBoolean(!any);
            }
        }
        return {};
    }

  private:
    static ScriptValue shownAs(ScriptValue value, const QString& shown) {
        value.shown = shown;
        return value;
    }

    ScriptValue failed(EvalStatus s) {
        if (status == EvalStatus::Ok) status = s;
        return {};
    }

    ScriptValue arithmetic(const Node& n) {
        const double a = eval(n.kids[0]).numeric();
        const double b = eval(n.kids[1]).numeric();
        if (status != EvalStatus::Ok) return {};
        double r = 0;
        switch (n.kind) {
            case Kind::Add:
                r = a + b;
                break;
            case Kind::Sub:
                r = a - b;
                break;
            case Kind::Mul:
                r = a * b;
                break;
            default:
                // Tested before dividing, since 1/0 would give infinity and be reported as an
                // overflow.
                if (b == 0) return failed(EvalStatus::DivisionByZero);
                r = a / b;
        }
        if (!std::isfinite(r)) return failed(EvalStatus::Overflow);
        // Rounding at each step shows in longer chains: 1/3 becomes 0.333333333333333, and that
        // times 3 gives 0.999999999999999, not 1.
        return ScriptValue::fromNumber(roundToShown(r));
    }

    ScriptValue compare(const Node& n) {
        const ScriptValue left = eval(n.kids[0]);
        const ScriptValue right = eval(n.kids[1]);
        if (status != EvalStatus::Ok) return {};
        const double a = left.numeric();
        const double b = right.numeric();
        bool r = false;
        // Exact comparison works on results because arithmetic() has rounded them: 0.1+0.2 equals
        // the literal 0.3. Literals themselves are compared unrounded.
        if (n.op == u"=")
            r = a == b;
        else if (n.op == u"<")
            r = a < b;
        else if (n.op == u">")
            r = a > b;
        else if (n.op == u"<=")
            r = a <= b;
        else if (n.op == u">=")
            r = a >= b;
        else
            r = a != b;
        return shownAs(ScriptValue::fromBoolean(r), left.shownText() + n.op + right.shownText());
    }

    // VBScript converts numbers to Long (rounding half to even) for bitwise logic.
    std::int32_t toLong(const ScriptValue& v) {
        // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding and before the cast,
        // because converting an out-of-range double to an integer is undefined in C++.
        const double r = std::nearbyint(v.numeric());
        if (r < -2147483648.0 || r > 2147483647.0) {
            failed(EvalStatus::Overflow);
            return 0;
        }
        return std::int32_t(r);
    }

    // Two Booleans give a Boolean with display text; if either side is a number, both become
    // 32-bit integers and are combined bit by bit. Neither path stops early: the right side is
    // evaluated even when the left one already decides.
    ScriptValue logical(const Node& n) {
        const ScriptValue a = eval(n.kids[0]);
        const ScriptValue b = eval(n.kids[1]);
        if (status != EvalStatus::Ok) return {};
        if (a.isBoolean && b.isBoolean) {
            const bool x = a.boolean, y = b.boolean;
            struct Outcome {
                bool value;
                const char* word;
            };
            // Starts as Imp, which is false only for True Imp False; the switch replaces it for
            // the other four operators.
            Outcome r{!x || y, "Imp"};
            switch (n.kind) {
                case Kind::And:
                    r = {x && y, "And"};
                    break;
                case Kind::Or:
                    r = {x || y, "Or"};
                    break;
                case Kind::Xor:
                    r = {x != y, "Xor"};
                    break;
                case Kind::Eqv:
                    r = {x == y, "Eqv"};
                    break;
                default:
                    break;
            }
            return shownAs(ScriptValue::fromBoolean(r.value),
                           a.shownText() + QLatin1String(r.word) + b.shownText());
        }
        const std::int32_t x = toLong(a), y = toLong(b);
        // toLong() returns 0 when a number is out of range, so the status must be checked before x
        // and y are used.
        if (status != EvalStatus::Ok) return {};
        std::int32_t r = 0;
        // With 5 and 3 the results are And 1, Or 7, Xor 6, Eqv -7 and Imp -5.
        switch (n.kind) {
            case Kind::And:
                r = x & y;
                break;
            case Kind::Or:
                r = x | y;
                break;
            case Kind::Xor:
                r = x ^ y;
                break;
            case Kind::Eqv:
                r = ~(x ^ y);
                break;
            default:
                r = ~x | y;
        }
        return ScriptValue::fromNumber(double(r));
    }

    const std::vector<Node>& nodes_;
};

// An empty text yields just the End token and ends as NotAnExpression. After a failed evaluation
// value carries no meaning, so callers must check status first.
EvalResult run(QStringView text, bool functions) {
    Parser parser(tokenize(text), functions);
    const int root = parser.parseAll();
    EvalResult result;
    if (root < 0) {
        result.status = parser.status() == EvalStatus::Ok ? EvalStatus::NotAnExpression : parser.status();
        result.error = messageFor(result.status);
        return result;
    }
    Evaluator evaluator(parser.nodes());
    result.value = evaluator.eval(root);
    result.status = evaluator.status;
    result.error = messageFor(result.status);
    return result;
}

}  // namespace

QString evalErrorMessage(EvalStatus status) { return messageFor(status); }

EvalResult evaluateExpression(QStringView text) { return run(text, true); }

// With functions off, a name before a bracket is refused where an operand is expected, so max(1,2)
// is NotAnExpression here; operators, True and False still work.
EvalResult scriptEval(QStringView text) { return run(text, false); }

}  // namespace otc::formula

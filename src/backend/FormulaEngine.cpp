/*
 * Computes the numeric result of a contract's stored option formula by turning it into plain
 * arithmetic text and letting the database evaluate that. Text passes through three stages in a
 * fixed order: @number@ parameters are replaced by their values, Sumday terms by counts of price
 * rows, and the remainder is checked token by token before it becomes a select from dual.
 * Parameters may themselves hold formulas or bounds, so expansion is recursive and shares one
 * lookup counter and one set of parameters in progress. Lookups tied to a contract use the number
 * and version given at construction. Input that cannot be resolved is reported by throwing
 * Refusal.
 */
#include "backend/FormulaEngine.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "codes/Codes.h"
#include "host/db/Connection.h"
#include "host/db/SqlTokenizer.h"

namespace otc::backend {

namespace {

// Bounds of one formula's expansion: stored forms nested deeper, or a formula
// that refers to more parameters or grows longer than this, is refused before it
// costs the database much while the request holds the write lock.
constexpr int kMaxParameterDepth = 8;
constexpr int kMaxParameterLookups = 500;
constexpr qsizetype kMaxExpandedChars = 20000;
// Recognised only as a bound of a Sumday term, where it leaves that side without a limit.
const QString kInfinity = QStringLiteral("∞");

// Falls back to the raw kind code when it has no caption, so the refusal in formulaOf still tells
// which formula is missing.
QString kindName(const QString& kind) {
    const QString caption = codes::formulaKindCaption(codes::formulaKindOf(kind));
    return caption.isEmpty() ? QStringLiteral("类型[%1]的公式").arg(kind) : caption;
}

bool plainIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Splits "a,b" at its first comma outside parentheses.
bool splitBounds(const QString& text, QString& first, QString& second) {
    // Depth keeps commas inside function calls from splitting: "greatest(1,2),5" gives
    // "greatest(1,2)" and "5". Without a comma at depth 0 the function returns false and leaves
    // both outputs untouched.
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            first = text.left(i);
            second = text.mid(i + 1);
            return true;
        }
    }
    return false;
}

}  // namespace

FormulaEngine::FormulaEngine(ServiceCall& call, qint64 contractNo, int serialModify)
    : call_(call), contractNo_(contractNo), serialModify_(serialModify) {}

// Returns the first linked formula whose text is not blank. Blank rows are skipped, so a contract
// that has only those is refused in the same way as one with no link at all.
QString FormulaEngine::formulaOf(const QString& kind) {
    const auto rs = call_.db().query(
        QStringLiteral("select b.vc_formula_oralce from totcoptionlinkformula a, totcoptionformula b "
                       "where a.l_formula_no = b.l_formula_no and a.l_contract_no = :no "
                       "and a.l_serial_modify = :serial and a.c_cal_field_type = :kind"),
        {{QStringLiteral("no"), contractNo_},
         {QStringLiteral("serial"), serialModify_},
         {QStringLiteral("kind"), kind}});
    for (const auto& row : rs.rows) {
        const QString text = row.front().toString().trimmed();
        if (!text.isEmpty()) return text;
    }
    throw Refusal(
        kFormulaError,
        QStringLiteral("合约[%1]版本[%2]未配置%3").arg(contractNo_).arg(serialModify_).arg(kindName(kind)));
}

double FormulaEngine::evaluateKind(const QString& kind) { return evaluate(formulaOf(kind)); }

// Parameters go first because a Sumday bound may contain them, and Sumday terms must be gone
// before evaluateNumber, whose word list does not include Sumday. The lookup counter is reset only
// here, so its limit covers the whole nested expansion of one formula rather than each parameter.
double FormulaEngine::evaluate(const QString& oracleForm) {
    const QString text = oracleForm.trimmed();
    if (text.isEmpty()) throw Refusal(kFormulaError, QStringLiteral("公式为空"));
    lookups_ = 0;
    return evaluateNumber(substituteSumday(substituteMarkers(text, 0)), QStringLiteral("公式"));
}

// Copies the text between markers unchanged and puts each parameter's value in place of its
// marker. Matching runs over the original text, so inserted values are not scanned again;
// parameterValue calls back here with depth + 1 to expand a parameter's own markers.
QString FormulaEngine::substituteMarkers(const QString& text, int depth) {
    // The digits are optional so that "@@" is matched too and gets its own refusal instead of
    // passing through as ordinary text.
    static const QRegularExpression marker(QStringLiteral("@(\\d*)@"));
    QString out;
    qsizetype last = 0;
    auto it = marker.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString number = m.captured(1);
        if (number.isEmpty()) throw Refusal(kFormulaError, QStringLiteral("公式中引用了未定义的参数(@@)"));
        bool ok = false;
        const qint64 paramNo = number.toLongLong(&ok);
        // Fails when the digits do not fit in 64 bits; such a number is reported like a parameter
        // that does not exist.
        if (!ok) throw Refusal(kFormulaError, QStringLiteral("公式中的参数@%1@不存在").arg(number));
        out += parameterValue(paramNo, depth);
        last = m.capturedEnd();
        // Checking after every replacement stops the growth early, before further parameters are
        // fetched from the database.
        checkExpandedSize(out);
    }
    out += text.mid(last);
    checkExpandedSize(out);
    return out;
}

// A text of exactly the limit still passes. Nested expansions are checked at their own level and
// again as part of the text that receives them.
void FormulaEngine::checkExpandedSize(const QString& text) const {
    if (text.size() > kMaxExpandedChars)
        throw Refusal(kFormulaError,
                      QStringLiteral("公式展开后超过%1个字符，请简化参数的公式").arg(kMaxExpandedChars));
}

// The counter is raised before the comparison, so the 500th lookup is accepted and the 501st
// refused. Parameters and the fields named inside formulas draw on the same counter.
void FormulaEngine::countLookup() {
    if (++lookups_ > kMaxParameterLookups)
        throw Refusal(kFormulaError,
                      QStringLiteral("公式引用参数超过%1次，请简化参数的公式").arg(kMaxParameterLookups));
}

// Seventeen significant digits are enough to restore the same double. The parentheses keep a sign
// attached to its value: a parameter of -2 in "5-@3@" gives "5-(-2)".
QString FormulaEngine::numberLiteral(double value) const {
    return QLatin1Char('(') + QString::number(value, 'g', 17) + QLatin1Char(')');
}

// Resolves one parameter to text that can stand in a formula. The value type decides the source: 1
// is a number, 2 a contract field, 3 another formula, 4 to 6 a count of days by closing price, and
// 7 to 9 an observation date. Apart from type 3, which returns its expanded formula in
// parentheses, the result is a finished number literal.
QString FormulaEngine::parameterValue(qint64 paramNo, int depth) {
    countLookup();
    auto& db = call_.db();
    const auto rs = db.query(QStringLiteral("select vc_param_name, c_value_type, vc_value, vc_formula_oralce "
                                            "from totcoptionparam where l_param_no = :no"),
                             {{QStringLiteral("no"), paramNo}});
    if (rs.rows.empty()) throw Refusal(kFormulaError, QStringLiteral("公式中的参数@%1@不存在").arg(paramNo));
    const auto& row = rs.rows.front();
    const QString name = row[0].toString();
    const QString valueType = row[1].toString().trimmed();
    const QString value = row[2].isNull() ? QString() : row[2].toString().trimmed();
    const QString oracle = row[3].isNull() ? QString() : row[3].toString().trimmed();

    if (valueType == QLatin1String("1")) {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            throw Refusal(kFormulaError, QStringLiteral("参数【%1】的值不是数字：%2").arg(name, value));
        return numberLiteral(v);
    }
    if (valueType == QLatin1String("2")) {
        // Without a dot both names stay empty, and with a second dot the column keeps it ("a.b.c"
        // gives "a" and "b.c"). Either way fieldValue refuses the name with its format message.
        const qsizetype dot = value.indexOf(QLatin1Char('.'));
        const QString table = dot < 0 ? QString() : value.left(dot);
        const QString column = dot < 0 ? QString() : value.mid(dot + 1);
        return fieldValue(name, table, column);
    }
    if (valueType == QLatin1String("3")) {
        if (oracle.isEmpty()) throw Refusal(kFormulaError, QStringLiteral("参数【%1】没有公式").arg(name));
        // inProgress_ holds the formula parameters on the current path, so meeting one again means
        // that it depends on itself, as when 3 refers to 5 and 5 back to 3. This is tested before
        // the depth so that a cycle is reported as a cycle.
        if (inProgress_.contains(paramNo))
            throw Refusal(kFormulaError, QStringLiteral("参数【%1】的公式循环引用").arg(name));
        // Markers in the top formula are at depth 0, so eight nested formula parameters can be
        // expanded and a ninth is refused. Parameters of other types are still resolved at depth
        // 8.
        if (depth >= kMaxParameterDepth)
            throw Refusal(kFormulaError,
                          QStringLiteral("参数【%1】的公式嵌套超过%2层").arg(name).arg(kMaxParameterDepth));
        inProgress_.insert(paramNo);
        QString inner = substituteMarkers(oracle, depth + 1);
        // Taken out once its markers are expanded, so the same parameter may appear again beside
        // itself, as in "@3@+@3@".
        inProgress_.remove(paramNo);
        // A stored form may also name contract fields as "table.column".
        static const QRegularExpression field(
            QStringLiteral("\\b([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)\\b"));
        QString expanded;
        qsizetype last = 0;
        for (auto it = field.globalMatch(inner); it.hasNext();) {
            const auto m = it.next();
            expanded += inner.mid(last, m.capturedStart() - last);
            // A field costs several queries in fieldValue, so it counts against the limit as a
            // parameter does.
            countLookup();
            expanded += fieldValue(name, m.captured(1), m.captured(2));
            last = m.capturedEnd();
        }
        inner = expanded + inner.mid(last);
        // Keeps the parameter a single operand: with "1+2" stored, "2*@3@" becomes "2*(1+2)" and
        // yields 6 instead of 4.
        return QLatin1Char('(') + inner + QLatin1Char(')');
    }
    if (valueType == QLatin1String("4") || valueType == QLatin1String("6")) {
        // SumdayLessEqual x: close <= x; SumdayMoreThen x: close > x.
        if (value.isEmpty())
            throw Refusal(kFormulaError, QStringLiteral("参数【%1】没有设置界限值").arg(name));
        // The bound may be a formula with markers of its own, so it is expanded and evaluated to a
        // number before counting. With a bound of 100, type 4 counts closes up to and including
        // 100, and type 6 those above it.
        const double bound = evaluateNumber(substituteMarkers(value, depth + 1), name);
        const qint64 n = valueType == QLatin1String("4") ? countDays(std::nullopt, false, bound, true)
                                                         : countDays(bound, false, std::nullopt, false);
        return numberLiteral(double(n));
    }
    if (valueType == QLatin1String("5")) {
        // SumdayBetween a,b: a <= close <= b.
        QString low, high;
        // Split before the markers are expanded, so a comma inside a parameter's formula cannot be
        // taken for the separator.
        if (!splitBounds(value, low, high))
            throw Refusal(kFormulaError, QStringLiteral("参数【%1】的区间应写作“下限,上限”").arg(name));
        const double lo = evaluateNumber(substituteMarkers(low, depth + 1), name);
        const double hi = evaluateNumber(substituteMarkers(high, depth + 1), name);
        return numberLiteral(double(countDays(lo, true, hi, true)));
    }
    if (valueType == QLatin1String("7") || valueType == QLatin1String("8") ||
        valueType == QLatin1String("9")) {
        // Types 7, 8 and 9 stand for observation numbers 1, 2 and 3.
        const int observeNo = valueType.toInt() - 6;
        const auto dates = db.query(
            QStringLiteral("select l_observe_date from totcoptionobserveinfo where l_contract_no = :no "
                           "and l_serial_modify = :serial and l_observe_no = :n"),
            {{QStringLiteral("no"), contractNo_},
             {QStringLiteral("serial"), serialModify_},
             {QStringLiteral("n"), observeNo}});
        if (dates.rows.empty() || dates.rows.front().front().isNull())
            throw Refusal(kFormulaError,
                          QStringLiteral("参数【%1】：合约没有第%2个观察日").arg(name).arg(observeNo));
        return numberLiteral(dates.rows.front().front().toDouble());
    }
    throw Refusal(kFormulaError, QStringLiteral("参数【%1】的取值方式【%2】不支持").arg(name, valueType));
}

// Reads one column of the contract's row as a number literal. The table and column come from
// configuration, so the data dictionary is asked first whether they exist and which key columns
// can be used in the filter.
QString FormulaEngine::fieldValue(const QString& name, const QString& table, const QString& column) {
    auto& db = call_.db();
    // Table and column names cannot be bound as query parameters and are written into the SQL text
    // below, so they must have the form of an identifier before that.
    if (!plainIdentifier(table) || !plainIdentifier(column))
        throw Refusal(kFormulaError,
                      QStringLiteral("参数【%1】的字段【%2.%3】不是“表名.字段名”").arg(name, table, column));
    const QString value = table + QLatin1Char('.') + column;
    const auto hasColumn = [&](const QString& col) {
        return !db.query(QStringLiteral("select 1 from user_tab_cols where table_name = upper(:t) "
                                        "and column_name = upper(:c)"),
                         {{QStringLiteral("t"), table}, {QStringLiteral("c"), col}})
                    .rows.empty();
    };
    if (!hasColumn(column))
        throw Refusal(kFormulaError, QStringLiteral("参数【%1】引用的字段【%2】不存在").arg(name, value));
    if (!hasColumn(QStringLiteral("L_CONTRACT_NO")))
        throw Refusal(kFormulaError,
                      QStringLiteral("参数【%1】引用的表【%2】没有合约序号字段").arg(name, table));
    QString sql = QStringLiteral("select a.%1 from %2 a where a.l_contract_no = :no").arg(column, table);
    QVariantMap params{{QStringLiteral("no"), contractNo_}};
    // Tables with a version column are read for this version of the contract; the others are
    // filtered by contract number alone.
    if (hasColumn(QStringLiteral("L_SERIAL_MODIFY"))) {
        sql += QStringLiteral(" and a.L_SERIAL_MODIFY = :serial");
        params.insert(QStringLiteral("serial"), serialModify_);
    }
    const auto values = db.query(sql, params);
    if (values.rows.empty() || values.rows.front().front().isNull()) {
        // The market view gets its own message because an empty result there means that price data
        // is lacking, not that the parameter is set up wrongly.
        if (table.compare(QLatin1String("votcoptionmarket"), Qt::CaseInsensitive) == 0)
            throw Refusal(kFormulaError, QStringLiteral("缺少标的行情：参数【%1】没有价格数据").arg(name));
        throw Refusal(kFormulaError, QStringLiteral("参数【%1】没有取到值(%2)").arg(name, value));
    }
    bool ok = false;
    // Converted through trimmed text, so a number kept in a character column with padding is
    // accepted as well.
    const double v = values.rows.front().front().toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw Refusal(kFormulaError, QStringLiteral("参数【%1】的值不是数字").arg(name));
    return numberLiteral(v);
}

// Replaces each Sumday term, written as an interval, by the number of days whose close lies in it.
// A square bracket includes the bound and a round one excludes it: "Sumday[90,110)" counts closes
// from 90 up to but not including 110.
QString FormulaEngine::substituteSumday(const QString& input) {
    static const QString word = QStringLiteral("Sumday");
    QString text = input;
    // The last term first: a term's bounds can then hold no other term.
    for (qsizetype at = text.lastIndexOf(word); at >= 0; at = text.lastIndexOf(word)) {
        qsizetype i = at + word.size();
        while (i < text.size() && text[i].isSpace()) ++i;
        if (i >= text.size() || (text[i] != QLatin1Char('(') && text[i] != QLatin1Char('[')))
            throw Refusal(kFormulaError, QStringLiteral("Sumday条件格式不正确"));
        const bool lowerClosed = text[i] == QLatin1Char('[');
        const qsizetype boundsStart = i + 1;
        qsizetype comma = -1;
        qsizetype closer = -1;
        int depth = 0;
        // Finds the separating comma and the closing bracket outside inner parentheses. Expanded
        // parameters bring their own, as in "Sumday[(90),(110))", where only the last bracket ends
        // the term. Either bracket may close it, whichever one opened it.
        for (qsizetype j = boundsStart; j < text.size() && closer < 0; ++j) {
            const QChar c = text[j];
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')') && depth > 0)
                --depth;
            else if (depth == 0 && c == QLatin1Char(',') && comma < 0)
                comma = j;
            else if (depth == 0 && (c == QLatin1Char(')') || c == QLatin1Char(']')))
                closer = j;
        }
        if (comma < 0 || closer < 0) throw Refusal(kFormulaError, QStringLiteral("Sumday条件格式不正确"));
        const bool upperClosed = text[closer] == QLatin1Char(']');
        const QString lowText = text.mid(boundsStart, comma - boundsStart).trimmed();
        const QString highText = text.mid(comma + 1, closer - comma - 1).trimmed();
        // An empty bound or an infinity, signed or not, leaves its side open; other text is
        // evaluated as an expression.
        const auto bound = [&](const QString& t) -> std::optional<double> {
            if (t.isEmpty() || t == kInfinity || t == QLatin1Char('+') + kInfinity ||
                t == QLatin1Char('-') + kInfinity)
                return std::nullopt;
            return evaluateNumber(t, QStringLiteral("Sumday条件"));
        };
        const qint64 n = countDays(bound(lowText), lowerClosed, bound(highText), upperClosed);
        // The replacement runs from the word through the closing bracket. A literal contains no
        // "Sumday", so every pass removes one term and the loop ends.
        text.replace(at, closer - at + 1, numberLiteral(double(n)));
    }
    return text;
}

// Counts the price rows of the contract's underlying code whose close lies within the given
// bounds. A bound without a value adds no condition, and its closed flag is then ignored.
qint64 FormulaEngine::countDays(std::optional<double> lower, bool lowerClosed, std::optional<double> upper,
                                bool upperClosed) {
    auto& db = call_.db();
    const auto rs =
        db.query(QStringLiteral("select vc_target_code, l_begin_date, l_end_date from totcoptionregister "
                                "where l_contract_no = :no and l_serial_modify = :serial"),
                 {{QStringLiteral("no"), contractNo_}, {QStringLiteral("serial"), serialModify_}});
    if (rs.rows.empty())
        throw Refusal(kNotFound,
                      QStringLiteral("合约[%1]版本[%2]不存在").arg(contractNo_).arg(serialModify_));
    const QString code = rs.rows.front()[0].toString().trimmed();
    if (code.isEmpty()) throw Refusal(kFormulaError, QStringLiteral("合约未设置标的代码，无法计算Sumday"));
    const int begin = rs.rows.front()[1].toInt();
    // The window ends at the contract's end date or the business date, whichever is earlier. If it
    // begins after that, no row matches and the count is 0.
    const int last = std::min(rs.rows.front()[2].toInt(), call_.businessDate());
    // The null test matters when both sides are open: no price comparison is added then, and rows
    // without a close would be counted.
    QString sql = QStringLiteral(
        "select count(*) from tstockprice p where p.vc_stock_code = :code "
        "and p.l_date >= :begin and p.l_date <= :last and p.en_close is not null");
    QVariantMap params{
        {QStringLiteral("code"), code}, {QStringLiteral("begin"), begin}, {QStringLiteral("last"), last}};
    if (lower) {
        sql +=
            lowerClosed ? QStringLiteral(" and p.en_close >= :lo") : QStringLiteral(" and p.en_close > :lo");
        params.insert(QStringLiteral("lo"), *lower);
    }
    if (upper) {
        sql +=
            upperClosed ? QStringLiteral(" and p.en_close <= :hi") : QStringLiteral(" and p.en_close < :hi");
        params.insert(QStringLiteral("hi"), *upper);
    }
    const auto counted = db.query(sql, params);
    return counted.rows.empty() ? 0 : counted.rows.front().front().toLongLong();
}

// Has the database compute an expression and returns a finite number or throws. The expression
// becomes part of the statement's text, so only the string rebuilt by safeExpression is used,
// never the input itself. The second argument names the source in messages.
double FormulaEngine::evaluateNumber(const QString& expression, const QString& what) {
    QString bad;
    const auto safe = safeExpression(expression, &bad);
    if (!safe) throw Refusal(kFormulaError, QStringLiteral("%1含有不允许的内容【%2】").arg(what, bad));
    if (safe->isEmpty()) throw Refusal(kFormulaError, QStringLiteral("%1为空").arg(what));
    // Declared outside the try block: after a zero divisor it is still empty, and the check for an
    // empty result below gives the message.
    db::ResultSet rs;
    // In a level of its own: a failed evaluation (a zero divisor on the server)
    // is undone alone, and the request's transaction goes on as it would on
    // an engine that undoes only the failed statement.
    db::Connection& db = call_.db();
    db.begin();
    try {
        rs = db.query(QStringLiteral("select ") + *safe + QStringLiteral(" as en_value from dual"));
        db.commit();
    } catch (const db::DbError& e) {
        db.rollback();
        // A zero divisor keeps the formula's own message.
        if (!e.message().startsWith(QLatin1String("ORA-01476")))
            throw Refusal(kFormulaError, QStringLiteral("%1计算出错：%2").arg(what, e.message()));
    }
    // Reached by a zero divisor and also by an expression that is null by itself, such as a case
    // without a matching branch.
    if (rs.rows.empty() || rs.rows.front().front().isNull())
        throw Refusal(kFormulaError, QStringLiteral("%1计算结果为空，请检查除数是否为0").arg(what));
    bool ok = false;
    const double v = rs.rows.front().front().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw Refusal(kFormulaError, QStringLiteral("%1计算结果不是数字").arg(what));
    return v;
}

namespace {

// A number token as the host's tokenizer reads it may hold more than one
// number of the expression ("1.2.3" is 1.2 followed by .3); splits it and writes
// each as a decimal, so that the database never divides whole numbers as integers.
bool appendNumbers(const QString& token, QStringList& out, QString& offending) {
    static const QRegularExpression number(
        QStringLiteral("(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?"));
    qsizetype pos = 0;
    while (pos < token.size()) {
        // Anchored at the current position so that a match cannot skip over characters that belong
        // to no number.
        const auto m = number.match(token, pos, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            // Only digits 0 to 9 make numbers; the tokenizer takes other digits too.
            qsizetype at = pos;
            while (at < token.size() && token[at].unicode() < 0x80) ++at;
            // Names the first character outside ASCII from here on, or else the one where matching
            // stopped: "1e" yields 1 and then reports "e".
            offending = token.mid(at < token.size() ? at : pos, 1);
            return false;
        }
        QString text = m.captured(0);
        // Brings the spellings to one form: "7" becomes "7.0", "5." becomes "5.0" and ".5" becomes
        // "0.5". A number with an exponent, such as "1e3", is a decimal already.
        const bool decimal = text.contains(u'.') || text.contains(u'e') || text.contains(u'E');
        if (text.startsWith(u'.')) text.prepend(u'0');
        if (text.endsWith(u'.')) text.append(u'0');
        if (!decimal) text += QLatin1String(".0");
        out << text;
        pos += m.capturedLength(0);
    }
    return true;
}

}  // namespace

// Accepts an expression only if each of its tokens is a number or stands in one of the two lists,
// and returns it rebuilt from those tokens, with words in lower case and single spaces between.
// Otherwise it returns nullopt and puts the refused piece in offending, if given. Words such as
// select or a column name are not listed, so they are refused.
std::optional<QString> FormulaEngine::safeExpression(const QString& expression, QString* offending) {
    static const QSet<QString> words = {
        QStringLiteral("case"), QStringLiteral("when"),  QStringLiteral("then"),  QStringLiteral("else"),
        QStringLiteral("end"),  QStringLiteral("and"),   QStringLiteral("or"),    QStringLiteral("not"),
        QStringLiteral("null"), QStringLiteral("is"),    QStringLiteral("least"), QStringLiteral("greatest"),
        QStringLiteral("abs"),  QStringLiteral("round"), QStringLiteral("nvl"),   QStringLiteral("decode"),
    };
    static const QSet<QString> symbols = {
        QStringLiteral("+"),  QStringLiteral("-"),  QStringLiteral("*"),  QStringLiteral("/"),
        QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("("),
        QStringLiteral(")"),  QStringLiteral(","),  QStringLiteral("<="), QStringLiteral(">="),
        QStringLiteral("<>"), QStringLiteral("!="),
    };
    const auto fail = [&](const QString& token) -> std::optional<QString> {
        if (offending) *offending = token;
        return std::nullopt;
    };

    // The formula language has no comments: "5--1" subtracts minus one and "/*"
    // is a division followed by a product, so they are kept apart for the tokenizer.
    QString text = expression;
    while (text.contains(QLatin1String("--"))) text.replace(QLatin1String("--"), QLatin1String("- -"));
    text.replace(QLatin1String("/*"), QLatin1String("/ *"));
    // Nor literals or quoted names: the text is read up to the first quote, which is refused.
    qsizetype quote = -1;
    for (qsizetype i = 0; i < text.size() && quote < 0; ++i)
        if (text[i] == u'\'' || text[i] == u'"') quote = i;

    QStringList tokens;
    for (const db::SqlToken& t : db::tokenizeSql(quote < 0 ? text : text.left(quote))) {
        switch (t.kind) {
            case db::SqlToken::Space:
                break;
            case db::SqlToken::Number: {
                QString bad;
                if (!appendNumbers(t.text, tokens, bad)) return fail(bad);
                break;
            }
            case db::SqlToken::Word: {
                // Words of the language are letters, digits and "_" only.
                const qsizetype cut = t.text.indexOf(QRegularExpression(QStringLiteral("[$#]")));
                const QString word = cut < 0 ? t.text : t.text.left(cut);
                // The part before "$" or "#" is judged first: "foo$x" reports "foo", while "abs$x"
                // reports "$".
                if (!words.contains(word.toLower())) return fail(word);
                if (cut >= 0) return fail(t.text.mid(cut, 1));
                tokens << word.toLower();
                break;
            }
            case db::SqlToken::Symbol:
                if (!symbols.contains(t.text)) return fail(t.text.left(1));
                tokens << t.text;
                break;
            default:  // parameters; comments, literals and quoted names cannot occur here
                return fail(t.text.left(1));
        }
    }
    // The quote is reported only after everything before it has passed, so the piece named is the
    // first one refused in reading order.
    if (quote >= 0) return fail(text.mid(quote, 1));
    // Blank input gives an empty string rather than nullopt, and evaluateNumber reports that case
    // separately.
    return tokens.join(QLatin1Char(' '));
}

// Writes a result for display with at most eight decimals and no trailing zeros.
QString FormulaEngine::formatValue(double value) {
    // Below 1e15 a whole number fits easily in 64 bits, so the conversion cannot overflow.
    if (std::fabs(value) < 1e15 && value == std::round(value))
        return QString::number(static_cast<qint64>(std::llround(value)));
    // The fixed format always has a decimal point here, which stops the removal of zeros before it
    // reaches the whole part: 2.5 goes from "2.50000000" to "2.5".
    QString text = QString::number(value, 'f', 8);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    // A tiny negative value rounds to "-0.00000000" and is cut down to "-0"; the sign is dropped.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

}  // namespace otc::backend

/*
 * Screens a formula with a parenthesis count and then a table of regular expressions, and reports
 * the first rule that fails. Table order decides which message the user sees when several rules
 * would match, and compiled() is indexed in step with the table.
 */
#include "module/formula/FormulaCheck.h"

#include <QRegularExpression>
#include <array>

namespace otc::formula {

namespace {

// One row of the table below. The classes of rules 2 to 4 each hold a single comparison sign, so
// "<=", ">=" and "<>" pass them; rule 5 then names the pairs that are refused, such as "=<".
struct PatternRule {
    int number;
    const char* pattern;
    bool atEnd;  // rule 8 has its own message
};

// Rules 2 to 8, in the order they are tested.
constexpr std::array<PatternRule, 7> kPatternRules{{
    {2, R"(([\+\-\*\/=,]){2})", false},
    {3, R"(([\+\-\*\/<,]){2})", false},
    {4, R"(([\+\-\*\/>,]){2})", false},
    {5, R"((><|=<|=>|==|<<|>>|\)\())", false},
    {6, R"((\([\+\-\*\/<>,=]))", false},
    {7, R"(([\+\-\*\/<>,=]\)))", false},
    {8, R"(([\+\-\*\/<>=,\(])$)", true},
}};

const QRegularExpression& compiled(std::size_t index) {
    // The expressions are compiled on the first call and reused by later checks.
    static const auto expressions = [] {
        std::array<QRegularExpression, kPatternRules.size()> result;
        for (std::size_t i = 0; i < kPatternRules.size(); ++i)
            result[i] = QRegularExpression(QString::fromLatin1(kPatternRules[i].pattern));
        return result;
    }();
    return expressions[index];
}

}  // namespace

CheckResult checkFormula(const QString& text) {
    QString working = text.trimmed();
    // Interval brackets of Sumday terms count as parentheses for every rule.
    if (working.contains(QStringLiteral("Sumday"))) {
        // "Sumday[,3]" is thus tested as "Sumday(,3)" and breaks rule 6, with "(," as the reported
        // match.
        working.replace(QLatin1Char('['), QLatin1Char('('));
        working.replace(QLatin1Char(']'), QLatin1Char(')'));
    }

    CheckResult result;
    // Only the counts are compared: ")a(" gets past this rule and is stopped by rule 8 for ending
    // in "(".
    if (working.count(QLatin1Char('(')) != working.count(QLatin1Char(')'))) {
        result.ok = false;
        result.rule = 1;
        result.message = QStringLiteral("当前公式不符合规则【\"(\",\")\"】需成对引用,请仔细检查!");
        return result;
    }
    for (std::size_t i = 0; i < kPatternRules.size(); ++i) {
        const QRegularExpressionMatch m = compiled(i).match(working);
        if (!m.hasMatch()) continue;
        result.ok = false;
        result.rule = kPatternRules[i].number;
        result.match = m.captured(0);
        result.message = kPatternRules[i].atEnd ? QStringLiteral("当前公式不符合规则,不能以【") +
                                                      result.match + QStringLiteral("】结尾,请仔细检查!")
                                                : QStringLiteral("当前公式不符合规则,存在【") + result.match +
                                                      QStringLiteral("】,请仔细检查!");
        return result;
    }
    return result;
}

}  // namespace otc::formula

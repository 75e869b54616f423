#pragma once
// Evaluation of a contract version's formulas: each parameter marker "@n@" is
// replaced by the parameter's value for that version, each Sumday term by its
// count of trading days, and the expression left is computed by the database.

#include <QSet>
#include <QString>
#include <optional>

#include "backend/ServiceCall.h"

namespace otc::backend {

class FormulaEngine {
  public:
    FormulaEngine(ServiceCall& call, qint64 contractNo, int serialModify);

    // The stored Oracle form of the version's formula of a kind ("1" to "6");
    // refuses when the version has none.
    QString formulaOf(const QString& kind);
    double evaluateKind(const QString& kind);
    // Evaluates an Oracle form with markers and Sumday terms.
    double evaluate(const QString& oracleForm);

    // The expression with every number written as a decimal, checked to hold only
    // numbers, operators, parentheses and the words of the formula language.
    // Returns nothing and sets offending to the first token not allowed.
    static std::optional<QString> safeExpression(const QString& expression, QString* offending = nullptr);
    // A value as the reply's "en_value" carries it: whole numbers without decimals.
    static QString formatValue(double value);

  private:
    QString substituteMarkers(const QString& text, int depth);
    QString parameterValue(qint64 paramNo, int depth);
    QString fieldValue(const QString& paramName, const QString& table, const QString& column);
    QString substituteSumday(const QString& text);
    double evaluateNumber(const QString& expression, const QString& what);
    qint64 countDays(std::optional<double> lower, bool lowerClosed, std::optional<double> upper,
                     bool upperClosed);
    QString numberLiteral(double value) const;
    // Refusals beyond the bounds of one formula's expansion.
    void checkExpandedSize(const QString& text) const;
    void countLookup();

    ServiceCall& call_;
    qint64 contractNo_;
    int serialModify_;
    QSet<qint64> inProgress_;
    int lookups_ = 0;  // parameter and field look-ups of the formula being evaluated
};

}  // namespace otc::backend

#pragma once
// The trial calculation: the items a formula asks values for, their
// substitution into the Excel form, and the reduction of the result.

#include <QList>
#include <QString>
#include <QStringList>

namespace otc::formula {

struct TrialItem {
    QString key;   // the parameter name, or the whole Sumday term
    QString text;  // what is replaced in the formula: "{" + name + "}" or the Sumday term
    bool sumday = false;
};

// Parameter references and Sumday terms in order of first occurrence, one per key.
// A Sumday term ends at its first closing bracket, ")" or "]".
QList<TrialItem> scanTrialItems(const QString& formula);

// Replaces every occurrence of each item's text by its value (values[i] for
// items[i]). Sumday terms go first, so a reference inside a term's bounds does
// not keep the term itself from being replaced.
QString substituteTrialValues(const QString& formula, const QList<TrialItem>& items,
                              const QStringList& values);

struct ReduceResult {
    bool ok = true;
    QString text;   // the reduced text: a number, or what could not be reduced further
    QString error;  // why the calculation stopped (division by zero, a bad min/max)
};

// Reduces a substituted formula: spaces removed, then its value in the trial's
// number format. Text that is not a complete expression keeps its unreducible
// parts and has every complete group and function call inside it reduced.
ReduceResult reduceFormula(const QString& text);

}  // namespace otc::formula

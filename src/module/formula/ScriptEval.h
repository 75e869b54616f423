#pragma once
// Our own evaluator of the expressions the trial calculation meets: decimal
// numbers, + - * / with their usual precedence and signs, comparisons
// (= < > <= >= <>) and VBScript's logical operators (Not, And, Or, Xor, Eqv,
// Imp, with VBScript's precedence and True/False), and the formula language's
// functions min(a,b), max(a,b), if(c,a,b), OR(c1,...) and AND(c1,...).
//
// Every arithmetic result is rounded to the 15 significant digits the trial
// shows, as if it had been written back into the text, so 0.1+0.2 is 0.3 and
// compares equal to 0.3. Conditions choose a branch before it is evaluated.

#include <QString>
#include <QStringView>

namespace otc::formula {

struct ScriptValue {
    bool isBoolean = false;
    bool boolean = false;
    double number = 0;
    // What the trial writes where no result of its own was computed: for a
    // truth value that came from a comparison, the comparison with its operands
    // reduced ("12>10"), because only the choice of a branch goes through the
    // script engine; for a number written in the text (a chosen branch, the
    // larger of two), the number as written. Empty for computed results.
    QString shown;

    static ScriptValue fromNumber(double n) { return {false, false, n, {}}; }
    static ScriptValue fromBoolean(bool b) { return {true, b, 0, {}}; }
    // VBScript's reading of a value as a condition: False or zero is false.
    bool truth() const { return isBoolean ? boolean : number != 0; }
    // VBScript's numeric value: True is -1.
    double numeric() const { return isBoolean ? (boolean ? -1.0 : 0.0) : number; }
    // "True"/"False", or the number in the trial's number format.
    QString text() const;
    // What the trial writes for the value: shown when there is one, otherwise text().
    QString shownText() const { return shown.isEmpty() ? text() : shown; }
};

enum class EvalStatus {
    Ok,
    NotAnExpression,  // the text is not (or not yet) a complete expression
    DivisionByZero,
    BadMinMax,  // min or max without exactly two numbers
    Overflow,
};

struct EvalResult {
    EvalStatus status = EvalStatus::Ok;
    ScriptValue value;
    QString error;  // message for the user, for the failures that stop a calculation
    bool ok() const { return status == EvalStatus::Ok; }
};

// The message shown for a failure that stops a calculation (empty for the others).
QString evalErrorMessage(EvalStatus status);

// The whole text as one expression of the formula language (functions included).
EvalResult evaluateExpression(QStringView text);

// The stand-in for the script engine's Eval: comparisons, logic and arithmetic,
// without the formula language's functions.
EvalResult scriptEval(QStringView text);

}  // namespace otc::formula

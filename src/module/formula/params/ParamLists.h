#pragma once
// What the two parameter lists show, and the check whether a custom parameter
// is used by another formula (the statements are in FormulaSql.h).

#include <QString>

namespace otc::formula {

// Display texts of totcoptionparam's two code columns ("N/A" for any other value).
QString paramTypeText(const QString& code);
QString valueTypeText(const QString& code);

enum class ParamUse { Free, InCustomParameter, InFormula, Failed };

// Runs the in-use check for a custom parameter's name and tells the user when
// it is used; a failed query shows its error. Only Free lets an action go on.
ParamUse checkParamInUse(const QString& name);

}  // namespace otc::formula

#pragma once
// The parameters an exercise monitoring formula names and their current values
// for one contract version, as the exercise dialog lists them.

#include <QString>
#include <QStringList>

namespace otc::intransit {

// The names between braces in order of appearance, a repeated name once per
// appearance; a "{" without a closing "}" gives an empty name.
QStringList parameterReferences(const QString& formula);

// The value of the parameter for the version: its stored "table.column" read for
// the contract (and the version when the table has that column). Empty when the
// parameter is not configured, is no reference of two plain identifiers, or
// the contract has no row there.
QString parameterValue(const QString& name, qint64 contractNo, qint64 serial);

}  // namespace otc::intransit

#pragma once
// The parameters a custom parameter's formula may name: every valid base and
// general custom parameter of totcoptionparam.

#include "module/formula/FormulaTranslate.h"

namespace otc::db {
class Connection;
}

namespace otc::formula {

// Reads the valid parameters through the connection; raises otc::db::DbError.
ParameterTable loadValidParameters(otc::db::Connection& connection);
// The same through the host's default connection.
ParameterTable loadValidParameters();

}  // namespace otc::formula
